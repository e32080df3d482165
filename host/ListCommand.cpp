/*
 * Runs the list command: it loads the plug-in folder, reports loading problems on standard error,
 * and prints one entry per tool.
 */
#include "host/CommandLine.h"
#include "host/Commands.h"
#include "host/HostErrors.h"
#include "host/PluginFolder.h"
#include "host/StandardOutput.h"
#include "host/ToolListing.h"

#include <iostream>
#include <sstream>

int RunList(const CommandLine& line)
{
    const PluginFolder plugins(PluginFolderPath(line.pluginFolder), std::cerr);
    std::ostringstream listing;
    if (plugins.Tools().empty()) {
        listing << "No tools in the plug-in folder " << plugins.Folder() << "\n";
    }
    for (size_t i = 0; i < plugins.Tools().size(); ++i) {
        // A blank line separates entries, with none before the first. The listing is built in full
        // before it is written out in one call.
        listing << (i == 0 ? "" : "\n");
        PrintToolEntry(plugins.Tools()[i], listing);
    }
    WriteStandardOutput(listing.str());
    return kExitSuccess;
}
