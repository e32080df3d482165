/*
 * Makes the operator and routes the host's calls to it. The constructor adds the controls page,
 * the depth controls and the info page, then the three links. Change notices that carry a value
 * run the depth and kernel-style rules. Each worker chunk goes to the kernel table or to the
 * scatter, as chunkPhase selects. CreatePellumbraOperator constructs the operator in place, in a
 * block taken from operatorMemorySource.
 */
#include "tool/PellumbraOperator.h"

#include "tool/Controls.h"
#include "tool/RenderRequest.h"

#include <new>

PellumbraOperator::PellumbraOperator(const Registry* registry, const ScriptVal& script, const TagList& tags)
    : ThreadedOperator(registry, script, tags), DofEngine()
{
    AddControlPage(kControlsPage, 0);
    AddDepthControls(this, false, kOperatorNormalizeDefault);
    infoPage.AddPage(this);
    imageInput = AddImageLink(this, kInputLink);
    blurImageInput = AddImageLink(this, kBlurImageLink);
    imageOutput = AddImageOutput(this, kOutputLink);
}

PellumbraOperator::~PellumbraOperator() = default;

void PellumbraOperator::NotifyChanged(Input* input, Parameter* value, double time, const TagList* /*tags*/)
{
    if (!value) {
        Operator::NotifyChanged(input, nullptr, time, nullptr);
        return;
    }
    OnDepthControlChanged(input, value, time);
    OnKernelStyleChanged(input, value, time);
}

void PellumbraOperator::ProcessChunk(Request* /*request*/, long chunk)
{
    switch (chunkPhase) {
    case ChunkPhase::KernelTable: BuildKernelBand(*this, chunk); return;
    case ChunkPhase::Scatter: ScatterSplatChunk(*this, chunk); return;
    }
}

void* NothrowOperatorMemory(std::size_t size)
{
    return ::operator new(size, std::nothrow);
}

OperatorMemorySource operatorMemorySource = NothrowOperatorMemory;

Operator* CreatePellumbraOperator(const Registry* registry, const ScriptVal& script, const TagList& tags)
{
    void* memory = operatorMemorySource(sizeof(PellumbraOperator));
    if (!memory) {
        return nullptr;
    }
    // If the constructor throws, the block is freed with ::operator delete and the exception
    // passes on to the caller; only a null block yields null.
    try {
        return new (memory) PellumbraOperator(registry, script, tags);
    } catch (...) {
        ::operator delete(memory);
        throw;
    }
}
