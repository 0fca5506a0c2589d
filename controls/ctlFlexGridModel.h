#pragma once

#include "controls/ctlFlexGrid.h"

#include <QAbstractTableModel>

// The grid's cells as the view sees them, shared by the grid's own files.

namespace cw {

// The alignment of an alignment code: 0 to 8 place the text; any other puts a number right and a
// text left.
Qt::Alignment flexAlignment(int code, bool numericText);
bool looksNumeric(const QString& text);

// Presents the grid's non-header cells to the view; the header row and column are the view's
// headers. The model holds no data of its own.
class FlexGridModel : public QAbstractTableModel {
public:
    explicit FlexGridModel(ctlFlexGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : std::max(0, m_grid->Rows() - m_grid->headerRows());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : std::max(0, m_grid->Cols() - m_grid->headerCols());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        return cellData(index.row() + m_grid->headerRows(), index.column() + m_grid->headerCols(), role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal)
            return cellData(0, section + m_grid->headerCols(), role);
        return cellData(section + m_grid->headerRows(), 0, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    QVariant cellData(int row, int col, int role) const;

    // Tells the view of a changed cell or run of rows (ctlFlexGrid::cellChanged, rowsChanged).
    void cellChanged(int row, int col);
    void rowsChanged(int first, int last);

    using QAbstractTableModel::beginInsertColumns;
    using QAbstractTableModel::beginInsertRows;
    using QAbstractTableModel::beginRemoveColumns;
    using QAbstractTableModel::beginRemoveRows;
    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endInsertColumns;
    using QAbstractTableModel::endInsertRows;
    using QAbstractTableModel::endRemoveColumns;
    using QAbstractTableModel::endRemoveRows;
    using QAbstractTableModel::endResetModel;

private:
    ctlFlexGrid* m_grid;
};

} // namespace cw
