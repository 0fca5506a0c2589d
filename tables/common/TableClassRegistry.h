#pragma once

#include "tables/common/clsTableClass.h"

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
};

// Every table class described by a tables/<group>/<clsName>.tbl file, by class name.
const std::vector<TableClassInfo>& tableClasses();

} // namespace cw
