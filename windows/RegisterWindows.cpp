/*
 * Runs the registration function of each window folder in turn; the functions are declared here by
 * hand, so one without a definition fails at link time.
 */
#include "windows/RegisterWindows.h"

namespace cw {

// One per window folder, defined in its Register<Group>.cpp.
void registerBankWindows();
void registerBudgetWindows();
void registerCatalogueWindows();
void registerGLAccountWindows();
void registerHelperWindows();
void registerHistoryWindows();
void registerLedgerWindows();
void registerMealWindows();
void registerPurchaseWindows();
void registerRecipeWindows();
void registerShoppingListWindows();

void registerAllWindows()
{
    // A folder declared above but not called here still builds, and its windows and commands stay
    // unregistered.
    registerBankWindows();
    registerBudgetWindows();
    registerCatalogueWindows();
    registerGLAccountWindows();
    registerHelperWindows();
    registerHistoryWindows();
    registerLedgerWindows();
    registerMealWindows();
    registerPurchaseWindows();
    registerRecipeWindows();
    registerShoppingListWindows();
}

} // namespace cw
