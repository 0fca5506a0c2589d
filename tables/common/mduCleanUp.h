#pragma once

#include <QList>
#include <QString>

namespace cw {
class clsDatabase;
}

// The database rows the Clean Up Manager offers, keyed "<text>:<ID>" (the ID after the last ":"),
// and the bank delete it guards. Nothing in use is offered: a product bought or on a shopping list.
namespace cw::mduCleanUp {

struct Item {
    QString key;
    QString text;
};

// The user's own products (negative IDs) with no shopping item, or none bought or listed.
QString UnusedProductSql();
QList<Item> UnusedProducts(clsDatabase& product);
QList<Item> BankTransactions(clsDatabase& accounts);
QList<Item> LedgerTransactions(clsDatabase& ledger);
QList<Item> BudgetHistories(clsDatabase& ledger);

// A bank transaction with its statement lines, in one transaction; refused (false, nothing
// changed) when it is the bank side of a ledger posting, and `refusal` (when given) says where it goes.
[[nodiscard]] bool DeleteBankTransaction(clsDatabase& accounts, qint32 id, QString* refusal);

} // namespace cw::mduCleanUp
