/*
 * Enters the purchase history window and the search window in the WindowRegistry and ties menu
 * commands to them. A command with a parameter opens its form through the registry and then calls
 * a method on it by name, so renaming SetDefault, SetSearchID or ReloadData still compiles but
 * leaves the command without effect.
 */
#include "shell/WindowRegistry.h"
#include "windows/history/frmPurchasedItem.h"
#include "windows/history/frmProductSearch.h"

#include <QMetaObject>

namespace cw {

void registerHistoryWindows()
{
    WindowRegistry& registry = WindowRegistry::instance();
    const QString form = QStringLiteral("frmPurchasedItem");
    registry.registerForm(form, [] { return new frmPurchasedItem; });
    // Open > Purchase History.
    registry.registerCommand(1, 17, form);
    // Period End > Home Goods Taking: the window on the products bought in that many months back.
    const struct { int index; int months; } periods[] = {{11, -1}, {12, -2}, {13, -3}, {14, -6}, {15, -12}, {16, -24}};
    for (const auto& p : periods) {
        const int months = p.months;
        registry.registerCommand(8, p.index, [form, months] {
            if (QWidget* window = WindowRegistry::instance().openForm(form))
                QMetaObject::invokeMethod(window, "SetDefault", Qt::DirectConnection, Q_ARG(int, months));
        });
    }
    const QString search = QStringLiteral("frmProductSearch");
    registry.registerForm(search, [] { return new frmProductSearch; });
    // Open > Product Search, and the chooser's two modes.
    registry.registerCommand(1, 14, search);
    registry.registerCommand(1, 20, [search] {
        if (QWidget* w = WindowRegistry::instance().openForm(search))
            QMetaObject::invokeMethod(w, "SetSearchID", Qt::DirectConnection, Q_ARG(int, 1));
    });
    registry.registerCommand(1, 21, [search] {
        if (QWidget* w = WindowRegistry::instance().openForm(search)) {
            // The mode must be set before the reload, which binds the database of the mode it
            // finds. When the user refuses to leave the search shown, SetSearchID makes this
            // ReloadData do nothing.
            QMetaObject::invokeMethod(w, "SetSearchID", Qt::DirectConnection, Q_ARG(int, 2));
            QMetaObject::invokeMethod(w, "ReloadData", Qt::DirectConnection);
        }
    });
}

} // namespace cw
