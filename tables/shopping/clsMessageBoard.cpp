#include "tables/shopping/clsMessageBoard.h"

namespace cw {

namespace {
const QString kDefaultMessageDatabase = QStringLiteral("DefaultMessageDatabase");
} // namespace

QString clsMessageBoard::GetDefaultMessageDatabase()
{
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
