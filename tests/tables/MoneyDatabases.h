#pragma once

#include "data/clsDatabase.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/TestHousehold.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// The accounts and ledger databases of a fresh test household, with the shipped chart of
// accounts and the shipped bank account taken out so that numbering and counts start from
// nothing; reference rows (period types, classes, pay-by methods) stay.

namespace cw::test {

// The rows of a statement as "a|b|c" lines (dates as ISO days), so whole tables compare at once.
QStringList rowsOf(clsDatabase& db, const QString& sql, const QStringList& columns);

class MoneyDatabases {
public:
    MoneyDatabases();

    clsDatabase& accounts() { return m_home.bank(); }
    clsDatabase& ledger() { return m_home.ledger(); }
    testdb::TestHousehold& household() { return m_home; }

    // The error boxes a failed write shows, answered as Enter would.
    ScriptedMessageService& boxes() { return m_boxes; }

    // The Nth write from now fails; 0 turns the failure off.
    void failAccountsWrite(int n) { accounts().SetFailOnNthWrite(n); }
    void failLedgerWrite(int n) { ledger().SetFailOnNthWrite(n); }

    qint32 addGLAccount(const QString& name, int accountClass, const QString& number = QString());
    qint32 addBankAccount(const QString& name);
    // A bank line of the account; a null description stays NULL, a pay-by method of 0 unset.
    qint32 addBankLine(qint32 account, const QVariant& description, const QDate& date, double amount, qint16 payBy = 0);

private:
    ScriptedMessageService m_boxes;
    testdb::TestHousehold m_home;
};

} // namespace cw::test
