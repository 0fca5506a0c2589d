/*
 * Writes a budget with its lines and the ledger accounts behind them, checks what was stored
 * against what a window shows, and deletes budgets. SaveBudget does its work in one transaction:
 * it marks the stored lines, rewrites those still in use, finds or makes an account for each, and
 * deletes what is still marked. The last account numbers given out travel in AccountNumbers,
 * worked on as a copy and handed back only after the commit. Listeners on budgetNews hear of a
 * save or delete once it is committed.
 */
#include "tables/ledger/mduBudgetSave.h"

#include "data/DataError.h"
#include "data/Recordset.h"
#include "data/clsDatabase.h"
#include "lib/mduLibNumbers.h"
#include "platform/MessageService.h"
#include "tables/ledger/clsBudget.h"
#include "tables/ledger/clsBudgetDetail.h"
#include "tables/ledger/clsGLAccount.h"
#include "tables/ledger/mduBudget.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <memory>

namespace cw::mduBudgetSave {
namespace {

using AmountPut = bool (clsBudgetDetail::*)(double);
using SharePut = bool (clsBudgetDetail::*)(float);

// Entry i writes Amount(i+1); kSharePuts has to keep the same order, because one loop index picks
// the amount and its share.
constexpr AmountPut kAmountPuts[12] = {
    &clsBudgetDetail::PutAmount1, &clsBudgetDetail::PutAmount2,  &clsBudgetDetail::PutAmount3,
    &clsBudgetDetail::PutAmount4, &clsBudgetDetail::PutAmount5,  &clsBudgetDetail::PutAmount6,
    &clsBudgetDetail::PutAmount7, &clsBudgetDetail::PutAmount8,  &clsBudgetDetail::PutAmount9,
    &clsBudgetDetail::PutAmount10, &clsBudgetDetail::PutAmount11, &clsBudgetDetail::PutAmount12,
};
constexpr SharePut kSharePuts[12] = {
    &clsBudgetDetail::PutAmount1P, &clsBudgetDetail::PutAmount2P,  &clsBudgetDetail::PutAmount3P,
    &clsBudgetDetail::PutAmount4P, &clsBudgetDetail::PutAmount5P,  &clsBudgetDetail::PutAmount6P,
    &clsBudgetDetail::PutAmount7P, &clsBudgetDetail::PutAmount8P,  &clsBudgetDetail::PutAmount9P,
    &clsBudgetDetail::PutAmount10P, &clsBudgetDetail::PutAmount11P, &clsBudgetDetail::PutAmount12P,
};

// Returns a reference so that the caller can move the counter on. Any class but income uses the
// expense counter.
qint32& lastNumberOf(AccountNumbers& numbers, int accountClass)
{
    return accountClass == mduBudget::IncomeClass ? numbers.lastIncome : numbers.lastExpense;
}

// Finds the account of a line by its stored key, then by its name, and makes one only if both
// fail. A result of 0 is a success that means the line has no account; nothing at all means
// failure. It writes within the caller's transaction, which must then be given up.
std::optional<qint32> writeLineAccount(clsDatabase& ledger, qint32 key, const QString& lineName, int accountClass,
                                       int accountType, AccountNumbers& numbers)
{
    clsGLAccount account;
    account.SetDatabase(&ledger);
    // A stored line whose account has since been deleted is treated like a line without one:
    // updating the vanished key would make a nameless, numberless account.
    if (key > 0 && !account.IDExists(key))
        key = 0;
    qint32 number = 0;
    if (key <= 0) {
        // An account of the same name is taken over, so two lines with one name share one account.
        key = account.GetIDByName(lineName);
        // Leaves before a number is looked for, so a total line cannot fail for want of a free
        // one. Subtotals have the same account type and leave here too.
        if (key <= 0 && accountType == mduBudget::accountTypeOf(mduBudget::LineKind::Total))
            return 0;
        const qint32 bound = accountClass == mduBudget::IncomeClass ? mduBudget::IncomeNumberBound
                                                                    : mduBudget::ExpenseNumberBound;
        if (key <= 0) {
            const std::optional<qint32> free = NextFreeAccountNumber(ledger, lastNumberOf(numbers, accountClass), bound);
            if (!free) {
                MessageBox box;
                box.title = QStringLiteral("Budget");
                box.text = QStringLiteral("No ledger account number up to %1 is free for the line \"%2\"; nothing was saved.")
                               .arg(HighestAccountNumber)
                               .arg(lineName);
                box.icon = MsgIcon::Critical;
                messages().show(box);
                // The promise in the message that nothing was saved rests on the callers, which
                // return without a commit when they get no result.
                return std::nullopt;
            }
            number = *free;
        }
    }
    // An account that already exists keeps its class, type and usage as the ledger gave them:
    // a budget line standing in the other section (say "Groceries" above TOTAL INCOME) must not
    // turn a shipped expense account into income and move its postings across the reports.
    if (key > 0)
        return key;
    // A total or subtotal line only sums the lines above it: nothing is ever posted to it, so it
    // makes no account (the sheet's own "TOTAL" line would otherwise join the chart of accounts).
    if (accountType == mduBudget::accountTypeOf(mduBudget::LineKind::Total))
        return 0;
    account.OpenRecordSet(QStringLiteral("GLAccount"), 1);
    if (!account.StartUpdate(-1))
        return std::nullopt;
    bool ok = account.PutName(lineName);
    ok = account.PutDescription(lineName) && ok;
    ok = account.PutGLAccountNumber(mduLib::CNumberText(number)) && ok;
    ok = account.PutGLAccountClassID(static_cast<qint16>(accountClass)) && ok;
    ok = account.PutGLAccountTypeID(static_cast<qint16>(accountType)) && ok;
    // A new posting account starts with a count of 1 for the line that uses it, a heading with 0.
    ok = account.PutUsageCount(accountType == 0 ? 1 : 0) && ok;
    ok = account.PutLastModified(QDateTime::currentDateTime()) && ok;
    if (!ok || !account.Update())
        return std::nullopt;
    // Moved on only once the account is written, so the next search starts from a number really
    // used.
    lastNumberOf(numbers, accountClass) = number;
    return account.GetGLAccountID();
}

} // namespace

// Looks from start up to the bound of the section, then beyond it up to HighestAccountNumber. With
// start 4998, bound 4999 and 4998 to 5000 taken, the first loop finds nothing and the second
// starts at 5000 and returns 5001, if that is within the highest number. Nothing is reserved: the
// number counts as taken only once an account holds it.
std::optional<qint32> NextFreeAccountNumber(clsDatabase& ledger, qint32 start, qint32 bound)
{
    // One read of the numbers in use instead of one query per candidate.
    QSet<QString> taken;
    clsGLAccount account;
    account.SetDatabase(&ledger);
    if (account.ExecuteSQL(QStringLiteral("select GLAccountNumber from GLAccount"))) {
        do
            taken.insert(account.GetGLAccountNumber());
        while (account.Move(QStringLiteral("Next")));
    }
    for (qint32 n = qMax(start, 0); n <= bound; ++n)
        if (!taken.contains(mduLib::CNumberText(n)))
            return n;
    for (qint32 n = qMax(start, bound + 1); n <= HighestAccountNumber; ++n)
        if (!taken.contains(mduLib::CNumberText(n)))
            return n;
    return std::nullopt;
}

std::optional<qint32> WriteLineAccount(clsDatabase& ledger, qint32 key, const QString& lineName, int accountClass,
                                       int accountType, AccountNumbers& numbers)
{
    if (lineName.trimmed().isEmpty())
        return std::nullopt;
    // A copy takes the changes, so a rollback leaves the caller's counters where they were and no
    // number is skipped.
    AccountNumbers working = numbers;
    Transaction transaction({&ledger}, Transaction::Report);
    if (!transaction.begun())
        return std::nullopt;
    const std::optional<qint32> id = writeLineAccount(ledger, key, lineName, accountClass, accountType, working);
    if (!id || !transaction.commit())
        return std::nullopt;
    numbers = working;
    return id;
}

// Stores all lines or none. On success the keys of new lines are written back into `lines` and the
// counters into `numbers`; on failure both stay as they were, so the caller can simply try again.
std::optional<qint32> SaveBudget(clsDatabase& ledger, const Header& header, QList<Line>& lines, int periodTypeColumn,
                                 double incomeTotal, double expenseTotal, AccountNumbers& numbers)
{
    AccountNumbers working = numbers;
    QList<qint32> detailIDs;
    Transaction transaction({&ledger}, Transaction::Report);
    if (!transaction.begun())
        return std::nullopt;

    qint32 budgetID = header.storedID;
    bool ok = true;
    if (budgetID <= 0) {
        clsBudget budget;
        budget.SetDatabase(&ledger);
        // A budget already stored under this name is taken over instead of doubled, and its old
        // lines are replaced by the ones given.
        const qint32 found = budget.GetIDByName(header.name);
        budget.OpenRecordSet(QStringLiteral("Budget"), 1);
        if (!budget.StartUpdate(found))
            return std::nullopt;
        ok = budget.PutName(header.name);
        ok = budget.PutDescription(header.description) && ok;
        ok = budget.PutPeriodTypeID(header.periodTypeID) && ok;
        ok = budget.PutNotes(header.notes) && ok;
        ok = budget.PutStatus(QString()) && ok;
        if (!ok || !budget.Update())
            return std::nullopt;
        budgetID = budget.GetBudgetID();
    }
    const QString id = mduLib::CNumberText(budgetID);

    // Every stored line is marked first, and each one written below gets its real status back.
    // What still has "D" at the end was removed in the window and is deleted. This relies on
    // lineStatus never giving "D".
    if (!ledger.Execute(QStringLiteral("update BudgetDetail set Status='D' where BudgetID=") + id))
        return std::nullopt;

    const int columns = mduBudget::amountColumns(periodTypeColumn);
    QStringList texts;
    for (const Line& line : lines)
        texts << line.name;
    // Needs all the texts up front, because the line that shows there is an income section stands
    // below that section.
    const bool incomeSection = mduBudget::hasIncomeSection(texts);
    int accountClass = incomeSection ? mduBudget::IncomeClass : mduBudget::ExpenseClass;
    double sectionTotal = incomeSection ? incomeTotal : expenseTotal;
    clsBudgetDetail detail;
    detail.SetDatabase(&ledger);
    for (const Line& line : lines) {
        // A blank line is not written, but it must still add an entry, since detailIDs is matched
        // to `lines` by position after the commit. A stored row it had keeps its mark and is
        // deleted.
        if (line.name.trimmed().isEmpty()) {
            detailIDs.append(line.detailID);
            continue;
        }
        // Switched before the line is written, so the "TOTAL INCOME" line itself already takes its
        // shares from the expense total.
        if (mduBudget::startsExpenseSection(line.name)) {
            accountClass = mduBudget::ExpenseClass;
            sectionTotal = expenseTotal;
        }
        const mduBudget::LineKind kind = mduBudget::lineKind(line.name);
        qint32 storedAccount = 0;
        // The name lookup also loads the row whose account is read next. A row that is gone leaves
        // 0, and the account is then looked for by name.
        if (line.detailID > 0 && !detail.GetNameByID(line.detailID).isEmpty())
            storedAccount = detail.GetGLAccountID();
        const std::optional<qint32> account = writeLineAccount(ledger, storedAccount, line.name, accountClass,
                                                               mduBudget::accountTypeOf(kind), working);
        if (!account)
            return std::nullopt;

        detail.OpenRecordSet(QStringLiteral("BudgetDetail"), 1);

        // A line with a key is updated in place and keeps it; -1 adds a new row.
        if (!detail.StartUpdate(line.detailID > 0 ? line.detailID : -1))
            return std::nullopt;
        ok = detail.PutBudgetID(budgetID);
        ok = detail.PutName(line.name) && ok;
        ok = detail.PutGLAccountID(*account) && ok;
        for (int i = 0; i < 12; ++i) {
            // Rounded before the share is taken, so the share fits the stored amount: 33.333 of a
            // total of 100 is stored as 33.33 with a share of 0.3333. Unused columns are set to 0,
            // so a budget that went from twelve columns to four keeps no old amounts in the other
            // eight.
            const double amount = i < columns ? mduLib::RoundToCents(line.amounts[static_cast<size_t>(i)]) : 0.0;
            ok = (detail.*kAmountPuts[i])(amount) && ok;
            // Shares beyond the used columns keep what they held.
            if (i < columns)
                ok = (detail.*kSharePuts[i])(mduBudget::share(amount, sectionTotal)) && ok;
        }
        ok = detail.PutLineNumber(static_cast<qint16>(line.lineNumber)) && ok;
        ok = detail.PutStatus(mduBudget::lineStatus(kind)) && ok;
        if (!ok || !detail.Update())
            return std::nullopt;
        detailIDs.append(detail.GetBudgetDetailID());
    }

    if (!ledger.Execute(QStringLiteral("delete from BudgetDetail where Status='D' and BudgetID=") + id))
        return std::nullopt;
    if (!transaction.commit())
        return std::nullopt;
    // The loop above added exactly one key per line, blank ones included, so the indexes match.
    // Done after the commit, so no line ever holds the key of a row that was rolled back.
    for (qsizetype i = 0; i < lines.size(); ++i)
        lines[i].detailID = detailIDs[i];
    numbers = working;
    // Sent after the commit, so a listener that reads the budgets again finds the new state.
    emit budgetNews().budgetsChanged();
    return budgetID;
}

// Each entry holds a row, a column and the stored text. A column of 0 or more is an amount that
// differs, -1 a name that differs, and -2 a line that is not stored. Row -1 stands for a stored
// line that no shown line accounts for, or for a failed read. An empty list means that all agrees.
QList<NotAsShown> LinesNotAsShown(clsDatabase& ledger, qint32 budgetID, const QList<Line>& lines, int periodTypeColumn)
{
    QList<NotAsShown> differ;
    struct Stored {
        QString name;
        std::array<double, 12> amounts{};
    };
    QHash<qint32, Stored> stored;
    // QHash has no dependable order, so the keys are also kept in line order for the report on
    // surplus lines.
    QList<qint32> order;
    try {
        const std::unique_ptr<Recordset> rs = ledger.OpenRecordSetOrThrow(
            QStringLiteral("select * from BudgetDetail where BudgetID=%1 order by LineNumber").arg(budgetID));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            Stored line;
            line.name = rs->Field(QStringLiteral("Name")).toString();
            for (int i = 0; i < 12; ++i)
                line.amounts[size_t(i)] = rs->Field(QStringLiteral("Amount%1").arg(i + 1)).toDouble();
            const qint32 key = rs->Field(QStringLiteral("BudgetDetailID")).toInt();
            order.append(key);
            stored.insert(key, line);
        }
    } catch (const DataError&) {
        // A failed read must give an entry, because an empty list would say that everything
        // matches.
        differ.append({-1, -1, QStringLiteral("the budget's lines could not be read back")});
        return differ;
    }
    const int columns = mduBudget::amountColumns(periodTypeColumn);
    QSet<qint32> kept;
    for (int i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.name.trimmed().isEmpty())
            continue;
        // A line without a key was never stored and goes straight to "not found".
        const auto found = line.detailID > 0 ? stored.constFind(line.detailID) : stored.constEnd();
        if (found == stored.constEnd()) {
            differ.append({i, -2, QString()});
            continue;
        }
        // Noted before the comparison, so a line that merely differs is not reported a second time
        // as surplus.
        kept.insert(line.detailID);
        if (found->name.trimmed() != line.name.trimmed())
            differ.append({i, -1, found->name});
        // Only the columns this budget uses are compared; differences in the others are not
        // reported.
        for (int c = 0; c < columns && c < 12; ++c)
            if (!mduLib::SameCents(found->amounts[size_t(c)], line.amounts[size_t(c)]))
                differ.append({i, c, mduLib::AmountText(found->amounts[size_t(c)])});
    }
    for (qint32 key : std::as_const(order))
        if (!kept.contains(key))
            differ.append({-1, -1, stored[key].name});
    return differ;
}

bool DeleteBudget(clsDatabase& ledger, qint32 budgetID)
{
    Transaction transaction({&ledger}, Transaction::Report);
    if (!transaction.begun())
        return false;
    const QString id = mduLib::CNumberText(budgetID);
    // Lines go before their budget, and a failure at any step skips the commit. Ledger accounts
    // made for the lines are left alone.
    if (!ledger.Execute(QStringLiteral("delete from BudgetDetail where BudgetID=") + id) ||
        !ledger.Execute(QStringLiteral("delete from Budget where BudgetID=") + id) || !transaction.commit())
        return false;
    emit budgetNews().budgetsChanged();
    return true;
}

BudgetNews& budgetNews()
{
    // Built on first use and shared by all callers, so whoever connects to it hears the signals of
    // every save and delete here.
    static BudgetNews news;
    return news;
}

} // namespace cw::mduBudgetSave
