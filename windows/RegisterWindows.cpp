#include "windows/RegisterWindows.h"

namespace cw {

void registerRecipeWindows();

void registerAllWindows()
{
    registerRecipeWindows();
}

} // namespace cw
