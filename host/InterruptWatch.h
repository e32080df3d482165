#pragma once

class Operator;

// While it lives, Ctrl-C (SIGINT) does not end the program: it is recorded,
// and the abort flag of the watched operator is set, so that a render in
// progress ends through the tool's own abort path and leaves no output.
// One watch at a time.
class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch();

    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // Whether Ctrl-C came since the watch began.
    bool Interrupted() const;

    // The operator whose abort flag Ctrl-C sets (null: none). An operator
    // watched after Ctrl-C came gets its flag set at once. Must be reset to
    // null before the operator is deleted.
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
