#pragma once

#include <QString>

namespace cw {

// The databases carry the version they were made for; the programs refuse to
// work on files of another version, so this text is compared, not parsed.
QString programVersion();

} // namespace cw
