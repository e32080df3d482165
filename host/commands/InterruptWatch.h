#pragma once

class Operator;

// What the program says on standard error when it ends without writing its
// output because it was asked to stop.
constexpr const char* kAbortedMessage = "pellumbra: aborted; nothing written\n";

// While it lives, the signals that ask the program to stop — Ctrl-C
// (SIGINT), SIGTERM and SIGHUP, all alike — are handled:
//
// - until the work starts (loading modules, reading files, any of which can
//   take long or block), a signal ends the program at once;
// - once it has started (StartWork: the render, then the writing of its
//   output), the first signal is only recorded: it sets the abort flag of
//   the watched operator, so that a render ends through the tool's own
//   abort path, and its output is dropped before it is put in place. A
//   second signal ends the program at once, so that a tool that never looks
//   at its flag, or a write that hangs, cannot keep it running.
//
// Ending at once removes the temporary file of an output being written (see
// RemoveMarkedFile), writes kAbortedMessage and exits with 130; all of it is
// async-signal-safe. SIGXFSZ is ignored meanwhile, so that a write past the
// file size limit fails with an error that the host reports instead of
// ending the program with its temporary file left behind. A stop signal
// that was ignored when the watch began stays ignored, as nohup (SIGHUP)
// and a shell's background jobs (SIGINT) want. One watch at a time.
class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch();

    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // The work starts: from here the first signal is only recorded.
    void StartWork();

    // Whether a signal came since the work started.
    bool Interrupted() const;

    // The operator whose abort flag the first signal sets (null: none). An
    // operator watched after the signal came gets its flag set at once. Must
    // be reset to null before the operator is deleted.
    void Watch(Operator* tool);
};

// Keeps an operator watched for the life of a scope.
class WatchedOperator {
public:
    WatchedOperator(InterruptWatch& watch, Operator& tool) : watch(watch) { watch.Watch(&tool); }
    ~WatchedOperator() { watch.Watch(nullptr); }

    WatchedOperator(const WatchedOperator&) = delete;
    WatchedOperator& operator=(const WatchedOperator&) = delete;

private:
    InterruptWatch& watch;
};
