/*
 * Drives the ledger account window through its own widgets and checks the outcome twice, on screen
 * and in the ledger, bank and product databases behind it. A test seeds its rows by SQL, opens the
 * window by its menu command, picks an account in the name box, goes to a tab, acts, and lets
 * pending events run before it looks. Seeding comes before opening because the window reads and
 * posts while it loads. Answers to message boxes are queued before the action that raises them.
 * The databases, the defaults list and file, and a clock fixed at 9 August 2025 are the state that
 * the window and the checks share.
 */
#include "tests/windows/WindowTest.h"
#include "tests/windows/SqlValues.h"
#include "tests/windows/ledgershared/LedgerWindowChecks.h"

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLibDates.h"
#include "platform/VbValue.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "tables/common/clsqryGeneral.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"
#include "lib/Globals.h"
#include "lib/TextFileIo.h"
#include "windows/budget/frmBudget.h"
#include "windows/glaccount/frmGLAccount.h"
#include "windows/glaccount/frmGLAccountSelection.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QLabel>

#include <functional>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace cw::test {
namespace {

using G = frmGLAccount;

// Fixture for the tests below. Its helpers fall into two groups: those that write and read stored
// rows directly, and those that act on the window as a user would and then call settle(), so that
// work the window has deferred is done before the next check.
class GLAccountWindowTest : public WindowTest {
protected:
    // Hands back the result of Execute so that seeding can be asserted. A seed statement that
    // fails unnoticed would show up much later, as a wrong balance or an empty grid row.
    static bool exec(clsDatabase* db, const QString& sql) { return db->Execute(sql); }

    // Queries passed here name their single result column V.
    static QVariant value(clsDatabase* db, const QString& sql) { return sqlValue(db, sql); }
    // Takes what follows "from" in a query, so a condition can come along with the table, as in
    // "GLAccountTransaction where GLAccountID=19 and Amount=55".
    static int count(clsDatabase* db, const QString& from) { return sqlCount(db, from); }

    // A stored posting of one leg (its partner does not matter to what the window shows).
    static void addPosting(qint32 account, const QDate& date, double amount)
    {
        // Month and Year are columns of their own beside the date, so both are derived from the
        // same QDate and cannot disagree with it. The period is 1 whatever the date, which the
        // history test reads back, and a LinkedTransactionID of 0 means the posting has no other
        // leg. A failed ASSERT here leaves this helper but not the test that called it.
        ASSERT_TRUE(exec(gLedgerDatabase, QStringLiteral("insert into GLAccountTransaction (GLAccountID, Description, Amount, "
                                                         "TransactionDate, Month, Year, GLPeriodID, PeriodTypeID, Source, "
                                                         "LinkedTransactionID) values (%1, 'Stored', %2, #%3#, %4, %5, 1, 6, "
                                                         "'frmGLAccount', 0)")
                                              .arg(account)
                                              .arg(amount)
                                              .arg(date.toString(Qt::ISODate))
                                              .arg(date.month())
                                              .arg(date.year())));
    }

    // Opens the window as Open > Ledger Account does and lets its deferred loading run.
    G* open() { return openByCommand<G>(1, 11, 3); }

    // Selecting the old text first makes the keys replace it instead of adding to it. The keys go
    // to the line edit so that the box sees typing rather than a programmatic change. Return is
    // not pressed, so a test that needs the text committed has to send it.
    static void typeText(QComboBox* box, const QString& text)
    {
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
        settle();
    }

    // The tabs by index: 0 the details, 1 the current postings, 2 the summary, 3 the graph, 4 the
    // history.
    static void showTab(G* w, int tab)
    {
        w->sstDetails()->setCurrentIndex(tab);
        settle();
    }

    // Picks the entry by the key stored with it, not by its text or position. Qt sends activated
    // for a user's choice and not for a change made by code, so it is emitted by hand; otherwise
    // whatever the window does on a choice would not run.
    static void choose(ctlComboBox* box, int data)
    {
        mduFormLib::SelectListItemByData(box, data);
        emit box->activated(box->currentIndex());
    }

    // Picks an account by its exact name. findText gives -1 for a name that is not in the list,
    // which leaves nothing selected, so a misspelt name shows up as an empty window rather than an
    // error here.
    void select(G* w, const QString& name)
    {
        w->cboName()->setListIndex(w->cboName()->findText(name));
        settle();
    }

    // Utilities' postings, shown as a user picks the account and clicks the tab.
    ctlEditGrid* showUtilitiesPostings(G* w)
    {
        // Utilities is the account with key 16, the number the SQL checks use for its leg of a
        // posting.
        select(w, "Utilities");
        showTab(w, 1);
        return w->grdGLAccountTransaction();
    }

    // Utilities' postings, the user gone to the first row, which takes its defaults and opens for
    // typing, with a phone bill's date, name and linked account put in; its amount is the test's.
    ctlEditGrid* startPhonePosting(G* w)
    {
        ctlEditGrid* grid = showUtilitiesPostings(w);
        // Going to row 2 first makes the following setRow(1) a real change of row, wherever the
        // grid stood. The row takes its defaults on that change.
        grid->setRow(2);
        settle();
        grid->setRow(1);
        settle();
        // The date goes in as short date text of the current locale, so the helper also works
        // under a LocaleScope.
        grid->setTextMatrix(1, G::ColDate, vb::ShortDateText(QDate(2025, 8, 7)));
        grid->setTextMatrix(1, G::ColLinked, "Everyday Account");
        // The description goes through the cell's editor like a user's typing, while the date and
        // the linked account above are set straight into the grid.
        typeCell(grid, 1, G::ColTransaction, "Phone");
        return grid;
    }

    // The main window's status line carries the verdict of a save: "Record saved." or "Record not
    // saved.".
    QString status() { return main().statusMessage(); }

    // Today for every test here. Much of the expected data hangs on it: the default date of a new
    // row, the date stamped on a new bank account, the August column of a budget, and how many
    // times a repeating rule has fallen due.
    ScriptedClock clock{QDate(2025, 8, 9)};
};

// The shipped "Everyday Account" is a bank-class account (class 4) with its bank twin.
TEST_F(GLAccountWindowTest, OpenLedgerAccountShowsTheAccountsBalancesAndPostings)
{
    // Written before the window opens, so that loading already finds the balance and the postings.
    exec(gLedgerDatabase, "update GLAccount set OpeningBalance=40 where GLAccountID=1");
    addPosting(1, QDate(2025, 8, 2), 15.25);
    addPosting(1, QDate(2025, 8, 5), -60);
    G* w = open();
    ASSERT_NE(w, nullptr);
    select(w, "Everyday Account");
    EXPECT_EQ(w->windowTitle(), "Everyday Account - GLAccount");
    EXPECT_EQ(w->txtOpeningBalance()->text(), mduLib::FormatMoney(40));
    // 15.25 - 60 = -44.75, and on top of the opening 40 that closes at 40 - 44.75 = -4.75.
    EXPECT_EQ(w->lblTransactionTotal()->text(), mduLib::FormatMoney(-44.75));
    EXPECT_EQ(w->lblClosingBalance()->text(), mduLib::FormatMoney(-4.75));
    // The box offers one entry for each row of GLAccount, headings and totals included, unlike the
    // selection dialog, which is limited to posting accounts.
    EXPECT_EQ(w->cboName()->count(), count(gLedgerDatabase, "GLAccount"));
    saveGrab(w, "glaccount-details");

    showTab(w, 1);
    ctlEditGrid* grid = w->grdGLAccountTransaction();
    EXPECT_EQ(grid->TextMatrix(1, G::ColAmount), "$15.25");
    // A negative amount is shown in brackets, not with a minus sign.
    EXPECT_EQ(grid->TextMatrix(2, G::ColAmount), "($60.00)");
    // An empty third row shows that the grid holds the two seeded postings and no more.
    EXPECT_TRUE(grid->TextMatrix(3, G::ColTransaction).isEmpty());
    saveGrab(w, "glaccount-current");
}

// Rules that fell due while the window was closed are posted by its loading, before balances show.
TEST_F(GLAccountWindowTest, DueRulesArePostedWhenTheWindowOpens)
{
    // The rule is monthly and next due on 5 June. With the clock at 9 August it has fallen due on
    // 5 June, 5 July and 5 August, so three pairs are posted: 3 x 55 = 165 on Entertainment (19)
    // and -55 three times on the linked account 2.
    ASSERT_TRUE(exec(gLedgerDatabase, "insert into RepeatGLAccTransaction (Description, GLAccountID, LinkedGLAccountID, Amount, "
                                      "PeriodTypeID, NextProcessDate) values ('Gym', 19, 2, 55, 3, #2025-06-05#)"));
    G* w = open();
    ASSERT_NE(w, nullptr);
    select(w, "Entertainment");
    EXPECT_EQ(count(gLedgerDatabase, "GLAccountTransaction where GLAccountID=19 and Amount=55"), 3);   // June to August
    EXPECT_EQ(count(gLedgerDatabase, "GLAccountTransaction where GLAccountID=2 and Amount=-55"), 3);
    EXPECT_EQ(w->lblTransactionTotal()->text(), mduLib::FormatMoney(165));
}

// The first save of a class 4 account creates more than the account: a bank account of the same
// name, a row linking the two, and two defaults entries. The second save must find these and add
// nothing.
TEST_F(GLAccountWindowTest, ANewBankAccountGetsItsTwinLinkAndDefaultsOnlyOnce)
{
    G* w = open();
    ASSERT_NE(w, nullptr);
    w->cmdNew()->click();
    settle();
    typeText(w->cboName(), "Credit Union");
    // Class 4 is the bank class, which is what makes the save create a twin. Type 0 on the next
    // line makes it a posting account rather than a heading or total.
    choose(w->cboClass(), 4);
    choose(w->cboType(), 0);
    // Counted before the first save, so the check after the second save can demand exactly one
    // more.
    const int twins = count(gBankDatabase, "BankAccount");
    w->cmdSave()->click();
    settle();
    EXPECT_EQ(status(), "Record saved.");
    const qint32 id = value(gLedgerDatabase, "select GLAccountID as V from GLAccount where Name='Credit Union'").toInt();
    // The queries below are built from this id. A 0 would mean that no row was found, and the
    // checks would then compare nothing with nothing.
    ASSERT_GT(id, 0);
    // The twin's description is stamped with the scripted date, not the machine's.
    EXPECT_EQ(value(gBankDatabase, "select Description as V from BankAccount where Name='Credit Union'").toString(),
              "Created with frmGLAccount on " + vb::ShortDateText(QDate(2025, 8, 9)));
    const qint32 twin = value(gBankDatabase, "select BankAccountID as V from BankAccount where Name='Credit Union'").toInt();
    EXPECT_EQ(value(gLedgerDatabase, QString("select GLAccountID as V from GLAccountToBankAccount where BankAccountID=%1").arg(twin))
                  .toInt(),
              id);
    // Both entries, the plain name and the name followed by " Link", hold the ledger account's id
    // and not the bank account's.
    EXPECT_EQ(mduCartwise::GetDefaultID("Credit Union"), id);
    EXPECT_EQ(mduCartwise::GetDefaultID("Credit Union Link"), id);
    const int defaults = gDefaults.size();

    // A changed description gives the second save something to write.
    w->txtDescription()->setPlainText("Shared savings");
    w->cmdSave()->click();
    settle();
    EXPECT_EQ(count(gBankDatabase, "BankAccount"), twins + 1);
    EXPECT_EQ(gDefaults.size(), defaults);
    // After the insert and one update the count stands at 1, not 2.
    EXPECT_EQ(value(gLedgerDatabase, QString("select UsageCount as V from GLAccount where GLAccountID=%1").arg(id)).toInt(), 1);

    // A bank account's name keys the defaults file: "=" cannot be in it.
    w->cmdNew()->click();
    settle();
    // The defaults file stores lines such as "Daily Account Link=1". A name with its own "=" would
    // move the place where key and value part, so the save has to refuse it before it writes.
    typeText(w->cboName(), "A=B");
    choose(w->cboClass(), 4);
    boxes.clear();
    w->cmdSave()->click();
    settle();
    EXPECT_EQ(status(), "Record not saved.");
    EXPECT_TRUE(boxes.lastText().contains("\"=\"")) << boxes.lastText().toStdString();
    EXPECT_EQ(count(gLedgerDatabase, "GLAccount where Name='A=B'"), 0);
    // The refused name stays in the box, so the user can correct it instead of typing it again.
    EXPECT_EQ(w->cboName()->currentText(), "A=B");
}

// The shipped everyday account is tied to its bank account by the link row and to the defaults by
// its "Link" entry: a rename takes both along, and the save that follows makes no second twin.
TEST_F(GLAccountWindowTest, RenamingABankAccountRenamesItsTwinAndDefaultsOrNothing)
{
    G* w = open();
    ASSERT_NE(w, nullptr);
    select(w, "Everyday Account");
    const int banks = count(gBankDatabase, "BankAccount");
    // Types a name over the one shown and commits it with Return, which brings up the rename
    // question. The question comes up while this runs, so its answer must already be queued.
    const auto typeName = [w](const QString& text) {
        w->cboName()->setFocus();
        typeText(w->cboName(), text);
        QTest::keyClick(w->cboName(), Qt::Key_Return);
        settle();
    };

    // A name that cannot key the defaults file is refused and nothing changes.
    boxes.clear();
    boxes.answer(AnswerYes);
    typeName("Day=Account");
    EXPECT_TRUE(boxes.lastText().contains("\"=\"")) << boxes.lastText().toStdString();
    // A rename touches the ledger row, the bank row, the name box and the window title. The four
    // checks make sure that a refused rename leaves all four on the old name, with none of them
    // half changed.
    EXPECT_EQ(value(gLedgerDatabase, "select Name as V from GLAccount where GLAccountID=1").toString(), "Everyday Account");
    EXPECT_EQ(value(gBankDatabase, "select Name as V from BankAccount where BankAccountID=1").toString(), "Everyday Account");
    EXPECT_EQ(w->cboName()->currentText(), "Everyday Account");
    EXPECT_EQ(w->windowTitle(), "Everyday Account - GLAccount");

    boxes.clear();
    boxes.answer(AnswerYes);
    typeName("Daily Account");
    ASSERT_FALSE(boxes.shown().isEmpty());
    // The first box is the question. It is read by index because further boxes may follow it.
    EXPECT_EQ(boxes.shown()[0].text, "Do you want to rename Everyday Account to Daily Account?");
    EXPECT_EQ(value(gLedgerDatabase, "select Name as V from GLAccount where GLAccountID=1").toString(), "Daily Account");
    EXPECT_EQ(value(gBankDatabase, "select Name as V from BankAccount where BankAccountID=1").toString(), "Daily Account");
    EXPECT_EQ(count(gBankDatabase, "BankAccount"), banks);
    // The entry moves rather than being copied: the new key gives account 1, and the old key gives
    // 0, the result for a key that is not there.
    EXPECT_EQ(mduCartwise::GetDefaultID("Daily Account Link"), 1);
    EXPECT_EQ(mduCartwise::GetDefaultID("Everyday Account Link"), 0);
    QStringList file;
    // The file on disk is read as well, since the list in memory could be right while the file
    // still held the old name.
    ASSERT_TRUE(textio::ReadLines(gDefaultFolder + "cartwise", file));
    EXPECT_TRUE(file.contains("Daily Account Link=1")) << file.join('\n').toStdString();
    // The entry in the drop-down list has to change too, not just the text in the edit field.
    // Otherwise picking the account again would bring the old name back.
    EXPECT_EQ(w->cboName()->itemText(w->cboName()->ListIndex()), "Daily Account");
    EXPECT_EQ(value(gLedgerDatabase, "select UsageCount as V from GLAccount where GLAccountID=1").toInt(), 1)
        << "the record is saved after the rename";

    w->txtDescription()->setPlainText("Day to day");
    // A save that looked for the twin under the old name would miss it and create a second one, so
    // the number of bank accounts must not move.
    w->cmdSave()->click();
    settle();
    EXPECT_EQ(count(gBankDatabase, "BankAccount"), banks);
}

// The summaries take the account's name, not its key, quoted as a text: a name with an apostrophe
// reads its own postings. With the name box emptied nothing of the account shown before stays.
TEST_F(GLAccountWindowTest, TheSummaryAndGraphAreOfTheNameInTheNameBox)
{
    // The doubled apostrophe is SQL quoting; the stored name is Kid's Fund.
    exec(gLedgerDatabase, "update GLAccount set Name='Kid''s Fund' where GLAccountID=19");
    addPosting(19, QDate(2025, 7, 3), 15.25);
    // August has two postings, 60 + 4.75 = 64.75, while July has just the 15.25. The two sums show
    // that the summary groups by month instead of listing postings.
    addPosting(19, QDate(2025, 8, 2), 60);
    addPosting(19, QDate(2025, 8, 5), 4.75);
    G* w = open();
    ASSERT_NE(w, nullptr);
    w->parentWidget()->resize(1300, 800);
    select(w, "Kid's Fund");
    showTab(w, 2);
    // The test has not chosen a summary; this is the one the tab comes up with, and the
    // description and figures checked next belong to it.
    ASSERT_EQ(w->cboSummaryName()->currentText(), "Monthly Movement");
    EXPECT_EQ(w->lblSummaryDesc()->text(), "Postings of Kid's Fund by month");
    // The cells of both rows are gathered into one list, so the check holds whichever row or
    // column a month's sum lands in.
    QStringList cells;
    for (int r = 1; r <= 2; ++r)
        for (int c = 0; c < 4; ++c)
            cells << w->grdSummary()->TextMatrix(r, c);
    EXPECT_TRUE(cells.contains("$15.25") && cells.contains("$64.75")) << cells.join('|').toStdString();
    saveGrab(w, "glaccount-summary");

    // Without the recursive flag findItems looks at top-level nodes alone, so this also requires
    // the entry to sit at the top level of the graph tree.
    const QList<QTreeWidgetItem*> node = w->tvGraphName()->findItems("Monthly Movement", Qt::MatchExactly);
    ASSERT_EQ(node.size(), 1);
    w->tvGraphName()->setCurrentItem(node[0]);
    showTab(w, 3);
    EXPECT_TRUE(w->chaGraph()->isVisible());
    EXPECT_EQ(w->chaGraph()->chart()->title(), "Postings of Kid's Fund by month");

    w->cmdNew()->click();
    settle();
    // The box is emptied by keys, as a user would do it, so the window learns of the change
    // through its edit signals.
    w->cboName()->lineEdit()->selectAll();
    QTest::keyClick(w->cboName()->lineEdit(), Qt::Key_Backspace);
    settle();
    ASSERT_TRUE(w->cboName()->currentText().isEmpty());
    showTab(w, 2);
    // The two spaces are right: the empty name stands between "of " and " by month".
    EXPECT_EQ(w->lblSummaryDesc()->text(), "Postings of  by month");
    EXPECT_TRUE(w->grdSummary()->TextMatrix(1, 1).isEmpty());
    showTab(w, 3);
    // With no name there is nothing to plot, and the chart is hidden rather than left showing the
    // previous account's bars. The next line checks that the empty name did not raise an error box
    // either.
    EXPECT_FALSE(w->chaGraph()->isVisible());
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}

// One typed row becomes three stored ones: a leg on Utilities (16), the opposite leg on the
// everyday account (1), and a bank row mirroring the latter. The test makes the ledger writes of
// the save fail one after another to show that the three are stored together or not at all.
TEST_F(GLAccountWindowTest, ATypedPostingIsSavedAsAPairWithItsMirrorAndAFailedSaveKeepsTheRow)
{
    // The defaults file names the everyday account's bank account, as a save of it in this window does.
    mduCartwise::FindOrAddDefaultKey("Everyday Account", 1);
    G* w = open();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = startPhonePosting(w);
    EXPECT_EQ(grid->TextMatrix(1, G::ColFrequency), "One Off");
    grid->setTextMatrix(1, G::ColAmount, "33.40");
    w->cboName()->setFocus();
    // Taken before the first attempt, so a mirror left behind by a failed save shows as a
    // difference.
    const int mirrors = count(gBankDatabase, "BankAccountTransaction");

    // Every write of the save fails in turn until the save goes through: each failure leaves no
    // leg and no mirror, and the typed row on screen.
    int n = 1;
    // Attempt n lets n - 1 writes through and fails the nth. When n passes the number of writes a
    // save makes, nothing fails and the loop ends. The limit of 40 stops it if the save should
    // never succeed.
    for (; n < 40; ++n) {
        gLedgerDatabase->SetFailOnNthWrite(n);
        w->cmdSave()->click();
        settle();
        // The failure is disarmed at once, so it cannot hit a write outside the save being tested.
        gLedgerDatabase->SetFailOnNthWrite(0);
        // Legs in the ledger also end the loop, whatever the status says. A leg left by a failed
        // attempt is then caught by the checks after the loop instead of being mixed with the next
        // attempt.
        if (status() == "Record saved." || count(gLedgerDatabase, "GLAccountTransaction") > 0)
            break;
        EXPECT_EQ(status(), "Record not saved.") << "write " << n;
        EXPECT_EQ(count(gBankDatabase, "BankAccountTransaction"), mirrors) << "write " << n;
        EXPECT_EQ(grid->TextMatrix(1, G::ColTransaction), "Phone") << "write " << n;
    }
    // Leaving the loop with n at 4 or more means that writes 1, 2 and 3 were each seen to fail, so
    // the rollback was tried in the middle of the save and not just at its first write.
    EXPECT_GT(n, 3);
    // A Utilities leg surviving from a failed attempt would be added in here and lift the sum
    // above 33.4.
    EXPECT_EQ(value(gLedgerDatabase, "select Sum(Amount) as V from GLAccountTransaction where GLAccountID=16").toDouble(), 33.4);
    EXPECT_EQ(value(gLedgerDatabase, "select Sum(Amount) as V from GLAccountTransaction where GLAccountID=1").toDouble(), -33.4);
    // The bank row takes the sign of the everyday account's leg: money spent on Utilities leaves
    // the bank.
    EXPECT_EQ(count(gBankDatabase, "BankAccountTransaction where Amount=-33.4 and BankAccountID=1"), 1);

    // Saved again, the pair and its mirror are rewritten in place.
    w->txtDescription()->setPlainText("Power, water, phone and internet");
    w->cmdSave()->click();
    settle();
    // A save that inserted again would give 4 legs here and a second mirror below.
    EXPECT_EQ(count(gLedgerDatabase, "GLAccountTransaction"), 2);
    EXPECT_EQ(count(gBankDatabase, "BankAccountTransaction"), mirrors + 1);
}

// A posting typed in the user's locale is stored as typed, reads the same when the window is
// closed and opened again, and a second Update leaves it so. In German the grid wrote the stored
// 33.4 back as "33.4" and read it as 334, which the next Update stored.
TEST_F(GLAccountWindowTest, APostingTypedInTheUsersLocaleKeepsItsAmountThroughReopenAndUpdate)
{
    mduCartwise::FindOrAddDefaultKey("Everyday Account", 1);
    struct Case { const char* locale; QString phone; double amount; };
    // In German the comma is the decimal sign and the point groups thousands, so "1.234,56" is
    // 1234.56. The third case has both signs, which catches code that merely swaps one for the
    // other.
    const Case cases[] = {{"en_US", "33.40", 33.4}, {"de_DE", "33,40", 33.4}, {"de_DE", "1.234,56", 1234.56}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Set before the window opens, because the window writes and reads its amounts in the
        // current locale. It ends with the pass through the loop, so one case's locale does not
        // reach the next.
        const LocaleScope scope{QLocale(QLatin1String(c.locale))};
        // Each case starts without postings, so the count of exactly 2 and the sums belong to this
        // case alone.
        ASSERT_TRUE(exec(gLedgerDatabase, "delete from GLAccountTransaction"));
        G* w = open();
        ASSERT_NE(w, nullptr);
        ctlEditGrid* grid = startPhonePosting(w);
        typeCell(grid, 1, G::ColAmount, c.phone);
        w->cboName()->setFocus();
        w->cmdSave()->click();
        settle();
        ASSERT_EQ(count(gLedgerDatabase, "GLAccountTransaction"), 2);
        auto amounts = [] {
            return value(gLedgerDatabase, "select Sum(Amount) as V from GLAccountTransaction where GLAccountID=16").toDouble();
        };
        EXPECT_DOUBLE_EQ(amounts(), c.amount);
        EXPECT_DOUBLE_EQ(value(gLedgerDatabase, "select Sum(Amount) as V from GLAccountTransaction where GLAccountID=1").toDouble(), -c.amount);

        // The window sits inside a parent, and it is the parent that is closed. The old w and grid
        // must not be used after this; both are fetched anew from the reopened window.
        qobject_cast<QWidget*>(w->parent())->close();
        settle();
        w = open();
        ASSERT_NE(w, nullptr);
        grid = showUtilitiesPostings(w);
        // The expected text is formatted in the case's locale, so what is compared is the stored
        // amount as this user should see it.
        EXPECT_EQ(grid->TextMatrix(1, G::ColAmount), mduLib::FormatCurrencyText(c.amount));
        // A new description makes the second save a real one. The posting row is left alone, so it
        // is written back from what the grid shows, which is where a wrong reading of the locale
        // would change the amount.
        w->txtDescription()->setPlainText(QStringLiteral("Phone, %1").arg(c.phone));
        w->cmdSave()->click();
        settle();
        // A disabled Save button means that no unsaved change is left, so the second save did go
        // through.
        EXPECT_FALSE(w->cmdSave()->isEnabled()) << "saved";
        EXPECT_EQ(count(gLedgerDatabase, "GLAccountTransaction"), 2);
        EXPECT_DOUBLE_EQ(amounts(), c.amount);
        EXPECT_DOUBLE_EQ(value(gLedgerDatabase, "select Sum(Amount) as V from GLAccountTransaction where GLAccountID=1").toDouble(), -c.amount);
        saveGrab(w->window(), QStringLiteral("glaccount-postings-") + QLatin1String(c.locale));
        qobject_cast<QWidget*>(w->parent())->close();
        settle();
    }
}

// A new household's defaults name the bank account of its everyday ledger account: a posting
// linked to that account writes its bank row with the pair, and no box says none was written.
TEST_F(GLAccountWindowTest, APostingTypedOnTheBanksLedgerAccountWritesItsBankRow)
{
    G* w = open();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = showUtilitiesPostings(w);
    // The first row must be free, as the posting is typed there. A leftover posting would be
    // overwritten instead.
    ASSERT_TRUE(grid->TextMatrix(1, G::ColTransaction).isEmpty());
    typeCell(grid, 1, G::ColTransaction, "Phone");
    typeCell(grid, 1, G::ColAmount, "33.40");
    // The list finds the account by its first letters.
    typeCell(grid, 1, G::ColLinked, "Everyday");
    ASSERT_EQ(grid->TextMatrix(1, G::ColLinked), "Everyday Account");
    const int bankRows = count(gBankDatabase, "BankAccountTransaction");
    boxes.clear();
    // An OK is ready in case a box comes up; the loop after the save then looks at what any such
    // box said.
    boxes.answer(AnswerOK);
    // A mouse click on the button, unlike click(), reaches it the way a user's does, straight from
    // the cell that was being edited.
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    for (const auto& box : boxes.shown())
        EXPECT_FALSE(box.text.contains("No bank transaction")) << box.text.toStdString();
    EXPECT_EQ(count(gLedgerDatabase, "GLAccountTransaction where GLAccountID=1 and Amount=-33.4"), 1);
    EXPECT_EQ(count(gBankDatabase, "BankAccountTransaction"), bankRows + 1);
    // The bank row has to carry the posting's description and name this window as its source, with
    // the amount signed as on the everyday leg.
    EXPECT_EQ(count(gBankDatabase, "BankAccountTransaction where BankAccountID=1 and Amount=-33.4 and "
                                   "Description='Phone' and Source='frmGLAccount'"),
              1);
}

// A row typed without its linked account is not dropped without a word: Close and Yes leave the
// window open with the row and the reason, and store nothing.
TEST_F(GLAccountWindowTest, ARowWithoutALinkedAccountStaysWithItsReason)
{
    G* w = open();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = showUtilitiesPostings(w);
    typeCell(grid, 1, G::ColTransaction, "Gym");
    typeCell(grid, 1, G::ColAmount, "20");
    // Whatever the window suggested for the other side is taken out again.
    grid->setTextMatrix(1, G::ColLinked, QString());
    // Without an unsaved change Close would have nothing to ask, and the test would pass without
    // trying the refusal.
    ASSERT_TRUE(w->RecordChanged());
    const int postings = count(gLedgerDatabase, "GLAccountTransaction");
    boxes.clear();
    boxes.answer(AnswerYes);
    // The close goes to the window that holds the form, as the user's click on its close button
    // does.
    mduFormLib::PlacedWindow(w)->close();
    settle();
    EXPECT_EQ(count(gLedgerDatabase, "GLAccountTransaction"), postings);
    QStringList texts;
    // The question about saving and the reason for the refusal are separate boxes, so the texts
    // are joined and the reason is looked for in the whole.
    for (const auto& box : boxes.shown())
        texts << box.text;
    EXPECT_TRUE(texts.join("\n").contains("\"Gym\" has no linked account")) << texts.join("\n").toStdString();
    ASSERT_NE(WindowRegistry::instance().findForm(QStringLiteral("frmGLAccount")), nullptr) << "the window stays";
    EXPECT_EQ(grid->TextMatrix(1, G::ColTransaction), "Gym");
    // Clears the mark for unsaved changes, so that closing the window after the test raises no
    // question.
    w->setRecordChanged(false);
}

// The other account is proposed for a description the person types, and shows at once, before
// any save asks. A description only passed over proposes nothing, and a Linked Acc the person
// empties with Delete stays empty: no pair and no bank row is written for a row the person never
// gave another account.
TEST_F(GLAccountWindowTest, TheOtherAccountIsProposedForATypedDescriptionOnlyAndCanBeEmptied)
{
    // Utilities' phone bills: a lone posting without its other side, then one paid from the
    // everyday account, whose bank account the shipped defaults name.
    const QString insert = "insert into GLAccountTransaction (GLAccountTransactionID, GLAccountID, Description, Amount, "
                           "TransactionDate, Month, Year, GLPeriodID, PeriodTypeID, Source, LinkedTransactionID) values ";
    // The keys are given explicitly because rows 2 and 3 have to name each other: 2 links to 3 and
    // 3 links to 2, with 30 and -30. Row 1 has link 0, so it has no other side.
    for (const char* values : {"(1, 16, 'Phone', -5, #2025-08-01#, 8, 2025, 8, 6, 'frmJournal', 0)",
                               "(2, 16, 'Phone', 30, #2025-08-02#, 8, 2025, 8, 6, 'frmGLAccount', 3)",
                               "(3, 1, 'Phone', -30, #2025-08-02#, 8, 2025, 8, 6, 'frmGLAccount', 2)"})
        ASSERT_TRUE(exec(gLedgerDatabase, insert + values));
    G* w = open();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = showUtilitiesPostings(w);
    // The grid runs by date: the lone posting of 1 August is row 1, and the paired one of 2 August
    // is row 2.
    ASSERT_EQ(grid->TextMatrix(2, G::ColLinked), "Everyday Account");
    ASSERT_TRUE(grid->TextMatrix(1, G::ColLinked).isEmpty());
    const int postings = count(gLedgerDatabase, "GLAccountTransaction");
    const int bankRows = count(gBankDatabase, "BankAccountTransaction");

    clickCell(grid, 1, G::ColTransaction);
    // Tab goes to the widget with the focus, since an open cell is edited by its own editor and
    // not by the grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    EXPECT_TRUE(grid->TextMatrix(1, G::ColLinked).isEmpty()) << "passed over";
    // Passing through a cell is no edit. If it counted as one, Save would be enabled and the lone
    // posting could be written back changed.
    EXPECT_FALSE(w->cmdSave()->isEnabled());

    // Row 3 is the first free row. Its typed "Phone" matches the description of row 2, and that
    // posting's other account is what gets proposed.
    typeCell(grid, 3, G::ColTransaction, "Phone");
    EXPECT_EQ(grid->TextMatrix(3, G::ColLinked), "Everyday Account") << "typed";
    clickCell(grid, 3, G::ColLinked);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(grid->TextMatrix(3, G::ColLinked).isEmpty()) << "emptied";
    // Goes over the typed description once more. The cell already holds "Phone" and nothing is
    // typed, so the emptied account must not be proposed again.
    clickCell(grid, 3, G::ColTransaction);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    EXPECT_TRUE(grid->TextMatrix(3, G::ColLinked).isEmpty()) << "stays empty";

    boxes.clear();
    boxes.answer(AnswerOK);
    // A second OK is queued in case the save raises more than one box.
    boxes.answer(AnswerOK);
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    // The message gives the row's number in the grid as well as its description, which matters
    // here because three rows are called Phone.
    EXPECT_TRUE(boxes.lastText().contains("Row 3: \"Phone\" has no linked account")) << boxes.lastText().toStdString();
    EXPECT_EQ(count(gLedgerDatabase, "GLAccountTransaction"), postings);
    EXPECT_EQ(count(gBankDatabase, "BankAccountTransaction"), bankRows);
    EXPECT_TRUE(grid->TextMatrix(1, G::ColLinked).isEmpty());
    w->setRecordChanged(false);
}

// The postings of 2021 and 2025 have three empty years between them. A balance that looked back
// one year only would miss the 500 and show $20.00 instead of 500 + 20 = $520.00.
TEST_F(GLAccountWindowTest, TheHistoryBalanceStartsFromEveryEarlierYear)
{
    exec(gLedgerDatabase, "update GLAccount set OpeningBalance=0 where GLAccountID=2");
    addPosting(2, QDate(2021, 3, 1), 500);
    addPosting(2, QDate(2025, 1, 10), 20);
    G* w = open();
    ASSERT_NE(w, nullptr);
    select(w, "Savings Account");
    showTab(w, 4);
    QTreeWidget* tree = w->tvHistory();
    ASSERT_GT(tree->topLevelItemCount(), 0);
    // The first node is the year 2025, and its first child is January, the one month of that year
    // with a posting.
    QTreeWidgetItem* january = tree->topLevelItem(0)->child(0);
    tree->setCurrentItem(january);
    // Making a node current does not send itemClicked, so the signal is emitted by hand to have
    // the node's postings loaded.
    emit tree->itemClicked(january, 0);
    settle();
    EXPECT_EQ(w->grdItem()->TextMatrix(1, G::HColBalance), "$520.00");
}

// A year's history: its postings in the order chosen from the grid's menu, each with the balance
// after it from the opening balance and every earlier year, and its key for the source balloon.
TEST_F(GLAccountWindowTest, TheHistoryRunsItsBalanceInTheOrderChosen)
{
    // The year 2025 starts from 100 + 50 = 150, the opening balance and the posting of December
    // 2024. By date it runs 150 + 12.50 = 162.50, then 162.50 - 30 = 132.50. By amount the -30
    // comes first: 150 - 30 = 120, then 120 + 12.50 = 132.50. Both orders must end on the same
    // figure.
    exec(gLedgerDatabase, "update GLAccount set OpeningBalance=100 where GLAccountID=2");
    addPosting(2, QDate(2024, 12, 31), 50);
    addPosting(2, QDate(2025, 3, 1), -30);
    // Stored after the March posting although it is dated earlier, so a list in order of entry
    // would differ from the list by date.
    addPosting(2, QDate(2025, 2, 1), 12.5);
    const int february = value(gLedgerDatabase, "select GLAccountTransactionID as V from GLAccountTransaction where "
                                                "GLAccountID=2 and Month=2").toInt();
    G* w = open();
    ASSERT_NE(w, nullptr);
    select(w, "Savings Account");
    showTab(w, 4);
    ctlEditGrid* grid = w->grdItem();
    struct Case {
        const char* name;
        int menuItem;   // 0: as the tab shows it
        QStringList amounts;
        QStringList balances;
    };
    // The order of the cases matters: the first reads the grid as the tab fills it, and the second
    // then sorts that same grid through the menu.
    const Case cases[] = {
        {"by date", 0, {"$12.50", "($30.00)"}, {"$162.50", "$132.50"}},
        {"by amount", 18, {"($30.00)", "$12.50"}, {"$120.00", "$132.50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.menuItem)
            w->PopupSubMenuAction(grid->objectName(), c.menuItem);
        for (int r = 1; r <= 2; ++r) {
            // The number column counts the rows as shown, so it starts from 1 again after sorting
            // instead of moving with the postings.
            EXPECT_EQ(grid->TextMatrix(r, G::HColNo), QString::number(r));
            EXPECT_EQ(grid->TextMatrix(r, G::HColTransaction), "Stored");
            EXPECT_EQ(grid->TextMatrix(r, G::HColPeriod), "1");
            EXPECT_EQ(grid->TextMatrix(r, G::HColAmount), c.amounts[r - 1]);
            EXPECT_EQ(grid->TextMatrix(r, G::HColBalance), c.balances[r - 1]);
        }
        // The December posting of 2024 counts in the balance but is not listed, so the third row
        // is empty.
        EXPECT_TRUE(grid->TextMatrix(3, G::HColNo).isEmpty());
        // The posting's key moves with its row: February is row 1 by date and row 2 by amount. A
        // key left behind would make the balloon tell the source of the wrong posting.
        EXPECT_EQ(grid->RowData(c.menuItem ? 2 : 1), february);
    }
}

// The method is invoked by name through Qt's meta-object system, so the assertion also fails if it
// can no longer be found under that name and argument type. A key shows that account (13 is
// Groceries), and -1 empties the window for a new one.
TEST_F(GLAccountWindowTest, ShowGLAccountShowsTheAccountOrEmptiesTheWindowForANewOne)
{
    G* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(w, "ShowGLAccount", Qt::DirectConnection, Q_ARG(qint32, 13)));
    settle();
    EXPECT_EQ(w->cboName()->currentText(), "Groceries");
    ASSERT_TRUE(QMetaObject::invokeMethod(w, "ShowGLAccount", Qt::DirectConnection, Q_ARG(qint32, -1)));
    settle();
    EXPECT_TRUE(w->cboName()->currentText().isEmpty());
    // With no account shown the record scroller stands at 0.
    EXPECT_EQ(w->sclRecordMove()->value(), 0);
}

// Follows the link between the two windows both ways: from the account to the budget that has a
// line for it, and from that line back to the account.
TEST_F(GLAccountWindowTest, TheBudgetLabelOpensTheLinesBudgetAndTheBudgetJumpsBackToTheAccount)
{
    exec(gLedgerDatabase, "insert into Budget (BudgetID, Name, Description, PeriodTypeID, Notes, Status) values "
                          "(1, 'Home', '', 3, '', '')");
    // Eleven months are 100 and the eighth is 420, so an August column picked wrongly by even one
    // month shows 100 instead of 420.
    exec(gLedgerDatabase, "insert into BudgetDetail (BudgetDetailID, BudgetID, Name, GLAccountID, Amount1, Amount2, Amount3, "
                          "Amount4, Amount5, Amount6, Amount7, Amount8, Amount9, Amount10, Amount11, Amount12, LineNumber, "
                          "Status) values (1, 1, 'Food', 13, 100, 100, 100, 100, 100, 100, 100, 420, 100, 100, 100, 100, 1, 'P')");
    G* w = open();
    ASSERT_NE(w, nullptr);
    select(w, "Groceries");
    // August's column of the monthly budget; no yearly budget has a line for the account.
    EXPECT_EQ(w->lblBudgetAmount(2)->text(), mduLib::FormatMoney(420));
    EXPECT_EQ(w->lblBudgetAmount(0)->text(), mduLib::FormatMoney(0));

    QTest::mouseClick(w->lblBudgetName(2), Qt::LeftButton);
    settle();
    auto* budget = qobject_cast<frmBudget*>(WindowRegistry::instance().findForm(QStringLiteral("frmBudget")));
    ASSERT_NE(budget, nullptr);
    EXPECT_EQ(budget->cboName()->currentText(), "Home");

    // Another account is shown first. Otherwise Groceries would still be in the box and the jump
    // back could do nothing unnoticed.
    select(w, "Salary");
    // The jump works on the current row; row 1 is the Food line, which belongs to account 13.
    budget->grdBudget()->setRow(1);
    budget->PopupSubMenuAction("grdBudget", 19);   // Jump to GLAccount
    settle();
    EXPECT_EQ(w->cboName()->currentText(), "Groceries");
}

// "Row Delete" is grayed wherever the grid stands, but the action can still be called by its
// number, so both the menu and the action are tested.
TEST_F(GLAccountWindowTest, ThePostingGridMenuNeverDeletesARowAndJumpsToTheLinkedAccount)
{
    // Each string fills the first four columns: key, account, amount and linked key. The two rows
    // name each other, 1001 and 1002, and so form one pair of 50 and -50.
    for (const char* row : {"1001, 13, 50, 1002", "1002, 1, -50, 1001"})
        ASSERT_TRUE(exec(gLedgerDatabase, QString("insert into GLAccountTransaction (GLAccountTransactionID, GLAccountID, Amount, "
                                                  "LinkedTransactionID, Description, TransactionDate, Month, Year, GLPeriodID, "
                                                  "PeriodTypeID, Source) values (%1, 'Shop', #2025-08-03#, 8, 2025, 2, 6, "
                                                  "'frmGLAccount')")
                                              .arg(row)));
    G* w = open();
    ASSERT_NE(w, nullptr);
    select(w, "Groceries");
    showTab(w, 1);
    ctlEditGrid* grid = w->grdGLAccountTransaction();
    const QString name = grid->objectName();
    struct Case {
        const char* name;
        int row;
        bool insertGrayed;
        QString jump;
        bool jumpGrayed;
    };
    // There is one posting, so row 5 lies well below it and has neither a posting to work on nor a
    // linked account to jump to.
    const Case cases[] = {{"a posting", 1, false, "Jump to Everyday Account", false}, {"below the postings", 5, true, "Jump to ", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->setRow(c.row);
        // The menu is asked for again after each change of row, since its captions and grayed
        // entries depend on the row the grid is on.
        const QList<mduFormLib::PopupGroup> menu = w->GridMenu(name);
        // The checks below index groups up to 14, so a shorter menu must stop the test here rather
        // than be read past its end.
        ASSERT_EQ(menu.size(), 15);
        EXPECT_TRUE(menu[1].items[1].grayed) << "Row Delete";
        EXPECT_EQ(menu[2].items[1].grayed, c.insertGrayed);
        EXPECT_EQ(menu[14].disabled, c.insertGrayed) << "Calculator";
        EXPECT_EQ(menu[12].items[1].caption, c.jump);
        EXPECT_EQ(menu[12].items[1].grayed, c.jumpGrayed);
        EXPECT_TRUE(menu[10].items[1].grayed) << "Set Current, with the grid on the current month";
    }

    // Called by its number, "Row Delete" asks; No keeps the row, Yes takes it from the grid only.
    grid->setRow(1);
    boxes.answer(AnswerNo);
    w->PopupSubMenuAction(name, 6);
    EXPECT_EQ(boxes.lastText(), "Do you want to delete Shop");
    EXPECT_EQ(grid->TextMatrix(1, G::ColTransaction), "Shop");
    boxes.answer(AnswerYes);
    w->PopupSubMenuAction(name, 6);
    EXPECT_NE(grid->TextMatrix(1, G::ColTransaction), "Shop");
    EXPECT_TRUE(w->RecordChanged());
    // The row has left the grid, but the stored posting remains. The grid then counts as changed,
    // and it would take a save to carry that any further.
    EXPECT_EQ(count(gLedgerDatabase, "GLAccountTransaction where GLAccountTransactionID = 1001"), 1);
    // Clears the mark and refills the grid from the database, so that Shop is back in row 1 and
    // the jump below starts from an account without unsaved changes, which would otherwise bring
    // up a question.
    w->setRecordChanged(false);
    w->FillPostingGrid();

    grid->setRow(1);
    w->PopupSubMenuAction(name, 19);
    settle();
    EXPECT_EQ(w->cboName()->currentText(), "Everyday Account");
    // The jump also leaves the posting tab and shows the linked account's details.
    EXPECT_EQ(w->sstDetails()->currentIndex(), 0);
}

// The jump to a posting's linked account leaves the account shown through its one question:
// Cancel stays on it with what was typed, where an OK/Cancel of its own went on and dropped the
// typing; Yes stores it first, No gives it up, and either way the linked account shows.
TEST_F(GLAccountWindowTest, TheJumpToTheLinkedAccountAsksTheOneQuestion)
{
    for (const char* row : {"1001, 13, 50, 1002", "1002, 1, -50, 1001"})
        ASSERT_TRUE(exec(gLedgerDatabase, QString("insert into GLAccountTransaction (GLAccountTransactionID, GLAccountID, Amount, "
                                                  "LinkedTransactionID, Description, TransactionDate, Month, Year, GLPeriodID, "
                                                  "PeriodTypeID, Source) values (%1, 'Shop', #2025-08-03#, 8, 2025, 2, 6, "
                                                  "'frmGLAccount')")
                                              .arg(row)));
    G* w = open();
    ASSERT_NE(w, nullptr);
    // Read before any case runs, since it is what the No case has to find unchanged.
    const QString stored = value(gLedgerDatabase, "select Description as V from GLAccount where GLAccountID = 13").toString();
    struct Case { const char* name; int answer; QString typed; const char* shown; QString stored; };
    // The cases build on one another in a single window. No leaves the stored text alone, Yes
    // replaces it with "Weekly food shop", and Cancel, which stores nothing, must therefore still
    // find that text. Cancel is last because it leaves unsaved typing on screen.
    const Case cases[] = {
        {"No", AnswerNo, QStringLiteral("Pantry"), "Everyday Account", stored},
        {"Yes", AnswerYes, QStringLiteral("Weekly food shop"), "Everyday Account", QStringLiteral("Weekly food shop")},
        {"Cancel", AnswerCancel, QStringLiteral("Fresh food"), "Groceries", QStringLiteral("Weekly food shop")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(w, "Groceries");
        QPlainTextEdit* description = w->txtDescription();
        ASSERT_NE(description, nullptr);
        // The click goes to the viewport because that is the part of a scrolling text field that
        // receives the mouse.
        clickAt(description->viewport(), description->viewport()->rect().center());
        description->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        ASSERT_TRUE(w->RecordChanged());
        showTab(w, 1);
        w->grdGLAccountTransaction()->setRow(1);
        boxes.clear();
        boxes.answer(c.answer);
        w->PopupSubMenuAction(w->grdGLAccountTransaction()->objectName(), 19);
        settle();
        // Exactly one question: leaving an account with changes must not ask once for the jump and
        // again for the save.
        ASSERT_EQ(questions().size(), 1);
        EXPECT_TRUE(questions().front().startsWith(QStringLiteral("Will you save Groceries")));
        EXPECT_TRUE(questions().front().endsWith(QStringLiteral(" before showing Everyday Account?"))) << questions().front().toStdString();
        EXPECT_EQ(w->cboName()->currentText().toStdString(), c.shown);
        EXPECT_EQ(value(gLedgerDatabase, "select Description as V from GLAccount where GLAccountID = 13").toString().toStdString(),
                  c.stored.toStdString());
        // After Cancel the typed text, the mark for unsaved changes and the posting tab have to be
        // as they were; a jump that got halfway would have lost one of them.
        if (c.answer == AnswerCancel) {
            EXPECT_EQ(description->toPlainText(), c.typed);
            EXPECT_TRUE(w->RecordChanged());
            EXPECT_EQ(w->sstDetails()->currentIndex(), 1);
        }
    }
}

// SourceTipText is checked first for what it returns for a grid, row and column, and then the real
// balloon is checked by moving the pointer.
TEST_F(GLAccountWindowTest, TheSourceBalloonListsThePurchaseLinesOrThePairedLegOfAPosting)
{
    exec(gProductDatabase, "insert into Purchase (PurchaseID, Name, PurchaseDate, Status) values (41, 'Market Day', #2025-08-01#, 'C')");
    // The shipped item with the lowest key will do; the test reads back its product name and sub
    // group instead of assuming them.
    const int item = value(gProductDatabase, "select Min(ShoppingItemID) as V from ShoppingItem").toInt();
    ASSERT_GT(item, 0);
    ASSERT_TRUE(exec(gProductDatabase, QString("insert into PurchaseDetail (PurchaseID, ShoppingItemID, Qty, NormalPrice, Total) "
                                               "values (41, %1, 1, 4.5, 4.5)").arg(item)));
    // The purchase posting stores its category sub group in SourceSubID, and the balloon lists the
    // purchase's lines in that sub group. The value therefore has to come from the same purchase.
    const int subGroup =
        value(gProductDatabase, "select CategorySubGroup.CategorySubGroupID as V from qryPurchase where Purchase.PurchaseID=41").toInt();
    const QString product = value(gProductDatabase, "select Product.Name as V from qryPurchase where Purchase.PurchaseID=41").toString();
    ASSERT_FALSE(product.isEmpty());
    // Stores one posting and returns its key, read as the highest in the table right after the
    // insert. The link starts at 0 because a leg cannot name its partner before the partner has a
    // key.
    const auto leg = [](const QString& description, int account, double amount, const QString& source, int sourceID, int subID) {
        EXPECT_TRUE(exec(gLedgerDatabase, QString("insert into GLAccountTransaction (GLAccountID, Description, Amount, TransactionDate, "
                                                  "Month, Year, GLPeriodID, PeriodTypeID, Source, SourceID, SourceSubID, "
                                                  "LinkedTransactionID) values (%1, '%2', %3, #2025-08-02#, 8, 2025, 1, 6, '%4', %5, "
                                                  "%6, 0)")
                                              .arg(account)
                                              .arg(description)
                                              .arg(amount)
                                              .arg(source)
                                              .arg(sourceID)
                                              .arg(subID)));
        return value(gLedgerDatabase, QString("select Max(GLAccountTransactionID) as V from GLAccountTransaction")).toInt();
    };
    leg("Groceries", 13, 4.5, "frmPurchase", 41, subGroup);
    // The pair's first leg names a bank row in SourceSubID; an older row linked to that number is
    // no part of the pair.
    const int first = leg("Phone bill", 13, 33.4, "frmGLAccount", 0, 7777);
    const int second = leg("Phone bill", 1, -33.4, "frmGLAccount", 0, 0);
    // Now that both keys are known, each leg is pointed at the other.
    exec(gLedgerDatabase, QString("update GLAccountTransaction set LinkedTransactionID=%1 where GLAccountTransactionID=%2").arg(second).arg(first));
    exec(gLedgerDatabase, QString("update GLAccountTransaction set LinkedTransactionID=%1 where GLAccountTransactionID=%2").arg(first).arg(second));
    const int older = leg("Older", 2, 99, "", 0, 0);
    // The link of this row equals the first leg's SourceSubID, 7777. A lookup that took that
    // number for a posting key would list Older with 99 instead of the real second leg.
    exec(gLedgerDatabase, QString("update GLAccountTransaction set LinkedTransactionID=7777 where GLAccountTransactionID=%1").arg(older));
    leg("Card payment", 13, 12, "frmBankAccount", 5, 5);

    G* w = open();
    ASSERT_NE(w, nullptr);
    select(w, "Groceries");
    showTab(w, 1);
    ctlEditGrid* g = w->grdGLAccountTransaction();
    // Finds a posting by its description, so the test does not depend on the order of the rows.
    // Row 0 is the heading, which leaves 0 free to mean not found.
    const auto rowOf = [g](const QString& description) {
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, G::ColTransaction) == description)
                return r;
        return 0;
    };
    // The texts line up their amounts at the right edge of 50 characters: 45 for the name plus 5
    // for "$4.50", and 42 plus 8 for "($33.40)". An empty title and text mean that no balloon is
    // due.
    struct Case {
        const char* name;
        const char* description;
        int col;
        QString title;
        QString text;
    } const cases[] = {
        {"a purchase lists its lines of the sub group", "Groceries", G::ColTransaction, "Purchase in Groceries",
         product.leftJustified(45) + "$4.50\r\n"},
        {"a pair lists the other leg", "Phone bill", G::ColTransaction, "GLAccount in Phone bill",
         QString("Phone bill").leftJustified(42) + "($33.40)\r\n"},
        {"another window's posting shows none", "Card payment", G::ColTransaction, "", ""},
        {"another column shows none", "Phone bill", G::ColAmount, "", ""},
    };
    for (const Case& c : cases) {
        const int row = rowOf(c.description);
        ASSERT_GT(row, 0) << c.name;
        const auto [title, text] = w->SourceTipText(g, row, c.col);
        EXPECT_EQ(title.toStdString(), c.title.toStdString()) << c.name;
        EXPECT_EQ(text.toStdString(), c.text.toStdString()) << c.name;
    }

    // The pointer over a description with Shift held shows the balloon; over another window's
    // posting it goes.
    ASSERT_NE(gBalloonToolTip, nullptr) << "the main window made no balloon";
    CBalloonToolTip& balloon = *gBalloonToolTip;
    ctlFlexGrid* inner = g->Grid();
    // Sends a mouse move with Shift over the description of a row. The grid counts its heading row
    // and number column, while the model starts at 0 behind them, hence the -1 on both.
    const auto hover = [inner](int row) {
        const QPoint at = inner->visualRect(inner->model()->index(row - 1, G::ColTransaction - 1)).center();
        QMouseEvent event(QEvent::MouseMove, at, inner->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::ShiftModifier);
        QApplication::sendEvent(inner->viewport(), &event);
        QApplication::processEvents();
    };
    hover(rowOf("Phone bill"));
    EXPECT_TRUE(balloon.Shown());
    EXPECT_EQ(balloon.Title(), "GLAccount in Phone bill");
    hover(rowOf("Card payment"));
    EXPECT_FALSE(balloon.Shown());
}

// Writes the grid to a text file and loads it again, with one row of each kind: a heading, a
// detail and a total.
TEST_F(GLAccountWindowTest, AListFileTellsHeadingsTotalsAndDetailsAndReadsBack)
{
    G* w = open();
    ASSERT_NE(w, nullptr);
    select(w, "Utilities");
    ctlEditGrid* grid = w->grdGLAccountTransaction();
    grid->Clear();
    // The heading has no amount, the detail has one, and the total starts with "TOTAL".
    const QStringList rows[] = {{"Utilities", ""}, {"Water", "12"}, {"TOTAL Utilities", "12"}};
    for (int r = 0; r < 3; ++r) {
        grid->setTextMatrix(r + 1, G::ColTransaction, rows[r][0]);
        grid->setTextMatrix(r + 1, G::ColAmount, rows[r][1]);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("utilities.txt");
    ASSERT_TRUE(w->WriteGLAccounttoFile(file, grid));
    QStringList lines;
    ASSERT_TRUE(textio::ReadLines(file, lines));
    // A heading line ends in H and a total line in T. The detail line has no letter; its empty
    // date is written as 0, and its amount of 12 is not part of the line.
    EXPECT_EQ(lines, (QStringList{"Utilities,H", "Water,0,", "TOTAL Utilities,T"}));

    ASSERT_TRUE(w->LoadGLAccountListFile(file));
    EXPECT_EQ(grid->TextMatrix(1, G::ColTransaction), "Utilities");
    EXPECT_EQ(grid->TextMatrix(2, G::ColTransaction), "Water");
    // The 0 written for the empty date comes back as the text "0", not as an empty cell.
    EXPECT_EQ(grid->TextMatrix(2, G::ColDate), "0");
    EXPECT_EQ(grid->TextMatrix(3, G::ColTransaction), "TOTAL Utilities");
    // The loaded heading has -1 as its row data.
    EXPECT_EQ(grid->RowData(1), -1);

    // Without an account shown nothing is written, and the writer says so.
    w->cboName()->setListIndex(-1);
    // The text is emptied along with the selection, so neither of them still names an account.
    w->cboName()->setEditText(QString());
    settle();
    const QString none = dir.filePath("none.txt");
    EXPECT_FALSE(w->WriteGLAccounttoFile(none, grid));
    // The refusal comes before the file is created, so no empty file is left behind.
    EXPECT_FALSE(QFile::exists(none));
}

// The dialog returns its result from a single call: the key of the account opened, 0 for Cancel,
// or -1 when it is closed by its box.
TEST_F(GLAccountWindowTest, TheSelectionDialogListsPostingAccountsOfTheClassesAsked)
{
    struct Case {
        const char* name;
        QString classes;
        std::function<void(frmGLAccountSelection&)> user;
        qint32 expected;   // 0 cancelled, -1 closed; > 0 the first row's account
    };
    const auto open_ = [](frmGLAccountSelection& d) { d.grdGLaccounts()->setRow(1); d.cmdOpen()->click(); };
    const auto cancel = [](frmGLAccountSelection& d) { d.cmdCancel()->click(); };
    const auto close = [](frmGLAccountSelection& d) { d.close(); };
    const Case cases[] = {{"open", "(1,2)", open_, 1}, {"cancel", "(1,2)", cancel, 0}, {"close box", "(1,2)", close, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmGLAccountSelection dialog;
        QStringList listed;
        qint32 firstRow = 0;
        // GetGLAccountID does not return until the dialog is finished with, so the user's part is
        // queued beforehand and runs inside that call. The lambda holds references to local
        // variables, which stay valid because they outlive the call.
        QTimer::singleShot(0, &dialog, [&] {
            // Stops at the first row without a name, since the grid can have empty rows below the
            // accounts.
            for (int r = 1; r < dialog.grdGLaccounts()->Rows() && !dialog.grdGLaccounts()->TextMatrix(r, 1).isEmpty(); ++r)
                listed << dialog.grdGLaccounts()->TextMatrix(r, 1);
            firstRow = dialog.grdGLaccounts()->RowData(1);
            c.user(dialog);
        });
        const qint32 got = dialog.GetGLAccountID(c.classes);
        // For the case that opens an account the expected 1 just means a positive key; the real
        // one is read from row 1 of the list while the dialog is up.
        EXPECT_EQ(got, c.expected > 0 ? firstRow : c.expected);
        // The income and expense posting accounts of the shipped chart; no heading or total.
        EXPECT_EQ(listed.size(), count(gLedgerDatabase, "GLAccount where GLAccountTypeID=0 and GLAccountClassID in (1,2)"));
        // Checks the kinds as well as the number: an income account and an expense account are
        // there, and the heading INCOME is not.
        EXPECT_TRUE(listed.contains("Salary") && listed.contains("Groceries") && !listed.contains("INCOME"));
    }

    // The class list goes into the query: anything but a list of numbers is refused unseen.
    frmGLAccountSelection dialog;
    boxes.clear();
    // No user action is queued here, as the refusal must come before the dialog is shown: one box,
    // the result -1, and no window left visible.
    EXPECT_EQ(dialog.GetGLAccountID("(1) or 1=1"), -1);
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

// The border between the history tree and its postings is the user's to drag; a resize keeps it where it was dropped.
TEST_F(GLAccountWindowTest, TheSplitterOfTab4DividesTreeAndGridWhereItIsDropped)
{
    G* w = open();
    ASSERT_NE(w, nullptr);
    // A size is fixed before the drag, so the place where the border is dropped is measured in a
    // known window and can be compared after the next resize.
    w->parentWidget()->resize(1100, 700);
    showTab(w, 4);
    const int dropped = expectSplitterDividesTreeAndGrid(w, w->tvHistory(), w->grdItem());
    expectSplitterStaysOnResize(w, dropped, w->grdItem());
    saveGrab(w, "glaccount-split");
}

// A double click on a posting row's number fills its defaults; on its Date or Amount it opens
// the calculator for bulk entry into that column, except on a total row; elsewhere nothing.
TEST_F(GLAccountWindowTest, ADoubleClickFillsARowsDefaultsOrOpensTheCalculatorOnItsColumn)
{
    auto* calculator = new ledger::CalculatorDouble;
    WindowRegistry::instance().registerForm("frmCalculator", [calculator] { return calculator; });
    G* w = open();
    ASSERT_NE(w, nullptr);
    select(w, "Groceries");
    showTab(w, 1);
    ctlEditGrid* g = w->grdGLAccountTransaction();
    // Each inner list fills a row from column 0 on: number, date, a skipped column, description,
    // amount, linked account, frequency. Row 1 is complete, row 2 is a total without a linked
    // account, and row 3 has just its number.
    const QStringList rows[] = {{"1", "", "", "Bread", "5", "Everyday Account", "One Off"},
                                {"2", "", "", "TOTAL food", "5", ""},
                                {"3"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            g->setTextMatrix(r + 1, c, rows[r][c]);
    // Row 3 stands under a row without linked account: choosing it fills nothing by itself.
    ledger::doubleClickCell(g, 3, G::ColNo);
    EXPECT_EQ(g->Row(), 3);
    // The defaults are the scripted date, "One Off" and a zero amount. The period is checked only
    // for being filled in.
    EXPECT_EQ(QStringList({g->TextMatrix(3, G::ColDate), g->TextMatrix(3, G::ColFrequency), g->TextMatrix(3, G::ColAmount)}),
              QStringList({vb::ShortDateText(QDate(2025, 8, 9)), "One Off", "$0.00"}));
    EXPECT_FALSE(g->TextMatrix(3, G::ColPeriod).isEmpty());

    // Each case gives a row, a column and what should be opened. The expected text is the grid's
    // name and the column number, so the calculator knows where its results go: 4 for the amount,
    // 1 for the date. An empty list means that nothing opens.
    ledger::expectDoubleClicksOpen(g, calculator, {
        {"the amount", 1, G::ColAmount, {"grdGLAccountTransaction:4"}},
        {"the date", 1, G::ColDate, {"grdGLAccountTransaction:1"}},
        {"a total row's amount", 2, G::ColAmount, {}},
        {"the linked account", 1, G::ColLinked, {}},
    });
}

// The history's source balloon shows while the left button is held over a posting made here, or
// with "Auto Show Balloon Tips" on; Shift asks for nothing on this grid.
TEST_F(GLAccountWindowTest, TheHistoryBalloonShowsWithTheLeftButtonHeldOrAutoTips)
{
    // Stores one leg of the phone bill and returns its key, read as the highest right after the
    // insert; the two legs are linked to each other afterwards.
    const auto leg = [](int account, double amount, int subID) {
        EXPECT_TRUE(exec(gLedgerDatabase, QString("insert into GLAccountTransaction (GLAccountID, Description, Amount, TransactionDate, "
                                                  "Month, Year, GLPeriodID, PeriodTypeID, Source, SourceID, SourceSubID, "
                                                  "LinkedTransactionID) values (%1, 'Phone bill', %2, #2025-08-02#, 8, 2025, 1, 6, "
                                                  "'frmGLAccount', 0, %3, 0)")
                                              .arg(account)
                                              .arg(amount)
                                              .arg(subID)));
        return value(gLedgerDatabase, QString("select Max(GLAccountTransactionID) as V from GLAccountTransaction")).toInt();
    };
    const int first = leg(13, 33.4, 0);
    const int second = leg(1, -33.4, 0);
    exec(gLedgerDatabase, QString("update GLAccountTransaction set LinkedTransactionID=%1 where GLAccountTransactionID=%2").arg(second).arg(first));
    exec(gLedgerDatabase, QString("update GLAccountTransaction set LinkedTransactionID=%1 where GLAccountTransactionID=%2").arg(first).arg(second));
    // A posting without a partner, used as the row from which the pointer starts or to which it is
    // taken away.
    addPosting(13, QDate(2025, 8, 3), 2);
    TestBalloon tip;
    G* w = open();
    ASSERT_NE(w, nullptr);
    select(w, "Groceries");
    showTab(w, 4);
    QTreeWidgetItem* year = nullptr;
    // Walks the whole tree, whatever its depth, and stops at the first node called 2025.
    for (QTreeWidgetItemIterator it(w->tvHistory()); *it && !year; ++it)
        if ((*it)->text(0) == "2025")
            year = *it;
    ASSERT_NE(year, nullptr);
    clickTreeNode(w->tvHistory(), year->data(0, Qt::UserRole).toString());
    ctlEditGrid* g = w->grdItem();
    // 0 is the heading row, so it stands for not found until the loop below meets the posting.
    int phone = 0, stored = 0;
    for (int r = 1; r < g->Rows(); ++r) {
        if (g->TextMatrix(r, G::ColTransaction) == "Phone bill")
            phone = r;
        if (g->TextMatrix(r, G::ColTransaction) == "Stored")
            stored = r;
    }
    ASSERT_TRUE(phone > 0 && stored > 0);
    const QPoint over = ledger::cellCentre(g, phone, G::ColTransaction);
    // Switched off first: with automatic tips on, the balloon would show without a button and the
    // checks for "nothing held" and Shift would mean nothing.
    setWindowSetting(w, "Auto Show Balloon Tips", "No");

    movePointer(g->Grid()->viewport(), over);
    EXPECT_FALSE(tip.balloon.Shown()) << "nothing held";
    // Shifted by two pixels, so that the pointer really moves and the grid gets a new event within
    // the same cell.
    movePointer(g->Grid()->viewport(), over + QPoint(2, 0), Qt::ShiftModifier);
    EXPECT_FALSE(tip.balloon.Shown()) << "Shift";
    // The button goes down on the other posting and is held while the pointer comes over the phone
    // bill, so it is the move with the button held that shows the balloon, not the press.
    ledger::dragOverCell(g, stored, phone, G::ColTransaction);
    EXPECT_TRUE(tip.balloon.Shown()) << "the left button held";
    EXPECT_EQ(tip.balloon.Title(), "GLAccount in Phone bill");
    saveGrabWithBalloon(w, "glaccount-history-balloon");
    ledger::releaseOverCell(g, phone, G::ColTransaction);
    // Another small move after the release shows that the balloon depended on the button and does
    // not come back by itself.
    movePointer(g->Grid()->viewport(), over + QPoint(4, 0));
    EXPECT_FALSE(tip.balloon.Shown()) << "let go";

    setWindowSetting(w, "Auto Show Balloon Tips", "Yes");
    // The pointer goes to another row first, so that coming back to the phone bill counts as
    // entering it anew under the changed setting.
    movePointer(g->Grid()->viewport(), ledger::cellCentre(g, stored, G::ColTransaction));
    movePointer(g->Grid()->viewport(), over);
    EXPECT_TRUE(tip.balloon.Shown()) << "Auto Show Balloon Tips";
}

} // namespace
} // namespace cw::test
