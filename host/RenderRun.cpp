/*
 * Runs one render request of an operator with progress shown. While the tool processes,
 * ProgressScope installs a process-wide observer on ThreadedOperator that forwards chunk counts to
 * the bar. Any exception from Process becomes a RunError, and the output image is taken from the
 * request afterwards.
 */
#include "host/RenderRun.h"

#include "host/HostErrors.h"
#include "host/OperatorSession.h"
#include "host/ProgressBar.h"
#include "sdk/Operator.h"
#include "sdk/Request.h"
#include "sdk/ThreadedOperator.h"

#include <exception>

namespace {

// Shows the chunks of DoMultiProcess on the bar for the life of a scope.
class ProgressScope {
public:
    explicit ProgressScope(ProgressBar& bar) : bar(bar)
    {
        // The lambda captures the bar by reference, so it must not outlive the bar. The destructor
        // removes it.
        ThreadedOperator::SetProgressObserver([&bar](long done, long total) { bar.Show(done, total); });
    }
    ~ProgressScope()
    {
        // The observer is removed before the bar is cleared, so no late chunk report can redraw
        // the bar after Clear.
        ThreadedOperator::SetProgressObserver(nullptr);
        bar.Clear();
    }

    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    ProgressBar& bar;
};

}  // namespace

Recycled<Image> RunRequest(Operator& tool, const Output& output, ProgressBar& bar)
{
    Request request(OperatorSession::kTime);
    request.CaptureInputs(tool);
    {
        const ProgressScope progress(bar);
        try {
            tool.Process(&request);
        } catch (const std::exception& error) {
            throw RunError(error.what());
        } catch (...) {
            // Exceptions that are not std::exception carry no text, so a fixed message stands in.
            throw RunError("the tool failed with an exception of unknown type");
        }
    }
    return Recycled<Image>(request.TakeOutput(&output));
}
