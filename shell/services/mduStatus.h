#pragma once

#include <QString>

namespace cw::mduLib {

// Writes the text into the main window's status bar (panel 2, its tag cleared) and puts the
// status icon back to rest. Long operations show their progress this way.
void ShowStatusMessage(const QString& text);

} // namespace cw::mduLib
