#pragma once

#include "data/schema/SchemaModel.h"

// Tables that more than one database carries with the same definition.

namespace cw::schema::common {

Table messageTable();
Table systemTable();
Table summaryTable();
Table searchSqlTable();
Table searchSourceTable();
Table defaultMessageTable();
Table periodTypeTable();

} // namespace cw::schema::common
