// Draws the tool picture (a lens bringing rays to a focus, out-of-focus
// highlights, and the family name in the upper right corner; light lines on
// dark grey) and writes it, as the bytes of a 24-bit bottom-up BMP file, into
// a C++ source file that the module compiles in.
//
//     make_picture OUTPUT.cpp

#include "resources/Picture.h"
#include "resources/ProductInfo.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One pixel, stored red, green, blue; the BMP writer reorders the channels.
struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb kBackground{48, 48, 48};
// Lens, rays, large highlights and lettering are drawn in this colour.
constexpr Rgb kLine{228, 224, 212};
// The optical axis and the smaller highlights are drawn in this dimmer colour.
constexpr Rgb kDimLine{140, 150, 164};

// A top-down canvas; the BMP writer turns it bottom-up.
class Canvas {
public:
    // The product is taken in size_t so that the pixel count is not computed in int.
    Canvas(int width, int height, Rgb fill) : width(width), height(height), pixels(size_t(width) * height, fill) {}

    int Width() const { return width; }
    int Height() const { return height; }

    // Points outside the canvas are dropped silently, so shapes may run past an edge without harm.
    void Plot(int x, int y, Rgb colour)
    {
        if (x >= 0 && x < width && y >= 0 && y < height) {
            pixels[size_t(y) * width + x] = colour;
        }
    }

    // No bounds check here: callers must pass 0 <= x < width and 0 <= y < height.
    Rgb At(int x, int y) const { return pixels[size_t(y) * width + x]; }

    // Bresenham; both end points included.
    void Line(int x0, int y0, int x1, int y1, Rgb colour)
    {
        const int dx = std::abs(x1 - x0);
        // dy is kept negative, so a single error term with signed steps covers all eight octants.
        const int dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1;
        const int sy = y0 < y1 ? 1 : -1;
        int error = dx + dy;
        for (;;) {
            Plot(x0, y0, colour);
            if (x0 == x1 && y0 == y1) {
                return;
            }
            // Doubling the error compares it against half-pixel thresholds without fractions. When
            // both tests pass in one step, the line moves diagonally.
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x0 += sx;
            }
            if (twice <= dx) {
                error += dx;
                y0 += sy;
            }
        }
    }

    // Every `gap`-th run of `dash` pixels of a horizontal line.
    void DashedLine(int x0, int x1, int y, int dash, int gap, Rgb colour)
    {
        for (int x = x0; x <= x1; ++x) {
            // The period is dash + gap. With dash 4 and gap 3, offsets 0 to 3 of every 7 pixels
            // are drawn and offsets 4 to 6 are left blank.
            if ((x - x0) % (dash + gap) < dash) {
                Plot(x, y, colour);
            }
        }
    }

    // An ellipse outline, sampled finely enough to leave no gaps.
    void Ellipse(double cx, double cy, double rx, double ry, Rgb colour)
    {
        // 720 steps place a point every half degree. On the lens (rx 8, ry 40, perimeter about 180
        // px) successive points fall about a quarter pixel apart.
        const int steps = 720;
        for (int i = 0; i < steps; ++i) {
            const double angle = 2.0 * M_PI * i / steps;
            Plot(int(std::lround(cx + rx * std::cos(angle))), int(std::lround(cy + ry * std::sin(angle))), colour);
        }
    }

    // A regular polygon through `sides` corners on the circle of `radius`.
    void Polygon(double cx, double cy, double radius, int sides, double turn, Rgb colour)
    {
        for (int i = 0; i < sides; ++i) {
            // `turn` rotates the first corner. Because y grows downward, a turn of -pi/2 puts that
            // corner straight above the centre.
            const double a0 = turn + 2.0 * M_PI * i / sides;
            const double a1 = turn + 2.0 * M_PI * (i + 1) / sides;
            // Each edge runs from corner i to corner i + 1, and the last edge wraps back to corner
            // 0, which closes the outline.
            Line(int(std::lround(cx + radius * std::cos(a0))), int(std::lround(cy + radius * std::sin(a0))),
                int(std::lround(cx + radius * std::cos(a1))), int(std::lround(cy + radius * std::sin(a1))), colour);
        }
    }

private:
    int width;
    int height;
    std::vector<Rgb> pixels;
};

// A 5 x 7 bitmap font holding the letters of the family name.
struct Glyph {
    char letter;
    // Rows run top to bottom. In each row, 'X' marks a lit cell and any other character leaves the
    // cell blank.
    const char* rows[7];
};

constexpr Glyph kGlyphs[] = {
    {'K', {"X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"}},
    {'e', {".....", ".....", ".XXX.", "X...X", "XXXXX", "X....", ".XXX."}},
    {'l', {".XX..", "..X..", "..X..", "..X..", "..X..", "..X..", ".XXX."}},
    {'v', {".....", ".....", "X...X", "X...X", "X...X", ".X.X.", "..X.."}},
    {'o', {".....", ".....", ".XXX.", "X...X", "X...X", "X...X", ".XXX."}},
};
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kLetterSpacing = 1;

// Linear search over the table; a letter that is not in the table gives nullptr.
const Glyph* FindGlyph(char letter)
{
    for (const Glyph& glyph : kGlyphs) {
        if (glyph.letter == letter) {
            return &glyph;
        }
    }
    return nullptr;
}

int TextWidth(const std::string& text, int scale)
{
    // The spacing after the last letter is not counted. For example, 3 letters at scale 2 give 3 *
    // 6 * 2 - 2 = 34 pixels.
    return int(text.size()) * (kGlyphWidth + kLetterSpacing) * scale - kLetterSpacing * scale;
}

void DrawText(Canvas& canvas, const std::string& text, int left, int top, int scale, Rgb colour)
{
    int x = left;
    for (char letter : text) {
        if (const Glyph* glyph = FindGlyph(letter)) {
            for (int row = 0; row < kGlyphHeight; ++row) {
                for (int column = 0; column < kGlyphWidth; ++column) {
                    // Each lit cell becomes a scale x scale block of pixels.
                    if (glyph->rows[row][column] != 'X') {
                        continue;
                    }
                    for (int dy = 0; dy < scale; ++dy) {
                        for (int dx = 0; dx < scale; ++dx) {
                            canvas.Plot(x + column * scale + dx, top + row * scale + dy, colour);
                        }
                    }
                }
            }
        }
        // The pen advances even for a letter with no glyph, so such a letter leaves a blank the
        // width of one cell.
        x += (kGlyphWidth + kLetterSpacing) * scale;
    }
}

// Parallel rays enter a lens on the left and cross at its focus; beyond it,
// highlights out of focus spread into disks and polygons.
void DrawLens(Canvas& canvas)
{
    // With a height of 120, the axis lies on row 60.
    const int axisY = canvas.Height() / 2;
    const int lensX = 38;
    const int focusX = 96;
    const int rayEndX = 132;

    // The dashes run from x 4 to width - 5, which is 155 on the 160-wide picture.
    canvas.DashedLine(4, canvas.Width() - 5, axisY, 4, 3, kDimLine);
    // The lens is 16 pixels wide and 80 tall, centred on the axis.
    canvas.Ellipse(lensX, axisY, 8, 40, kLine);

    for (int offset : {-30, -16, 16, 30}) {
        const int entryY = axisY + offset;
        // Each ray runs level from the left edge to the lens, then bends toward the focus.
        canvas.Line(6, entryY, lensX, entryY, kLine);
        canvas.Line(lensX, entryY, focusX, axisY, kLine);
        // Continues the bent ray past the focus along the same slope, using integer division. For
        // offset 30: 30 * 36 / 58 = 18, so the ray leaves at y 60 - 18 = 42, having fallen 30 over
        // 58 pixels before the focus.
        const int exitY = axisY - offset * (rayEndX - focusX) / (focusX - lensX);
        canvas.Line(focusX, axisY, rayEndX, exitY, kLine);
    }

    canvas.Ellipse(118, 92, 11, 11, kLine);
    canvas.Ellipse(144, 102, 6, 6, kDimLine);
    canvas.Polygon(100, 102, 8, 6, 0.0, kDimLine);
    canvas.Polygon(142, 78, 7, 5, -M_PI / 2, kLine);
}

void DrawFamilyName(Canvas& canvas)
{
    const int scale = 2;
    const int margin = 5;
    const std::string name = kPackageName;
    // The text is right-aligned: it ends `margin` pixels from the right edge and starts `margin`
    // pixels from the top.
    DrawText(canvas, name, canvas.Width() - margin - TextWidth(name, scale), margin, scale, kLine);
}

void PutLittleEndian(std::vector<unsigned char>& bytes, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) {
        // Least significant byte first, as the BMP headers require.
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

// BITMAPFILEHEADER, BITMAPINFOHEADER, then the rows bottom-up, each in
// blue-green-red order and padded to a multiple of four bytes.
std::vector<unsigned char> EncodeBmp(const Canvas& canvas)
{
    const uint32_t headerBytes = 14 + 40;
    // Rounds each row up to a multiple of 4 bytes. A width of 160 gives 480 bytes, already
    // aligned; a width of 161 would give 483, rounded up to 484.
    const uint32_t rowBytes = (uint32_t(canvas.Width()) * 3 + 3) / 4 * 4;
    const uint32_t imageBytes = rowBytes * uint32_t(canvas.Height());
    const uint32_t pixelsPerMetre = 2835;  // 72 dots per inch

    std::vector<unsigned char> bytes;
    bytes.reserve(headerBytes + imageBytes);
    bytes.push_back('B');
    bytes.push_back('M');
    // File size: 54 + 480 * 120 = 57654 bytes for the 160 x 120 picture.
    PutLittleEndian(bytes, headerBytes + imageBytes, 4);
    // Two 16-bit reserved fields, both zero.
    PutLittleEndian(bytes, 0, 4);
    // The pixel data starts right after the two headers.
    PutLittleEndian(bytes, headerBytes, 4);

    // From here on, the 40-byte info header.
    PutLittleEndian(bytes, 40, 4);
    PutLittleEndian(bytes, uint32_t(canvas.Width()), 4);
    // A positive height marks the rows as stored bottom-up.
    PutLittleEndian(bytes, uint32_t(canvas.Height()), 4);
    PutLittleEndian(bytes, 1, 2);
    PutLittleEndian(bytes, 24, 2);
    // Compression 0: the pixels are stored uncompressed.
    PutLittleEndian(bytes, 0, 4);
    PutLittleEndian(bytes, imageBytes, 4);
    PutLittleEndian(bytes, pixelsPerMetre, 4);
    PutLittleEndian(bytes, pixelsPerMetre, 4);
    // The last two fields are the palette count and the count of important colours; zero for a
    // 24-bit image with no palette.
    PutLittleEndian(bytes, 0, 4);
    PutLittleEndian(bytes, 0, 4);

    // The last canvas row is written first, which turns the top-down canvas bottom-up.
    for (int y = canvas.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const Rgb pixel = canvas.At(x, y);
            bytes.push_back(pixel.b);
            bytes.push_back(pixel.g);
            bytes.push_back(pixel.r);
        }
        // Pads each row from its pixel bytes up to rowBytes with zeros.
        for (uint32_t pad = uint32_t(canvas.Width()) * 3; pad < rowBytes; ++pad) {
            bytes.push_back(0);
        }
    }
    return bytes;
}

std::string ToSource(const std::vector<unsigned char>& bytes)
{
    std::string source =
        "// Written by make_picture: the tool picture as a BMP file.\n"
        "#include \"resources/Picture.h\"\n\n"
        "const unsigned char kToolPicture[] = {\n";
    // The longest entry is "255," plus the terminating NUL, 5 bytes, so 8 is enough.
    char number[8];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(number, sizeof number, "%u,", unsigned(bytes[i]));
        source += number;
        // Starts a new line after every 24 values.
        source += (i % 24 == 23) ? '\n' : ' ';
    }
    // The size is taken from the array itself, so it always matches the number of bytes written.
    source += "\n};\n\nconst size_t kToolPictureSize = sizeof(kToolPicture);\n";
    return source;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_picture OUTPUT.cpp\n");
        return 2;
    }
    // The canvas size comes from the same constants that describe the picture to the module.
    Canvas canvas(kToolPictureWidth, kToolPictureHeight, kBackground);
    DrawLens(canvas);
    DrawFamilyName(canvas);

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << ToSource(EncodeBmp(canvas));
    out.close();
    // The stream is checked after close, so a file that failed to open and a failed write are both
    // caught.
    if (!out) {
        std::fprintf(stderr, "make_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
