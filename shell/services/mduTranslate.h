#pragma once

class QWidget;

// Passing a window's fixed captions through the regional vocabulary when it loads.

namespace cw::mduFormLib {

// With a vocabulary of two or more records, replaces in place: the text of labels, check boxes,
// option and push buttons and menu items; the header row of every grid (row 0, columns 1 to the
// last; column 0 stays); each tab caption. Text boxes, combo boxes, lists, frames and the window's
// own title keep their texts. A text without an entry is written back unchanged.
void TranslateForm(QWidget* window);

} // namespace cw::mduFormLib
