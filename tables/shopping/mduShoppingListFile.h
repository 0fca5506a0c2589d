#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The shopping-list text file as the export and the backup after a save write it: one line per
// list line, fields joined by commas with no quoting, written UTF-8 with CR LF line ends.

namespace cw::mduShoppingListFile {

// The file line of one list line (cells by grid column, trimmed): layout 1 "item, category",
// layout 2 "item, category,   qty", any other layout (0) "item,category,qty,unit,normal price".
QString FileLine(const QStringList& cells, int layout);

// The lines of a list grid's rows in order, up to the first row whose item is blank.
QStringList FileLines(const QList<QStringList>& rows, int layout);

// Writes FileLines to `path` through a temporary file renamed over it, so a failed write leaves
// an older file whole. False when it could not be written.
bool WriteShoppingListFile(const QString& path, const QList<QStringList>& rows, int layout);

} // namespace cw::mduShoppingListFile
