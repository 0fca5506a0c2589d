#include "windows/RegisterWindows.h"

namespace cw {

void registerAllWindows()
{
}

} // namespace cw
