#include "tool/PellumbraOperator.h"

#include "sdk/HostID.h"
#include "sdk/Input.h"
#include "tool/AddInputNamed.h"
#include "tool/ControlNames.h"
#include "tool/ControlTypes.h"
#include "tool/OperatorMemory.h"

#include <new>

PellumbraOperator::PellumbraOperator(const Registry* registry, const ScriptVal& script, const TagList& tags)
    : ThreadedOperator(registry, script, tags), DofEngine()
{
    AddControlPage(kControlsPage, 0);
    AddDepthControls(this, false, NormalizeControl::kOperatorDefault);
    infoPage.AddPage(this);
    imageInput = AddInputNamed(this, InputLink::kName, InputLink::kId,
        kInputDataType, ImageDataTypeID,
        kInputLinkNumber, InputLink::kLinkNumber,
        0);
    blurImageInput = AddInputNamed(this, BlurImageLink::kName, BlurImageLink::kId,
        kInputDataType, ImageDataTypeID,
        kInputLinkNumber, BlurImageLink::kLinkNumber,
        kInputOptionalLink, kOptionalLinkValue,
        0);
    imageOutput = AddOutput(HostID(OutputLink::kName, true), HostID(OutputLink::kId, true),
        kInputDataType, ImageDataTypeID,
        kInputLinkNumber, OutputLink::kLinkNumber,
        0);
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
    try {
        return new (memory) PellumbraOperator(registry, script, tags);
    } catch (...) {
        ::operator delete(memory);
        throw;
    }
}
