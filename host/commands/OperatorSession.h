#pragma once

#include <string>

class Input;
class Operator;
class Parameter;
class Registry;

// One operator of a tool, created through its registration record, edited
// and rendered the way a host does, and deleted when the session ends.
//
// Every change the host makes is a set-value on the input followed by a
// notification of the operator with the new value. Values the tool itself
// sets on its inputs while it handles a notification are not notified back,
// so that coupled controls cannot start a chain or a loop.
class OperatorSession {
public:
    // The time at which the host edits and renders: the command line has no
    // timeline.
    static constexpr double kTime = 0.0;

    // Creates the operator, then notifies every input once with its current
    // value, in creation order, as a host does when it loads a tool, so that
    // what is shown and hidden matches the values. Throws RunError when the
    // tool cannot be created.
    explicit OperatorSession(const Registry& record);
    ~OperatorSession();

    OperatorSession(const OperatorSession&) = delete;
    OperatorSession& operator=(const OperatorSession&) = delete;

    Operator& Tool() { return *tool; }

    // The input with this ID, or null.
    Input* FindInput(const std::string& id) const;

    // A user's edit: the input takes the value (null empties it), then the
    // operator is notified of the change with that value.
    void Change(Input& input, Parameter* value);

private:
    void NotifyInitialValues();

    Operator* tool;
};
