#include "data/clsDatabase.h"
#include "tables/common/TableClassRegistry.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/TestHousehold.h"

#include <gtest/gtest.h>

#include <memory>

using namespace cw;
using cw::test::ScriptedMessageService;
using cw::testdb::TestHousehold;

namespace {

// The classes of the product database's catalogue and shopping tables read and write the columns
// their descriptions name; a column the database spells, types or sizes otherwise fails only when
// a window first touches it.
TEST(ClassesMatchSchema, ProductDatabaseTablesHaveTheDescribedColumns)
{
    TestHousehold home;
    ScriptedMessageService boxes;
    int checked = 0;
    for (const TableClassInfo& info : tableClasses()) {
        const QLatin1String group(info.group);
        if (info.savedQuery || (group != QLatin1String("catalogue") && group != QLatin1String("shopping")))
            continue;
        SCOPED_TRACE(info.className);
        std::unique_ptr<Recordset> rs;
        home.product().OpenRecordSet(QLatin1String(info.table), rs, 1);
        ASSERT_TRUE(rs) << info.table;
        ASSERT_GE(rs->FieldCount(), int(info.columns.size()));
        for (int i = 0; i < int(info.columns.size()); ++i) {
            const TableColumn& column = info.columns[i];
            EXPECT_EQ(rs->FieldName(i), QLatin1String(column.name));
            EXPECT_EQ(rs->FieldType(i), qint16(column.type)) << column.name;
            if (column.type == TableColumnType::Text)
                EXPECT_EQ(rs->FieldSize(i), column.size) << column.name;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}

} // namespace
