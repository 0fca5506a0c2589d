#include "tables/shopping/mduPurchaseConfirm.h"

#include "data/DataMessages.h"
#include "data/Engine.h"
#include "data/JetSql.h"
#include "data/StoredNumber.h"
#include "lib/Money.h"
#include "lib/mduLib.h"
#include "platform/VbValue.h"
#include "tables/bank/clsBankAccountTransaction.h"
#include "tables/ledger/mduLedger.h"
#include "tables/ledger/mduPosting.h"
#include "tables/shopping/clsPurchase.h"
#include "tables/shopping/clsPurchaseDetail.h"
#include "tables/shopping/mduLineValues.h"
#include "tables/shopping/mduPurchaseFigures.h"

namespace cw::mduPurchaseConfirm {

namespace {

const QString kSource = QStringLiteral("frmPurchase");

// Whether the purchase's stored withdrawal is the window's proposal for its stored lines, which
// it shows in place of none (0) and which goes on following the lines; any other is the user's.
bool WithdrawalFollowsLines(clsDatabase& product, qint32 purchaseID)
{
    auto rs = product.OpenRecordSetOrThrow(
        QStringLiteral("select WithdrawAmount, DeliveryCost from Purchase where PurchaseID=%1").arg(purchaseID));
    if (rs->IsEOF())
        return false;
    const double withdraw = StoredNumber(rs->Field(0));
    const double proposed = mduPurchaseFigures::DefaultWithdrawAmount(
        mduPurchaseFigures::OfStoredLines(product, purchaseID).totalAmount, StoredNumber(rs->Field(1)));
    return withdraw == 0 || mduLib::SameCents(withdraw, proposed);
}
constexpr int kOneOff = 6;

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

QDate storedDate(const QVariant& value)
{
    if (value.isNull() || !vb::IsDate(value))
        return QDate();
    return vb::CDate(value).date();
}

QVariantHash rowOf(const Recordset& rs)
{
    QVariantHash row;
    for (int i = 0; i < rs.FieldCount(); ++i)
        row.insert(rs.FieldName(i), rs.Field(i));
    return row;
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
    ok = ok && purchase.PutTotalAmount(h.totalAmount);
    ok = ok && purchase.PutBankAccountID(h.bankAccountID);
    ok = ok && purchase.PutPayByID(static_cast<qint16>(h.payByID));
    ok = ok && purchase.PutWithdrawAmount(h.withdrawAmount);
    ok = ok && purchase.PutTotalItem(static_cast<qint16>(h.totalItem));
    ok = ok && purchase.PutNotes(h.notes);
    ok = ok && purchase.PutStatus(status);
    return ok;
}

// Adds the header row of a new purchase; its key, or -1.
qint32 addHeader(clsDatabase& product, const Header& h, const QString& status,
                 std::optional<qint32> shoppingListID = std::nullopt)
{
    // Week, month and year are the purchase date's: a purchase is never stored without one.
    if (!h.purchaseDate.isValid())
        return -1;
    clsPurchase purchase;
    purchase.SetDatabase(&product);
    // An empty table opens without a row, which is no failure: its first purchase is added.
    purchase.OpenRecordSet(purchase.TableName(), 1);
    if (!purchase.StartUpdate(-1))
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

// One column a save writes: its new value and the value the window read, which the row must
// still hold. Columns derived from another one (the week of the purchase date) go unguarded.
struct Write {
    QString column;
    QVariant value;
    QVariant read;
    bool guarded = true;
};

// UPDATE <table> SET a = ? ... WHERE <key> = ? AND a IS ? ...: the row is written only where it
// still holds what was read for every guarded column, the values bound (a Null read compares as
// Null). The rows written: 0 when another window changed one of those columns or the row is gone.
qint64 writeWhereUnchanged(clsDatabase& db, const QString& table, const QString& keyColumn, const QVariant& key,
                           const QList<Write>& writes)
{
    QVariantList params;
    QStringList sets;
    QStringList conditions;
    for (const Write& w : writes) {
        params.append(w.value);
        sets.append(jet::quoteIdent(w.column) + QStringLiteral(" = ?%1").arg(params.size()));
    }
    params.append(key);
    conditions.append(jet::quoteIdent(keyColumn) + QStringLiteral(" = ?%1").arg(params.size()));
    for (const Write& w : writes) {
        if (!w.guarded)
            continue;
        params.append(w.read);
        conditions.append(jet::quoteIdent(w.column) + QStringLiteral(" IS ?%1").arg(params.size()));
    }
    const QString tail = QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ")
                         + conditions.join(QStringLiteral(" AND "));
    // The statement names the table as the connection that runs it reaches it (its own or a link).
    return db.Connection()->write(
        table, [&tail, &table](engine::Connection& on) { return QStringLiteral("UPDATE ") + on.sqlName(table) + tail; },
        params);
}

QString captionOf(const QString& column)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("Name"), QStringLiteral("Name")},
        {QStringLiteral("Description"), QStringLiteral("Description")},
        {QStringLiteral("PurchaseDate"), QStringLiteral("Purchase Date")},
        {QStringLiteral("DeliveryDate"), QStringLiteral("Delivery Date")},
        {QStringLiteral("DeliveryCost"), QStringLiteral("Delivery Cost")},
        {QStringLiteral("BankAccountID"), QStringLiteral("Bank Account")},
        {QStringLiteral("PayByID"), QStringLiteral("Pay by")},
        {QStringLiteral("WithdrawAmount"), QStringLiteral("Withdraw Amount")},
        {QStringLiteral("Notes"), QStringLiteral("Notes")},
        {QStringLiteral("Amount"), QStringLiteral("the bank transaction's amount")},
    };
    return captions.value(column, column);
}

QString valueText(const QString& column, const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("nothing");
    if (value.typeId() == QMetaType::QDateTime)
        return vb::ShortDateText(value.toDateTime().date());
    if (column == QLatin1String("DeliveryCost") || column == QLatin1String("WithdrawAmount") || column == QLatin1String("Amount"))
        return mduLib::FormatMoney(qAbs(StoredNumber(value)));
    return QLatin1Char('"') + value.toString() + QLatin1Char('"');
}

// The name a person knows a method or bank account key by (the accounts database holds both);
// empty for any other column, or a key no row names.
QString keyName(clsDatabase& accounts, const QString& column, const QVariant& key)
{
    if (key.isNull())
        return QString();
    QString sql;
    if (column == QLatin1String("PayByID"))
        sql = QStringLiteral("select Name from PayBy where PaybyID=%1");
    else if (column == QLatin1String("BankAccountID"))
        sql = QStringLiteral("select Name from BankAccount where BankAccountID=%1");
    else
        return QString();
    try {
        auto rs = accounts.OpenRecordSetOrThrow(sql.arg(vb::CLng(key)));
        return rs->IsEOF() ? QString() : vb::CStr(rs->Field(QStringLiteral("Name")));
    } catch (const DataError&) {
        return QString();
    }
}

// After a guarded write that wrote nothing: the written columns whose stored value is no longer
// the one read, with what they hold now; one entry without a column when the row is gone.
QList<Conflict> conflictsOf(clsDatabase& db, clsDatabase& accounts, const QString& table, const QString& keyColumn,
                            const QVariant& key, const QList<Write>& writes)
{
    QList<Conflict> conflicts;
    auto rs = db.OpenLookup(table, keyColumn, key);
    if (rs->IsEOF()) {
        conflicts.append({table, QString(), QString(), QVariant()});
        return conflicts;
    }
    for (const Write& w : writes) {
        if (!w.guarded)
            continue;
        const QVariant now = rs->Field(w.column);
        if (now != w.read)
            conflicts.append({table, w.column, captionOf(w.column), now, keyName(accounts, w.column, now)});
    }
    return conflicts;
}

QString conflictText(const QString& name, const QList<Conflict>& conflicts)
{
    QStringList changed;
    for (const Conflict& c : conflicts) {
        if (c.column.isEmpty())
            return c.table == QLatin1String("Purchase")
                       ? QStringLiteral("The purchase \"%1\" was deleted in another window: nothing was saved.").arg(name)
                       : QStringLiteral("The bank transaction of the purchase \"%1\" was deleted in another window: "
                                        "nothing was saved.")
                             .arg(name);
        changed << QStringLiteral("%1 now reads %2")
                       .arg(c.caption, c.nowName.isEmpty() ? valueText(c.column, c.now)
                                                           : QLatin1Char('"') + c.nowName + QLatin1Char('"'));
    }
    return QStringLiteral("The purchase \"%1\" was not saved: another window changed it since it was shown here. %2. "
                          "What you typed is still on screen; save again to store it over that.")
        .arg(name, changed.join(QStringLiteral("; ")));
}

// The header columns the window changed since it read the purchase: the header on screen against
// the header as it showed it then. What a new bank posting posts (account, method, withdrawal) is
// stored with it whether it changed or not.
QList<Write> headerWrites(const Header& h, const Loaded& loaded, bool posting)
{
    const Header& was = loaded.shown;
    const QVariantHash& row = loaded.purchase;
    QList<Write> writes;
    const auto add = [&](const char* column, const QVariant& value, bool guarded = true) {
        const QString name = QString::fromLatin1(column);
        writes.append({name, value, row.value(name), guarded});
    };
    if (h.name != was.name)
        add("Name", h.name);
    if (h.description != was.description)
        add("Description", h.description);
    if (h.purchaseDate.isValid() && h.purchaseDate != was.purchaseDate) {
        add("PurchaseDate", h.purchaseDate.startOfDay());
        add("Week", mduLib::WeekOfYear(h.purchaseDate), false);
        add("Month", h.purchaseDate.month(), false);
        add("Year", h.purchaseDate.year(), false);
    }
    if (h.deliveryDate != was.deliveryDate)
        add("DeliveryDate", h.deliveryDate.isValid() ? QVariant(h.deliveryDate.startOfDay()) : QVariant());
    if (!mduLib::SameCents(h.deliveryCost, was.deliveryCost))
        add("DeliveryCost", clsTable::StoredMoney(h.deliveryCost));
    const QVariant account = row.value(QStringLiteral("BankAccountID"));
    if (h.bankAccountID != was.bankAccountID || (posting && (account.isNull() || account.toInt() != h.bankAccountID)))
        add("BankAccountID", h.bankAccountID);
    const QVariant method = row.value(QStringLiteral("PayByID"));
    if (h.payByID != was.payByID || (posting && (method.isNull() || method.toInt() != h.payByID)))
        add("PayByID", h.payByID);
    const QVariant withdraw = row.value(QStringLiteral("WithdrawAmount"));
    if (!mduLib::SameCents(h.withdrawAmount, was.withdrawAmount)
        || (posting && (withdraw.isNull() || !mduLib::SameCents(StoredNumber(withdraw), h.withdrawAmount))))
        add("WithdrawAmount", clsTable::StoredMoney(h.withdrawAmount));
    if (h.notes != was.notes)
        add("Notes", h.notes);
    return writes;
}

// The purchase's lines made the unstruck rows of the work table. A work row loaded from a stored
// line carries that line's key: a line left as it was keeps its row untouched, a line that
// differs is written in its own row and keeps its key, a stored line no unstruck row carries is
// deleted, and only the rows typed or sent since are inserted. `changed` tells whether any line
// row was written. A total recomputed in the work table when a line was left is no change of its
// own: an untouched line keeps the total it was stored with.
bool storeLines(clsDatabase& product, qint32 purchaseID, bool& changed)
{
    changed = false;
    const QString id = mduLib::CNumberText(purchaseID);
    const QString unstruck = QStringLiteral("(PurchaseBuffer.LineStatus is null or PurchaseBuffer.LineStatus<>'P')");
    const QString stored = QStringLiteral("PurchaseDetail.PurchaseID=") + id;
    const QString differs = QStringLiteral(
        "(Nz(PurchaseDetail.ShoppingItemID, 0) <> Nz(PurchaseBuffer.ShoppingItemID, 0) or Nz(PurchaseDetail.Qty, 0) <> "
        "Nz(PurchaseBuffer.Qty, 0) or Nz(PurchaseDetail.Unit, '') <> Nz(PurchaseBuffer.Unit, '') or "
        "Nz(PurchaseDetail.NormalPrice, 0) <> Nz(PurchaseBuffer.NormalPrice, 0) or Nz(PurchaseDetail.SpecialPrice, 0) <> "
        "Nz(PurchaseBuffer.SpecialPrice, 0))");
    clsPurchaseDetail detail;
    detail.SetDatabase(&product);
    QStringList assignments;
    for (const QString& column : detail.LineFieldNameStr().split(QLatin1Char(',')))
        if (column != QLatin1String("PurchaseID"))
            assignments << QStringLiteral("PurchaseDetail.%1 = PurchaseBuffer.%1").arg(column);
    if (!product.Execute(QStringLiteral("update PurchaseBuffer set PurchaseID=") + id))
        return false;
    // Once the gone lines are deleted, the purchase's stored lines are those the work table
    // carries: a row whose key names none of them is a line to insert.
    if (!product.Execute(QStringLiteral("delete from PurchaseDetail where %1 and not exists (select * from PurchaseBuffer "
                                        "where PurchaseBuffer.PurchaseDetailID = PurchaseDetail.PurchaseDetailID and %2)")
                             .arg(stored, unstruck)))
        return false;
    changed = changed || product.RecordsAffected() > 0;
    if (!product.Execute(QStringLiteral("update PurchaseDetail, PurchaseBuffer set %1 where PurchaseDetail.PurchaseDetailID = "
                                        "PurchaseBuffer.PurchaseDetailID and %2 and %3 and %4")
                             .arg(assignments.join(QStringLiteral(", ")), stored, unstruck, differs)))
        return false;
    changed = changed || product.RecordsAffected() > 0;
    if (!detail.InsertLinesFrom(QStringLiteral("PurchaseBuffer"),
                                unstruck + QStringLiteral(" and not exists (select * from PurchaseDetail where %1 and "
                                                          "PurchaseDetail.PurchaseDetailID = PurchaseBuffer.PurchaseDetailID)")
                                               .arg(stored)))
        return false;
    changed = changed || product.RecordsAffected() > 0;
    return true;
}

// The purchase's bank transaction: a new one with everything it posts, or the columns this save
// changed (account, method, the name in its description, the withdrawal) where the row still
// holds what the window read, so a change made in the bank window meanwhile is not written over.
// A transaction on a statement was reconciled against the bank's own figures: it stays.
bool postToBank(clsDatabase& accounts, qint32 purchaseID, const Header& h, const Loaded& loaded, const QDate& today,
                SaveResult& result)
{
    clsBankAccountTransaction bank;
    bank.SetDatabase(&accounts);
    auto rs = accounts.OpenRecordSetOrThrow(
        QStringLiteral("select * from BankAccountTransaction where PurchaseID=%1 order by BankAccountTransactionID").arg(purchaseID));
    if (!rs->IsEOF()) {
        if (IsPostingInStatement(accounts, purchaseID))
            return true;
        const QVariantHash now = rowOf(*rs);
        // A row the window did not read (another window confirmed the purchase meanwhile) is
        // compared with what it holds now: only what this save changed is written.
        const QVariantHash& read = loaded.bank.isEmpty() ? now : loaded.bank;
        const Header& was = loaded.shown;
        QList<Write> writes;
        const auto add = [&](const char* column, const QVariant& value) {
            const QString name = QString::fromLatin1(column);
            writes.append({name, value, read.value(name), true});
        };
        if (h.bankAccountID != was.bankAccountID)
            add("BankAccountID", h.bankAccountID);
        if (h.payByID != was.payByID)
            add("PayByID", h.payByID);
        if (h.name != was.name)
            add("Description", QStringLiteral("Purchase - ") + h.name);
        if (!mduLib::SameCents(h.withdrawAmount, was.withdrawAmount))
            add("Amount", clsTable::StoredMoney(-h.withdrawAmount));
        if (writes.isEmpty())
            return true;
        const QVariant key = now.value(QStringLiteral("BankAccountTransactionID"));
        if (writeWhereUnchanged(accounts, bank.TableName(), QStringLiteral("BankAccountTransactionID"), key, writes) == 0) {
            result.conflicts = conflictsOf(accounts, accounts, bank.TableName(), QStringLiteral("BankAccountTransactionID"), key, writes);
            result.refusal = conflictText(h.name, result.conflicts);
            return false;
        }
        return true;
    }
    bank.OpenRecordSet(bank.TableName(), 1);
    if (!bank.StartUpdate(-1))
        return false;
    const bool ok = bank.PutBankAccountID(h.bankAccountID) && bank.PutPayByID(static_cast<qint16>(h.payByID))
                    && bank.PutPurchaseID(purchaseID) && bank.PutDescription(QStringLiteral("Purchase - ") + h.name)
                    && bank.PutAmount(-h.withdrawAmount)
                    && bank.PutWeek(static_cast<qint16>(mduLib::WeekOfYear(h.purchaseDate)))
                    && bank.PutMonth(static_cast<qint16>(h.purchaseDate.month()))
                    && bank.PutYear(static_cast<qint16>(h.purchaseDate.year()))
                    && bank.PutTransactionDate(today.startOfDay()) && bank.PutSource(kSource)
                    && bank.PutSourceID(purchaseID) && bank.PutSourceSubID(purchaseID) && bank.PutPeriodTypeID(kOneOff);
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

// The bank account of the purchase's bank transaction; 0 when it has none.
qint32 paidFrom(clsDatabase& accounts, qint32 purchaseID)
{
    const std::optional<QVariant> account = firstValue(
        accounts,
        QStringLiteral("select BankAccountID from BankAccountTransaction where PurchaseID=%1 order by BankAccountTransactionID")
            .arg(purchaseID));
    return account ? vb::CLng(*account) : 0;
}

bool postedToLedger(clsDatabase& ledger, qint32 purchaseID)
{
    return firstValue(ledger, QStringLiteral("select GLAccountTransactionID from GLAccountTransaction where "
                                             "Source='frmPurchase' and SourceID=%1")
                                  .arg(purchaseID))
        .has_value();
}

// The bank-side legs of a posted purchase stand on the ledger account of the bank account that
// paid it: when the save moved its bank transaction to another bank account, they move along, so
// neither file says the money left an account the other does not.
bool moveBankSide(clsDatabase& ledger, qint32 purchaseID, qint32 from, qint32 to, const LedgerDefaults& defaults)
{
    const qint32 was = BankLedgerAccount(ledger, from, defaults);
    const qint32 now = BankLedgerAccount(ledger, to, defaults);
    if (was == now)
        return true;
    if (now <= 0)
        return false;
    return ledger.Execute(QStringLiteral("update GLAccountTransaction set GLAccountID=%1 where Source='frmPurchase' and "
                                         "SourceID=%2 and GLAccountID=%3")
                              .arg(now)
                              .arg(purchaseID)
                              .arg(was));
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
        // The sub groups' sums of line totals in cents (SettleLineTotals made every total cents),
        // and the rest of the withdrawal in cents: the bank-side legs add up to it exactly.
        Money lines;
        auto rs = product.OpenRecordSetOrThrow(QStringLiteral("select * from qryPurchaseBufferSubGroup"));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            PlannedPair pair;
            const Money amount = Money::Of(rs->Field(QStringLiteral("Count")).toDouble());
            if (amount == Money())
                continue;
            pair.amount = amount.Amount();
            pair.subGroupID = vb::CLng(rs->Field(QStringLiteral("CategorySubGroupID")));
            pair.description = vb::CStr(rs->Field(QStringLiteral("Name")));
            pair.expenseAccountID = expenseAccount(ledger, pair.subGroupID, defaults);
            if (pair.expenseAccountID <= 0)
                return refuse(noAccount.arg(pair.description));
            lines += amount;
            pairs.append(pair);
        }
        // What was withdrawn beyond the lines that the sub groups post: delivery, rounding and
        // lines whose product has no sub group, so the bank-side legs add up to the withdrawal.
        PlannedPair other;
        other.amount = (Money::Of(withdrawAmount) - lines).Amount();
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

Loaded ReadStored(clsDatabase& product, clsDatabase& accounts, qint32 purchaseID)
{
    Loaded stored;
    auto purchase = product.OpenRecordSetOrThrow(QStringLiteral("select * from Purchase where PurchaseID=%1").arg(purchaseID));
    if (!purchase->IsEOF())
        stored.purchase = rowOf(*purchase);
    auto bank = accounts.OpenRecordSetOrThrow(
        QStringLiteral("select * from BankAccountTransaction where PurchaseID=%1 order by BankAccountTransactionID").arg(purchaseID));
    if (!bank->IsEOF())
        stored.bank = rowOf(*bank);
    stored.shown = ShownHeader(stored);
    return stored;
}

Header ShownHeader(const Loaded& stored)
{
    const QVariantHash& p = stored.purchase;
    Header h;
    h.name = p.value(QStringLiteral("Name")).toString();
    h.description = p.value(QStringLiteral("Description")).toString();
    h.purchaseDate = storedDate(p.value(QStringLiteral("PurchaseDate")));
    h.deliveryDate = storedDate(p.value(QStringLiteral("DeliveryDate")));
    h.deliveryCost = StoredNumber(p.value(QStringLiteral("DeliveryCost")));
    h.totalAmount = StoredNumber(p.value(QStringLiteral("TotalAmount")));
    h.totalItem = p.value(QStringLiteral("TotalItem")).toInt();
    // A posted purchase shows its bank transaction's account, method and amount.
    const QVariantHash& paid = stored.bank.isEmpty() ? p : stored.bank;
    h.bankAccountID = paid.value(QStringLiteral("BankAccountID")).toInt();
    h.payByID = paid.value(QStringLiteral("PayByID")).toInt();
    h.withdrawAmount = qAbs(StoredNumber(paid.value(stored.bank.isEmpty() ? QStringLiteral("WithdrawAmount") : QStringLiteral("Amount"))));
    h.notes = p.value(QStringLiteral("Notes")).toString();
    return h;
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

    // A confirmed purchase's save may move its postings' bank side with its bank transaction.
    QList<clsDatabase*> files{&product};
    if (postsToBank)
        files << &accounts << &ledger;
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
        mduLineValues::SettleLineTotals(product, QStringLiteral("PurchaseBuffer"), QString());

        // A stored purchase is compared with what the window read of it; without that, with what
        // it holds as the save begins.
        const Loaded now = request.purchaseID > 0 ? ReadStored(product, accounts, request.purchaseID) : Loaded();
        const bool stored = !now.purchase.isEmpty();
        qint32 id = -1;
        if (stored) {
            id = request.purchaseID;
            const Loaded& loaded = request.loaded ? *request.loaded : now;
            // A first bank posting stores with the purchase what it posts.
            const bool newPosting = postsToBank && now.bank.isEmpty();
            const QList<Write> writes = headerWrites(h, loaded, newPosting);
            if (!writes.isEmpty()
                && writeWhereUnchanged(product, QStringLiteral("Purchase"), QStringLiteral("PurchaseID"), id, writes) == 0) {
                result.conflicts = conflictsOf(product, accounts, QStringLiteral("Purchase"), QStringLiteral("PurchaseID"), id, writes);
                result.refusal = conflictText(h.name, result.conflicts);
                return result;
            }
            const bool posted = postsToBank && !request.confirm && postedToLedger(ledger, id);
            // The postings hold the withdrawal as it was confirmed, and a changed one has no
            // posting to follow it.
            if (posted && !mduLib::SameCents(h.withdrawAmount, loaded.shown.withdrawAmount)
                && !IsPostingInStatement(accounts, id)) {
                result.refusal = QStringLiteral("The purchase \"%1\" is posted to the ledger: its withdrawal stands as "
                                                "it was confirmed, %2.")
                                     .arg(h.name, mduLib::FormatMoneyAmount(loaded.shown.withdrawAmount));
                return result;
            }
            if (!storeLines(product, id, result.linesChanged))
                return result;
            const qint32 paidBefore = posted ? paidFrom(accounts, id) : 0;
            if (postsToBank && !postToBank(accounts, id, h, loaded, request.today, result))
                return result;
            if (posted && !moveBankSide(ledger, id, paidBefore, paidFrom(accounts, id), request.ledger))
                return result;
        } else {
            if (request.loaded) {
                // The purchase the window showed is gone.
                result.conflicts = {{QStringLiteral("Purchase"), QString(), QString(), QVariant()}};
                result.refusal = conflictText(h.name, result.conflicts);
                return result;
            }
            id = addHeader(product, h, result.status);
            if (id <= 0 || !storeLines(product, id, result.linesChanged))
                return result;
            if (postsToBank && !postToBank(accounts, id, h, Loaded(), request.today, result))
                return result;
        }
        // The header's figures follow its stored lines, when they changed and when the purchase
        // is confirmed (a header stored by an older version, summed before its lines were made
        // cents, is posted as its lines add up); a confirmed purchase whose lines did not change
        // keeps the money it was posted with.
        if ((result.linesChanged || request.confirm)
            && !mduPurchaseFigures::StoreFiguresOfLines(product, id, h.withdrawProposed))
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
        // The withdrawal the window shows for the purchase is its proposal for the lines unless
        // an amount was typed: stored with the lines, so the household holds what is shown.
        bool withdrawalFollows = id <= 0 ? request.header.withdrawAmount == 0 : WithdrawalFollowsLines(product, id);
        if (id <= 0)
            id = addHeader(product, request.header, request.status, request.shoppingListID);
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
        // The header's figures are its stored lines', by the rule of every save: the window's
        // labels still held the purchase shown before.
        if (!detail.InsertLinesFrom(source, QString()))
            return -1;
        mduLineValues::SettleLineTotals(product, QStringLiteral("PurchaseDetail"), QStringLiteral("PurchaseID=%1").arg(id));
        if (!mduPurchaseFigures::StoreFiguresOfLines(product, id, withdrawalFollows))
            return -1;
        // A purchase made just now has posted nothing, even one Auto Confirm stored confirmed:
        // its withdrawal is the proposal too, which a confirmed one's figures above keep as is.
        if (request.mergeInto <= 0 && withdrawalFollows && request.status == QLatin1String("C")) {
            const double proposed = mduPurchaseFigures::DefaultWithdrawAmount(
                mduPurchaseFigures::OfStoredLines(product, id).totalAmount, request.header.deliveryCost);
            product.UpdateRowWhere(QStringLiteral("Purchase"), {{QStringLiteral("WithdrawAmount"), proposed}},
                                   {{QStringLiteral("PurchaseID"), id}});
        }
        if (!transaction.commit())
            return -1;
        return id;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("SavePurchase"), QString());
        return -1;
    }
}

} // namespace cw::mduPurchaseConfirm
