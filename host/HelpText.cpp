/*
 * Holds the help texts of the program and of each command. HelpText picks one by command, and any
 * other Command value gets the program's general help.
 */
#include "host/CommandLine.h"

namespace {

// The exit codes listed here match the constants in HostErrors.h (kExitSuccess 0, kExitFailed 1,
// kExitUsage 2, kExitAborted 130), so a change to either needs the other changed too.
const char* const kProgramHelp =
    "Usage: pellumbra COMMAND [OPTIONS]\n"
    "Runs depth-of-field tools from plug-in modules on image files.\n"
    "\n"
    "Commands:\n"
    "  list                 every tool found in the plug-in folder\n"
    "  controls [TOOL]      a tool's pages, controls and links\n"
    "  render INPUT -o OUTPUT [OPTIONS]\n"
    "                       blur INPUT by its depth and write OUTPUT\n"
    "\n"
    "Options:\n"
    "  --plugins DIR        load plug-in modules from DIR instead of the build's folder\n"
    "  --help               show the help of a command (pellumbra render --help)\n"
    "  --version            show the version\n"
    "\n"
    "Exit codes: 0 output written, 1 the tool set no output, or the output or the\n"
    "standard output could not be written, 2 usage or input error, 130 aborted.\n";

// The fields named here follow the order in which the list command is described to print them.
const char* const kListHelp =
    "Usage: pellumbra list [--plugins DIR]\n"
    "Lists every tool found in the plug-in folder: ID, name, package, short name,\n"
    "description, build text, picture size and module.\n";

// The default tool named in this text is not read from kDefaultTool, which RunControls uses, so a
// change to that constant needs this text changed by hand.
const char* const kControlsHelp =
    "Usage: pellumbra controls [TOOL] [--set ID=VALUE]... [--plugins DIR]\n"
    "Lists the control pages of TOOL (an ID or a name; by default\n"
    "morvanegroup.Pellumbra) in creation order, after a fresh creation: ID,\n"
    "display name, control type, current value, default, limits, range end,\n"
    "buttons, and whether the control is shown; then its image links and outputs.\n"
    "\n"
    "  --set ID=VALUE       edit a control first, as in render, to see what the\n"
    "                       tool makes of it (coupled values, shown and hidden controls)\n";

// The --set description matches ApplyAssignment: assignments apply in order, button texts match in
// any case, and numbers beyond a control's limits are clamped with a warning on standard error.
const char* const kRenderHelp =
    "Usage: pellumbra render INPUT -o OUTPUT [OPTIONS]\n"
    "Renders INPUT through the tool morvanegroup.Pellumbra and writes OUTPUT.\n"
    "Formats follow the file extensions (.exr, .tif, .png, .jpg, ...).\n"
    "\n"
    "  -o, --output FILE    the output image; written only when complete\n"
    "  --depth FILE         the depth map (link DepthMap); without it the depth\n"
    "                       comes from INPUT\n"
    "  --kernel FILE        a custom kernel shape, read from its red channel\n"
    "                       (link BlurImage)\n"
    "  --set ID=VALUE       set a control, in the order given; VALUE is a number,\n"
    "                       or a button text of a multi-button control\n"
    "                       (--set BlurStyle=Polygon); values beyond a control's\n"
    "                       limits are clamped with a warning\n"
    "  --threads N          worker threads for the blur (default: all cores)\n"
    "  --quiet              hide the tool's timing line\n"
    "  --plugins DIR        load plug-in modules from DIR\n"
    "\n"
    "Ctrl-C, SIGTERM or SIGHUP aborts the render: no output is written and the\n"
    "exit code is 130. Before the render starts it ends the command at once; once\n"
    "it has started, a second one does.\n"
    "See 'pellumbra controls' for the controls and their values.\n";

}  // namespace

std::string HelpText(Command command)
{
    switch (command) {
    case Command::List:
        return kListHelp;
    case Command::Controls:
        return kControlsHelp;
    case Command::Render:
        return kRenderHelp;
    // Any Command value without its own text, including one added later without a case here, falls
    // back to the program help.
    default:
        return kProgramHelp;
    }
}
