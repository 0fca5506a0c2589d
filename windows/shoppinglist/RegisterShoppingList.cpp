#include "shell/WindowRegistry.h"
#include "windows/shoppinglist/frmShoppingList.h"

namespace cw {

void registerShoppingListWindows()
{
    WindowRegistry& registry = WindowRegistry::instance();
    registry.registerForm(QStringLiteral("frmShoppingList"), [] { return new frmShoppingList; });
    // Open > Shopping List.
    registry.registerCommand(1, 1, QStringLiteral("frmShoppingList"));
}

} // namespace cw
