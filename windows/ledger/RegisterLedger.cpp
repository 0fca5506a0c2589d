/*
 * Ties the general ledger window's factory and its menu command together through the same form
 * name, which must match.
 */
#include "shell/WindowRegistry.h"
#include "windows/ledger/frmGeneralLedger.h"

namespace cw {

void registerLedgerWindows()
{
    WindowRegistry& registry = WindowRegistry::instance();
    registry.registerForm(QStringLiteral("frmGeneralLedger"), [] { return new frmGeneralLedger; });
    // Open > General Ledger.
    registry.registerCommand(1, 12, QStringLiteral("frmGeneralLedger"));
}

} // namespace cw
