/*
 * Builds, one function per table, the descriptions that the ledger and product schemas put into
 * their table lists. Each call returns a new Table by value, so the schemas share a definition but
 * no object. Columns stand in stored order, and since no function here names a key, the first
 * column of each table becomes its primary key through Table::keyColumn.
 */
#include "data/schema/SchemaCommon.h"

namespace cw::schema::common {

using enum ColType;

Table messageTable()
{
    // The null only fills the key's position so that the index list can follow; MessageID is still
    // the key.
    return {"Message",
            {{"MessageID", Long}, {"MessageType", Text, 30}, {"Message", Text, 200}},
            nullptr,
            {{"MessageType", "MessageType"}}};
}

Table systemTable()
{
    // CurrentYear is the one number besides the key, so it is created with DEFAULT 0, while unset
    // dates and texts stay null.
    return {"System",
            {{"SystemID", Long},
             {"Version", Text, 10},
             {"VersionLocation", Text, 50},
             {"Password", Text, 30},
             {"Message", Memo},
             {"CurrentYear", Short},
             {"LastBackupDate", Date},
             {"LastRepairDate", Date},
             {"LastUpdateDate", Date}}};
}

Table summaryTable()
{
    return {"Summary",
            {{"SummaryID", Counter},
             {"Name", Text, 30},
             {"Description", Text, 100},
             {"Association", Text, 30},
             {"Sql", Text, 200},
             {"HeaderString", Text, 255},
             {"Dataformat", Text, 30},
             {"GraphTypeID", Short}}};
}

Table searchSqlTable()
{
    return {"SearchSql",
            {{"SearchSqlID", Counter},
             {"Name", Text, 30},
             {"Description", Text, 100},
             {"SearchStr", Memo},
             {"SearchSourceID", Long},
             {"Notes", Memo},
             {"LastModified", Date},
             {"Status", Text, 1}}};
}

Table searchSourceTable()
{
    return {"SearchSource", {{"SearchSourceID", Counter}, {"Name", Text, 50}, {"SearchSource", Text, 50}}};
}

Table defaultMessageTable()
{
    return {"DefaultMessage",
            {{"DefaultMessageID", Counter},
             {"Message", Memo},
             {"Popup", Short},
             {"Sql", Memo},
             {"ColumnName", Text, 255},
             {"FormLinkID", Short}}};
}

Table periodTypeTable()
{
    return {"PeriodType", {{"PeriodTypeID", Short}, {"Name", Text, 50}, {"DividValue", Short}, {"Column", Short}}};
}

} // namespace cw::schema::common
