#include "sdk/ThreadedOperator.h"

#include "ChunkHandOut.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

const HostID ThreadedOperator::ClassID("ThreadedOperator", true);

namespace {

std::atomic<int> configuredWorkers{0};

std::mutex& ObserverMutex()
{
    static std::mutex mutex;
    return mutex;
}

ThreadedOperator::ProgressObserver& Observer()
{
    static ThreadedOperator::ProgressObserver observer;
    return observer;
}

ThreadedOperator::ProgressObserver CurrentObserver()
{
    std::lock_guard<std::mutex> lock(ObserverMutex());
    return Observer();
}

// The shared state of one DoMultiProcess call: which chunk comes next, how
// many are done, and the first failure.
class ChunkRun {
public:
    ChunkRun(long total, long workers, long reach, ThreadedOperator::ProgressObserver observer)
        : total(total), handOut(total, workers, reach), observer(std::move(observer))
    {
    }

    // The next chunk for `worker` to run, or false when none is left or a
    // chunk failed.
    bool Next(long worker, long& chunk)
    {
        if (failed.load(std::memory_order_acquire)) {
            return false;
        }
        return handOut.Next(worker, chunk);
    }

    void ChunkDone()
    {
        std::lock_guard<std::mutex> lock(progressMutex);
        ++done;
        if (observer) {
            observer(done, total);
        }
    }

    // Keeps the first failure; later ones are the same request going down.
    void Fail(std::exception_ptr error)
    {
        std::lock_guard<std::mutex> lock(progressMutex);
        if (!firstError) {
            firstError = error;
        }
        failed.store(true, std::memory_order_release);
    }

    void RethrowFailure() const
    {
        if (firstError) {
            std::rethrow_exception(firstError);
        }
    }

private:
    const long total;
    ChunkHandOut handOut;
    const ThreadedOperator::ProgressObserver observer;
    std::atomic<bool> failed{false};
    std::mutex progressMutex;
    long done = 0;
    std::exception_ptr firstError;
};

}  // namespace

ThreadedOperator::ThreadedOperator(const Registry* registry, const ScriptVal& script, const TagList& tags)
    : Operator(registry, script, tags)
{
}

ThreadedOperator::~ThreadedOperator() = default;

void ThreadedOperator::ProcessChunk(Request* /*request*/, long /*chunk*/) {}

void ThreadedOperator::DoMultiProcess(Request* request, long count)
{
    DoMultiProcess(request, count, 0);
}

void ThreadedOperator::DoMultiProcess(Request* request, long count, long reach)
{
    if (count <= 0) {
        return;
    }
    const long workers = std::min<long>(WorkerCount(), count);
    ChunkRun run(count, workers, reach, CurrentObserver());
    const auto work = [this, request, &run](long worker) {
        long chunk = 0;
        while (run.Next(worker, chunk)) {
            try {
                ProcessChunk(request, chunk);
                run.ChunkDone();
            } catch (...) {
                run.Fail(std::current_exception());
                return;
            }
        }
    };
    // The calling thread is worker 0; a thread the system refuses only means
    // fewer workers, whose chunks the others take over, never a chunk left out.
    std::vector<std::thread> threads;
    for (long worker = 1; worker < workers; ++worker) {
        try {
            threads.emplace_back(work, worker);
        } catch (const std::system_error&) {
            break;
        }
    }
    work(0);
    for (std::thread& thread : threads) {
        thread.join();
    }
    run.RethrowFailure();
}

void ThreadedOperator::SetWorkerCount(int workers)
{
    configuredWorkers.store(std::max(1, workers));
}

int ThreadedOperator::WorkerCount()
{
    const int configured = configuredWorkers.load();
    if (configured > 0) {
        return configured;
    }
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void ThreadedOperator::SetProgressObserver(ProgressObserver observer)
{
    std::lock_guard<std::mutex> lock(ObserverMutex());
    Observer() = std::move(observer);
}
