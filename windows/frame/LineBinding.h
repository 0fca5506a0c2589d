#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace cw {

class clsDatabase;
class ctlEditGrid;

// Where the lines of a record window's grid live, declared once by the window in its
// constructor (frmRecordFrame::BindLines): the database, the table, the key column whose value a
// line's row data holds, and which grid column shows which table column. From it the frame,
// not the window, reads back after every road to a save the lines the save was to write, and
// tells any line the household holds otherwise. A grid that shows no stored lines (a list of
// search results, a stock worked out from other tables) says so instead (BindNoStoredLines),
// with the reason.
//
// The binding is also what a cell's kind is taken from: the column's type and size in the
// schema (money, a text of so many characters, a date).

// One grid column bound to the table column it shows.
struct LineColumn {
    int col = -1;     // the grid column
    QString column;   // the table column it shows, as the schema names it
    // The stored value as the cell shows it, in the cell's own formatting and the user's locale
    // (money to the cent, a date as the cell shows dates). Empty: the value's text (a number as
    // mduLib::NumberText writes it, Null as nothing) through the column's mask, as a window that
    // writes the value into the cell shows it.
    std::function<QString(const QVariant& stored)> shown;
    // The table the column is in where it is not the binding's own: a statement line shows its
    // transaction's date, description and amount. Such a line is read back by the window's
    // `readShown`; the column still gives its cells their kind.
    QString table = {};
};

struct LineBinding {
    // The database the table is in (&gBankDatabase, ...): read when the lines are, so a household
    // opened again is followed.
    clsDatabase* const* database = nullptr;
    QString table;       // "BankAccountTransaction"
    // "BankAccountTransactionID": a line's row data (above 0) is this key, and a stored line the
    // person took out is looked for by it. Empty: the table keeps its lines by what they hold (a
    // list's lines by item and shop), not by a key a row shows; the window's own read-back
    // (frmRecordFrame::LinesNotStored) compares them.
    QString keyColumn;
    QList<LineColumn> columns;
    // Whether a grid row is a line of the table. Rows below 1 (the header), a row only proposed
    // (ctlEditGrid::RowProposed) and a row without row data above 0 are never read back; this
    // leaves out what else a window shows among its lines (an opening or closing balance, a
    // total). Empty: every other row is a line.
    std::function<bool(int row)> isLine;
    // How the person knows the line, for the box that names it ("line 7"). Empty: "line " and the
    // row's number in column 0, else the row.
    std::function<QString(int row)> lineName;
    // A window whose cells are worked out from more than the bound row (a name looked up by its
    // key, an amount shown as a debit or a credit by its sign) may read the stored lines itself:
    // for each key asked (a line's row data), the cell texts it would show, by grid column. A
    // key it does not give is a line the household no longer holds. Empty: the frame reads the
    // bound columns of the rows by their keys and shows each value through `shown`.
    std::function<std::optional<QHash<qint64, QHash<int, QString>>>(const QList<qint64>& keys)> readShown;

    // Set instead of the above: the grid shows no stored lines of its own, and why.
    QString noStoredLines;

    bool showsStoredLines() const { return noStoredLines.isEmpty(); }
    // The bound table column a grid column shows; empty when it shows none.
    QString columnOf(int col) const
    {
        for (const LineColumn& c : columns)
            if (c.col == col)
                return c.column;
        return QString();
    }
};

// A reader of the stored lines (LineBinding::readShown) by a statement of the window's, for lines
// whose cells are looked up beside their row: `select` gives the key first, then one value for
// each of `cols` in that order, and ends where the keys' condition follows ("... WHERE
// RecipeItem.RecipeItemID"); each value shows as a fill of the grid writes it, through the
// column's mask, unless `shown` says otherwise for its column.
std::function<std::optional<QHash<qint64, QHash<int, QString>>>(const QList<qint64>&)>
LinesReadBySql(clsDatabase* const* database, ctlEditGrid* grid, QString select, QList<int> cols,
               QHash<int, std::function<QString(const QVariant&)>> shown = {});

} // namespace cw
