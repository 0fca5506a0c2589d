#include "shell/WindowRegistry.h"
#include "windows/shoppinglist/frmShoppingList.h"

namespace cw {

void registerShoppingListWindows()
{
    WindowRegistry& registry = WindowRegistry::instance();
    registry.registerForm(QStringLiteral("frmShoppingList"), [] { return new frmShoppingList; });
    // Open > Shopping List.
    registry.registerCommand(1, 1, QStringLiteral("frmShoppingList"));
    // Import > Shopping List: the window shown, then a new list read from the files chosen.
    registry.registerCommand(5, 1, [] {
        if (QWidget* w = WindowRegistry::instance().openForm(QStringLiteral("frmShoppingList")))
            QMetaObject::invokeMethod(w, "ImportNewShoppingList", Qt::DirectConnection);
    });
}

} // namespace cw
