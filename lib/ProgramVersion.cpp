#include "lib/ProgramVersion.h"

namespace cw {

QString programVersion()
{
    return QStringLiteral("1.0.0");
}

} // namespace cw
