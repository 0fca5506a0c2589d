#pragma once

#include "data/clsDatabase.h"

#include <QList>
#include <QString>

#include <optional>

// What the purchase window's bank fields offer and show, read from the accounts file: the banks
// and their accounts a purchase may be paid from, the payment methods, and the bank transaction
// a posted purchase already has. Each read throws DataError; the window tells it and goes on
// with what it holds.

namespace cw::PurchasePaymentQueries {

// One entry of a drop-down: its key and the text it shows.
struct Choice {
    qint32 id = 0;
    QString name;
};

// The banks that hold an account, each once, by name.
QList<Choice> Banks(clsDatabase& accounts);
// The accounts of a bank by their number, in the order they were made.
QList<Choice> AccountsOfBank(clsDatabase& accounts, qint32 bankID);
// The payment methods in the order of their keys.
QList<Choice> PayByMethods(clsDatabase& accounts);
// The method of the account's latest transaction; 0 when it has none.
qint32 LastPayByOfAccount(clsDatabase& accounts, qint32 accountID);

// The bank transaction a purchase was posted as, its amount as stored (a withdrawal is negative).
struct Posting {
    qint32 accountID = 0;
    qint32 payByID = 0;
    double amount = 0;
};
std::optional<Posting> PostingOfPurchase(clsDatabase& accounts, qint32 purchaseID);
// The bank an account belongs to; nullopt for no such account.
std::optional<qint32> BankOfAccount(clsDatabase& accounts, qint32 accountID);

} // namespace cw::PurchasePaymentQueries
