#pragma once

#include <QString>

class QObject;

// The fields the calendar and the calculator serve: a cell of an editable grid (its current row,
// a given column), a text box (line edit or numeric text box), a list box with a text (type-ahead
// combo or any combo box) and, for the calculator, a label. Reading any other object gives an
// empty text; writing into one does nothing.

namespace cw {

enum class TargetKind { None, Grid, Text, List, Label };

TargetKind KindOfTarget(const QObject* target);
// The grid kind reads and writes TextMatrix(Row, gridCol).
QString TargetText(const QObject* target, int gridCol);
// False when the target is of no kind that takes text (labels only with `labels`).
bool SetTargetText(QObject* target, int gridCol, const QString& text, bool labels = false);
// Moves an editable grid to its next row and selects that row; false on the last row (the row
// stays) or for any other target.
bool MoveToNextGridRow(QObject* target);

} // namespace cw
