/*
 * Registers a factory for the bank account window and its command 1, 16, which
 * frmBankAccount::ZibbaAssistance also runs by number.
 */
#include "shell/WindowRegistry.h"
#include "windows/bank/frmBankAccount.h"

namespace cw {

void registerBankWindows()
{
    WindowRegistry& registry = WindowRegistry::instance();
    registry.registerForm(QStringLiteral("frmBankAccount"), [] { return new frmBankAccount; });
    // Open > Bank Account.
    registry.registerCommand(1, 16, QStringLiteral("frmBankAccount"));
}

} // namespace cw
