#pragma once

#include "data/clsDatabase.h"

#include <QString>

// The household's three money files each hold the current year in their System record; the
// year-end roll-over advances all three in one commit. A household whose files disagree was
// split by an interrupted roll-over of an earlier version, which committed file by file: no
// further roll-over may run on it, or it would carry one file's balances twice.

namespace cw {

// Empty when the three files hold the same current year (or a file holds none, as a new
// household's may); otherwise the plain words that tell the user which file holds which year.
// A file that cannot be read counts as holding no year.
QString SplitYearsText(clsDatabase& product, clsDatabase& bank, clsDatabase& ledger);

} // namespace cw
