#pragma once

#include "lib/SettingsArray.h"

#include <QString>

// Folder texts and copies of the settings record that the start-up fills once and every layer
// reads for the rest of the run. Each folder text ends with "/", so callers append file names.

namespace cw {

inline QString gUndoFolder;            // <program folder>/Undo/: undo logs of deleted rows, one file per table
inline QString gDatabaseBackupFolder;  // <data folder>/DatabaseBackup/: dated backup sets
inline QString gDefaultFolder;         // <program folder>/Default/: vocabulary and defaults files
inline QString gUserFolder;            // <program folder>/<user name>/: the user's window settings files
inline QString gIniFolder;             // <program folder>/ini/: default window settings files
inline QString gHelpFolder;            // <program folder>/Help/: help pages and the tips file

// Text copies of the System record, refreshed by backup and repair when they write their dates.
inline QString gVersionLocation;
inline QString gCurrentYear;
inline QString gLastBackupDate;
inline QString gLastRepairDate;

// The regional vocabulary: caption text = regional text, loaded at start from the defaults
// folder; empty (or one empty record) when the installation has none.
inline SettingsArray gVocabulary;

} // namespace cw
