#include "windows/RegisterWindows.h"

namespace cw {

// One per window folder, defined in its Register<Group>.cpp.
void registerCatalogueWindows();
void registerHelperWindows();
void registerRecipeWindows();
void registerShoppingListWindows();

void registerAllWindows()
{
    registerCatalogueWindows();
    registerHelperWindows();
    registerRecipeWindows();
    registerShoppingListWindows();
}

} // namespace cw
