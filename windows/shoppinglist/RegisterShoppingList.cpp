#include "shell/WindowRegistry.h"
#include "shell/mduYearDatabases.h"
#include "windows/shoppinglist/frmShoppingList.h"

namespace cw {

void registerShoppingListWindows()
{
    WindowRegistry& registry = WindowRegistry::instance();
    registry.registerForm(QStringLiteral("frmShoppingList"), [] { return new frmShoppingList; });
    // Open > Shopping List.
    registry.registerCommand(1, 1, QStringLiteral("frmShoppingList"));
    // Import > Shopping List: the window shown, then a new list read from the files chosen; only
    // into the current databases, never into an older backup set opened for a look.
    registry.registerCommand(
        5, 1,
        [] {
            if (QWidget* w = WindowRegistry::instance().openForm(QStringLiteral("frmShoppingList")))
                QMetaObject::invokeMethod(w, "ImportNewShoppingList", Qt::DirectConnection);
        },
        [] { return mduCartwise::YearDatabaseSetInUse().isEmpty(); });
}

} // namespace cw
