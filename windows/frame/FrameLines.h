#pragma once

#include "windows/frame/FramePart.h"

#include <QString>
#include <QStringList>

class QTreeWidget;

namespace cw {

class ctlEditGrid;

// The lines of a window's grids: what a typed cell does beyond the frame's changed state, the
// lines read back after a save that no binding reads, and the tree and grid splitter 0 divides.
// Each hook has the frame's default.
struct FrameLines : FramePart {
protected:
    friend class frmRecordFrame;

    // The user changed a cell of one of the window's grids, or is typing a change into one (the
    // cell's editor reads other than the cell): the record counts as changed, and Save is offered
    // while the name box holds a name.
    virtual void GridCellEdited(ctlEditGrid* grid);
    // A cell typed in while the record was unchanged was typed back to what it held, or undone
    // with Escape, before the cell took it: the record and the Save button are as they were
    // again, and the window puts back what its own GridCellEdited changed.
    virtual void GridTypingUndone(ctlEditGrid* grid) { Q_UNUSED(grid); }
    // The lines the household does not hold as the window shows them, read back after a save,
    // each named as the person knows it ("line 7: Notes"). A cell that differs is marked with
    // KeepCellUnstored, so it stays a change that the next save writes; a line the household
    // lacks or holds beyond the screen keeps the record changed until a save stores it. Empty:
    // every line shown is stored so.
    virtual QStringList LinesNotStored() { return {}; }
    // The tree and grid of tab 1 that splitter 0 divides, and the width of the grid's column 1.
    virtual QTreeWidget* SplitTree() const { return nullptr; }
    virtual ctlEditGrid* SplitGrid() const { return nullptr; }
    virtual int SplitGridColumnWidth(int gridWidth) const;
    // The split grid's columns once a drop gave it `gridWidth`: by default column 1 takes
    // SplitGridColumnWidth; a window whose wide column is another one, or none, says so here.
    virtual void SizeSplitGridColumns(ctlEditGrid* grid, int gridWidth);
};

} // namespace cw
