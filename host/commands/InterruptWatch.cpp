#include "host/commands/InterruptWatch.h"

#include "host/HostErrors.h"
#include "host/images/PendingFile.h"
#include "sdk/ThreadedOperator.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace {

// Only lock-free atomics may be touched in a signal handler, which may run
// on any of the program's threads.
static_assert(std::atomic<ThreadedOperator*>::is_always_lock_free, "the watched operator must be lock-free");
static_assert(std::atomic<int>::is_always_lock_free, "the signal count must be lock-free");
static_assert(std::atomic<bool>::is_always_lock_free, "the phase must be lock-free");

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kStopSignalCount = sizeof kStopSignals / sizeof kStopSignals[0];

std::atomic<int> signalsTaken{0};
std::atomic<bool> working{false};
std::atomic<bool> ending{false};
std::atomic<ThreadedOperator*> watched{nullptr};
// Whether standard error is a terminal, where a progress bar may stand on
// the current line; set before the handler is installed.
std::atomic<bool> errorIsTerminal{false};
struct sigaction previousStopActions[kStopSignalCount];
struct sigaction previousFileSizeAction;

void WriteError(const char* text)
{
    const ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
    static_cast<void>(written);
}

[[noreturn]] void EndAtOnce()
{
    // Two signals taken at once on two threads end the program once.
    if (ending.exchange(true)) {
        for (;;) {
            pause();
        }
    }
    RemoveMarkedFile();
    if (errorIsTerminal.load()) {
        WriteError("\r\033[K");
    }
    WriteError(kAbortedMessage);
    _exit(kExitAborted);
}

void OnStopSignal(int)
{
    const int taken = signalsTaken.fetch_add(1) + 1;
    if (!working.load() || taken > 1) {
        EndAtOnce();
    }
    if (ThreadedOperator* tool = watched.load()) {
        tool->SetAbortFlag(1);
    }
}

}  // namespace

InterruptWatch::InterruptWatch()
{
    signalsTaken.store(0);
    working.store(false);
    ending.store(false);
    errorIsTerminal.store(isatty(STDERR_FILENO) == 1);
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : kStopSignals) {
        sigaddset(&action.sa_mask, signal);
    }
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kStopSignalCount; ++i) {
        sigaction(kStopSignals[i], nullptr, &previousStopActions[i]);
        if (previousStopActions[i].sa_handler != SIG_IGN) {
            sigaction(kStopSignals[i], &action, nullptr);
        }
    }
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &previousFileSizeAction);
}

InterruptWatch::~InterruptWatch()
{
    watched.store(nullptr);
    for (int i = 0; i < kStopSignalCount; ++i) {
        sigaction(kStopSignals[i], &previousStopActions[i], nullptr);
    }
    sigaction(SIGXFSZ, &previousFileSizeAction, nullptr);
}

void InterruptWatch::StartWork()
{
    working.store(true);
}

bool InterruptWatch::Interrupted() const
{
    return signalsTaken.load() != 0;
}

void InterruptWatch::Watch(Operator* tool)
{
    // A tool that is no threaded operator has no abort flag: the signal then
    // only keeps its result from being written.
    ThreadedOperator* threaded = dynamic_cast<ThreadedOperator*>(tool);
    watched.store(threaded);
    if (threaded != nullptr && Interrupted()) {
        threaded->SetAbortFlag(1);
    }
}
