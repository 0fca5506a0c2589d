#include "tables/ledger/MoneyWrite.h"

#include "data/DataError.h"
#include "data/DataMessages.h"

namespace cw::money {
namespace {

// BeginTrans, CommitTrans and RollBack pass their failures on; a money writer answers them
// with the error box and a false result like every other failed write.
void report(const DataError& error, const QString& procedure)
{
    data::ShowError(&error, procedure, QStringLiteral("WriteTransaction"));
}

} // namespace

WriteTransaction::WriteTransaction(clsDatabase& db) : m_db(db)
{
    try {
        m_db.BeginTrans();
        m_begun = true;
    } catch (const DataError& error) {
        report(error, QStringLiteral("BeginTrans"));
    }
}

WriteTransaction::~WriteTransaction()
{
    if (!m_begun || m_done)
        return;
    try {
        m_db.RollBack();
    } catch (const DataError& error) {
        report(error, QStringLiteral("RollBack"));
    }
}

bool WriteTransaction::commit()
{
    if (!m_begun || m_done)
        return false;
    try {
        m_db.CommitTrans();
        m_done = true;
        return true;
    } catch (const DataError& error) {
        report(error, QStringLiteral("CommitTrans"));
        return false;
    }
}

} // namespace cw::money
