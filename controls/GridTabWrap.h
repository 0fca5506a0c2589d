#pragma once

namespace cw {

class ctlEditGrid;

// Tab from a row's last cell with an editor goes back to the row's first one instead of on to the
// next row: a window whose rows are each one line of figures typed across keeps the user on the
// line. Off unless a window turns it on.
void SetTabWrapsInRow(ctlEditGrid* grid, bool wraps);
bool TabWrapsInRow(const ctlEditGrid* grid);

} // namespace cw
