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

} // namespace cw
