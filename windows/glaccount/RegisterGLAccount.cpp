/*
 * Registers the ledger account window under its form name and ties an Open menu command to that
 * same name.
 */
#include "shell/WindowRegistry.h"
#include "windows/glaccount/frmGLAccount.h"

namespace cw {

void registerGLAccountWindows()
{
    WindowRegistry& registry = WindowRegistry::instance();
    registry.registerForm(QStringLiteral("frmGLAccount"), [] { return new frmGLAccount; });
    // Open > Ledger Account.
    registry.registerCommand(1, 11, QStringLiteral("frmGLAccount"));
}

} // namespace cw
