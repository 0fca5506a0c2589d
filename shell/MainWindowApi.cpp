/*
 * Keeps one plain pointer, so the last installed window replaces any earlier one.
 */
#include "shell/MainWindowApi.h"

namespace cw {
namespace {
MainWindowApi* g_mainWindow = nullptr;
}

MainWindowApi* mainWindow()
{
    return g_mainWindow;
}

void installMainWindow(MainWindowApi* window)
{
    g_mainWindow = window;
}

} // namespace cw
