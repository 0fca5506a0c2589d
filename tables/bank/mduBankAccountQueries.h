#pragma once

#include "data/clsDatabase.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// What the bank account window reads to offer its choices: the accounts of its name list, the
// lists its fields choose from, the pay-by methods and frequencies its line grids offer, the
// descriptions already used and the pay-by method a new line of an account proposes.
//
// The lists are filled as the record window's lists are: each item's text from a column and its
// data from the row's key. Keys reach a statement only as numbers; no text the user typed does.

namespace cw::mduBankAccountQueries {

// The window's name list: every account, by name.
QString NameListSql();

// Fill a list box with key and name, each in its own order: account types, banks and account
// numbers of the accounts database, statement periods by key, and the ledger's bank-class posting
// accounts (the only ones an account may be linked to) by name. False when nothing was read.
bool FillAccountTypes(clsDatabase& accounts, QWidget* list);
bool FillBanks(clsDatabase& accounts, QWidget* list);
bool FillAccountNumbers(clsDatabase& accounts, QWidget* list);
bool FillStatementPeriods(clsDatabase& accounts, QWidget* list);
bool FillBankLedgerAccounts(clsDatabase& ledger, QWidget* list);

struct Choice {
    qint32 id = 0;
    QString name;
};

// The pay-by methods and the frequencies (period types), each in the order of their keys.
QList<Choice> PayByMethods(clsDatabase& accounts);
QList<Choice> PeriodTypes(clsDatabase& accounts);

// Every description the household's bank lines hold, once each, sorted; an empty one left out.
QStringList UsedDescriptions(clsDatabase& accounts);

// The pay-by method of the account's newest line (latest date, then the latest key); nothing when
// the account has no line or its newest line names no method.
std::optional<QString> NewestPayBy(clsDatabase& accounts, qint32 bankAccountID);

} // namespace cw::mduBankAccountQueries
