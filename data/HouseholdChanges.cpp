#include "data/HouseholdChanges.h"

#include "data/schema/SchemaModel.h"

#include <QByteArray>
#include <QList>

#include <atomic>

namespace cw::data {

namespace {

std::atomic<quint64> g_changes{0};

// The windows' work tables, written as a grid fills or a line is left: what another window shows
// of the household never comes from them. The purchased item window's forecast table is rebuilt
// each time it is shown, as a work table is.
const QList<QByteArray>& workTables()
{
    static const QList<QByteArray> names = [] {
        QList<QByteArray> out{QByteArrayLiteral("PurchaseItemTaking")};
        for (const schema::DatabaseSchema* s : {&schema::productSchema(), &schema::bankSchema(), &schema::ledgerSchema(),
                                                &schema::recipeSchema()})
            for (const schema::Table& t : s->tables)
                if (t.workTable)
                    out << QByteArray(t.name);
        return out;
    }();
    return names;
}

bool householdTable(const char* table)
{
    if (!table || qstrnicmp(table, "sqlite_", 7) == 0 || qstrnicmp(table, "cw_", 3) == 0)
        return false;
    for (const QByteArray& work : workTables())
        if (qstricmp(table, work.constData()) == 0)
            return false;
    return true;
}

} // namespace

quint64 HouseholdChangeCount()
{
    return g_changes.load(std::memory_order_relaxed);
}

void NoteRowChange(const char* table)
{
    if (householdTable(table))
        g_changes.fetch_add(1, std::memory_order_relaxed);
}

} // namespace cw::data
