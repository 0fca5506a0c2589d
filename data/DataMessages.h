#pragma once

#include "data/DataError.h"

#include <QString>

// The one place where the data layer shows a failure: the program's error box, fed from a
// DataError (or none, for a message shown alone).

namespace cw::data {

void ShowError(const DataError* error, const QString& procedure, const QString& message);
void ShowWarning(const DataError* error, const QString& procedure, const QString& message);

} // namespace cw::data
