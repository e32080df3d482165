#include "host/CommandLine.h"
#include "host/Commands.h"
#include "host/HostErrors.h"
#include "host/PluginFolder.h"
#include "host/ToolListing.h"

#include <iostream>

int RunList(const CommandLine& line)
{
    const PluginFolder plugins(PluginFolderPath(line.pluginFolder), std::cerr);
    if (plugins.Tools().empty()) {
        std::cout << "No tools in the plug-in folder " << plugins.Folder() << "\n";
        return kExitSuccess;
    }
    for (size_t i = 0; i < plugins.Tools().size(); ++i) {
        std::cout << (i == 0 ? "" : "\n");
        PrintToolEntry(plugins.Tools()[i], std::cout);
    }
    return kExitSuccess;
}
