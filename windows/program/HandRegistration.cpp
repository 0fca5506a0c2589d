#include "shell/WindowRegistry.h"
#include "windows/RegisterWindows.h"

// Compiled into each program that links the windows layer: it hands the start sequence the
// registration of every window, so a program never has to remember to call it.
namespace {
[[maybe_unused]] const bool gHanded = (cw::setWindowRegistration(&cw::registerAllWindows), true);
} // namespace
