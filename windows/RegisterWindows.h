#pragma once

namespace cw {

// Tells the window registry (shell/WindowRegistry.h) every window and menu command of the
// window folders; each folder's windows/<group>/Register<Group>.cpp adds its own. The start
// sequence calls it before the main window is made (windows/program/ hands it over); tests call
// it after clearing the registry.
void registerAllWindows();

} // namespace cw
