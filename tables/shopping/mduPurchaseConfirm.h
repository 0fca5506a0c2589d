#pragma once

#include "data/clsDatabase.h"
#include "tables/shopping/mduPurchaseFigures.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantHash>

#include <optional>

// Storing a purchase: its Purchase row and its lines from the work table PurchaseBuffer, and, when
// it is (or becomes) confirmed, its bank transaction in the accounts file and, at the
// confirmation, the linked ledger pairs in the ledger file.
//
// Guarantees:
// - A save of a stored purchase writes only the header columns whose value the window shows
//   changed since it read the purchase, and only where the row still holds what was read then
//   (UPDATE ... WHERE col IS <read>, values bound): a column nobody changed keeps what is stored,
//   Null included, and a column another window changed meanwhile is not written over; the save
//   then writes nothing and names the column and what it holds now.
// - Only the lines that differ from their stored rows are written; the totals, the item count
//   and a withdrawal that follows them are derived from the stored lines by one rule
//   (mduPurchaseFigures), and only when a line changed. A confirmed purchase's money is never
//   rewritten by a save that changed none of it; its bank transaction is written only in the
//   columns the save changed, where it still holds what the window read.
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
    // What the window's labels show; a new purchase starts with them, and every save that
    // changes lines derives them from the stored lines.
    double totalAmount = 0;
    int totalItem = 0;
    qint32 bankAccountID = 0;
    qint32 payByID = 0;
    double withdrawAmount = 0;
    // The withdrawal shown is the window's proposal for the lines, which follows them, and no
    // amount the user typed: the save derives it from the stored lines.
    bool withdrawProposed = false;
    QString notes;
};

// A stored purchase as the window read it to show it: the header as then shown (defaults the
// window chose included) and the rows it came from, each column as stored, Null kept. A save
// compares the header on screen with `shown` column by column and writes only what differs,
// where the row still holds what `purchase` or `bank` read.
struct Loaded {
    Header shown;
    QVariantHash purchase;   // the Purchase row by column
    QVariantHash bank;       // its BankAccountTransaction row; empty when it had none
};

// The stored rows of a purchase as they stand now, `shown` the header they show (ShownHeader).
// Throws DataError when they cannot be read.
Loaded ReadStored(clsDatabase& product, clsDatabase& accounts, qint32 purchaseID);
// The header the stored rows show: the bank transaction's account, method and amount where the
// purchase has one, else its own columns, as the window shows them.
Header ShownHeader(const Loaded& stored);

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
    // The purchase as the window read it; none: as it is stored when the save begins (only what
    // differs from the stored rows is written).
    std::optional<Loaded> loaded;
};

// A column another window changed since the purchase was read: its table, its caption and what
// it holds now (a row gone has no column).
struct Conflict {
    QString table;
    QString column;
    QString caption;
    QVariant now;
    QString nowName;   // a method or account key's name, as the window shows it; empty for other columns
};

struct [[nodiscard]] SaveResult {
    bool saved = false;
    qint32 purchaseID = -1;
    QString status;
    // Why the save was refused before anything was written; empty when it was tried.
    QString refusal;
    // A confirmation found the purchase confirmed already (by another window or program):
    // nothing was written, and the window should show the purchase as stored.
    bool alreadyConfirmed = false;
    // Columns another window changed meanwhile that this save would have written: nothing was
    // written, `refusal` names them. A second save that reads them as they are now writes over.
    QList<Conflict> conflicts;
    // Whether any line row was written (changed, deleted or added).
    bool linesChanged = false;
};

// The status a save stores: "C" for a confirmation, else "T" for a new purchase, else the stored
// one ("T" when empty).
QString StatusToStore(clsDatabase& product, qint32 purchaseID, bool confirm);

// Saves the purchase and its lines (the unstruck rows of PurchaseBuffer become its PurchaseDetail
// rows, each written only where it differs); a purchase stored as "C" gets its bank transaction
// inserted, or updated in the columns the save changed (left alone once it is on a statement), a
// confirmation its ledger pairs, all in one transaction over the files. A purchase posted to the
// ledger keeps the withdrawal it was confirmed with (a changed one is refused), and the bank side
// of its postings follows its bank transaction to another bank account.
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
[[nodiscard]] bool DeletePurchase(clsDatabase& product, qint32 purchaseID);

// "Purchased On " and the date text; with `unique` the first of it, it followed by "  - 1",
// "  - 2" ... that no purchase bears.
QString MakePurchaseName(clsDatabase& product, const QString& dateText, bool unique);

// A purchase made from the shopping list's work table: a new row (`mergeInto` -1) with `header`,
// the list's ID and status, or the lines appended to the purchase `mergeInto`. The unstruck
// lines of ShoppingListBuffer become its PurchaseDetail rows with their totals, and the header's
// figures follow the stored lines (mduPurchaseFigures). One transaction; the purchase's ID, or
// -1 when nothing was stored.
struct ListPurchase {
    qint32 mergeInto = -1;
    Header header;
    qint32 shoppingListID = 0;
    QString status = QStringLiteral("T");
};
[[nodiscard]] qint32 StorePurchaseFromList(clsDatabase& product, const ListPurchase& request);

// The withdrawal proposed for a purchase (mduPurchaseFigures).
using mduPurchaseFigures::DefaultWithdrawAmount;

} // namespace cw::mduPurchaseConfirm
