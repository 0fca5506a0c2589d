/*
 * Clears group and other permission bits from files created later.
 */
#include "platform/FileModes.h"

#include <sys/stat.h>

namespace cw {

void MakeNewFilesOwnerOnly()
{
    ::umask(S_IRWXG | S_IRWXO);
}

} // namespace cw
