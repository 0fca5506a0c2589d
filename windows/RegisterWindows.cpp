#include "windows/RegisterWindows.h"

namespace cw {

// One per window folder, defined in its Register<Group>.cpp.
void registerHelperWindows();
void registerRecipeWindows();

void registerAllWindows()
{
    registerHelperWindows();
    registerRecipeWindows();
}

} // namespace cw
