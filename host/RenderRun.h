#pragma once

#include "sdk/Image.h"
#include "sdk/Recycled.h"

class Operator;
class Output;
class ProgressBar;

// One render request of the operator, as a host makes it: the request takes
// every input's current value, Process runs with the progress of its chunks
// on the bar, and the image the tool set on `output` is taken from the
// request (null when the tool set none). An exception that the tool lets out
// becomes a RunError with its text.
Recycled<Image> RunRequest(Operator& tool, const Output& output, ProgressBar& bar);
