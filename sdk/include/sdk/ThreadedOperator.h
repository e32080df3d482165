#pragma once

#include "sdk/Operator.h"

#include <atomic>
#include <functional>

// An operator whose work the host can split into chunks run on its worker
// threads.
class ThreadedOperator : public Operator {
public:
    ThreadedOperator(const Registry* registry, const ScriptVal& script, const TagList& tags);
    ~ThreadedOperator() override;

    // The host's identifier of this base class.
    static const HostID ClassID;

    // Calls ProcessChunk(request, i) for every i from 0 to count - 1 on the
    // host's worker threads and returns when all have run. 0 chunks returns
    // at once. An exception from a chunk stops the handing out of further
    // chunks and is thrown again here once every running chunk has ended.
    void DoMultiProcess(Request* request, long count);

    // The same, told that chunks i and j touch the same data only when
    // |i - j| <= reach: the host then keeps the chunks that run at the same
    // time that far apart wherever it can. A reach of 0 says nothing.
    void DoMultiProcess(Request* request, long count, long reach);

    // One chunk of work; the base does nothing.
    virtual void ProcessChunk(Request* request, long chunk);

    // Non-zero when the host wants the request to stop. Any thread may set
    // it; the tool polls it without a lock.
    int AbortFlag() const { return abortFlag.load(std::memory_order_relaxed); }
    void SetAbortFlag(int value) { abortFlag.store(value, std::memory_order_relaxed); }

    // The host's settings for every threaded operator: the number of worker
    // threads (at least 1; the machine's cores by default) and an observer
    // told of every chunk done (for a progress display).
    static void SetWorkerCount(int workers);
    static int WorkerCount();
    using ProgressObserver = std::function<void(long done, long total)>;
    static void SetProgressObserver(ProgressObserver observer);

private:
    std::atomic<int> abortFlag{0};
};
