/*
 * Chooses how one kernel row is added: the fastest adder for the processor, or a named list of
 * every adder it can run, starting with the plain column loop.
 */
#include "engine/KernelRow.h"

KernelRowAdder FastestKernelRowAdder()
{
#if defined(__x86_64__)
    static const KernelRowAdder fastest = ProcessorHasAvx2() ? AddKernelRowAvx2 : AddKernelRowSse2;
    return fastest;
#else
    return AddKernelRowByColumn;
#endif
}

std::vector<NamedKernelRowAdder> KernelRowAdders()
{
    std::vector<NamedKernelRowAdder> adders{{"by column", AddKernelRowByColumn}};
#if defined(__x86_64__)
    adders.push_back({"SSE2", AddKernelRowSse2});
    // SSE2 is part of every x86-64 processor, so only AVX2 needs a check before it is listed.
    if (ProcessorHasAvx2()) {
        adders.push_back({"AVX2", AddKernelRowAvx2});
    }
#endif
    return adders;
}
