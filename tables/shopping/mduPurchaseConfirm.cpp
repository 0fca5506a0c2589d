#include "tables/shopping/mduPurchaseConfirm.h"

#include "data/DataMessages.h"
#include "lib/mduLib.h"
#include "platform/VbValue.h"
#include "tables/bank/clsBankAccountTransaction.h"
#include "tables/ledger/mduLedger.h"
#include "tables/ledger/mduPosting.h"
#include "tables/shopping/clsPurchase.h"
#include "tables/shopping/clsPurchaseDetail.h"

#include <cmath>

namespace cw::mduPurchaseConfirm {

namespace {

const QString kSource = QStringLiteral("frmPurchase");
constexpr int kOneOff = 6;

double toCents(double amount)
{
    return std::round(amount * 100.0) / 100.0;
}

// The first value of a one-column statement, or nullopt when it gives no row.
std::optional<QVariant> firstValue(clsDatabase& db, const QString& sql)
{
    auto rs = db.OpenRecordSetOrThrow(sql);
    if (rs->IsEOF())
        return std::nullopt;
    return rs->Field(0);
}

qint32 expenseAccount(clsDatabase& ledger, qint32 subGroupID, const LedgerDefaults& defaults)
{
    const std::optional<QVariant> linked = firstValue(
        ledger, QStringLiteral("select GLAccountID from GLAccountToCategory where CategorySubGroupID=%1").arg(subGroupID));
    const qint32 id = linked ? vb::CLng(*linked) : 0;
    return id > 0 ? id : defaults.groceryAccountID;
}

// Every line's Total as the grid shows it, so the sums per sub group are what the user sees.
bool refreshLineTotals(clsDatabase& product)
{
    return product.Execute(QStringLiteral("update PurchaseBuffer set Total = Qty * SpecialPrice where SpecialPrice <> 0"))
           && product.Execute(QStringLiteral("update PurchaseBuffer set Total = Qty * NormalPrice where SpecialPrice = 0 "
                                             "or SpecialPrice is null"));
}

bool writeHeader(clsPurchase& purchase, const Header& h, const QString& status)
{
    // A purchase without a delivery date of its own is delivered the day it is bought.
    const QDate delivery = h.deliveryDate.isValid() ? h.deliveryDate : h.purchaseDate;
    bool ok = purchase.PutName(h.name);
    ok = ok && purchase.PutDescription(h.description);
    ok = ok && purchase.PutPurchaseDate(h.purchaseDate.startOfDay());
    ok = ok && purchase.PutDeliveryDate(delivery.startOfDay());
    ok = ok && purchase.PutDeliveryCost(h.deliveryCost);
    ok = ok && purchase.PutWeek(static_cast<qint16>(mduLib::WeekOfYear(h.purchaseDate)));
    ok = ok && purchase.PutMonth(static_cast<qint16>(h.purchaseDate.month()));
    ok = ok && purchase.PutYear(static_cast<qint16>(h.purchaseDate.year()));
    ok = ok && purchase.PutTotalAmount(toCents(h.totalAmount));
    ok = ok && purchase.PutBankAccountID(h.bankAccountID);
    ok = ok && purchase.PutPayByID(static_cast<qint16>(h.payByID));
    ok = ok && purchase.PutWithdrawAmount(h.withdrawAmount);
    ok = ok && purchase.PutTotalItem(static_cast<qint16>(h.totalItem));
    ok = ok && purchase.PutNotes(h.notes);
    ok = ok && purchase.PutStatus(status);
    return ok;
}

// Writes the header row (a new one for a key no row holds); its key, or -1.
qint32 storeHeader(clsDatabase& product, qint32 purchaseID, const Header& h, const QString& status,
                   std::optional<qint32> shoppingListID = std::nullopt)
{
    // Week, month and year are the purchase date's: a purchase is never stored without one.
    if (!h.purchaseDate.isValid())
        return -1;
    clsPurchase purchase;
    purchase.SetDatabase(&product);
    // An empty table opens without a row, which is no failure: its first purchase is added.
    purchase.OpenRecordSet(purchase.TableName(), 1);
    if (!purchase.StartUpdate(purchaseID > 0 ? purchaseID : -1))
        return -1;
    if (!writeHeader(purchase, h, status))
        return -1;
    if (shoppingListID && !purchase.PutShoppingListID(*shoppingListID))
        return -1;
    if (!purchase.Update())
        return -1;
    purchase.SetBookmarkToLastModified();
    return purchase.GetPurchaseID();
}

// The purchase's lines made the unstruck rows of the work table. A work row loaded from a stored
// line carries that line's key: the line is written in its own row and keeps its key (a line left
// as it was keeps its row as stored), a stored line no unstruck row carries is deleted, and only
// the rows typed or sent since are inserted. Every save deleted and inserted every line under new
// keys, rewriting the lines nobody touched.
bool storeLines(clsDatabase& product, qint32 purchaseID)
{
    const QString id = mduLib::CNumberText(purchaseID);
    const QString unstruck = QStringLiteral("(PurchaseBuffer.LineStatus is null or PurchaseBuffer.LineStatus<>'P')");
    const QString stored = QStringLiteral("PurchaseDetail.PurchaseID=") + id;
    clsPurchaseDetail detail;
    detail.SetDatabase(&product);
    QStringList assignments;
    for (const QString& column : detail.LineFieldNameStr().split(QLatin1Char(',')))
        if (column != QLatin1String("PurchaseID"))
            assignments << QStringLiteral("PurchaseDetail.%1 = PurchaseBuffer.%1").arg(column);
    // Once the gone lines are deleted, the purchase's stored lines are those the work table
    // carries: a row whose key names none of them is a line to insert.
    return product.Execute(QStringLiteral("update PurchaseBuffer set PurchaseID=") + id)
           && product.Execute(QStringLiteral("delete from PurchaseDetail where %1 and not exists (select * from PurchaseBuffer "
                                             "where PurchaseBuffer.PurchaseDetailID = PurchaseDetail.PurchaseDetailID and %2)")
                                  .arg(stored, unstruck))
           && product.Execute(QStringLiteral("update PurchaseDetail, PurchaseBuffer set %1 where PurchaseDetail.PurchaseDetailID = "
                                             "PurchaseBuffer.PurchaseDetailID and %2 and %3")
                                  .arg(assignments.join(QStringLiteral(", ")), stored, unstruck))
           && detail.InsertLinesFrom(QStringLiteral("PurchaseBuffer"),
                                     unstruck + QStringLiteral(" and not exists (select * from PurchaseDetail where %1 and "
                                                               "PurchaseDetail.PurchaseDetailID = PurchaseBuffer.PurchaseDetailID)")
                                                    .arg(stored));
}

// The header's total and count are those of the purchase's stored lines. A purchase made from a
// list (or a list merged into one) is stored before the purchase window shows it, and the window's
// labels then still held the purchase shown before.
bool storeTotalsOfLines(clsDatabase& product, qint32 purchaseID)
{
    auto rs = product.OpenRecordSetOrThrow(
        QStringLiteral("select Sum(Qty * NormalPrice), Count(*) from PurchaseDetail where PurchaseID=%1").arg(purchaseID));
    const double total = rs->IsEOF() || rs->Field(0).isNull() ? 0.0 : vb::CDbl(rs->Field(0));
    const qint32 items = rs->IsEOF() ? 0 : vb::CLng(rs->Field(1));
    clsPurchase purchase;
    purchase.SetDatabase(&product);
    purchase.OpenRecordSet(purchase.TableName(), 1);
    return purchase.StartUpdate(purchaseID) && purchase.PutTotalAmount(toCents(total))
           && purchase.PutTotalItem(static_cast<qint16>(items)) && purchase.Update();
}

bool postToBank(clsDatabase& accounts, qint32 purchaseID, const Header& h, const QDate& today)
{
    clsBankAccountTransaction bank;
    bank.SetDatabase(&accounts);
    qint32 key = -1;
    if (bank.ExecuteSQL(mduLib::BuildSelectSql(bank.TableName(), QString(),
                                               QStringLiteral("PurchaseID=%1").arg(purchaseID), QString()))) {
        // A transaction on a statement was reconciled against the bank's own figures: it stays.
        if (IsPostingInStatement(accounts, purchaseID))
            return true;
        key = bank.GetBankAccountTransactionID();
    }
    bank.OpenRecordSet(bank.TableName(), 1);
    if (!bank.StartUpdate(key))
        return false;
    bool ok = bank.PutBankAccountID(h.bankAccountID) && bank.PutPayByID(static_cast<qint16>(h.payByID))
              && bank.PutPurchaseID(purchaseID) && bank.PutDescription(QStringLiteral("Purchase - ") + h.name)
              && bank.PutAmount(-h.withdrawAmount);
    if (key == -1) {
        ok = ok && bank.PutWeek(static_cast<qint16>(mduLib::WeekOfYear(h.purchaseDate)))
             && bank.PutMonth(static_cast<qint16>(h.purchaseDate.month()))
             && bank.PutYear(static_cast<qint16>(h.purchaseDate.year()))
             && bank.PutTransactionDate(today.startOfDay()) && bank.PutSource(kSource) && bank.PutSourceID(purchaseID)
             && bank.PutSourceSubID(purchaseID) && bank.PutPeriodTypeID(kOneOff);
    }
    return ok && bank.Update();
}

bool postToLedger(clsDatabase& ledger, const QList<PlannedPair>& pairs, qint32 bankSide, qint32 purchaseID,
                  const Header& h, const LedgerDefaults& defaults)
{
    for (const PlannedPair& pair : pairs) {
        mduPosting::Leg expense;
        expense.glAccountID = pair.expenseAccountID;
        expense.amount = pair.amount;
        expense.description = pair.description;
        expense.transactionDate = h.purchaseDate;
        expense.glPeriodID = mduLedger::FiscalMonth(h.purchaseDate.month(), defaults.fiscalStartMonth);
        expense.periodTypeID = kOneOff;
        expense.notes = h.name;
        expense.source = kSource;
        expense.sourceID = purchaseID;
        expense.sourceSubID = pair.subGroupID;
        mduPosting::Leg bank = expense;
        bank.glAccountID = bankSide;
        bank.amount = -pair.amount;
        if (!mduPosting::WritePair(ledger, expense, bank))
            return false;
    }
    return true;
}

} // namespace

QString StatusToStore(clsDatabase& product, qint32 purchaseID, bool confirm)
{
    if (confirm)
        return QStringLiteral("C");
    if (purchaseID <= 0)
        return QStringLiteral("T");
    clsPurchase purchase;
    purchase.SetDatabase(&product);
    if (purchase.GetNameByID(purchaseID).isEmpty())
        return QStringLiteral("T");
    const QString stored = purchase.GetStatus();
    return stored.isEmpty() ? QStringLiteral("T") : stored;
}

qint32 BankLedgerAccount(clsDatabase& ledger, qint32 bankAccountID, const LedgerDefaults& defaults)
{
    try {
        const std::optional<QVariant> linked = firstValue(
            ledger, QStringLiteral("select GLAccountID from GLAccountToBankAccount where BankAccountID=%1").arg(bankAccountID));
        const qint32 id = linked ? vb::CLng(*linked) : 0;
        return id > 0 ? id : qMax(0, defaults.controlBankAccountID);
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("GetBankLedgerAccountID"), QString());
        return 0;
    }
}

std::optional<QList<PlannedPair>> PlanLedgerPairs(clsDatabase& product, clsDatabase& ledger, const QString& name,
                                                  double withdrawAmount, const LedgerDefaults& defaults,
                                                  QString* refusal)
{
    const auto refuse = [&](const QString& why) -> std::optional<QList<PlannedPair>> {
        if (refusal)
            *refusal = why;
        return std::nullopt;
    };
    const QString noAccount = QStringLiteral("The purchase cannot be confirmed: the defaults file names no ledger account "
                                             "for \"Grocery Shopping Acc\" and the category sub group \"%1\" has none.");
    QList<PlannedPair> pairs;
    try {
        double lines = 0;
        auto rs = product.OpenRecordSetOrThrow(QStringLiteral("select * from qryPurchaseBufferSubGroup"));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            PlannedPair pair;
            pair.amount = toCents(rs->Field(QStringLiteral("Count")).toDouble());
            if (pair.amount == 0)
                continue;
            pair.subGroupID = vb::CLng(rs->Field(QStringLiteral("CategorySubGroupID")));
            pair.description = vb::CStr(rs->Field(QStringLiteral("Name")));
            pair.expenseAccountID = expenseAccount(ledger, pair.subGroupID, defaults);
            if (pair.expenseAccountID <= 0)
                return refuse(noAccount.arg(pair.description));
            lines += pair.amount;
            pairs.append(pair);
        }
        // What was withdrawn beyond the lines that the sub groups post: delivery, rounding and
        // lines whose product has no sub group, so the bank-side legs add up to the withdrawal.
        PlannedPair other;
        other.amount = toCents(withdrawAmount - lines);
        if (other.amount != 0) {
            other.description = QStringLiteral("Other Cost - ") + name;
            other.expenseAccountID = expenseAccount(ledger, 0, defaults);
            if (other.expenseAccountID <= 0)
                return refuse(noAccount.arg(QStringLiteral("Other Cost")));
            pairs.append(other);
        }
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("PostPurchaseToLedger"), QString());
        return refuse(QString());
    }
    return pairs;
}

bool IsPostingInStatement(clsDatabase& accounts, qint32 purchaseID)
{
    try {
        return firstValue(accounts, QStringLiteral("select StatementID from qryStatementTransaction where PurchaseID=%1 "
                                                   "and StatementID > 0")
                                        .arg(purchaseID))
            .has_value();
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("IsPostingInStatement"), QString());
        return false;
    }
}

SaveResult SavePurchase(clsDatabase& product, clsDatabase& accounts, clsDatabase& ledger, const SaveRequest& request)
{
    SaveResult result;
    const Header& h = request.header;
    result.status = StatusToStore(product, request.purchaseID, request.confirm);
    const bool postsToBank = result.status == QLatin1String("C");
    qint32 bankSide = 0;
    if (postsToBank) {
        if (h.bankAccountID <= 0) {
            result.refusal = QStringLiteral("The purchase cannot be confirmed: choose the bank account it was paid from.");
            return result;
        }
        if (h.payByID <= 0) {
            result.refusal = QStringLiteral("The purchase cannot be confirmed: choose how it was paid.");
            return result;
        }
    }
    if (request.confirm) {
        bankSide = BankLedgerAccount(ledger, h.bankAccountID, request.ledger);
        if (bankSide <= 0) {
            result.refusal = QStringLiteral("The purchase cannot be confirmed: the bank account has no ledger link and "
                                            "the defaults file names no \"Control Bank Account\".");
            return result;
        }
    }

    QList<clsDatabase*> files{&product};
    if (postsToBank)
        files << &accounts;
    if (request.confirm)
        files << &ledger;
    try {
        Transaction transaction(files, Transaction::Report);
        if (!transaction.begun())
            return result;
        // The confirmation claims the purchase before it posts: the conditional write takes the
        // file's write lock, so of two windows (or two programs) confirming the same purchase
        // only the first finds it unconfirmed; the second posts nothing.
        if (request.confirm && request.purchaseID > 0) {
            if (!product.Execute(QStringLiteral("update Purchase set Status='C' where PurchaseID=%1 and "
                                                "(Status is null or Status<>'C')")
                                     .arg(request.purchaseID)))
                return result;
            if (product.RecordsAffected() == 0 && StatusToStore(product, request.purchaseID, false) == QLatin1String("C")) {
                result.alreadyConfirmed = true;
                result.refusal = QStringLiteral("The purchase \"%1\" was confirmed already, in another window or by "
                                                "another Cartwise: its bank and ledger postings stand and nothing "
                                                "was posted again.")
                                     .arg(h.name);
                return result;
            }
        }
        if (!refreshLineTotals(product))
            return result;
        // The stored total is its lines', read from the lines being stored: the window's total
        // label trails a line still being left when the save runs.
        Header stored = h;
        const std::optional<QVariant> lineTotal =
            firstValue(product, QStringLiteral("select Sum(Qty * NormalPrice) as [Sum] from PurchaseBuffer"));
        stored.totalAmount = lineTotal && !lineTotal->isNull() ? vb::CDbl(*lineTotal) : 0.0;
        const qint32 id = storeHeader(product, request.purchaseID, stored, result.status);
        if (id <= 0 || !storeLines(product, id))
            return result;
        if (postsToBank && !postToBank(accounts, id, h, request.today))
            return result;
        if (request.confirm) {
            const std::optional<QList<PlannedPair>> pairs =
                PlanLedgerPairs(product, ledger, h.name, h.withdrawAmount, request.ledger, &result.refusal);
            if (!pairs || !postToLedger(ledger, *pairs, bankSide, id, h, request.ledger))
                return result;
        }
        if (!transaction.commit())
            return result;
        result.purchaseID = id;
        result.saved = true;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("SaveCurrentPurchase"), QString());
    }
    return result;
}

bool DeletePurchase(clsDatabase& product, qint32 purchaseID)
{
    if (purchaseID <= 0 || StatusToStore(product, purchaseID, false) == QLatin1String("C"))
        return false;
    try {
        Transaction transaction({&product}, Transaction::Report);
        if (!transaction.begun())
            return false;
        if (!product.Execute(QStringLiteral("delete from PurchaseDetail where PurchaseID=%1").arg(purchaseID))
            || !product.Execute(QStringLiteral("delete from Purchase where PurchaseID=%1").arg(purchaseID))
            || product.RecordsAffected() != 1)
            return false;
        return transaction.commit();
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("DeletePurchase"), QString());
        return false;
    }
}

QString MakePurchaseName(clsDatabase& product, const QString& dateText, bool unique)
{
    const QString base = QStringLiteral("Purchased On ") + dateText;
    if (!unique)
        return base;
    clsPurchase purchase;
    purchase.SetDatabase(&product);
    QString name = base;
    for (int n = 1; purchase.GetIDByName(name) != -1; ++n)
        name = base + QStringLiteral("  - ") + mduLib::NumberText(n);
    return name;
}

qint32 StorePurchaseFromList(clsDatabase& product, const ListPurchase& request)
{
    try {
        Transaction transaction({&product}, Transaction::Report);
        if (!transaction.begun())
            return -1;
        qint32 id = request.mergeInto;
        if (id <= 0)
            id = storeHeader(product, -1, request.header, request.status, request.shoppingListID);
        if (id <= 0)
            return -1;
        // The list's lines as PurchaseDetail rows, each with its total; struck lines ("S") stay on
        // the list. Each line's product is the one its ID names, as the list window stores it.
        const QString source = QStringLiteral(
            "(select %1 as PurchaseID, ShoppingItemID, ShoppingListBuffer.Qty as Qty, Unit, Nz(Normal, 0) as NormalPrice, "
            "Nz(Special, 0) as SpecialPrice, ShoppingListBuffer.Qty * IIf(Nz(Special, 0) <> 0, Special, Nz(Normal, 0)) "
            "as Total "
            "from qryShoppingListBufferShoppingItem where LineStatus is null or LineStatus <> 'S') as ListLines").arg(id);
        clsPurchaseDetail detail;
        detail.SetDatabase(&product);
        if (!detail.InsertLinesFrom(source, QString()) || !storeTotalsOfLines(product, id))
            return -1;
        if (!transaction.commit())
            return -1;
        return id;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("SavePurchase"), QString());
        return -1;
    }
}

double DefaultWithdrawAmount(double totalCost, double deliveryCost)
{
    // Halves go to the even amount, as the withdrawal was always rounded.
    return std::nearbyint(toCents(totalCost) + toCents(deliveryCost));
}

} // namespace cw::mduPurchaseConfirm
