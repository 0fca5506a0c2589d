#pragma once

namespace cw {

// Tells the window registry (shell/WindowRegistry.h) every window and menu command of the
// window folders; each folder's windows/<group>/Register<Group>.cpp adds its own. The program
// calls it once before the main window is made; tests call it after clearing the registry.
void registerAllWindows();

} // namespace cw
