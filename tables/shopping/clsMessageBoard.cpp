#include "tables/shopping/clsMessageBoard.h"

#include "data/Recordset.h"

namespace cw {

namespace {
const QString kDefaultMessageDatabase = QStringLiteral("DefaultMessageDatabase");
} // namespace

QString clsMessageBoard::GetDefaultMessageDatabase()
{
    // A database that never had messages generated into it may not have the column yet: its
    // messages remember no database, which is no error.
    const Recordset* rs = m_table->CurrentRecordset();
    if (rs && rs->FieldIndex(kDefaultMessageDatabase) < 0)
        return QString();
    return ToText(m_table->GetField(kDefaultMessageDatabase));
}

bool clsMessageBoard::PutDefaultMessageDatabase(const QString& Value)
{
    return m_table->PutField(kDefaultMessageDatabase, Value).toBool();
}

bool clsMessageBoard::IsValidDefaultMessageDatabase(const QString& Value, const QString& sFieldName, bool IngorBlank)
{
    return m_table->IsValidString(Value, 20, sFieldName, IngorBlank);
}

QString clsMessageBoard::GetDefaultMessageDatabaseFieldName(qint16 iTablePrefix)
{
    return FieldName(TableLiteral(), kDefaultMessageDatabase, iTablePrefix);
}

} // namespace cw
