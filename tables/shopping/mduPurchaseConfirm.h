#pragma once

#include "data/clsDatabase.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// Storing a purchase: its Purchase row and its lines from the work table PurchaseBuffer, and, when
// it is (or becomes) confirmed, its bank transaction in the accounts file and, at the
// confirmation, the linked ledger pairs in the ledger file.
//
// Guarantees:
// - A save is one cw::Transaction over every file it touches and is committed once: after any
//   failed write, a failed leg of a ledger pair included, no file holds any of it (the purchase
//   stays as it was, unconfirmed), and a later confirmation posts exactly once.
// - A confirmation reads the purchase's status inside its own transaction and posts nothing
//   when it is confirmed already, so two windows confirming one purchase post it once.
// - A confirmation is refused before anything is written when it could post to no account: no
//   bank account, no pay-by method, or a ledger account that neither the links nor the defaults
//   file give.
// - The bank row takes the withdrawal as a negative number; the ledger's bank-side legs add up to
//   it: one pair per category sub group of the unstruck lines (their line totals, a special price
//   where there is one) and one "Other Cost" pair for the rest of the withdrawal.

namespace cw::mduPurchaseConfirm {

// The header as the window holds it.
struct Header {
    QString name;
    QString description;
    QDate purchaseDate;
    QDate deliveryDate;
    double deliveryCost = 0;
    double totalAmount = 0;
    int totalItem = 0;
    qint32 bankAccountID = 0;
    qint32 payByID = 0;
    double withdrawAmount = 0;
    QString notes;
};

// What the defaults file and the main window's settings give the ledger posting.
struct LedgerDefaults {
    qint32 groceryAccountID = 0;       // "Grocery Shopping Acc": sub groups without their own account
    qint32 controlBankAccountID = 0;   // "Control Bank Account": bank accounts without a ledger link
    int fiscalStartMonth = 1;          // "GL Period Start On"
};

struct SaveRequest {
    qint32 purchaseID = -1;   // the stored purchase; -1 (or a key no row holds) adds one
    Header header;
    bool confirm = false;     // the Save button read "C&onfirm"
    LedgerDefaults ledger;
    QDate today;              // the bank transaction's date
};

struct SaveResult {
    bool saved = false;
    qint32 purchaseID = -1;
    QString status;
    // Why the save was refused before anything was written; empty when it was tried.
    QString refusal;
    // A confirmation found the purchase confirmed already (by another window or program):
    // nothing was written, and the window should show the purchase as stored.
    bool alreadyConfirmed = false;
};

// The status a save stores: "C" for a confirmation, else "T" for a new purchase, else the stored
// one ("T" when empty).
QString StatusToStore(clsDatabase& product, qint32 purchaseID, bool confirm);

// Saves the purchase and its lines (the unstruck rows of PurchaseBuffer replace its PurchaseDetail
// rows); a purchase stored as "C" gets its bank transaction inserted or updated (left alone once it
// is on a statement), a confirmation its ledger pairs, all in one transaction over the files.
SaveResult SavePurchase(clsDatabase& product, clsDatabase& accounts, clsDatabase& ledger, const SaveRequest& request);

// One ledger pair a confirmation writes.
struct PlannedPair {
    qint32 expenseAccountID = 0;
    double amount = 0;
    qint32 subGroupID = 0;
    QString description;
};
// The pairs a confirmation of the lines in PurchaseBuffer would write for that withdrawal, or
// nullopt with `refusal` set when an account is missing.
std::optional<QList<PlannedPair>> PlanLedgerPairs(clsDatabase& product, clsDatabase& ledger, const QString& name,
                                                  double withdrawAmount, const LedgerDefaults& defaults,
                                                  QString* refusal = nullptr);
// The ledger account of the bank account's link, else the control account of the defaults; 0 when neither.
qint32 BankLedgerAccount(clsDatabase& ledger, qint32 bankAccountID, const LedgerDefaults& defaults);

// True when the purchase's bank transaction is on a statement.
bool IsPostingInStatement(clsDatabase& accounts, qint32 purchaseID);

// Deletes an unconfirmed purchase and its lines in one transaction; false (nothing deleted) for a
// confirmed or missing one or on a failed write.
bool DeletePurchase(clsDatabase& product, qint32 purchaseID);

// "Purchased On " and the date text; with `unique` the first of it, it followed by "  - 1",
// "  - 2" ... that no purchase bears.
QString MakePurchaseName(clsDatabase& product, const QString& dateText, bool unique);

// A purchase made from the shopping list's work table: a new row (`mergeInto` -1) with `header`,
// the list's ID and status, or the lines appended to the purchase `mergeInto`. The unstruck
// lines of ShoppingListBuffer become its PurchaseDetail rows with their totals. One transaction;
// the purchase's ID, or -1 when nothing was stored.
struct ListPurchase {
    qint32 mergeInto = -1;
    Header header;
    qint32 shoppingListID = 0;
    QString status = QStringLiteral("T");
};
qint32 StorePurchaseFromList(clsDatabase& product, const ListPurchase& request);

// The withdrawal proposed for a purchase: total cost plus delivery cost, each to cents, rounded
// to a whole amount with halves to the even one.
double DefaultWithdrawAmount(double totalCost, double deliveryCost);

} // namespace cw::mduPurchaseConfirm
