/*
 * Puts a factory for the purchase window into the shared registry, under the name its menu command
 * refers to.
 */
#include "shell/WindowRegistry.h"
#include "windows/purchase/frmPurchase.h"

namespace cw {

void registerPurchaseWindows()
{
    WindowRegistry& registry = WindowRegistry::instance();
    registry.registerForm(QStringLiteral("frmPurchase"), [] { return new frmPurchase; });
    // Open > Purchase.
    registry.registerCommand(1, 2, QStringLiteral("frmPurchase"));
}

} // namespace cw
