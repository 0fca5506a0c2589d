/*
 * Passes on the version text from mduLib, holding none itself.
 */
#include "lib/ProgramVersion.h"

#include "lib/mduLibDates.h"

namespace cw {

QString programVersion()
{
    return mduLib::AppVersionText();
}

} // namespace cw
