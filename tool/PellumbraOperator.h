#pragma once

#include "engine/DofEngine.h"
#include "engine/scatter/Splat.h"
#include "sdk/ThreadedOperator.h"
#include "tool/Controls.h"

#include <cstddef>
#include <vector>

class Image;
class Input;
class Output;

// What the operator's chunks do in the DoMultiProcess call that runs them:
// build bands of the kernel table, or scatter splats (the phase at rest).
enum class ChunkPhase { KernelTable, Scatter };

// The tool's operator: the host's threaded operator joined with the engine,
// so that every operator is its own engine. tool/PellumbraOperator.cpp makes
// it (the control pages, then its links) and dispatches the host's calls;
// the render request that Process runs is tool/RenderRequest.cpp's.
class PellumbraOperator : public ThreadedOperator, public DofEngine {
public:
    PellumbraOperator(const Registry* registry, const ScriptVal& script, const TagList& tags);
    ~PellumbraOperator() override;

    // One render request: the output is the input blurred by its depth, or
    // nothing when the request is aborted or fails. The output image made for
    // the request is handed to the host or given back, exactly once. Errors of
    // the preparation (a missing input, a depth map of another size) reach the
    // caller; a std::exception on the road after it is printed as "Pellumbra
    // error: <what>" (class 60) and the request ends normally without output.
    // A blur that needs more memory than the limit of tool/RequestMemory.h,
    // and a blur image with a red value that is not finite, are such errors.
    void Process(Request* request) override;
    // Runs the coupling and visibility rules for a change with a value; hands
    // a change without one to the base.
    void NotifyChanged(Input* input, Parameter* value, double time, const TagList* tags) override;
    // In the scatter phase: scatters splats 1000 x chunk up to 1000 x chunk +
    // 999, or up to the last splat, polling the abort flag before each; a
    // chunk index outside the request's chunk count scatters nothing. In the
    // kernel table phase: builds band `chunk` of the table
    // (tool/RenderRequest.h).
    void ProcessChunk(Request* request, long chunk) override;

    InfoPage infoPage;
    Input* imageInput = nullptr;
    Input* blurImageInput = nullptr;
    Output* imageOutput = nullptr;
    Image* sourceImage = nullptr;
    Image* resultImage = nullptr;
    Image* blurImage = nullptr;
    std::vector<Splat> splats;
    // Set on the request thread around the table's DoMultiProcess, and only
    // read by the chunks it runs.
    ChunkPhase chunkPhase = ChunkPhase::Scatter;
};

// The create function the registration record names: the new operator, or
// null when its memory cannot be had.
Operator* CreatePellumbraOperator(const Registry* registry, const ScriptVal& script, const TagList& tags);

// Where CreatePellumbraOperator gets an operator's memory: a block of `size`
// bytes, or null when memory is exhausted. The host deletes operators with
// delete, so the block must be one that ::operator delete frees.
using OperatorMemorySource = void* (*)(std::size_t size);

// ::operator new (size, std::nothrow).
void* NothrowOperatorMemory(std::size_t size);

// NothrowOperatorMemory unless a test puts a source of its own here, to see
// what the create function does when no memory can be had.
extern OperatorMemorySource operatorMemorySource;
