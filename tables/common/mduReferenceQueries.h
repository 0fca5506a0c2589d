#pragma once

#include <QString>
#include <QStringList>

namespace cw {
class clsDatabase;
}

// What the references window reads: the rows of a table whose state it shows, the lists of its
// defaults, and the menus whose shortcut keys it edits.
namespace cw::mduReferenceQueries {

// Every row of the table.
QString TableRowsSql(const QString& table);
// A defaults list: the rows of the table that meet the condition (every row when it is empty), by name.
QString DefaultListSql(const QString& table, const QString& condition);
// The condition of a defaults list of ledger accounts: accounts of the chart, no headings.
QString ChartAccountsCondition();

// The menus of the menu bar, in the bar's order.
QString TopMenusSql();
// The names of the menu bar's menus, in the bar's order; none when the table cannot be read.
QStringList TopMenuNames(clsDatabase& product);
// The items of one menu, in the order of the column named.
QString MenuItemsSql(qint32 menuID, const QString& orderField);

} // namespace cw::mduReferenceQueries
