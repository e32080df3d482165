/*
 * Chooses how a kernel window is added: the fastest adder for the processor, or a named list of
 * every adder it can run, the column loop first.
 */
#include "engine/KernelWindow.h"

KernelWindowAdder FastestKernelWindowAdder()
{
#if defined(__x86_64__)
    // Being static, the processor check runs only on the first call, and every later call returns
    // the same adder.
    static const KernelWindowAdder fastest = ProcessorHasAvx2() ? AddKernelWindowAvx2 : AddKernelWindowSse2;
    return fastest;
#else
    return AddKernelWindowByColumn;
#endif
}

std::vector<NamedKernelWindowAdder> KernelWindowAdders()
{
    std::vector<NamedKernelWindowAdder> adders{{"by column", AddKernelWindowByColumn}};
#if defined(__x86_64__)
    adders.push_back({"SSE2", AddKernelWindowSse2});
    if (ProcessorHasAvx2()) {
        adders.push_back({"AVX2", AddKernelWindowAvx2});
    }
#endif
    return adders;
}
