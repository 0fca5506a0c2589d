#pragma once

#include "data/schema/mduSchema.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/TestHousehold.h"
#include "tests/tables/MoneyDatabases.h"

#include <gtest/gtest.h>

// A fresh household with every shipped row for a test of what a module reads or writes, its
// boxes recorded, not shown. A statement that fails shows a box, so a test that expects no rows
// also expects no box.

namespace cw::test {

using testdb::DatabaseKind;

class HouseholdTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    // The recipe book as the program opens it: the catalogue's tables linked into it and the
    // queries over them made where the book lacks them.
    void linkBookToCatalogue()
    {
        for (const QString& table : mduSchema::LinkedProductTables(DatabaseKind::Recipe))
            home.recipe().LinkExternalDatabase(home.path(DatabaseKind::Product), table);
        for (const QString& view : mduSchema::LinkedViewStatements(DatabaseKind::Recipe))
            (void)home.recipe().ExecuteNoMsg(view, 128);
    }

    testdb::TestHousehold home;
    ScriptedMessageService boxes;
};

} // namespace cw::test
