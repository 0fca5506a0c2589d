/*
 * Registers a factory for the meal window under the name its menu command also uses, so both
 * strings must match.
 */
#include "shell/WindowRegistry.h"
#include "windows/meal/frmMealOrganizer.h"

namespace cw {

void registerMealWindows()
{
    WindowRegistry& registry = WindowRegistry::instance();
    registry.registerForm(QStringLiteral("frmMealOrganizer"), [] { return new frmMealOrganizer; });
    // Open > "Meal Organizer".
    registry.registerCommand(1, 8, QStringLiteral("frmMealOrganizer"));
}

} // namespace cw
