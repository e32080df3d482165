/*
 * Installs a console handler for as long as the object lives and sets it back to nullptr on
 * destruction. The handler holds a reference to the bar, so the bar must outlive the route.
 */
#include "host/ConsoleRoute.h"

#include "host/ProgressBar.h"
#include "sdk/HostDoc.h"

#include <cstdio>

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
