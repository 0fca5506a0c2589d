#include "windows/RegisterWindows.h"

namespace cw {

// One per window folder, defined in its Register<Group>.cpp.
void registerBankWindows();
void registerBudgetWindows();
void registerCatalogueWindows();
void registerHelperWindows();
void registerRecipeWindows();
void registerShoppingListWindows();

void registerAllWindows()
{
    registerBankWindows();
    registerBudgetWindows();
    registerCatalogueWindows();
    registerHelperWindows();
    registerRecipeWindows();
    registerShoppingListWindows();
}

} // namespace cw
