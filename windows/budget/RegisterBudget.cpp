/*
 * Makes the budget window known to the shell, with one command that opens it and one that also
 * starts its import.
 */
#include "shell/WindowRegistry.h"
#include "windows/budget/frmBudget.h"

namespace cw {

void registerBudgetWindows()
{
    WindowRegistry& registry = WindowRegistry::instance();
    registry.registerForm(QStringLiteral("frmBudget"), [] { return new frmBudget; });
    // Open > Budget.
    registry.registerCommand(1, 10, QStringLiteral("frmBudget"));
    // Import > Budget: the window, then its import.
    registry.registerCommand(5, 3, [] {
        // If no budget window comes back, the cast gives null and the import is skipped.
        if (auto* budget = qobject_cast<frmBudget*>(WindowRegistry::instance().openForm(QStringLiteral("frmBudget")))) {
            budget->RunTriggerIfPending(1);
            budget->ImportBudget();
        }
    });
}

} // namespace cw
