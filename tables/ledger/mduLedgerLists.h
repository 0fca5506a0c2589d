#pragma once

#include "data/clsDatabase.h"
#include "lib/SettingsArray.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// What the ledger windows read for their lists and look-ups: the name lists, the entries of
// their drop-down lists and the few rows they find by a name. Reads only; the writes are in
// mduJournal and mduLedgerAccount.

namespace cw::mduLedgerLists {

// The name list of a ledger window over `table`: most used first, then by name, unless the
// settings give an order of their own ("Name Sorted Order" with a tail, "Account Sorted Order").
QString NameListSql(const QString& table, const SettingsArray& settings);

// The use count stored on the row of `table` keyed `key` (`<table>ID`); nothing when no such row.
std::optional<qint32> StoredUsageCount(clsDatabase& ledger, const QString& table, qint32 key);

// The key of the ledger account of exactly that name; -1 for none.
qint32 AccountIDByName(clsDatabase& ledger, const QString& name);

// The names of the posting accounts (type 0): in the order of their keys, or by name without
// the account `exceptID`.
QStringList PostingAccountNames(clsDatabase& ledger);
QStringList OtherPostingAccountNames(clsDatabase& ledger, qint32 exceptID);

// The period types: names in the order of their keys, or key and name by name.
QStringList PeriodTypeNames(clsDatabase& ledger);
QList<QPair<int, QString>> PeriodTypesByName(clsDatabase& ledger);

// The descriptions of the postings a window (`source`) wrote, each once, in order; of one account
// when `accountID` > 0.
QStringList DescriptionsWrittenBy(clsDatabase& ledger, const QString& source, qint32 accountID = 0);

// A list control filled with the ledger types, the account classes or the account types, by
// name, each entry keyed by its row's key.
bool FillLedgerTypeList(clsDatabase& ledger, QWidget* list);
bool FillAccountClassList(clsDatabase& ledger, QWidget* list);
bool FillAccountTypeList(clsDatabase& ledger, QWidget* list);

// The selection grid of the posting accounts whose class is one of `classes`: numbered rows of
// their names, keyed by account.
void FillAccountsOfClasses(clsDatabase& ledger, QWidget* grid, const QList<int>& classes);

} // namespace cw::mduLedgerLists
