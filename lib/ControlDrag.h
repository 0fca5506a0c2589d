#pragma once

#include <QString>
#include <QStringList>

class QMimeData;

// Drags between the program's controls (a product tree's node onto a list grid, a list line back
// onto the tree, a search result onto the shopping list) carry one MIME type of ours: the object
// name of the control the drag came from, then the texts dragged, one per line.

namespace cw::mduFormLib {

inline constexpr char kControlDragMime[] = "application/x-cartwise-control-drag";

QMimeData* ControlDragData(const QString& source, const QStringList& texts);
// False when the data is no drag of ours.
bool ReadControlDrag(const QMimeData* data, QString& source, QStringList& texts);

} // namespace cw::mduFormLib
