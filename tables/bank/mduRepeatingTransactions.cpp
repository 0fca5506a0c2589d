/*
 * Stores repeating bank transactions as rules and turns each due rule into real bank transaction
 * rows. GenerateDueRepeats walks a list that readRules took beforehand and hands each due rule to
 * makeOccurrence, which advances it by a single period. ProcessDueRepeats repeats such passes
 * until a pass reports nothing left due. The rule's NextProcessDate is the only record of
 * progress, so it must move in the same transaction as the inserted row, or a rerun would
 * duplicate or lose an occurrence.
 */
#include "tables/bank/mduRepeatingTransactions.h"

#include "lib/mduLibSql.h"
#include "tables/bank/clsBankAccountTransaction.h"
#include "tables/bank/clsRepeatBKAccTransaction.h"
#include "data/clsDatabase.h"
#include "tables/ledger/mduLedger.h"
#include "tables/ledger/mduPeriodType.h"

#include <QList>

namespace cw::mduRepeatingTransactions {
namespace {

const QString kTable = QStringLiteral("RepeatBKAccTransaction");

struct Rule {
    // Key of the rule's own row in RepeatBKAccTransaction, despite the column name it is read
    // from; makeOccurrence uses it to find that row again.
    qint32 key = 0;
    QString description;
    qint32 bankAccountID = 0;
    qint16 payByID = 0;
    double amount = 0;
    QDate next;
    qint16 periodTypeID = 0;
};

// The rules that may fall due, read out before anything is written so the writes cannot
// disturb the walk.
QList<Rule> readRules(clsDatabase& accounts)
{
    QList<Rule> rules;
    clsRepeatBKAccTransaction r;
    r.SetDatabase(&accounts);
    // Period type 6 is a one-off and never repeats. Other unusable types still come through here
    // and are dropped in GenerateDueRepeats, where they yield no next date.
    if (!r.ExecuteSQL(QStringLiteral("select * from RepeatBKAccTransaction where PeriodTypeID <> 6 and Amount <> 0 "
                                     "order by BankAccountTransactionID")))
        return rules;
    do {
        Rule rule;
        rule.key = r.GetBankAccountTransactionID();
        rule.description = r.GetDescription();
        rule.bankAccountID = r.GetBankAccountID();
        rule.payByID = r.GetPayByID();
        rule.amount = r.GetAmount();
        rule.next = r.GetNextProcessDate().date();
        rule.periodTypeID = r.GetPeriodTypeID();
        rules.append(rule);
    } while (r.Move(QStringLiteral("Next")));
    return rules;
}

// One occurrence of a rule and the move of its next date, together or not at all.
bool makeOccurrence(clsDatabase& accounts, const Rule& rule, const QDate& next, const QDate& today)
{
    // Each early return below leaves this uncommitted, so a new bank row never stays without its
    // moved date.
    Transaction transaction({&accounts}, Transaction::Report);
    if (!transaction.begun())
        return false;

    clsBankAccountTransaction t;
    t.SetDatabase(&accounts);
    t.OpenRecordSet(QStringLiteral("BankAccountTransaction"), 1);
    if (!t.StartUpdate(-1))
        return false;
    // Week, month and year come from the due date, not from today: a January occurrence made in
    // April is still booked under January.
    const int month = rule.next.month();
    bool ok = t.PutDescription(rule.description);
    // The Put call stands left of && so that it runs even after an earlier failure, while ok stays
    // false once it has become false.
    ok = t.PutBankAccountID(rule.bankAccountID) && ok;
    ok = t.PutPayByID(rule.payByID) && ok;
    ok = t.PutPurchaseID(0) && ok;
    ok = t.PutAmount(rule.amount) && ok;
    ok = t.PutWeek(static_cast<qint16>(mduLedger::LedgerWeek(month))) && ok;
    ok = t.PutMonth(static_cast<qint16>(month)) && ok;
    ok = t.PutYear(static_cast<qint16>(rule.next.year())) && ok;
    ok = t.PutStampDate(today.startOfDay()) && ok;
    ok = t.PutTransactionDate(rule.next.startOfDay()) && ok;
    ok = t.PutPeriodTypeID(rule.periodTypeID) && ok;
    // Rows made here carry the bank window's source name, so WindowTotal in mduStatement counts
    // them in a statement's total.
    ok = t.PutSource(QString::fromLatin1(BankWindowSource)) && ok;
    ok = t.PutSourceID(0) && ok;
    ok = t.PutSourceSubID(0) && ok;
    ok = t.PutStatus(QStringLiteral("P")) && ok;
    if (!ok || !t.Update())
        return false;

    clsRepeatBKAccTransaction r;
    r.SetDatabase(&accounts);
    r.OpenRecordSet(kTable, 1);
    if (!r.StartUpdate(rule.key))
        return false;
    if (!r.PutNextProcessDate(next.startOfDay()) || !r.Update())
        return false;
    return transaction.commit();
}

} // namespace

bool KeepRepeatTransaction(clsDatabase& accounts, qint32 bankAccountID, const QString& description, int payByID,
                           double amount, const QDate& date, int periodTypeID)
{
    if (amount == 0)
        return true;
    // Description and account together identify a rule, so a line saved under another description
    // is a different rule.
    const QString where = QStringLiteral(" where Description=%1 and BankAccountID=%2")
                              .arg(mduLib::SqlTextLiteral(description))
                              .arg(bankAccountID);
    if (periodTypeID == mduPeriodType::OneOff)
        return accounts.Execute(QStringLiteral("delete from ") + kTable + where);
    const std::optional<QDate> next = mduPeriodType::nextPeriodDate(periodTypeID, date);
    if (!next)
        return false;

    clsRepeatBKAccTransaction r;
    r.SetDatabase(&accounts);
    // The key of the stored rule makes the update below rewrite it; 0 matches no row, so
    // StartUpdate adds one.
    const qint32 key = r.ExecuteSQL(QStringLiteral("select * from ") + kTable + where) ? r.GetBankAccountTransactionID() : 0;
    r.OpenRecordSet(kTable, 1);
    if (!r.StartUpdate(key))
        return false;
    bool ok = r.PutBankAccountID(bankAccountID);
    ok = r.PutDescription(description) && ok;
    ok = r.PutPeriodTypeID(static_cast<qint16>(periodTypeID)) && ok;
    ok = r.PutPayByID(static_cast<qint16>(payByID)) && ok;
    ok = r.PutAmount(amount) && ok;
    ok = r.PutStartDate(date.startOfDay()) && ok;
    ok = r.PutNextProcessDate(next->startOfDay()) && ok;
    return ok && r.Update();
}

bool GenerateDueRepeats(clsDatabase& accounts, const QDate& today, int* made)
{
    bool anyStillDue = false;
    for (const Rule& rule : readRules(accounts)) {
        if (!rule.next.isValid() || rule.next > today)
            continue;
        // A type outside 1..5 gives no next date, and a next date that does not move forward
        // would keep the rule due for ever: such a rule is left alone.
        const std::optional<QDate> next = mduPeriodType::nextPeriodDate(rule.periodTypeID, rule.next);
        if (!next || *next <= rule.next)
            continue;
        // A failed occurrence is neither counted nor reported as still due, so it cannot by itself
        // keep ProcessDueRepeats looping. Its date has not moved, so a later pass tries it again.
        if (!makeOccurrence(accounts, rule, *next, today))
            continue;
        if (made)
            ++*made;
        // With today 20 February and a rule stepping from 10 January to 10 February to 10 March,
        // the first pass leaves 10 February, still due, and the second leaves 10 March, which ends
        // the work.
        if (*next <= today)
            anyStillDue = true;
    }
    return anyStillDue;
}

int ProcessDueRepeats(clsDatabase& accounts, const QDate& today)
{
    // GenerateDueRepeats only adds to this counter and never resets it, so it sums over the
    // passes.
    int made = 0;
    // Every pass moves each rule it reports as still due at least one day forward, so the
    // passes end once every rule's next date lies after today.
    while (GenerateDueRepeats(accounts, today, &made)) {
    }
    return made;
}

} // namespace cw::mduRepeatingTransactions
