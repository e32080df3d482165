#include "host/InterruptWatch.h"

#include "sdk/ThreadedOperator.h"

#include <atomic>
#include <csignal>

namespace {

// Only lock-free atomics may be touched in a signal handler.
static_assert(std::atomic<ThreadedOperator*>::is_always_lock_free, "the watched operator must be lock-free");
static_assert(std::atomic<int>::is_always_lock_free, "the abort flag must be lock-free");

volatile std::sig_atomic_t interrupted = 0;
std::atomic<ThreadedOperator*> watched{nullptr};
struct sigaction previousAction;

void OnInterrupt(int)
{
    interrupted = 1;
    if (ThreadedOperator* tool = watched.load()) {
        tool->SetAbortFlag(1);
    }
}

}  // namespace

InterruptWatch::InterruptWatch()
{
    interrupted = 0;
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previousAction);
}

InterruptWatch::~InterruptWatch()
{
    watched.store(nullptr);
    sigaction(SIGINT, &previousAction, nullptr);
}

bool InterruptWatch::Interrupted() const
{
    return interrupted != 0;
}

void InterruptWatch::Watch(Operator* tool)
{
    // A tool that is no threaded operator has no abort flag: Ctrl-C then
    // only keeps its result from being written.
    ThreadedOperator* threaded = dynamic_cast<ThreadedOperator*>(tool);
    watched.store(threaded);
    if (threaded != nullptr && interrupted != 0) {
        threaded->SetAbortFlag(1);
    }
}
