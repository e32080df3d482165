#include "host/CommandLine.h"
#include "host/Commands.h"
#include "host/ConsoleRoute.h"
#include "host/ControlSetting.h"
#include "host/HostErrors.h"
#include "host/ImageFiles.h"
#include "host/InterruptWatch.h"
#include "host/OperatorSession.h"
#include "host/PendingFile.h"
#include "host/PluginFolder.h"
#include "host/ProgressBar.h"
#include "host/RenderRun.h"
#include "sdk/Operator.h"
#include "sdk/ThreadedOperator.h"

#include <iostream>

namespace {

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

Recycled<Image> ReadInputFile(const std::string& path, ImageWindows& windows)
{
    try {
        return ReadImageFile(path, windows);
    } catch (const ImageFileError& error) {
        throw UsageError(error.what());
    }
}

// Reads the file and connects it to the link, as a user connecting a node,
// and gives the file's windows; an empty path leaves the link empty.
ImageWindows ConnectFile(OperatorSession& session, const char* linkID, const std::string& path)
{
    ImageWindows windows;
    if (path.empty()) {
        return windows;
    }
    Input* link = session.FindInput(linkID);
    if (link == nullptr) {
        throw RunError(std::string("the tool has no link ") + linkID);
    }
    const Recycled<Image> image = ReadInputFile(path, windows);
    session.Change(*link, image.get());
    return windows;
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
// Gives the input file's windows, which the output keeps.
ImageWindows PrepareSession(OperatorSession& session, const CommandLine& line)
{
    for (const ControlAssignment& assignment : line.assignments) {
        ApplyAssignment(session, assignment, std::cerr);
    }
    const ImageWindows windows = ConnectFile(session, kInputLink, line.input);
    ConnectFile(session, kDepthLink, line.depth);
    ConnectFile(session, kKernelLink, line.kernel);
    return windows;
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
int WriteOutput(const Image& image, const std::string& path, const ImageWindows& windows, const InterruptWatch& watch)
{
    try {
        PendingFile file(path);
        WriteImage(image, file, windows);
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
    const ImageWindows windows = PrepareSession(session, line);
    watch.StartWork();
    const Recycled<Image> result = RenderWatched(session, watch, bar);
    if (watch.Interrupted()) {
        return Aborted();
    }
    if (!result) {
        throw RunError("the tool set no output; " + line.output + " is not written");
    }
    return WriteOutput(*result, line.output, windows, watch);
}
