// Every table class is generated from its own column list, and the schema module creates the
// tables from another: this keeps the two from drifting. For each described class, each
// database the schema makes with that table must hold exactly the class's columns, in order,
// with the class's types and text sizes; a saved-query class's columns must be columns of its
// query.

#include "data/schema/SchemaModel.h"
#include "tables/common/TableClassRegistry.h"
#include "tests/support/db/TestHousehold.h"

#include <gtest/gtest.h>

#include <memory>

namespace cw {
namespace {

using schema::DatabaseKind;

const DatabaseKind kKinds[] = {DatabaseKind::Product, DatabaseKind::Bank, DatabaseKind::Ledger, DatabaseKind::Recipe};

const char* kindName(DatabaseKind kind)
{
    switch (kind) {
    case DatabaseKind::Product: return "product";
    case DatabaseKind::Bank: return "accounts";
    case DatabaseKind::Ledger: return "ledger";
    case DatabaseKind::Recipe: return "recipe";
    }
    return "?";
}

bool schemaHasTable(DatabaseKind kind, const QString& name)
{
    for (const schema::Table& t : schema::schemaOf(kind).tables)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool schemaHasView(DatabaseKind kind, const QString& name)
{
    for (const schema::View& v : schema::schemaOf(kind).views)
        if (name.compare(QLatin1String(v.name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// One column as "name type size", the form both sides are compared in.
QString columnText(const QString& name, int type, int size)
{
    return QStringLiteral("%1 %2 %3").arg(name).arg(type).arg(size);
}

TEST(TableSchemaConsistency, EveryTableClassMatchesItsTables)
{
    testdb::TestHousehold home;
    ASSERT_TRUE(home.isValid());
    for (const TableClassInfo& info : tableClasses()) {
        SCOPED_TRACE(info.className);
        const QString table = QLatin1String(info.table);
        bool found = false;
        for (DatabaseKind kind : kKinds) {
            const bool isTable = schemaHasTable(kind, table);
            const bool isView = schemaHasView(kind, table);
            if (!isTable && !isView)
                continue;
            found = true;
            SCOPED_TRACE(kindName(kind));
            std::unique_ptr<Recordset> rs;
            home.db(kind).OpenRecordSet(QStringLiteral("Select * from %1 where 1 = 0").arg(table), rs);
            ASSERT_TRUE(rs);

            QStringList created;
            for (int i = 0; i < rs->FieldCount(); ++i)
                created << columnText(rs->FieldName(i), rs->FieldType(i), rs->FieldSize(i));
            QStringList described;
            for (const TableColumn& c : info.columns)
                described << columnText(QLatin1String(c.name), static_cast<int>(c.type), c.size);

            if (isTable && !info.savedQuery) {
                EXPECT_EQ(described.join(QStringLiteral(", ")), created.join(QStringLiteral(", ")));
            } else {
                QStringList names;
                for (int i = 0; i < rs->FieldCount(); ++i)
                    names << rs->FieldName(i);
                for (const TableColumn& c : info.columns)
                    EXPECT_TRUE(names.contains(QLatin1String(c.name))) << c.name << " is not a column of " << info.table;
            }
        }
        EXPECT_TRUE(found) << "no database of the schema has " << info.table;
    }
}

} // namespace
} // namespace cw
