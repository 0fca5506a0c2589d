#pragma once

#include "data/DataError.h"

#include <QString>

#include <functional>
#include <optional>

// Copies the person asks for into the household's folders (a recipe book added from a package),
// told in the person's words when the disk or folder refuses them.

namespace cw::data {

// A complete, consistent copy of the database file `from`, which no database object has open,
// at `to`: nothing when it was written, else why not, in the household's words when the disk or
// folder refused it (full, read-only, gone: engine::HouseholdRefusal). What a failed copy wrote is
// left at `to` for the caller to remove. `progressed` is told the pages copied and the pages of the
// whole as the copy goes on.
std::optional<DataError> CopyDatabaseInto(const QString& from, const QString& to,
                                          const std::function<void(qint64 done, qint64 total)>& progressed = {});

// The same for a plain file, copied a piece at a time and flushed to the disk; `progressed` is told
// the bytes written.
std::optional<DataError> CopyFileInto(const QString& from, const QString& to,
                                      const std::function<void(qint64 written)>& progressed = {});

} // namespace cw::data
