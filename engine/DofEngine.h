#pragma once

#include "engine/ChannelImage.h"
#include "engine/kernels/KernelShapes.h"
#include "engine/kernels/KernelTable.h"
#include "engine/RowLock.h"
#include "engine/scatter/Splat.h"

#include <vector>

class Image;
class Input;
class Operator;
class Parameter;
class Request;

// The tool's computing object, the second base of the operator: it keeps the
// Input pointers of the controls, reads their values for each render request,
// derives the focus distance (millimetres) and the largest blur diameter
// (pixels), builds the kernel table and scatters splats into the float
// accumulators.
//
// Float fields are read from double control values rounded to float; the
// arithmetic is done in double precision and rounded to float where a result
// is stored as a float. The exact groupings matter: they decide the last bit
// of the focus distance and of every circle of confusion.
//
// Each group of members below names the file that defines it: the engine's
// own under engine/, the controls with the tool's control pages and rules
// under tool/.
class DofEngine {
public:
    // engine/DofEnginePrepare.cpp, with Prepare.
    DofEngine();
    ~DofEngine();

    DofEngine(const DofEngine&) = delete;
    DofEngine& operator=(const DofEngine&) = delete;

    // --- Request preparation (engine/DofEnginePrepare.cpp) -------------------

    // Readies the engine for one render request of `source`: empties the
    // kernel table and the accumulators, chooses the depth image ("DepthMap",
    // or the source itself) and checks its size, reads every control value,
    // sizes one row lock per row, derives focusDistance and maxBlur, makes the
    // zeroed "OutRGBA" and "Norm" channels and last reads the kernel style.
    // Throws std::runtime_error "Input and depth image dimensions are not the
    // same." on a size mismatch, "Input image is missing." for a null source,
    // and the channel allocation error.
    //
    // Simple mode: focusDistance = 1 + |focus|, or 1 + |1 - |focus|| inverted;
    // maxBlur = (W x MaxBlurSize) x 0.01f. Advanced mode: S = the focus
    // position in millimetres, maxBlur = (W x f^2) / ((S - f) x filmback x
    // N), with f^2 squared in double before its rounding to float and S not
    // rounded. A zero denominator gives the IEEE quotient: +-infinity, or NaN
    // for 0 / 0; the render road does not blur on NaN and bounds its kernels
    // by the image width on infinity.
    void Prepare(Request* request, Image* source);

    // Keeps the source and reads "BlurStyle", "PolygonSideCount" (both
    // truncated toward zero, saturating: NaN gives 0, values beyond the int
    // range INT_MIN or INT_MAX), "KernelAngle" (degrees, kept in radians) and
    // "BadBokeh".
    void ReadKernelStyle(Request* request, Image* source);

    // engine/DepthConversion.cpp: a depth-map value converted to millimetres
    // by the request's map type, units, near and far distances and invert
    // flag. Every test is a strict greater-than against a float threshold, so
    // a NaN setting counts as Distance and mm. The result is never negative.
    double DepthToMillimetres(float depth) const;

    // --- Lens kernels (engine/kernels/) --------------------------------------
    // A kernel's side is KernelSide(size, minSize) of
    // engine/kernels/KernelTable.h: odd(ceil(size)), at least minSize; odd(c)
    // is c for an odd c, c + 1 for an even one. Every built-in shape is 1 at
    // its centre and is written, as a float, into Blue, Green, Red and Alpha
    // of a new image made like sourceImage; the caller recycles the image.

    // engine/kernels/MakeKernel.cpp: a custom image resized to (max(sizeX,
    // minSize), max(sizeY, minSize)), or the built-in shape of blurStyle.
    // Null when the sizes are not both positive and minSize is not positive,
    // for a size that is not a number or whose side an int cannot hold, for a
    // blurStyle outside 0-4 without a custom image, and when no image can be
    // made or resized.
    Image* MakeKernel(double sizeX, double sizeY, Image* customImage, int minSize);
    // The host's resize of `image` to (odd(ceil(w)), odd(ceil(h))).
    Image* ResizeKernelImage(double targetWidth, double targetHeight, Image* image);

    // engine/kernels/KernelShapes.cpp: the built-in shapes and their
    // profiles, each formula beside its blur-style number in
    // engine/kernels/KernelShapes.h.
    Image* MakeDiskKernel(double size, int minSize);
    Image* MakePolygonKernel(double size, int minSize);
    Image* MakeGaussianKernel(double size, int minSize);
    Image* MakeAiryDiskKernel(double size, int minSize);
    Image* MakeLaplacianKernel(double size, int minSize);
    double AiryPattern(double t) const;
    double GaussianFalloff(double r, double sigma) const;
    // The radial shapes as functions of the distance, with the constants of
    // a kernel of `size` pixels and the current kernel style.
    DiskShape DiskShapeOf(double size) const;
    GaussianShape GaussianShapeOf(double size) const;
    AiryDiskShape AiryDiskShapeOf(double size) const;
    LaplacianShape LaplacianShapeOf(double size) const;

    // engine/kernels/KernelWeights.cpp: replaces *weights by the image's Red
    // values, row-major, divided by the float sum of their absolute values. A
    // null image leaves it empty; so does an image whose Red values sum to 0.
    // Values whose sum a float cannot hold are first scaled by a power of
    // two, which gives the quotients the sum would give without that limit.
    // Throws std::runtime_error "kernel image of <w> x <h> pixels has a red
    // value that is not a finite number at column <x>, row <y>" for a NaN or
    // an infinity, which would make every weight NaN.
    void KernelImageToWeights(Image* kernelImage, std::vector<float>* weights);

    // --- Scatter (engine/scatter/Scatter.cpp) --------------------------------

    // Adds one splat, through the kernel its circle of confusion picks and a
    // 2 x 2 bilinear footprint, into "OutRGBA" and "Norm", one image row at a
    // time under that row's lock. Called concurrently from worker threads.
    //
    // coc = |distance - focusDistance| / distance x maxBlur in double, rounded
    // to float; c = coc, or maxBlur where coc is not below it or not a number.
    // The entry is k = KernelEntryOf(c, kernelSizeStep, entries): trunc(c /
    // kernelSizeStep) in double precision, clamped into the table. Entry k is
    // a square of side 2h + 1, h = KernelEntryHalfSide(k, kernelSizeStep)
    // (both in engine/kernels/KernelTable.h), laid unmirrored with its centre
    // on the pixel and clipped at the border.
    // An entry that does not hold (2h + 1)^2 weights (none was made for its
    // size) puts the whole splat on its own pixel, as entry 0 does, so no
    // light is lost; a position that is not a finite pixel reaches nothing.
    // Where the colour is finite, each kernel row adds only its span of
    // non-zero weights (kernelSpans[k], KernelRowSpansOf), and a row whose
    // span lies outside the image adds nothing and takes no lock; the zeros
    // left out would change no sum. A colour with a NaN or an infinity adds
    // whole rows, so that its zero weights spread NaN as they always have; so
    // does an entry without its spans.
    void ScatterSplat(const Splat* splat);

    // --- Controls (the tool's control pages and rules) -----------------------

    // tool/DofEngineControls.cpp: the controls on the operator's pages.
    void AddDepthControls(Operator* op, bool addEnableDepth, float normalizeDefault);
    void AddKernelStyleControls(Operator* op, double defaultStyle);
    // tool/DofEngineRules.cpp: what a changed control does to the others.
    void OnDepthControlChanged(Input* input, Parameter* value, double time);
    void OnKernelStyleChanged(Input* input, Parameter* value, double time);
    void ShowDepthControls(bool enabled);
    void ShowKernelStyleControls(bool enabled);

    // --- Kernel style --------------------------------------------------------
    Image* sourceImage = nullptr;
    int blurStyle = 0;          // BlurStyleIndex (engine/kernels/KernelShapes.h)
    int polygonSideCount = 0;
    double kernelAngle = 0.0;   // radians
    double badBokeh = 0.0;
    Input* blurStyleInput = nullptr;
    Input* badBokehInput = nullptr;
    Input* kernelAngleInput = nullptr;
    Input* polygonSideCountInput = nullptr;

    // --- Flags and constants -------------------------------------------------
    bool controlsEnabled;
    float kernelSizeStep;       // kKernelSizeStepFloat, pixels from one table entry to the next
    float maxDistance;          // 0x7EFFFFFF, the ceiling of a splat's distance (mm)

    // --- Working storage -----------------------------------------------------
    // Declared in this order so that destruction releases rowLocks, then
    // kernelTable, then accumulators.
    ChannelImage accumulators;  // "OutRGBA" and "Norm"
    KernelTable kernelTable;
    KernelSpanTable kernelSpans;    // each entry's row spans, filled with it
    std::vector<RowLock> rowLocks;  // one per accumulator row
    static constexpr const char* kColorSumsChannel = "OutRGBA";   // colour x weight
    static constexpr const char* kWeightSumsChannel = "Norm";     // weight

    // --- Per-request values --------------------------------------------------
    float blurChannel = 0.0f;   // 0 Z, 1 Red, 2 Green, 3 Blue, 4 Alpha
    float settingsType = 0.0f;  // 0 Simple, 1 Advanced
    float invertDepthMap = 0.0f;
    float maxBlurSize = 0.0f;   // percent of the image width
    float focalLength = 0.0f;   // mm
    float focalLengthSquared = 0.0f;
    float fStop = 0.0f;
    float filmbackWidth = 0.0f; // mm
    float depthMapType = 0.0f;  // 0 Distance, 1 Normalized
    float depthMapUnits = 0.0f; // 0 mm, 1 meter, 2 inch, 3 feet
    float nearDistance = 0.0f;  // depth-map units
    float farDistance = 0.0f;   // depth-map units
    float normalize = 0.0f;
    float focusDistance = 0.0f; // mm
    float maxBlur = 0.0f;       // pixels

    // --- Flags ---------------------------------------------------------------
    bool depthEnabled = true;
    bool advancedSettings = false;
    bool normalizedDepthMap = false;

    // --- Depth-of-field controls ---------------------------------------------
    Input* enableDepthInput = nullptr;
    Input* blurChannelInput = nullptr;
    Input* settingsTypeInput = nullptr;
    Input* focusPositionInput = nullptr;
    Input* invertDepthMapInput = nullptr;
    Input* maxBlurSizeInput = nullptr;
    Input* focalLengthInput = nullptr;
    Input* apertureDiameterInput = nullptr;
    Input* fStopInput = nullptr;
    Input* filmbackWidthInput = nullptr;
    Input* minWeightInput = nullptr;
    Input* depthMapTypeInput = nullptr;
    Input* depthMapUnitsInput = nullptr;
    Input* nearDistanceInput = nullptr;
    Input* farDistanceInput = nullptr;
    Input* normalizeInput = nullptr;
    Input* depthMapInput = nullptr;

    Image* depthImage = nullptr;

private:
    // The steps of Prepare, in their order (engine/DofEnginePrepare.cpp).
    void ReleaseKernelTable();
    void ChooseDepthImage(Request* request, Image* source);
    void CheckDepthImageSize(const Image* source) const;
    void ReadDepthEnabled(Request* request);
    void ReadCameraSettings(Request* request);
    void UseSimpleDepthSettings();
    void SizeRowLocks(int rows);
    void DeriveAdvancedFocusAndBlur(Request* request, double imageWidth);
    void DeriveSimpleFocusAndBlur(Request* request, double imageWidth);
    void DeriveUnblurredFocus();
    void MakeAccumulators(int imageWidth, int imageHeight);
};
