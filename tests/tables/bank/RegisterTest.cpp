/*
 * Follows register lines from typing to storage: defaults and running balances on the lines in
 * memory, then the work table, then SaveGridLines into the account's transactions. A new line gets
 * a negative key when it is first written to the work table, and a successful save replaces it
 * with the stored, positive key in the line and in the work table. Lines are numbered from 1 with
 * the opening line first, so the line at index i is line i + 1. The save cases check that a bad
 * line or a failing write leaves tables and keys as they were. The last cases cover repeating
 * rules and which lines the register shows once a statement is closed.
 */
#include "platform/VbValue.h"
#include "tables/bank/clsBankAccountTransaction.h"
#include "tables/bank/clsStatementTransaction.h"
#include "tables/bank/mduRegister.h"
#include "tables/bank/mduRepeatingTransactions.h"
#include "tables/bank/mduStatement.h"
#include "tests/support/LocaleScope.h"
#include "tests/tables/MoneyDatabases.h"

#include <gtest/gtest.h>

using namespace cw;
using namespace cw::mduRegister;

namespace {

// An empty condition counts the whole table. A failed query gives -1, so it cannot pass for a
// count of 0.
int count(clsDatabase& db, const QString& table, const QString& where = QString())
{
    clsBankAccountTransaction any;   // any table class counts rows of any table through its SQL
    any.SetDatabase(&db);
    if (!any.ExecuteSQL("select Count(*) as N from " + table + (where.isEmpty() ? QString() : " where " + where)))
        return -1;
    return any.TableObject().GetField("N").toInt();
}

Line opening(const QString& date)
{
    Line line;
    line.orderNumber = OpeningOrder;
    line.date = date;
    line.description = "Opening Balance";
    return line;
}

// Unlike the opening line, this one is given a key of its own. Its date matters to a save, which
// stores it as the last day of the newest statement named in the request.
Line closing(const QString& date)
{
    Line line;
    line.key = ClosingKey;
    line.orderNumber = ClosingOrder;
    line.date = date;
    line.description = "Closing Balance";
    return line;
}

// The key is left unset, which makes this a new line. "Cash" is a known pay-by name, without which
// a save refuses the line, and "One Off" keeps no repeating rule. Tests that need something else
// change the field afterwards.
Line typed(const QString& date, const QString& description, const QString& debit, const QString& credit)
{
    Line line;
    line.orderNumber = "2";
    line.date = date;
    line.description = description;
    line.payBy = "Cash";
    line.debit = debit;
    line.credit = credit;
    line.frequency = "One Off";
    return line;
}

// Lines hold dates as text. Building the expected texts with the same function keeps the tests
// free of any fixed date format.
QString day(int y, int m, int d)
{
    return vb::ShortDateText(QDate(y, m, d));
}

// The account's stored transactions as "description amount", in key order.
QStringList stored(clsDatabase& accounts, qint32 account)
{
    QStringList rows;
    clsBankAccountTransaction t;
    t.SetDatabase(&accounts);
    if (!t.ExecuteSQL(QStringLiteral("select * from BankAccountTransaction where BankAccountID=%1 "
                                     "order by BankAccountTransactionID").arg(account)))
        return rows;
    // The body runs before the first Move because a successful ExecuteSQL leaves the first row
    // current. Amounts are signed here: a debit of 10.00 reads as "-10".
    do
        rows << QStringLiteral("%1 %2").arg(t.GetDescription()).arg(t.GetAmount());
    while (t.Move("Next"));
    return rows;
}

// The grid as the window holds it after a refill from the work table.
QList<Line> refilled(clsDatabase& accounts, const QString& order = QString())
{
    // The work table holds transactions only, so the opening and closing lines are put around them
    // by hand. Transactions therefore start at index 1, whatever the order asked for.
    QList<Line> lines{opening(day(2025, 1, 1))};
    lines += ReadWorkTable(accounts, Buffer::Register, order);
    lines << closing(day(2025, 2, 1));
    return lines;
}

} // namespace

TEST(RegisterBalance, RunsFromTheOpeningBalanceAndKeepsItsSign)
{
    QList<Line> lines{typed(day(2025, 1, 2), "Groceries", "15.00", ""), typed(day(2025, 1, 3), "Pay", "", "100.00")};
    // -40 less the debit of 15 is -55, and the credit of 100 brings it to 45. Each line keeps its
    // own balance and the call returns the last one.
    EXPECT_EQ(RunningBalance(-40, lines), 45);
    EXPECT_EQ(lines[0].balance, -55);
    EXPECT_EQ(lines[1].balance, 45);
    EXPECT_EQ(BalanceText(lines[0].balance), "$55.00DR");
    EXPECT_EQ(BalanceText(lines[1].balance), "$45.00CR");

    struct Case { const char* name; QString text; double amount; };
    // The mark gives the sign when there is one. Without a mark the number's own sign stands, so
    // "-40.00" stays negative, and blank text counts as 0.
    const Case cases[] = {
        {"credit mark", "$1,234.56CR", 1234.56},
        {"debit mark", "$1,234.56DR", -1234.56},
        {"overdrawn closing", BalanceText(-310.25), -310.25},
        {"no mark", "$1,234.56", 1234.56},
        {"plain negative number", "-40.00", -40},
        {"zero has no mark", BalanceText(0), 0},
        {"blank", "  ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadBalanceText(c.text), c.amount);
    }
}

// A balance's mark follows its amount straight after a digit and a blank after a currency sign,
// which it ran into ("5 000,25 €CR"); either way the text reads back with its sign.
TEST(RegisterBalance, TheMarkStandsApartFromACurrencySignAndReadsBackInEveryLocale)
{
    struct Case { const char* locale; double amount; QString text; };
    // The escapes are the pound and euro signs, the no-break spaces and the curly apostrophe these
    // locales write. In the first two rows the text ends in a digit and the mark follows directly;
    // in the others it ends in a currency sign and a blank comes between.
    const Case cases[] = {
        {"en_US", 150.25, "$150.25CR"},
        {"en_GB", -598342.79, QStringLiteral("\u00a3598,342.79DR")},
        {"de_DE", 5000.25, QStringLiteral("5.000,25\u00a0\u20ac CR")},
        {"fr_FR", 5000.25, QStringLiteral("5\u202f000,25\u00a0\u20ac CR")},
        {"de_CH", -1234.5, QStringLiteral("1\u2019234.50\u00a0CHF DR")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // The scope has a name so that it lasts to the end of the loop body and covers both the
        // writing and the reading back.
        const test::LocaleScope scope{QLocale(QString::fromLatin1(c.locale))};
        EXPECT_EQ(BalanceText(c.amount), c.text);
        EXPECT_EQ(ReadBalanceText(BalanceText(c.amount)), c.amount);
    }
}

TEST(RegisterBalance, ALineWithNeitherAmountShowsAZeroDebitAndADebitWinsOverACredit)
{
    QList<Line> lines{typed(day(2025, 1, 2), "Nothing", "", ""), typed(day(2025, 1, 3), "Both", "20.00", "50.00")};
    // The line without amounts leaves the balance at 10. The next one counts its debit of 20 and
    // ignores the credit of 50, giving -10. The call also corrects the texts in the lines, which
    // the checks below rely on.
    EXPECT_EQ(RunningBalance(10, lines), -10);
    EXPECT_EQ(lines[0].debit, "0.00");
    EXPECT_EQ(lines[1].credit, "");

    // The zero is written as the locale writes the register's other amounts.
    const test::LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    QList<Line> germanLines{typed(day(2025, 1, 2), "Nothing", "", "")};
    RunningBalance(10, germanLines);
    EXPECT_EQ(germanLines[0].debit, "0,00");
}

TEST(RegisterLineRules, LeavingALine)
{
    Line above = typed(day(2025, 1, 5), "Rent", "800", "");
    above.payBy = "Cheque";
    above.frequency = "Monthly";
    LineContext context;
    // The context points to this local line, so the line has to outlive every call that uses the
    // context.
    context.above = &above;
    context.defaultPayBy = "EFTPOS";
    context.oneOffName = "One Off";
    // No expected date below is this one: a missing date is taken from the line above, or from the
    // period for a closing line, and not from today.
    context.today = QDate(2025, 3, 9);
    context.openingDate = day(2025, 1, 1);
    // A period of one month: 1 January plus a month, less a day, gives 31 January, the date
    // expected of a closing line that has to move.
    context.periodLastDay = [](const QDate& d) { return d.addMonths(1).addDays(-1); };

    struct Case {
        const char* name;
        Line line;
        bool firstLine;
        Line expected;
    };
    Line empty;
    empty.orderNumber = "";
    Line emptyDone = empty;
    emptyDone.orderNumber = "2";
    emptyDone.debit = "0";
    emptyDone.entryAmount = "-1";
    emptyDone.description = "No Description";
    emptyDone.payBy = "Cheque";
    emptyDone.frequency = "Monthly";
    emptyDone.date = day(2025, 1, 5);
    // Only the pay-by and the frequency differ on a first line. Its date still comes from the line
    // above.
    Line firstDone = emptyDone;
    firstDone.payBy = "EFTPOS";
    firstDone.frequency = "One Off";

    // entryAmount is the line's amount before the typing, with debits negative. Here -20 matches
    // the debit of 20.00, so the credit of 50.00 is what was typed and the debit is cleared. With
    // 50 below it is the other way round.
    Line creditTyped = typed(day(2025, 1, 6), "Refund", "20.00", "50.00");
    creditTyped.entryAmount = "-20";
    Line creditKept = creditTyped;
    creditKept.debit = "";
    Line debitTyped = typed(day(2025, 1, 6), "Refund", "20.00", "50.00");
    debitTyped.entryAmount = "50";
    Line debitKept = debitTyped;
    debitKept.credit = "";
    Line undated = typed("abc", "Fee", "2.00", "");
    Line undatedDone = undated;
    undatedDone.date = day(2025, 1, 5);
    Line early = typed(day(2024, 12, 1), "Early", "2.00", "");

    // The undated line and the one of 31 December, a day before the opening, both move to 31
    // January. The one of 20 January stays, although it is not the last day of the period.
    Line closingUndated = closing("");
    Line closingMoved = closing(day(2025, 1, 31));
    Line closingEarly = closing(day(2024, 12, 31));
    Line closingLate = closing(day(2025, 1, 20));

    const Case cases[] = {
        {"an untouched new line", empty, false, emptyDone},
        {"an untouched first line takes the account's pay-by and one-off", empty, true, firstDone},
        {"a credit typed over a debit keeps the credit", creditTyped, false, creditKept},
        {"a debit typed over a credit keeps the debit", debitTyped, false, debitKept},
        {"a date that is no date takes the one above", undated, false, undatedDone},
        {"a date before the opening date stays", early, false, early},
        {"an undated closing line takes the last day of the period from the opening", closingUndated, false, closingMoved},
        {"a closing line before the opening moves", closingEarly, false, closingMoved},
        {"a closing line after the opening stays", closingLate, false, closingLate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rules change the line in place, so they work on a copy and the case keeps the
        // original for the isTransaction check.
        Line line = c.line;
        // One context serves all the cases, so this flag has to be set again for each of them.
        context.firstLine = c.firstLine;
        EXPECT_EQ(ApplyLineDefaults(line, context), c.line.isTransaction());
        EXPECT_EQ(line.date, c.expected.date);
        EXPECT_EQ(line.description, c.expected.description);
        EXPECT_EQ(line.payBy, c.expected.payBy);
        EXPECT_EQ(line.debit, c.expected.debit);
        EXPECT_EQ(line.credit, c.expected.credit);
        EXPECT_EQ(line.frequency, c.expected.frequency);
        EXPECT_EQ(line.entryAmount, c.expected.entryAmount);
    }
}

TEST(RegisterWorkTable, NewLinesKeepKeysOfTheirOwn)
{
    test::MoneyDatabases db;
    QList<Line> news{typed(day(2025, 1, 2), "A", "1.00", ""), typed(day(2025, 1, 3), "B", "2.00", ""),
                     typed(day(2025, 1, 4), "C", "3.00", "")};
    for (int i = 0; i < news.size(); ++i)
        ASSERT_TRUE(WriteBufferLine(db.accounts(), Buffer::Register, news[i], i + 2));
    EXPECT_EQ((QList<qint32>{news[0].key, news[1].key, news[2].key}), (QList<qint32>{-1, -2, -3}));

    // Rewriting or removing one new line leaves the others.
    news[1].description = "B edited";
    // The line already carries key -2, so its row is rewritten and no second one appears.
    ASSERT_TRUE(WriteBufferLine(db.accounts(), Buffer::Register, news[1], 3));
    ASSERT_TRUE(RemoveBufferLine(db.accounts(), Buffer::Register, news[0].key));
    QStringList shown;
    for (const Line& line : ReadWorkTable(db.accounts(), Buffer::Register))
        shown << line.description;
    EXPECT_EQ(shown, (QStringList{"B edited", "C"}));
    // The next key goes below the lowest in use, -3. The -1 freed by the removal is not given out
    // again.
    EXPECT_EQ(NewTemporaryKey(db.accounts(), Buffer::Register), -4);
}

// A register's first lines read alone are the lines its whole read begins with, whatever the mix
// of stored lines (by key) and new ones (from -1 down) and however many are asked for.
TEST(RegisterWorkTable, TheFirstLinesReadAloneBeginTheWholeRead)
{
    test::MoneyDatabases db;
    QList<Line> lines{typed(day(2025, 1, 2), "New 1", "1.00", ""), typed(day(2025, 1, 3), "Stored 9", "2.00", ""),
                      typed(day(2025, 1, 4), "New 2", "", "3.00"), typed(day(2025, 1, 5), "Stored 4", "4.00", ""),
                      typed(day(2025, 1, 6), "New 3", "5.00", "")};
    // Positive keys mark these two as stored lines. They stand among the new ones, and the higher
    // key comes first, so the order of writing cannot pass for the order of reading.
    lines[1].key = 9;
    lines[3].key = 4;
    for (int i = 0; i < lines.size(); ++i)
        ASSERT_TRUE(WriteBufferLine(db.accounts(), Buffer::Register, lines[i], i + 2));
    QStringList whole;
    for (const Line& line : ReadWorkTable(db.accounts(), Buffer::Register))
        whole << line.description;
    // Stored lines come first by rising key, 4 then 9. The new ones follow in the order they were
    // made, -1, -2, -3, which is falling key order.
    ASSERT_EQ(whole, (QStringList{"Stored 4", "Stored 9", "New 1", "New 2", "New 3"}));
    // The last limit is one more than there are lines. The read must then give all five, as mid
    // does when asked for too many.
    for (int limit = 1; limit <= 6; ++limit) {
        QStringList first;
        for (const Line& line : ReadWorkTable(db.accounts(), Buffer::Register, QString(), limit))
            first << line.description;
        EXPECT_EQ(first, whole.mid(0, limit)) << limit;
    }
}

// The amounts a refill reads back read as the "#,##0.00" mask writes them, grouped as the
// balance beside them, in any locale, whole cents or not.
TEST(RegisterWorkTable, AmountsReadBackAsTheirTwoDecimalTexts)
{
    // Among these are values below a cent, halves of a cent and one with fourteen digits before
    // the point, where rounding and grouping are easiest to get wrong.
    const double amounts[] = {0.01, 0.5, 12.3, 1234.56, 100, 99999999.99, 0.004, 0.005, 2.675, 1e13 + 0.25};
    // The two locales swap the decimal and the grouping sign, so a text made for one cannot match
    // in the other.
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        const test::LocaleScope scope(locale);
        test::MoneyDatabases db;
        for (int i = 0; i < int(std::size(amounts)); ++i) {
            Line line = typed(day(2025, 1, 2), QString::number(i), QString(), QString());
            // A key of its own lets the update below find this row, and reading in key order makes
            // line i belong to amount i.
            line.key = i + 1;
            ASSERT_TRUE(WriteBufferLine(db.accounts(), Buffer::Register, line, i + 2));
            // The amounts go in by SQL so that no text is parsed on the way. Plain %1 writes a
            // decimal point in both locales, as SQL needs, and 17 significant digits carry a
            // double without loss.
            ASSERT_TRUE(db.accounts().Execute(QStringLiteral("update BankTransactionBuffer set Debit=%1, Credit=%2 "
                                                             "where BankAccountTransactionID=%3")
                                                  .arg(amounts[i], 0, 'g', 17)
                                                  .arg(-amounts[i], 0, 'g', 17)
                                                  .arg(i + 1)));
        }
        const QList<Line> lines = ReadWorkTable(db.accounts(), Buffer::Register, QStringLiteral("BankAccountTransactionID"));
        ASSERT_EQ(lines.size(), qsizetype(std::size(amounts)));
        for (int i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(QStringLiteral("%1 in %2").arg(amounts[i], 0, 'g', 17).arg(locale.name()).toStdString());
            EXPECT_EQ(lines[i].debit, vb::Format(amounts[i], QStringLiteral("#,##0.00")));
            EXPECT_EQ(lines[i].credit, vb::Format(-amounts[i], QStringLiteral("#,##0.00")));
        }
    }
}

TEST(RegisterSave, InsertedLinesSortedAndSavedTwiceAreStoredOnce)
{
    test::MoneyDatabases db;
    const qint32 account = db.addBankAccount("Cheque");
    // The dates are out of order and one line has no amount, so the test covers sorting as well as
    // a transaction of 0.
    QList<Line> lines{opening(day(2025, 1, 1)), typed(day(2025, 1, 9), "Zoo", "10.00", ""),
                      typed(day(2025, 1, 2), "Apples", "", "5.00"), typed(day(2025, 1, 5), "Nothing", "", ""),
                      closing(day(2025, 2, 1))};
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(WriteBufferLine(db.accounts(), Buffer::Register, lines[i], i + 1));

    // A sort refills the grid from the work table: every new line is still there.
    lines = refilled(db.accounts(), SortOrder(2));
    // Three transactions with the opening and closing line around them.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1].description, "Apples");

    SaveRequest request;
    request.bankAccountID = account;
    // The statement ends on 31 January while the closing line says 1 February, so the last check
    // can see that the save moved the date.
    request.newestStatementID = *mduStatement::AddStatement(db.accounts(), account, QDate(2025, 1, 1), QDate(2025, 1, 31), 1, 0);
    ASSERT_TRUE(SaveGridLines(db.accounts(), lines, request).ok);
    for (int i = 1; i <= 3; ++i)
        EXPECT_GT(lines[i].key, 0) << "line " << i;
    // The first save put the stored keys into these same lines, so this one rewrites three rows
    // where new keys would have added three more.
    ASSERT_TRUE(SaveGridLines(db.accounts(), lines, request).ok);
    // The keys follow the order of the sorted grid, so "Apples" is first although "Zoo" was typed
    // first.
    EXPECT_EQ(stored(db.accounts(), account), (QStringList{"Apples 5", "Nothing 0", "Zoo -10"}));

    // The work table holds the stored keys now, so a refill and a third save change nothing.
    lines = refilled(db.accounts());
    for (int i = 1; i <= 3; ++i)
        EXPECT_GT(lines[i].key, 0) << "line " << i;
    ASSERT_TRUE(SaveGridLines(db.accounts(), lines, request).ok);
    EXPECT_EQ(count(db.accounts(), "BankAccountTransaction"), 3);
    // The closing line's date became the statement's last day.
    EXPECT_EQ(mduStatement::LatestStatement(db.accounts(), account)->toDate, QDate(2025, 2, 1));
}

TEST(RegisterSave, ABadLineStopsTheSaveBeforeAnythingIsWritten)
{
    struct Case { const char* name; Line bad; int failedLine; QString reason; };
    Line noDate = typed("soon", "Later", "3.00", "");
    Line unknownPayBy = typed(day(2025, 1, 4), "Odd", "3.00", "");
    unknownPayBy.payBy = "Seashells";
    const Case cases[] = {
        {"undated line", noDate, 3, "Line 3 has no date: \"soon\"."},
        {"unknown pay-by", unknownPayBy, 3, "Line 3: no pay-by method is named \"Seashells\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::MoneyDatabases db;
        const qint32 account = db.addBankAccount("Cheque");
        QList<Line> lines{opening(day(2025, 1, 1)), typed(day(2025, 1, 2), "First", "1.00", ""), c.bad,
                          typed(day(2025, 1, 6), "Below", "2.00", "")};
        // Kept to compare the keys afterwards. A line that took a stored key from a refused save
        // would point to a row that does not exist.
        const QList<Line> before = lines;
        SaveRequest request;
        request.bankAccountID = account;
        const SaveResult result = SaveGridLines(db.accounts(), lines, request);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.failedLine, c.failedLine);
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(count(db.accounts(), "BankAccountTransaction"), 0);
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].key, before[i].key);
    }
}

TEST(RegisterSave, AFailingWriteAnywhereChangesNothing)
{
    // Each run fails one write later, until a run has fewer writes than that and succeeds.
    for (int failing = 1;; ++failing) {
        SCOPED_TRACE(failing);
        // Ends the loop with a failure if no run ever succeeds.
        ASSERT_LT(failing, 40);
        test::MoneyDatabases db;
        const qint32 account = db.addBankAccount("Cheque");
        const qint32 statement =
            *mduStatement::AddStatement(db.accounts(), account, QDate(2025, 1, 1), QDate(2025, 1, 31), 1, 0);
        QList<Line> lines{opening(day(2025, 1, 1)), typed(day(2025, 1, 2), "Rent", "800.00", ""),
                          typed(day(2025, 1, 3), "Pay", "", "1500.00"), closing(day(2025, 2, 3))};
        // Makes the save write a repeating rule too, so that a failure there is among those tried.
        lines[1].frequency = "Monthly";
        // The lines get the keys -1 and -2 here, before the failure is set, so these writes are
        // not counted and the keys can be checked after the save.
        for (int i = 1; i <= 2; ++i)
            ASSERT_TRUE(WriteBufferLine(db.accounts(), Buffer::Register, lines[i], i + 1));
        SaveRequest request;
        request.bankAccountID = account;
        request.newestStatementID = statement;

        db.failAccountsWrite(failing);
        const SaveResult result = SaveGridLines(db.accounts(), lines, request);
        db.failAccountsWrite(0);
        if (result.ok) {
            EXPECT_EQ(stored(db.accounts(), account), (QStringList{"Rent -800", "Pay 1500"}));
            EXPECT_EQ(count(db.accounts(), "RepeatBKAccTransaction"), 1);
            EXPECT_GE(failing, 8);   // two transactions, four work-table writes, a rule and the statement
            break;
        }
        EXPECT_EQ(count(db.accounts(), "BankAccountTransaction"), 0);
        EXPECT_EQ(count(db.accounts(), "RepeatBKAccTransaction"), 0);
        // Both rows must still have their temporary keys in the work table, and the lines in
        // memory must match them. Otherwise a second try would take unsaved lines for stored ones.
        EXPECT_EQ(count(db.accounts(), "BankTransactionBuffer", "BankAccountTransactionID<0"), 2);
        EXPECT_EQ(mduStatement::LatestStatement(db.accounts(), account)->toDate, QDate(2025, 1, 31));
        EXPECT_EQ(lines[1].key, -1);
        EXPECT_EQ(lines[2].key, -2);
    }
}

TEST(RegisterSave, AStatementLineWhoseLineRowIsGoneIsSkipped)
{
    test::MoneyDatabases db;
    const qint32 account = db.addBankAccount("Cheque");
    const qint32 statement = *mduStatement::AddStatement(db.accounts(), account, QDate(2025, 1, 1), QDate(2025, 1, 31), 1, 0);
    QList<Line> register_{opening(day(2025, 1, 1)), typed(day(2025, 1, 2), "Kept", "4.00", ""),
                          typed(day(2025, 1, 3), "Orphan", "6.00", "")};
    SaveRequest request;
    request.bankAccountID = account;
    ASSERT_TRUE(SaveGridLines(db.accounts(), register_, request).ok);
    // The save has just put the stored keys into the lines, and checking in works with those. It
    // could not be done before the save.
    ASSERT_TRUE(mduStatement::CheckIn(db.accounts(), statement, {register_[1].key, register_[2].key}));
    ASSERT_TRUE(BuildWorkTable(db.accounts(), Buffer::Statement, account, statement));
    QList<Line> lines{opening(day(2025, 1, 1))};
    lines += ReadWorkTable(db.accounts(), Buffer::Statement);
    ASSERT_EQ(lines.size(), 3);
    // The key of a line read from the statement's work table is that of its statement row, not of
    // the transaction. Deleting that row after the read leaves the grid with a line that has
    // nothing behind it.
    ASSERT_TRUE(db.accounts().Execute(
        QStringLiteral("delete from StatementAccountTransaction where StatementAccountTransactionID=%1").arg(lines[2].key)));
    lines[1].description = "Kept, renamed";
    lines[2].description = "Orphan, renamed";

    request.buffer = Buffer::Statement;
    const SaveResult result = SaveGridLines(db.accounts(), lines, request);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.skippedLines, QList<int>{3});
    EXPECT_EQ(stored(db.accounts(), account), (QStringList{"Kept, renamed -4", "Orphan -6"}));
}

TEST(RegisterSave, TextsAreStoredAndFoundAsTyped)
{
    test::MoneyDatabases db;
    const qint32 account = db.addBankAccount("Cheque");
    QList<Line> lines{opening(day(2025, 1, 1)), typed(day(2025, 1, 2), "Joe's \"Pies\"", "7.50", "")};
    lines[1].frequency = "Weekly";
    SaveRequest request;
    request.bankAccountID = account;
    ASSERT_TRUE(SaveGridLines(db.accounts(), lines, request).ok);
    EXPECT_EQ(stored(db.accounts(), account), QStringList{"Joe's \"Pies\" -7.5"});
    // The line was never written to the work table by the test, so the save put it there. value(0)
    // gives a default line if the table is empty, which fails the check without reading past the
    // end.
    EXPECT_EQ(ReadWorkTable(db.accounts(), Buffer::Register).value(0).description, "Joe's \"Pies\"");
    // Saved again as a one-off, the rule of that description is found and goes.
    EXPECT_EQ(count(db.accounts(), "RepeatBKAccTransaction"), 1);
    // The old rule is looked up by a description with both kinds of quote in it, so the rule would
    // stay behind if the text were not matched exactly.
    lines[1].frequency = "One Off";
    ASSERT_TRUE(SaveGridLines(db.accounts(), lines, request).ok);
    EXPECT_EQ(count(db.accounts(), "RepeatBKAccTransaction"), 0);
}

TEST(RegisterWorkTable, DueWeeklyRuleShowsEachMissedWeek)
{
    test::MoneyDatabases db;
    const qint32 account = db.addBankAccount("Cheque");
    // Period type 5 is weekly and the amount of -12 is a debit. The date given is not itself due
    // again.
    ASSERT_TRUE(mduRepeatingTransactions::KeepRepeatTransaction(db.accounts(), account, "Paper", 1, -12,
                                                                QDate(2024, 12, 30), 5));
    // From 30 December the weeks fall on 6, 13 and 20 January. By the 15th two of them are due, so
    // two transactions are made.
    EXPECT_EQ(mduRepeatingTransactions::ProcessDueRepeats(db.accounts(), QDate(2025, 1, 15)), 2);
    // The due transactions go to the account, so the work table has to be built after them to show
    // them.
    ASSERT_TRUE(BuildWorkTable(db.accounts(), Buffer::Register, account));
    QStringList shown;
    for (const Line& line : ReadWorkTable(db.accounts(), Buffer::Register, SortOrder(1)))
        shown << line.date + " " + line.debit;
    EXPECT_EQ(shown, (QStringList{day(2025, 1, 6) + " 12.00", day(2025, 1, 13) + " 12.00"}));
}

TEST(RegisterWorkTable, LinesOfAClosedStatementAreNotCountedAgainWhateverTheirDate)
{
    test::MoneyDatabases db;
    const qint32 account = db.addBankAccount("Cheque");
    const qint32 other = db.addBankAccount("Savings");
    // "Early" is dated before statement 1 begins, "Late" inside it but never checked in.
    QList<Line> lines{opening(day(2025, 1, 1)), typed(day(2024, 12, 14), "Early", "30.00", ""),
                      typed(day(2025, 1, 10), "Late", "5.00", ""), typed(day(2025, 2, 5), "Open", "", "8.00")};
    SaveRequest request;
    request.bankAccountID = account;
    ASSERT_TRUE(SaveGridLines(db.accounts(), lines, request).ok);
    QList<Line> elsewhere{opening(day(2025, 1, 1)), typed(day(2025, 1, 3), "Elsewhere", "1.00", "")};
    // The same request is used again for the second account, so the key has to change before this
    // save.
    request.bankAccountID = other;
    ASSERT_TRUE(SaveGridLines(db.accounts(), elsewhere, request).ok);
    const qint32 first = *mduStatement::AddStatement(db.accounts(), account, QDate(2025, 1, 1), QDate(2025, 2, 1), 1, 0);
    // "Early" is checked in although its date lies before the statement begins. What counts below
    // is this check-in, not the date.
    ASSERT_TRUE(mduStatement::CheckIn(db.accounts(), first, {lines[1].key}));
    // Another account's closed statement decides nothing here.
    const qint32 others = *mduStatement::AddStatement(db.accounts(), other, QDate(2025, 1, 1), QDate(2025, 2, 1), 1, 0);
    ASSERT_TRUE(mduStatement::CheckIn(db.accounts(), others, {elsewhere[1].key}));
    // A newer statement closes the one before it, so the other account now has a closed statement
    // with a checked-in line.
    ASSERT_TRUE(mduStatement::AddStatement(db.accounts(), other, QDate(2025, 2, 2), QDate(2025, 3, 1), 2, -1));

    // Each line becomes one text of all the listed fields, so two reads can be compared field by
    // field. The balance is not among them.
    const auto whole = [](const QList<Line>& read) {
        QStringList texts;
        for (const Line& line : read)
            texts << QStringList{QString::number(line.key), line.date, line.description, line.payBy, line.debit,
                                 line.credit, line.frequency, line.orderNumber, line.pick}
                         .join('|');
        return texts;
    };
    // Builds the work table anew on each call, since statements are added and lines checked in
    // between. It also compares the direct read with the copy each time, so these checks run in
    // every state of the account.
    const auto shown = [&] {
        QStringList descriptions;
        // If the build fails the list stays empty, and the caller's comparison then reports it.
        if (BuildWorkTable(db.accounts(), Buffer::Register, account))
            for (const Line& line : ReadWorkTable(db.accounts(), Buffer::Register))
                descriptions << line.description;
        // Read from the account before any copy, the register's lines are the same, field for
        // field, and so are its first ones read alone.
        const QStringList copied = whole(ReadWorkTable(db.accounts(), Buffer::Register));
        EXPECT_EQ(whole(ReadRegisterSource(db.accounts(), account)), copied);
        EXPECT_EQ(whole(ReadRegisterSource(db.accounts(), account, 1)), copied.mid(0, 1));
        EXPECT_EQ(whole(ReadWorkTable(db.accounts(), Buffer::Register, QString(), 1)), copied.mid(0, 1));
        return descriptions;
    };
    // While statement 1 is open its lines belong to the register.
    EXPECT_EQ(shown(), (QStringList{"Early", "Late", "Open"}));
    // The second statement closes the first, and "Early", which was checked into it, leaves the
    // register. "Late" is dated inside the closed period but was never checked in, so it stays.
    const qint32 second = *mduStatement::AddStatement(db.accounts(), account, QDate(2025, 2, 2), QDate(2025, 3, 1), 2, -30);
    EXPECT_EQ(shown(), (QStringList{"Late", "Open"}));
    // A line checked into the open statement stays.
    ASSERT_TRUE(mduStatement::CheckIn(db.accounts(), second, {lines[3].key}));
    EXPECT_EQ(shown(), (QStringList{"Late", "Open"}));
}
