#pragma once

#include <QString>

// Checks of a database file that need no open database object.

namespace cw {

// Why the file is no whole database by its header and size alone: not in the format of a
// household database, empty, or cut off (shorter than its header says). Empty when it looks
// whole. It reads the first hundred bytes only, so it is cheap enough for every start;
// clsDatabase::CheckCopy reads every page.
QString DatabaseFileHeaderProblem(const QString& path);

// The error numbers of a full disk and of a file that cannot be written, as the engine the
// callers were written against numbered them.
inline constexpr int kDiskFullError = 3026;
inline constexpr int kReadOnlyError = 3027;
// The household's folder (or the file in it) is no longer where it was: moved, deleted, or on a
// disk taken out.
inline constexpr int kFolderGoneError = 3043;

} // namespace cw
