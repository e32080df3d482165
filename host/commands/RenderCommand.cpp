#include "host/HostErrors.h"
#include "host/commands/CommandLine.h"
#include "host/commands/ControlsCommand.h"
#include "host/commands/InterruptWatch.h"
#include "host/commands/OperatorSession.h"
#include "host/images/ImageFiles.h"
#include "host/images/PendingFile.h"
#include "host/plugins/PluginFolder.h"
#include "sdk/HostDoc.h"
#include "sdk/Operator.h"
#include "sdk/Recycled.h"
#include "sdk/Request.h"
#include "sdk/ThreadedOperator.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <mutex>
#include <string>

namespace {

constexpr int kBarWidth = 40;

// A one-line bar of the chunks done, redrawn in place on a terminal; it
// draws nothing when disabled (standard error is no terminal). Worker
// threads report to it at once, so every call takes its lock.
class ProgressBar {
public:
    ProgressBar(std::FILE* stream, bool enabled);

    // Redraws the bar when its shown percentage changes.
    void Show(long done, long total);

    // Takes the bar off its line, so that a console line can be printed
    // there; the next Show draws it again.
    void Clear();

    // Whether the stream is a terminal.
    static bool IsTerminal(std::FILE* stream);

private:
    std::FILE* stream;
    bool enabled;
    bool visible = false;
    long shownPercent = -1;
    std::mutex mutex;
};

ProgressBar::ProgressBar(std::FILE* stream, bool enabled) : stream(stream), enabled(enabled)
{
}

void ProgressBar::Show(long done, long total)
{
    if (!enabled || total <= 0) {
        return;
    }
    const long percent = done >= total ? 100 : done * 100 / total;
    std::lock_guard<std::mutex> lock(mutex);
    if (visible && percent == shownPercent) {
        return;
    }
    const int filled = static_cast<int>(percent * kBarWidth / 100);
    const std::string bar = std::string(filled, '#') + std::string(kBarWidth - filled, '.');
    std::fprintf(stream, "\r[%s] %3ld%%  %ld/%ld chunks", bar.c_str(), percent, done, total);
    std::fflush(stream);
    visible = true;
    shownPercent = percent;
}

void ProgressBar::Clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (visible) {
        std::fputs("\r\033[K", stream);
        std::fflush(stream);
        visible = false;
    }
}

bool ProgressBar::IsTerminal(std::FILE* stream)
{
    return isatty(fileno(stream)) == 1;
}

// While it lives, the tool's console lines go to standard error as the tool
// prints them, after the progress bar is taken off its line; with `quiet`,
// information lines (the timing line) are dropped and errors still shown.
class ConsoleRoute {
public:
    ConsoleRoute(bool quiet, ProgressBar& bar);
    ~ConsoleRoute();

    ConsoleRoute(const ConsoleRoute&) = delete;
    ConsoleRoute& operator=(const ConsoleRoute&) = delete;
};

ConsoleRoute::ConsoleRoute(bool quiet, ProgressBar& bar)
{
    HostDoc::SetConsole([quiet, &bar](int messageClass, const std::string& text) {
        if (quiet && messageClass == kConsoleInfo) {
            return;
        }
        bar.Clear();
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    });
}

ConsoleRoute::~ConsoleRoute()
{
    HostDoc::SetConsole(nullptr);
}

// Shows the chunks of DoMultiProcess on the bar for the life of a scope.
class ProgressScope {
public:
    explicit ProgressScope(ProgressBar& bar) : bar(bar)
    {
        ThreadedOperator::SetProgressObserver([&bar](long done, long total) { bar.Show(done, total); });
    }
    ~ProgressScope()
    {
        ThreadedOperator::SetProgressObserver(nullptr);
        bar.Clear();
    }

    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    ProgressBar& bar;
};

// One render request of the operator, as a host makes it: the request takes
// every input's current value, Process runs with the progress of its chunks
// on the bar, and the image the tool set on `output` is taken from the
// request (null when the tool set none). An exception that the tool lets out
// becomes a RunError with its text.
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
            throw RunError("the tool failed with an exception of unknown type");
        }
    }
    return Recycled<Image>(request.TakeOutput(&output));
}

// The links the command line feeds, by the IDs the tool gives them.
constexpr const char* kInputLink = "Input";
constexpr const char* kDepthLink = "DepthMap";
constexpr const char* kKernelLink = "BlurImage";
constexpr const char* kOutputID = "Output";

void CheckOutputPath(const std::string& path)
{
    try {
        CheckImageFileWritable(path);
    } catch (const ImageFileError& error) {
        throw UsageError(error.what());
    }
}

Recycled<Image> ReadInputFile(const std::string& path, SourceFile& source)
{
    try {
        return ReadImageFile(path, source);
    } catch (const ImageFileError& error) {
        throw UsageError(error.what());
    }
}

// Reads the file and connects it to the link, as a user connecting a node,
// and gives what an output keeps of the file; an empty path leaves the link
// empty.
SourceFile ConnectFile(OperatorSession& session, const char* linkID, const std::string& path)
{
    SourceFile source;
    if (path.empty()) {
        return source;
    }
    Input* link = session.FindInput(linkID);
    if (link == nullptr) {
        throw RunError(std::string("the tool has no link ") + linkID);
    }
    const Recycled<Image> image = ReadInputFile(path, source);
    session.Change(*link, image.get());
    return source;
}

const Output& FindOutput(const Operator& tool)
{
    const Output* output = tool.FindOutput(HostID(kOutputID, true));
    if (output == nullptr) {
        throw RunError(std::string("the tool has no output ") + kOutputID);
    }
    return *output;
}

int Aborted()
{
    std::cerr << kAbortedMessage;
    return kExitAborted;
}

// The user's edits, then the files on the links, as a user builds a node.
// Gives what the output keeps of the input file: its windows and compression.
SourceFile PrepareSession(OperatorSession& session, const CommandLine& line)
{
    for (const ControlAssignment& assignment : line.assignments) {
        ApplyAssignment(session, assignment, std::cerr);
    }
    const SourceFile source = ConnectFile(session, kInputLink, line.input);
    ConnectFile(session, kDepthLink, line.depth);
    ConnectFile(session, kKernelLink, line.kernel);
    return source;
}

// The render request, with a signal setting the tool's abort flag meanwhile.
// Null when the tool set no output; an error of an interrupted request counts
// as its abort.
Recycled<Image> RenderWatched(OperatorSession& session, InterruptWatch& watch, ProgressBar& bar)
{
    const Output& output = FindOutput(session.Tool());
    try {
        const WatchedOperator watched(watch, session.Tool());
        return RunRequest(session.Tool(), output, bar);
    } catch (const RunError&) {
        if (watch.Interrupted()) {
            return nullptr;
        }
        throw;
    }
}

// Writes the output through a pending file, which a signal can still drop
// until the moment it is put in place.
int WriteOutput(const Image& image, const std::string& path, const SourceFile& source, const InterruptWatch& watch)
{
    try {
        PendingFile file(path);
        WriteImage(image, file, source);
        if (watch.Interrupted()) {
            return Aborted();
        }
        file.Commit();
    } catch (const ImageFileError& error) {
        throw RunError(error.what());
    }
    return kExitSuccess;
}

}  // namespace

int RunRender(const CommandLine& line)
{
    CheckOutputPath(line.output);
    if (line.threads > 0) {
        ThreadedOperator::SetWorkerCount(line.threads);
    }
    InterruptWatch watch;
    ProgressBar bar(stderr, ProgressBar::IsTerminal(stderr));
    const ConsoleRoute console(line.quiet, bar);

    const PluginFolder plugins(PluginFolderPath(line.pluginFolder), std::cerr);
    OperatorSession session(*plugins.Find(kDefaultTool).record);
    const SourceFile source = PrepareSession(session, line);
    watch.StartWork();
    const Recycled<Image> result = RenderWatched(session, watch, bar);
    if (watch.Interrupted()) {
        return Aborted();
    }
    if (!result) {
        throw RunError("the tool set no output; " + line.output + " is not written");
    }
    return WriteOutput(*result, line.output, source, watch);
}
