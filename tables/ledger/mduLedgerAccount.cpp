#include "tables/ledger/mduLedgerAccount.h"

#include "data/DataError.h"
#include "data/Recordset.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSql.h"
#include "platform/VbValue.h"
#include "lib/mduConstant.h"
#include "tables/bank/clsBankAccount.h"
#include "tables/bank/clsBankAccountTransaction.h"
#include "tables/common/clsqryGeneral.h"
#include "tables/ledger/clsGLAccount.h"
#include "tables/ledger/mduBankMirror.h"
#include "tables/ledger/clsGLAccountToBankAccount.h"
#include "tables/ledger/clsGLAccountTransaction.h"
#include "tables/ledger/clsRepeatGLAccTransaction.h"
#include "tables/ledger/mduLedger.h"
#include "tables/ledger/mduPeriodType.h"
#include "tables/ledger/mduPosting.h"
#include "tables/common/mduRecordSave.h"

#include <QSet>

#include <cmath>

namespace cw::mduLedgerAccount {
namespace {

const QString kTransactionTable = QStringLiteral("GLAccountTransaction");
const QString kRuleTable = QStringLiteral("RepeatGLAccTransaction");

std::optional<Account> accountByID(clsDatabase& ledger, qint32 id)
{
    if (id <= 0)
        return std::nullopt;
    clsqryGeneral q;
    q.SetDatabase(&ledger);
    if (!q.ExecuteSQL(QStringLiteral("select GLAccountID, Name, GLAccountClassID, GLAccountTypeID from GLAccount where GLAccountID=%1")
                          .arg(id)))
        return std::nullopt;
    return Account{id, q.GetValue(QStringLiteral("Name")).toString(), q.GetValue(QStringLiteral("GLAccountClassID")).toInt(),
                   q.GetValue(QStringLiteral("GLAccountTypeID")).toInt()};
}

std::optional<Account> accountByName(clsDatabase& ledger, const QString& name)
{
    clsqryGeneral q;
    q.SetDatabase(&ledger);
    if (name.trimmed().isEmpty()
        || !q.ExecuteSQL(QStringLiteral("select GLAccountID from GLAccount where Name=%1 order by GLAccountID")
                             .arg(mduLib::SqlTextLiteral(name.trimmed()))))
        return std::nullopt;
    return accountByID(ledger, q.GetValue(QStringLiteral("GLAccountID")).toInt());
}

// The period type of a frequency name; one-off for an empty name, nothing for an unknown one.
std::optional<int> periodTypeOf(clsDatabase& ledger, const QString& name)
{
    if (name.trimmed().isEmpty())
        return mduPeriodType::OneOff;
    clsqryGeneral q;
    q.SetDatabase(&ledger);
    if (!q.ExecuteSQL(QStringLiteral("select PeriodTypeID from PeriodType where Name=%1").arg(mduLib::SqlTextLiteral(name.trimmed()))))
        return std::nullopt;
    return q.GetValue(QStringLiteral("PeriodTypeID")).toInt();
}

struct StoredLeg {
    bool exists = false;
    QString source;
    qint32 linked = 0;
    qint32 sourceSubID = 0;
    int periodTypeID = mduPeriodType::OneOff;
    // What the row holds where a grid line shows it: a rewrite writes only what differs.
    qint32 glAccountID = 0;
    QString description;
    QDate date;
    int glPeriodID = 0;
    double amount = 0;
    QString notes;
};

StoredLeg storedLeg(clsDatabase& ledger, qint32 key)
{
    StoredLeg leg;
    if (key <= 0)
        return leg;
    clsGLAccountTransaction t;
    t.SetDatabase(&ledger);
    if (!t.ExecuteSQL(QStringLiteral("select * from GLAccountTransaction where GLAccountTransactionID=%1").arg(key)))
        return leg;
    leg.exists = true;
    leg.source = t.GetSource().trimmed();
    leg.linked = t.GetLinkedTransactionID();
    leg.sourceSubID = t.GetSourceSubID();
    leg.periodTypeID = t.GetPeriodTypeID();
    leg.glAccountID = t.GetGLAccountID();
    leg.description = t.GetDescription();
    leg.date = t.GetTransactionDate().date();
    leg.glPeriodID = t.GetGLPeriodID();
    leg.amount = t.GetAmount();
    leg.notes = t.GetNotes();
    return leg;
}

// The mirror row a leg names, when it is that leg's own (an older save gave a pair's second leg
// the first leg's mirror; rewriting it would move the first leg's money).
qint32 ownMirror(clsDatabase& accounts, qint32 mirrorKey, qint32 legKey)
{
    if (mirrorKey <= 0 || legKey <= 0)
        return 0;
    clsqryGeneral q;
    q.SetDatabase(&accounts);
    return q.ExecuteSQL(QStringLiteral("select BankAccountTransactionID from BankAccountTransaction where "
                                       "BankAccountTransactionID=%1 and SourceSubID=%2")
                            .arg(mirrorKey)
                            .arg(legKey))
        ? mirrorKey
        : 0;
}

struct Resolved {
    PostingRow row;
    QDate date;
    Account linked;
    int periodTypeID = mduPeriodType::OneOff;
};

bool saves(const PostingRow& row)
{
    return !row.description.trimmed().isEmpty() && !row.linkedAccount.trimmed().isEmpty();
}

// The columns (mduPosting::Column) in which the row shows other than its stored posting: date,
// period, description, amount, other account, frequency and notes; every one for a row that shows
// no posting of the account. With `stored`, what each of those columns holds, as text.
unsigned notAsStored(clsDatabase& ledger, qint32 accountID, const PostingRow& row, QHash<unsigned, QString>* stored)
{
    if (row.key <= 0 || accountID <= 0)
        return mduPosting::EveryColumn;
    clsqryGeneral q;
    q.SetDatabase(&ledger);
    if (!q.ExecuteSQL(QStringLiteral("select Leg.GLAccountID as Account, Leg.TransactionDate as PostedOn, Leg.GLPeriodID as Period, "
                                     "Leg.Description as Text, Leg.Amount as Amount, Leg.PeriodTypeID as Frequency, "
                                     "Leg.Notes as Notes, Other.GLAccountID as OtherAccount from GLAccountTransaction as Leg "
                                     "left join GLAccountTransaction as Other on Leg.LinkedTransactionID = "
                                     "Other.GLAccountTransactionID where Leg.GLAccountTransactionID=%1")
                          .arg(row.key)))
        return mduPosting::EveryColumn;
    if (q.GetValue(QStringLiteral("Account")).toInt() != accountID)
        return mduPosting::EveryColumn;
    unsigned columns = 0;
    const auto differs = [&](mduPosting::Column column, bool different, const QString& text) {
        if (!different)
            return;
        columns |= column;
        if (stored)
            stored->insert(column, text);
    };
    const QString dateText = row.dateText.trimmed();
    const QVariant postedOn = q.GetValue(QStringLiteral("PostedOn"));
    differs(mduPosting::Date,
            !vb::IsDate(dateText) || !vb::IsDate(postedOn) || vb::CDate(dateText).date() != vb::CDate(postedOn).date(),
            vb::IsDate(postedOn) ? vb::ShortDateText(vb::CDate(postedOn).date()) : QString());
    differs(mduPosting::Period, row.glPeriodID != q.GetValue(QStringLiteral("Period")).toInt(),
            q.GetValue(QStringLiteral("Period")).toString());
    differs(mduPosting::Description, row.description.trimmed() != q.GetValue(QStringLiteral("Text")).toString().trimmed(),
            q.GetValue(QStringLiteral("Text")).toString());
    differs(mduPosting::Amount, !mduLib::SameCents(row.amount, q.GetValue(QStringLiteral("Amount")).toDouble()),
            mduLib::AmountText(q.GetValue(QStringLiteral("Amount")).toDouble()));
    differs(mduPosting::Notes, row.notes != q.GetValue(QStringLiteral("Notes")).toString(), q.GetValue(QStringLiteral("Notes")).toString());
    const std::optional<int> typed = periodTypeOf(ledger, row.frequency);
    const int storedType = q.GetValue(QStringLiteral("Frequency")).toInt();
    // A stored type the list does not name shows as a blank frequency, which reads as one-off.
    differs(mduPosting::Frequency,
            !typed || (*typed != storedType && (mduPeriodType::repeats(*typed) || mduPeriodType::repeats(storedType))),
            QString());
    const std::optional<Account> other = accountByID(ledger, q.GetValue(QStringLiteral("OtherAccount")).toInt());
    const QString otherName = other ? other->name.trimmed() : QString();
    differs(mduPosting::Account, row.linkedAccount.trimmed().compare(otherName, Qt::CaseInsensitive) != 0, otherName);
    return columns;
}

// A row showing its stored posting as it is: date, period, description, amount, other account,
// frequency and notes all as stored. A save passes it by, so nothing the person did not change is
// written again: rewriting every row gave each untouched posting on a bank-class account a mirror
// row, and households made by earlier versions hold many postings without one.
bool sameAsStored(clsDatabase& ledger, qint32 accountID, const PostingRow& row)
{
    return notAsStored(ledger, accountID, row, nullptr) == 0;
}

// Every row that is to be saved is checked before anything is written; a row showing its stored
// posting unchanged is neither checked nor written.
std::optional<QString> resolveRows(clsDatabase& ledger, qint32 accountID, const QList<PostingRow>& rows,
                                   QList<Resolved>& out)
{
    for (const PostingRow& row : rows) {
        if (sameAsStored(ledger, accountID, row))
            continue;
        // A typed posting without its other side would be dropped without a word: the user
        // chooses the linked account, or clears the row.
        if (!row.description.trimmed().isEmpty() && row.linkedAccount.trimmed().isEmpty())
            return QStringLiteral("Row %1: \"%2\" has no linked account; choose one in Linked Acc, or clear the row.")
                .arg(row.row)
                .arg(row.description.trimmed());
        if (!saves(row))
            continue;
        Resolved r{row, {}, {}, mduPeriodType::OneOff};
        const QString dateText = row.dateText.trimmed();
        if (!vb::IsDate(dateText))
            return QStringLiteral("Row %1: \"%2\" is not a date.").arg(row.row).arg(dateText);
        r.date = vb::CDate(dateText).date();
        const std::optional<Account> linked = accountByName(ledger, row.linkedAccount);
        if (!linked || linked->typeID != PostingType)
            return QStringLiteral("Row %1: \"%2\" is no posting account.").arg(row.row).arg(row.linkedAccount.trimmed());
        if (linked->id == accountID)
            return QStringLiteral("Row %1: a posting cannot link the account to itself.").arg(row.row);
        r.linked = *linked;
        const std::optional<int> type = periodTypeOf(ledger, row.frequency);
        if (!type)
            return QStringLiteral("Row %1: \"%2\" is no frequency.").arg(row.row).arg(row.frequency.trimmed());
        r.periodTypeID = *type;
        if (row.glPeriodID < 1 || row.glPeriodID > 12)
            return QStringLiteral("Row %1: the ledger period must be 1 to 12.").arg(row.row);
        out.append(r);
    }
    return std::nullopt;
}

QStringList defaultsKeys(qint32 glAccountID, const Context& context)
{
    return context.defaultsKeysOf ? context.defaultsKeysOf(glAccountID) : QStringList();
}

// The bank account the defaults file names for a ledger account; empty when none.
QString bankAccountOf(clsDatabase& accounts, qint32 glAccountID, const Context& context)
{
    clsBankAccount bank;
    bank.SetDatabase(&accounts);
    for (const QString& key : defaultsKeys(glAccountID, context))
        if (!key.trimmed().isEmpty() && bank.GetIDByName(key.trimmed()) > 0)
            return key.trimmed();
    return QString();
}

// Writes a leg's mirror and makes the leg name it; false when a write failed.
bool mirrorLeg(clsDatabase& ledger, clsDatabase& accounts, const Account& account, qint32 legKey, qint32 storedMirror,
               const QDate& date, double amount, const QString& description, qint32 newKey, const Context& context,
               QStringList& notices)
{
    const QString bankName = bankAccountOf(accounts, account.id, context);
    if (bankName.isEmpty()) {
        notices << QStringLiteral("No bank transaction was written for \"%1\" on %2: no bank account is named for "
                                  "the ledger account \"%3\" in the defaults file.")
                       .arg(description, vb::ShortDateText(date), account.name);
        return true;
    }
    const qint32 existing = ownMirror(accounts, storedMirror, legKey);
    const qint32 mirror = WriteBankMirrorTransaction(accounts, bankName, date, amount, description,
                                                     existing > 0 ? existing : newKey, legKey, context.source);
    if (mirror <= 0)
        return false;
    if (mirror == storedMirror)
        return true;
    return ledger.Execute(QStringLiteral("update GLAccountTransaction set SourceSubID=%1 where GLAccountTransactionID=%2")
                              .arg(mirror)
                              .arg(legKey));
}

// The columns of a stored pair a line's save writes: those whose typed value differs from what
// the line's own leg holds (a Null and an empty text alike), on both legs, so a column nobody
// changed keeps what either leg holds, Null included. The frequency is the line's leg's alone.
unsigned changedColumns(const Resolved& r, const StoredLeg& stored)
{
    unsigned columns = 0;
    if (r.row.description.trimmed() != stored.description.trimmed())
        columns |= mduPosting::Description;
    if (r.date != stored.date)
        columns |= mduPosting::Date;
    if (r.row.glPeriodID != stored.glPeriodID)
        columns |= mduPosting::Period;
    if (!mduLib::SameCents(r.row.amount, stored.amount))
        columns |= mduPosting::Amount;
    // A stored type the list does not name shows as a blank frequency, which reads as one-off.
    if (r.periodTypeID != stored.periodTypeID
        && (mduPeriodType::repeats(r.periodTypeID) || mduPeriodType::repeats(stored.periodTypeID)))
        columns |= mduPosting::Frequency;
    if (r.row.notes != stored.notes)
        columns |= mduPosting::Notes;
    return columns;
}

// One grid row: its pair, its rule and the mirrors of its bank-class legs.
bool writeRow(clsDatabase& ledger, clsDatabase& accounts, const Account& account, const Resolved& r,
              const Context& context, SaveResult& result)
{
    const StoredLeg first = storedLeg(ledger, r.row.key);
    const StoredLeg second = first.exists ? storedLeg(ledger, first.linked) : StoredLeg{};
    // Postings another window wrote keep their source and never get mirror rows from here.
    const bool ours = first.source.isEmpty() || first.source == context.source;

    mduPosting::Leg one;
    one.key = first.exists ? r.row.key : -1;
    one.glAccountID = account.id;
    one.amount = r.row.amount;
    one.description = r.row.description.trimmed();
    one.transactionDate = r.date;
    one.glPeriodID = r.row.glPeriodID;
    one.periodTypeID = r.periodTypeID;
    one.notes = r.row.notes;
    one.writeSource = first.source.isEmpty();
    one.source = context.source;
    one.sourceSubID = first.sourceSubID;
    one.sourceIDIsPartner = true;

    mduPosting::Leg two = one;
    two.key = second.exists ? first.linked : -1;
    two.glAccountID = r.linked.id;
    two.amount = -r.row.amount;
    two.periodTypeID = second.exists ? second.periodTypeID : mduPosting::Leg{}.periodTypeID;
    two.sourceSubID = second.sourceSubID;
    if (first.exists && r.row.shown) {
        // A column changed here that another window stored since the line was shown: the save
        // stops and says what it holds now, where writing would put this window's over it.
        const PostingRow& was = *r.row.shown;
        const unsigned typed = r.row.changedColumns;
        QList<mduRecordSave::MovedColumn> moved;
        const auto add = [&](mduPosting::Column column, const char* caption, const QVariant& shown, const QVariant& now,
                             qint16 type) {
            if (typed & column)
                moved.append({QString::fromLatin1(caption), shown, now, type});
        };
        if (was.description.trimmed() != first.description.trimmed())
            add(mduPosting::Description, "Transaction", was.description.trimmed(), first.description, dbText);
        if (!mduLib::SameCents(was.amount, first.amount))
            add(mduPosting::Amount, "Amount", was.amount, first.amount, dbDouble);
        if (was.notes != first.notes)
            add(mduPosting::Notes, "Notes", was.notes, first.notes, dbMemo);
        if (const QString date = was.dateText.trimmed(); vb::IsDate(date) && vb::CDate(date).date() != first.date)
            add(mduPosting::Date, "Date", vb::CDate(date), first.date.startOfDay(), dbDate);
        if (was.glPeriodID != first.glPeriodID)
            add(mduPosting::Period, "Period", was.glPeriodID, first.glPeriodID, dbInteger);
        if (!moved.isEmpty()) {
            result.problem = mduRecordSave::MovedMessage(
                QStringLiteral("Row %1: the posting \"%2\"").arg(r.row.row).arg(was.description.trimmed()), moved);
            return false;
        }
    }
    if (first.exists) {
        // What differs from the stored leg and was changed in the line: a column another window
        // stored since, and nobody changed here, keeps that window's value.
        const unsigned changed = changedColumns(r, first) & r.row.changedColumns;
        // A purchase's postings add up to the bank transaction it paid with, which this window
        // does not write: their money stays as the purchase posted it.
        if (first.source == QLatin1String("frmPurchase") && (changed & (mduPosting::Amount | mduPosting::Date))) {
            result.problem = QStringLiteral("Row %1: the posting \"%2\" is a purchase's: its amount and date stand with "
                                            "the purchase and the bank transaction it paid with, and are not changed here.")
                                 .arg(r.row.row)
                                 .arg(first.description.trimmed());
            return false;
        }
        one.columns = changed | (first.glAccountID != one.glAccountID ? unsigned(mduPosting::Account) : 0u);
        two.columns = (changed & ~unsigned(mduPosting::Frequency))
                      | (second.glAccountID != two.glAccountID ? r.row.changedColumns & unsigned(mduPosting::Account) : 0u);
        // Each leg's week, month, quarter and year follow the date it keeps.
        if (!(changed & mduPosting::Date)) {
            if (first.date.isValid())
                one.transactionDate = first.date;
            if (second.exists && second.date.isValid())
                two.transactionDate = second.date;
        }
    }

    if (r.row.ruleShownKnown) {
        // The rule of the row's description is written below: only where it still holds what the
        // window showed, so a rule another window saved meanwhile is never written over.
        const std::optional<double> stored = RuleAmount(ledger, account.id, one.description);
        const bool same = stored.has_value() == r.row.ruleShown.has_value()
                          && (!stored || std::abs(*stored - *r.row.ruleShown) < 0.005);
        if (!same) {
            QList<mduRecordSave::MovedColumn> moved;
            if (stored)
                moved.append({QStringLiteral("Amount"), r.row.ruleShown ? QVariant(*r.row.ruleShown) : QVariant(),
                              QVariant(*stored), dbDouble});
            result.problem = mduRecordSave::MovedMessage(
                QStringLiteral("Row %1: the repeating posting \"%2\"").arg(r.row.row).arg(one.description), moved);
            return false;
        }
    }
    const std::optional<mduPosting::PairKeys> keys = mduPosting::WritePair(ledger, one, two);
    if (!keys)
        return false;
    result.legKeys.insert(r.row.row, keys->first);
    if (!SaveRepeatRule(ledger, account.id, r.linked.id, one.description, r.periodTypeID, r.row.amount, r.row.notes, r.date))
        return false;
    // A leg's bank side changes with it, whoever wrote the pair: a pair the general ledger posted,
    // changed here, left its bank row at the old amount. A leg without one gets one only when
    // this window wrote the pair; postings another window wrote never get mirror rows from here.
    const mduBankMirror::BankAccountOf bankOf = [&](qint32 glAccountID) {
        clsBankAccount bank;
        bank.SetDatabase(&accounts);
        const QString name = bankAccountOf(accounts, glAccountID, context);
        return name.isEmpty() ? qint32(0) : bank.GetIDByName(name);
    };
    const struct {
        const Account& account;
        qint32 key;
        qint32 storedMirror;
        QDate date;
        double amount;
    } legs[] = {{account, keys->first, first.sourceSubID, one.transactionDate, one.amount},
                {r.linked, keys->second, second.sourceSubID, two.transactionDate, two.amount}};
    for (const auto& leg : legs) {
        if (!mduBankMirror::MirrorsOf(accounts, leg.key).isEmpty()) {
            if (!mduBankMirror::FollowPosting(ledger, accounts, leg.key, bankOf))
                return false;
            continue;
        }
        if (!ours || !IsBankAccount(leg.account.classID, leg.account.typeID))
            continue;
        // Written from the line, then held to the leg as stored, whose date or text the line
        // may have left as they were.
        if (!mirrorLeg(ledger, accounts, leg.account, leg.key, leg.storedMirror, leg.date, leg.amount, one.description, 0,
                       context, result.notices)
            || !mduBankMirror::FollowPosting(ledger, accounts, leg.key, bankOf))
            return false;
    }
    return true;
}

bool writeRows(clsDatabase& ledger, clsDatabase& accounts, const Account& account, const QList<Resolved>& rows,
               const Context& context, SaveResult& result)
{
    for (const Resolved& r : rows)
        if (!writeRow(ledger, accounts, account, r, context, result))
            return false;
    return true;
}

// The twin bank account of a bank-class account and the row that ties them; nothing when a bank
// account of that name exists.
bool writeTwin(clsDatabase& ledger, clsDatabase& accounts, const QString& name, qint32 glAccountID, const Context& context)
{
    clsBankAccount bank;
    bank.SetDatabase(&accounts);
    if (bank.GetIDByName(name) > 0)
        return true;
    bank.OpenRecordSet(QStringLiteral("BankAccount"), 1);
    if (!bank.StartUpdate(-1))
        return false;
    bool ok = bank.PutName(name);
    ok = bank.PutDescription(QStringLiteral("Created with %1 on %2").arg(context.source, vb::ShortDateText(context.today))) && ok;
    ok = bank.PutNotes(QString()) && ok;
    ok = bank.PutStatus(QString()) && ok;
    ok = bank.PutBankID(1) && ok;
    ok = bank.PutConditions(QString()) && ok;
    ok = bank.PutAccountTypeID(1) && ok;
    ok = bank.PutAccountNumber(mduLib::CNumberText(glAccountID)) && ok;
    ok = bank.PutOpeningBalance(0) && ok;
    ok = bank.PutOpeningDate(context.today.startOfDay()) && ok;
    ok = bank.PutAccountFee(0) && ok;
    ok = bank.PutInterestRate(0) && ok;
    ok = bank.PutStatementPeriodID(3) && ok;
    if (!ok || !bank.Update())
        return false;
    const qint32 twin = bank.GetBankAccountID();

    clsqryGeneral q;
    q.SetDatabase(&ledger);
    const qint32 linkKey = q.ExecuteSQL(QStringLiteral("select GLAccountToBankAccountID from GLAccountToBankAccount where BankAccountID=%1").arg(twin))
        ? q.GetValue(QStringLiteral("GLAccountToBankAccountID")).toInt()
        : -1;
    clsGLAccountToBankAccount link;
    link.SetDatabase(&ledger);
    link.OpenRecordSet(QStringLiteral("GLAccountToBankAccount"), 1);
    if (!link.StartUpdate(linkKey))
        return false;
    return link.PutGLAccountID(glAccountID) && link.PutBankAccountID(twin) && link.Update();
}

std::optional<qint32> writeAccount(clsDatabase& ledger, clsDatabase& accounts, const AccountFields& fields,
                                   const Context& context)
{
    clsGLAccount account;
    account.SetDatabase(&ledger);
    const std::optional<Account> found = accountByName(ledger, fields.name);
    qint32 usage = 0;
    // An empty text where the row holds none stays none: the save of a posting must not rewrite
    // the account's untouched Null fields as empty texts.
    QSet<QString> nulls;
    if (found) {
        auto stored = ledger.OpenRecordSetOrThrow(
            QStringLiteral("select UsageCount, Description, GLAccountNumber, Notes from GLAccount where GLAccountID=%1")
                .arg(found->id));
        if (!stored->IsEOF()) {
            usage = stored->Field(QStringLiteral("UsageCount")).toInt() + 1;
            for (const char* field : {"Description", "GLAccountNumber", "Notes"})
                if (stored->Field(QString::fromLatin1(field)).isNull())
                    nulls.insert(QString::fromLatin1(field));
        }
    }
    const auto keepsNull = [&nulls](const char* field, const QString& text) {
        return text.isEmpty() && nulls.contains(QString::fromLatin1(field));
    };
    account.OpenRecordSet(QStringLiteral("GLAccount"), 1);
    if (!account.StartUpdate(found ? found->id : -1))
        return std::nullopt;
    bool ok = account.PutName(fields.name.trimmed());
    ok = (keepsNull("Description", fields.description) || account.PutDescription(fields.description.left(255))) && ok;
    ok = (keepsNull("GLAccountNumber", fields.accountNumber) || account.PutGLAccountNumber(fields.accountNumber)) && ok;
    ok = account.PutGLAccountClassID(static_cast<qint16>(fields.classID)) && ok;
    ok = account.PutGLAccountTypeID(static_cast<qint16>(fields.typeID)) && ok;
    ok = account.PutOpeningBalance(fields.openingBalance) && ok;
    ok = account.PutUsageCount(usage) && ok;
    ok = (keepsNull("Notes", fields.notes) || account.PutNotes(fields.notes)) && ok;
    ok = account.PutLastModified(QDateTime(context.today, QTime::currentTime())) && ok;
    if (!ok || !account.Update())
        return std::nullopt;
    const qint32 id = account.GetGLAccountID();
    if (id <= 0)
        return std::nullopt;
    if (IsBankAccount(fields.classID, fields.typeID) && !writeTwin(ledger, accounts, fields.name.trimmed(), id, context))
        return std::nullopt;
    return id;
}

// `writeRow` false: the account's row was written by the caller, under `accountID`.
SaveResult save(clsDatabase& ledger, clsDatabase& accounts, const AccountFields* fields, qint32 accountID,
                const QList<PostingRow>& rows, const Context& context, bool writeRow = true)
{
    SaveResult result;
    if (fields) {
        result.problem = NameProblem(*fields);
        if (!result.problem.isEmpty())
            return result;
        const std::optional<Account> found = writeRow ? accountByName(ledger, fields->name) : std::nullopt;
        if (found)
            accountID = found->id;
    }
    QList<Resolved> resolved;
    if (std::optional<QString> problem = resolveRows(ledger, accountID, rows, resolved)) {
        result.problem = *problem;
        return result;
    }

    // The account just saved finds its twin by its own name before the defaults file knows it.
    Context ctx = context;
    std::optional<qint32> saved;
    if (fields && IsBankAccount(fields->classID, fields->typeID))
        ctx.defaultsKeysOf = [&context, &saved, name = fields->name.trimmed()](qint32 id) {
            QStringList keys = defaultsKeys(id, context);
            if (saved && id == *saved)
                keys << name;
            return keys;
        };

    try {
        Transaction transaction({&ledger, &accounts}, Transaction::Report);
        if (!transaction.begun())
            return result;
        if (fields && writeRow) {
            saved = writeAccount(ledger, accounts, *fields, ctx);
            if (!saved)
                return result;
            accountID = *saved;
        } else if (fields) {
            saved = accountID;
            if (IsBankAccount(fields->classID, fields->typeID)
                && !writeTwin(ledger, accounts, fields->name.trimmed(), accountID, ctx))
                return result;
        }
        const std::optional<Account> account = accountByID(ledger, accountID);
        if (!account) {
            result.problem = QStringLiteral("The account is not stored.");
            return result;
        }
        if (!writeRows(ledger, accounts, *account, resolved, ctx, result))
            return result;
        if (!transaction.commit())
            return result;
    } catch (const DataError&) {
        // The data layer has shown the error; the transaction has rolled back.
        return result;
    }
    result.ok = true;
    result.accountID = accountID;
    const QString name = fields ? fields->name.trimmed() : QString();
    if (fields && IsBankAccount(fields->classID, fields->typeID)
        && !defaultsKeys(accountID, context).contains(name, Qt::CaseInsensitive)) {
        result.newDefaults = {{name, mduLib::CNumberText(accountID)}, {name + QStringLiteral(" Link"), mduLib::CNumberText(accountID)}};
    }
    return result;
}

struct Rule {
    qint32 key = 0;
    QString description;
    qint32 account = 0;
    qint32 linked = 0;
    double amount = 0;
    QString notes;
    int periodTypeID = 0;
    QDate next;
};

QList<Rule> dueRules(clsDatabase& ledger, const QDate& today)
{
    QList<Rule> rules;
    clsRepeatGLAccTransaction r;
    r.SetDatabase(&ledger);
    if (!r.ExecuteSQL(QStringLiteral("select * from RepeatGLAccTransaction where PeriodTypeID <> 6 and Amount <> 0 "
                                     "order by RepeatGLAccTransactionID")))
        return rules;
    do {
        Rule rule{r.GetRepeatGLAccTransactionID(), r.GetDescription(), r.GetGLAccountID(), r.GetLinkedGLAccountID(),
                  r.GetAmount(), r.GetNotes(), r.GetPeriodTypeID(), r.GetNextProcessDate().date()};
        if (rule.next.isValid() && rule.next <= today)
            rules.append(rule);
    } while (r.Move(QStringLiteral("Next")));
    return rules;
}

// One due period of a rule: its pair, the mirrors of its bank-class legs and the rule moved on.
bool postOccurrence(clsDatabase& ledger, clsDatabase& accounts, const Rule& rule, const Account& first,
                    const Account& second, const QDate& next, const Context& context, QStringList& notices)
{
    Transaction transaction({&ledger, &accounts}, Transaction::Report);
    if (!transaction.begun())
        return false;
    mduPosting::Leg one;
    one.glAccountID = first.id;
    one.amount = rule.amount;
    one.description = rule.description;
    one.transactionDate = rule.next;
    one.glPeriodID = mduLedger::FiscalMonth(rule.next.month(), context.fiscalStartMonth);
    one.periodTypeID = rule.periodTypeID;
    one.notes = rule.notes;
    one.source = context.source;
    one.sourceIDIsPartner = true;
    mduPosting::Leg two = one;
    two.glAccountID = second.id;
    two.amount = -rule.amount;
    two.periodTypeID = mduPeriodType::OneOff;
    const std::optional<mduPosting::PairKeys> keys = mduPosting::WritePair(ledger, one, two);
    if (!keys)
        return false;
    if (IsBankAccount(first.classID, first.typeID)
        && !mirrorLeg(ledger, accounts, first, keys->first, 0, rule.next, one.amount, one.description, -1, context, notices))
        return false;
    if (IsBankAccount(second.classID, second.typeID)
        && !mirrorLeg(ledger, accounts, second, keys->second, 0, rule.next, two.amount, two.description, -1, context, notices))
        return false;
    clsRepeatGLAccTransaction r;
    r.SetDatabase(&ledger);
    r.OpenRecordSet(kRuleTable, 1);
    if (!r.StartUpdate(rule.key) || !r.PutNextProcessDate(next.startOfDay()) || !r.Update())
        return false;
    return transaction.commit();
}

// A mirror row: `rewriteKey` names the row to rewrite (below 1: a new row, which alone takes the
// source and, when given, its SourceID). 0 when no bank account has that name or a write failed.
qint32 writeMirrorRow(clsDatabase& accounts, const QString& bankAccountName, const QDate& date, double amount,
                      const QString& description, qint32 rewriteKey, std::optional<qint32> sourceID,
                      qint32 sourceSubID, const QString& source)
{
    clsBankAccount bank;
    bank.SetDatabase(&accounts);
    const qint32 bankAccountID = bank.GetIDByName(bankAccountName);
    if (bankAccountID <= 0)
        return 0;
    clsBankAccountTransaction t;
    t.SetDatabase(&accounts);
    const bool newRow = rewriteKey < 1;
    t.OpenRecordSet(QStringLiteral("BankAccountTransaction"), 1);
    if (!t.StartUpdate(newRow ? -1 : rewriteKey))
        return 0;
    bool ok = t.PutBankAccountID(bankAccountID);
    ok = t.PutTransactionDate(date.startOfDay()) && ok;
    ok = t.PutWeek(static_cast<qint16>(mduLib::WeekOfYear(date))) && ok;
    ok = t.PutMonth(static_cast<qint16>(date.month())) && ok;
    ok = t.PutYear(static_cast<qint16>(date.year())) && ok;
    ok = t.PutDescription(description) && ok;
    ok = t.PutPayByID(1) && ok;
    ok = t.PutPeriodTypeID(mduPeriodType::OneOff) && ok;
    if (newRow) {
        ok = t.PutSource(source) && ok;
        if (sourceID)
            ok = t.PutSourceID(*sourceID) && ok;
    }
    ok = t.PutSourceSubID(sourceSubID) && ok;
    ok = t.PutAmount(amount) && ok;
    if (!ok || !t.Update())
        return 0;
    return t.GetBankAccountTransactionID();
}

} // namespace

bool IsBankAccount(int classID, int typeID)
{
    return classID == BankClass && typeID == PostingType;
}

QList<PostingNotAsShown> PostingsNotAsShown(clsDatabase& ledger, qint32 accountID, const QList<PostingRow>& rows)
{
    QList<PostingNotAsShown> differ;
    for (const PostingRow& row : rows) {
        if (!saves(row))
            continue;
        PostingNotAsShown d;
        d.row = row.row;
        d.columns = notAsStored(ledger, accountID, row, &d.stored);
        if (d.columns != 0)
            differ.append(d);
    }
    return differ;
}

QString NameProblem(const AccountFields& fields)
{
    const QString name = fields.name.trimmed();
    if (name.isEmpty())
        return QStringLiteral("The account needs a name.");
    if (!IsBankAccount(fields.classID, fields.typeID))
        return QString();
    // The name is a key of the defaults file (key=value lines) and the name of a bank account.
    if (name.contains(QLatin1Char('=')) || name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')))
        return QStringLiteral("A bank account's name cannot hold \"=\" or a line break: \"%1\"").arg(name);
    if (name.size() > 30)
        return QStringLiteral("A bank account's name has at most 30 characters: \"%1\"").arg(name);
    return QString();
}

QString RenameAccount(clsDatabase& ledger, clsDatabase& accounts, qint32 accountID, const QString& newName,
                      const Context& context, const RenameDefaults& renameDefaults)
{
    const QString failed = QStringLiteral("The account could not be renamed.");
    const std::optional<Account> account = accountByID(ledger, accountID);
    if (!account)
        return QStringLiteral("The account is not stored.");
    const QString name = newName.trimmed();
    AccountFields fields;
    fields.name = name;
    fields.classID = account->classID;
    fields.typeID = account->typeID;
    if (QString problem = NameProblem(fields); !problem.isEmpty())
        return problem;
    clsGLAccount table;
    table.SetDatabase(&ledger);
    const qint32 holder = table.GetIDByName(name);
    if (holder > 0 && holder != accountID)
        return QStringLiteral("Another account is named \"%1\".").arg(name);

    // The twin: the bank account of the old name that the link row or the defaults tie to the
    // account. A bank account of that name tied to neither is someone else's and keeps its name.
    const QString oldName = account->name.trimmed();
    const QStringList keys = defaultsKeys(accountID, context);
    qint32 twin = 0;
    KeyRenames renames;
    if (IsBankAccount(account->classID, account->typeID)) {
        clsBankAccount bank;
        bank.SetDatabase(&accounts);
        const qint32 named = bank.GetIDByName(oldName);
        clsqryGeneral link;
        link.SetDatabase(&ledger);
        const bool linked = named > 0
            && link.ExecuteSQL(QStringLiteral("select GLAccountToBankAccountID from GLAccountToBankAccount where "
                                              "GLAccountID=%1 and BankAccountID=%2")
                                   .arg(accountID)
                                   .arg(named));
        if (named > 0 && (linked || keys.contains(oldName, Qt::CaseInsensitive)))
            twin = named;
        const qint32 taken = bank.GetIDByName(name);
        if (taken > 0 && taken != twin)
            return QStringLiteral("A bank account is already named \"%1\".").arg(name);
        for (const QString& key : keys) {
            if (key.trimmed().compare(oldName, Qt::CaseInsensitive) == 0)
                renames.append({key, name});
            else if (key.trimmed().compare(oldName + QStringLiteral(" Link"), Qt::CaseInsensitive) == 0)
                renames.append({key, name + QStringLiteral(" Link")});
        }
    }

    try {
        Transaction transaction({&ledger, &accounts}, Transaction::Report);
        if (!transaction.begun())
            return failed;
        table.OpenRecordSet(QStringLiteral("GLAccount"), 1);
        if (!table.StartUpdate(accountID) || !table.PutName(name) || !table.Update())
            return failed;
        if (twin > 0) {
            clsBankAccount bank;
            bank.SetDatabase(&accounts);
            bank.OpenRecordSet(QStringLiteral("BankAccount"), 1);
            if (!bank.StartUpdate(twin) || !bank.PutName(name) || !bank.Update())
                return failed;
        }
        if (!renames.isEmpty() && renameDefaults) {
            if (QString problem = renameDefaults(renames); !problem.isEmpty())
                return problem;
        }
        if (!transaction.commit()) {
            if (!renames.isEmpty() && renameDefaults) {
                KeyRenames back;
                for (const auto& [from, to] : renames)
                    back.append({to, from});
                renameDefaults(back);
            }
            return failed;
        }
    } catch (const DataError&) {
        // The data layer has shown the error; the transaction has rolled back.
        return failed;
    }
    return QString();
}

SaveResult SaveAccountAndPostings(clsDatabase& ledger, clsDatabase& accounts, const AccountFields& fields,
                                  const QList<PostingRow>& rows, const Context& context)
{
    return save(ledger, accounts, &fields, -1, rows, context);
}

SaveResult SaveAccountDetails(clsDatabase& ledger, clsDatabase& accounts, const AccountFields& fields, qint32 accountID,
                              const QList<PostingRow>& rows, const Context& context)
{
    return save(ledger, accounts, &fields, accountID, rows, context, false);
}

SaveResult SavePostings(clsDatabase& ledger, clsDatabase& accounts, qint32 accountID, const QList<PostingRow>& rows,
                        const Context& context)
{
    return save(ledger, accounts, nullptr, accountID, rows, context);
}

std::optional<double> RuleAmount(clsDatabase& ledger, qint32 accountID, const QString& description)
{
    clsqryGeneral q;
    q.SetDatabase(&ledger);
    if (!q.ExecuteSQL(QStringLiteral("select Amount from %1 where Description=%2 and GLAccountID=%3")
                          .arg(kRuleTable, mduLib::SqlTextLiteral(description))
                          .arg(accountID)))
        return std::nullopt;
    return q.GetValue(QStringLiteral("Amount")).toDouble();
}

bool SaveRepeatRule(clsDatabase& ledger, qint32 accountID, qint32 linkedAccountID, const QString& description,
                    int periodTypeID, double amount, const QString& notes, const QDate& date)
{
    const QString where = QStringLiteral(" where Description=%1 and GLAccountID=%2")
                              .arg(mduLib::SqlTextLiteral(description))
                              .arg(accountID);
    if (!mduPeriodType::repeats(periodTypeID))
        return ledger.Execute(QStringLiteral("delete from ") + kRuleTable + where);
    const std::optional<QDate> next = mduPeriodType::nextPeriodDate(periodTypeID, date);
    if (!next)
        return false;
    clsRepeatGLAccTransaction r;
    r.SetDatabase(&ledger);
    const bool stored = r.ExecuteSQL(QStringLiteral("select * from ") + kRuleTable + where);
    const qint32 key = stored ? r.GetRepeatGLAccTransactionID() : -1;
    // Notes the rule holds already stay as they are: an empty text never replaces its Null.
    const bool sameNotes = stored && r.GetNotes() == notes;
    r.OpenRecordSet(kRuleTable, 1);
    if (!r.StartUpdate(key))
        return false;
    bool ok = r.PutDescription(description);
    ok = r.PutPeriodTypeID(static_cast<qint16>(periodTypeID)) && ok;
    ok = r.PutGLAccountID(accountID) && ok;
    ok = r.PutLinkedGLAccountID(linkedAccountID) && ok;
    ok = r.PutAmount(amount) && ok;
    ok = (sameNotes || r.PutNotes(notes)) && ok;
    ok = r.PutStartDate(date.startOfDay()) && ok;
    ok = r.PutNextProcessDate(next->startOfDay()) && ok;
    return ok && r.Update();
}

bool ProcessDueRules(clsDatabase& ledger, clsDatabase& accounts, const Context& context, int* made, QStringList* notices)
{
    bool stillDue = false;
    QStringList said;
    for (const Rule& rule : dueRules(ledger, context.today)) {
        // A type that does not repeat gives no next date, and a date that would not move keeps
        // the rule due for ever; a rule whose account is gone would post half a pair.
        const std::optional<QDate> next = mduPeriodType::nextPeriodDate(rule.periodTypeID, rule.next);
        if (!next || *next <= rule.next)
            continue;
        const std::optional<Account> first = accountByID(ledger, rule.account);
        const std::optional<Account> second = accountByID(ledger, rule.linked);
        if (!first || !second || first->id == second->id)
            continue;
        if (!postOccurrence(ledger, accounts, rule, *first, *second, *next, context, said))
            continue;
        if (made)
            ++*made;
        if (*next <= context.today)
            stillDue = true;
    }
    if (notices)
        *notices << said;
    return stillDue;
}

int ProcessAllDueRules(clsDatabase& ledger, clsDatabase& accounts, const Context& context, QStringList* notices)
{
    int made = 0;
    while (ProcessDueRules(ledger, accounts, context, &made, notices)) {
    }
    return made;
}

qint32 WriteBankMirrorTransaction(clsDatabase& accounts, const QString& bankAccountName, const QDate& date,
                                  double amount, const QString& description, qint32 key, qint32 legID,
                                  const QString& source)
{
    clsBankAccountTransaction t;
    t.SetDatabase(&accounts);
    const bool newRow = key < 1 || !t.IDExists(key);
    return writeMirrorRow(accounts, bankAccountName, date, amount, description, newRow ? -1 : key,
                          newRow ? std::optional<qint32>(key) : std::nullopt, legID, source);
}

qint32 WritePostingMirror(clsDatabase& accounts, const QString& bankAccountName, const QDate& date, double amount,
                          const QString& description, qint32 postingID, const QString& source)
{
    return writeMirrorRow(accounts, bankAccountName, date, amount, description, -1, postingID, postingID, source);
}

std::optional<Account> AccountByName(clsDatabase& ledger, const QString& name)
{
    return accountByName(ledger, name);
}

std::optional<Account> AccountByID(clsDatabase& ledger, qint32 id)
{
    return accountByID(ledger, id);
}

QString BankAccountNameOf(clsDatabase& accounts, qint32 glAccountID, const Context& context)
{
    return bankAccountOf(accounts, glAccountID, context);
}

namespace {

// A tip line: the name padded so that the amount ends the line at the 50th character, never cut.
QString tipLine(const QString& name, double amount)
{
    const QString a = mduConstant::FormatValue(amount, QStringLiteral("$0.00"));
    return name.leftJustified(std::max<qsizetype>(0, 50 - a.size()), QLatin1Char(' '), false) + a + QStringLiteral("\r\n");
}

} // namespace

std::optional<SourceTip> SourceTipOf(clsDatabase& ledger, clsDatabase& product, qint32 postingID, const QString& description)
{
    clsqryGeneral q;
    q.SetDatabase(&ledger);
    if (postingID <= 0
        || !q.ExecuteSQL(QStringLiteral("select Source, SourceID, SourceSubID from GLAccountTransaction where GLAccountTransactionID=%1")
                             .arg(postingID)))
        return std::nullopt;
    const QString source = q.GetValue(QStringLiteral("Source")).toString().trimmed();
    QString text;
    if (source == QLatin1String("frmPurchase")) {
        clsqryGeneral lines;
        lines.SetDatabase(&product);
        if (lines.ExecuteSQL(QStringLiteral("select * from qryPurchase where Purchase.PurchaseID=%1 and "
                                            "CategorySubGroup.CategorySubGroupID=%2 and not Total=0")
                                 .arg(q.GetValue(QStringLiteral("SourceID")).toInt())
                                 .arg(q.GetValue(QStringLiteral("SourceSubID")).toInt())))
            do
                text += tipLine(lines.GetValue(QStringLiteral("Product.Name")).toString(), lines.GetValue(QStringLiteral("Total")).toDouble());
            while (lines.Move(QStringLiteral("Next")));
    } else if (source == QLatin1String("frmGLAccount")) {
        // The leg paired with this one names it; SourceSubID may name a bank row instead.
        clsqryGeneral legs;
        legs.SetDatabase(&ledger);
        if (legs.ExecuteSQL(QStringLiteral("select Description, Amount from GLAccountTransaction where LinkedTransactionID=%1 "
                                           "and GLAccountTransactionID<>%1 order by GLAccountTransactionID")
                                .arg(postingID)))
            do
                text += tipLine(legs.GetValue(QStringLiteral("Description")).toString(), legs.GetValue(QStringLiteral("Amount")).toDouble());
            while (legs.Move(QStringLiteral("Next")));
    } else {
        return std::nullopt;
    }
    if (text.isEmpty())
        return std::nullopt;
    return SourceTip{source.mid(3) + QStringLiteral(" in ") + description, text};
}

QHash<qint32, double> AccountTotals(clsDatabase& ledger)
{
    QHash<qint32, double> totals;
    clsqryGeneral q;
    q.SetDatabase(&ledger);
    if (!q.ExecuteSQL(QStringLiteral("select GLAccountID, Sum(Amount) as Total from GLAccountTransaction group by GLAccountID")))
        return totals;
    do
        totals.insert(q.GetValue(QStringLiteral("GLAccountID")).toInt(), q.GetValue(QStringLiteral("Total")).toDouble());
    while (q.Move(QStringLiteral("Next")));
    return totals;
}

double AccountTotal(clsDatabase& ledger, qint32 accountID)
{
    clsqryGeneral q;
    q.SetDatabase(&ledger);
    if (!q.ExecuteSQL(QStringLiteral("select Sum(Amount) as Total from GLAccountTransaction where GLAccountID=%1").arg(accountID)))
        return 0;
    return q.GetValue(QStringLiteral("Total")).toDouble();
}

QList<HistoryRow> HistoryRows(clsDatabase& ledger, qint32 accountID, int year, int month, HistoryOrder order,
                              double opening)
{
    QList<HistoryRow> rows;
    clsqryGeneral q;
    q.SetDatabase(&ledger);
    double balance = opening;
    if (q.ExecuteSQL(QStringLiteral("select Sum(Amount) as Total from GLAccountTransaction where GLAccountID=%1 and "
                                    "(Year < %2 or (Year = %2 and Month < %3))")
                         .arg(accountID)
                         .arg(year)
                         .arg(month)))
        balance += q.GetValue(QStringLiteral("Total")).toDouble();
    QString sql = QStringLiteral("select GLAccountTransactionID, TransactionDate, GLPeriodID, Description, Amount, Notes "
                                 "from GLAccountTransaction where GLAccountID=%1 and Year=%2")
                      .arg(accountID)
                      .arg(year);
    if (month != 0)
        sql += QStringLiteral(" and Month=%1").arg(month);
    sql += order == HistoryOrder::Description ? QStringLiteral(" order by Description")
           : order == HistoryOrder::Amount    ? QStringLiteral(" order by Amount")
                                              : QStringLiteral(" order by TransactionDate");
    sql += QStringLiteral(", GLAccountTransactionID");
    if (!q.ExecuteSQL(sql))
        return rows;
    // Read as the grid fills read, so a Null date or period shows as they show it.
    do {
        HistoryRow row;
        row.key = q.GetValue(QStringLiteral("GLAccountTransactionID")).toInt();
        row.dateText = clsTable::CellText(q.GetValue(QStringLiteral("TransactionDate")));
        row.periodText = clsTable::CellText(q.GetValue(QStringLiteral("GLPeriodID")));
        row.description = clsTable::CellText(q.GetValue(QStringLiteral("Description")));
        row.amount = q.GetValue(QStringLiteral("Amount")).toDouble();
        balance += row.amount;
        row.balance = balance;
        row.notes = clsTable::CellText(q.GetValue(QStringLiteral("Notes")));
        rows.append(row);
    } while (q.Move(QStringLiteral("Next")));
    return rows;
}

} // namespace cw::mduLedgerAccount
