#pragma once

#include "tables/common/clsTableClass.h"

#include <optional>
#include <span>
#include <vector>

namespace cw {

// One generated table class: what it was described with, and a way to make one.
struct TableClassInfo {
    const char* className;
    const char* table;     // the table or saved query it works on
    const char* group;     // its folder under tables/
    bool savedQuery;
    std::span<const TableColumn> columns;
    clsTableClass* (*create)(QObject* parent);
    const char* moneyColumns;   // the columns that hold an amount of money, comma separated ("" for none)
};

// Every table class described by a tables/<group>/<clsName>.tbl file, by class name.
const std::vector<TableClassInfo>& tableClasses();

// What the descriptions say of one column of a table (not a saved query): its type, the most a
// text column holds, and whether it holds an amount of money. Names are compared without regard
// to letter case; nothing for a column no description names.
struct DescribedColumn {
    TableColumnType type = TableColumnType::Text;
    int size = 0;
    bool money = false;
};
std::optional<DescribedColumn> describedColumn(const QString& table, const QString& column);

} // namespace cw
