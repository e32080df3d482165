#pragma once

#include <map>

class Image;
class Input;
class Operator;
class Output;
class Parameter;

// One render request. When the host makes it, it takes a reference on the
// value every input of the operator holds at that moment, so that a request
// reads one consistent set of values however the controls change meanwhile.
class Request {
public:
    explicit Request(double time = 0.0);
    ~Request();

    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    double Time() const { return time; }

    // The value an input had when the request was made (borrowed), or null.
    Parameter* ValueOf(const Input* input) const;
    // Records an input's value for the request; takes a reference on it.
    void Capture(const Input* input, Parameter* value);
    // Captures the value every input of the operator holds now, as a host
    // does when it makes a request.
    void CaptureInputs(const Operator& op);

    // The image an output was given with Output::Set, or null. Take hands the
    // reference over to the caller.
    Image* OutputOf(const Output* output) const;
    Image* TakeOutput(const Output* output);
    void SetOutput(const Output* output, Image* image);

private:
    double time;
    std::map<const Input*, Parameter*> values;
    std::map<const Output*, Image*> outputs;
};
