#pragma once

#include <QString>

namespace cw {

// The program's version numbers: major, minor and revision.
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 2;
inline constexpr int kVersionRevision = 3;

// The databases carry the version they were made for; the programs refuse to work on files
// of another version, so this text is compared, not parsed. It is the version text of the
// numbers above: major "." minor, the revision straight behind ("1.02").
QString programVersion();

} // namespace cw
