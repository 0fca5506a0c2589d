/*
 * Registers a factory for each of the product, category and shop windows, then ties a menu command
 * to each by form name; the strings in both groups of calls must match for a command to reach its
 * window.
 */
#include "shell/WindowRegistry.h"
#include "windows/catalogue/frmCategory.h"
#include "windows/catalogue/frmProduct.h"
#include "windows/catalogue/frmShop.h"

namespace cw {

void registerCatalogueWindows()
{
    WindowRegistry& registry = WindowRegistry::instance();
    registry.registerForm(QStringLiteral("frmProduct"), [] { return new frmProduct; });
    registry.registerForm(QStringLiteral("frmCategory"), [] { return new frmCategory; });
    registry.registerForm(QStringLiteral("frmShop"), [] { return new frmShop; });
    // Open > Product, Category, Shop.
    registry.registerCommand(1, 4, QStringLiteral("frmProduct"));
    registry.registerCommand(1, 5, QStringLiteral("frmCategory"));
    registry.registerCommand(1, 6, QStringLiteral("frmShop"));
}

} // namespace cw
