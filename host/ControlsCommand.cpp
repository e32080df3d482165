/*
 * Handles the controls command. It loads the plug-in folder, finds the named tool or kDefaultTool,
 * creates a session and applies each assignment in order, with warnings on standard error. The
 * listing is built in memory and written to standard output in one piece once it is complete.
 */
#include "host/CommandLine.h"
#include "host/Commands.h"
#include "host/ControlListing.h"
#include "host/ControlSetting.h"
#include "host/HostErrors.h"
#include "host/OperatorSession.h"
#include "host/PluginFolder.h"
#include "host/StandardOutput.h"

#include <iostream>
#include <sstream>

int RunControls(const CommandLine& line)
{
    const PluginFolder plugins(PluginFolderPath(line.pluginFolder), std::cerr);
    const ToolEntry& tool = plugins.Find(line.tool.empty() ? kDefaultTool : line.tool);
    OperatorSession session(*tool.record);
    for (const ControlAssignment& assignment : line.assignments) {
        ApplyAssignment(session, assignment, std::cerr);
    }
    std::ostringstream listing;
    PrintControls(session.Tool(), listing);
    WriteStandardOutput(listing.str());
    return kExitSuccess;
}
