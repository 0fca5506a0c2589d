#include "tests/support/ClippedTexts.h"
#include "tests/support/LocaleScope.h"
#include "tests/windows/WindowTest.h"
#include "tests/windows/ledgershared/LedgerWindowChecks.h"

#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/TypeCombo.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/mduFormWidgets.h"
#include "platform/VbValue.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "tables/common/clsqryGeneral.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/db/HouseholdDump.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"
#include "windows/budget/frmBudget.h"
#include "windows/budget/mduBudgetSheet.h"
#include "windows/ledger/frmGeneralLedger.h"
#include "lib/mduLibDates.h"
#include "lib/TextFileIo.h"
#include "lib/mduFormSettings.h"

#include <QApplication>
#include <QChartView>
#include <QTreeWidget>

#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace cw::test {
namespace {

using G = frmGeneralLedger;

class GeneralLedgerWindowTest : public WindowTest {
protected:
    static bool exec(const QString& sql) { return gLedgerDatabase->Execute(sql); }
    static QVariant value(clsDatabase* db, const QString& sql)
    {
        clsqryGeneral q;
        q.SetDatabase(db);
        return q.ExecuteSQL(sql) ? q.GetValue(QStringLiteral("V")) : QVariant();
    }
    static int count(clsDatabase* db, const QString& from)
    {
        return value(db, QStringLiteral("select Count(*) as V from ") + from).toInt();
    }

    // A stored ledger with its journal lines (date, description, period, account, credit, debit).
    static qint32 addLedger(const QString& name, int type)
    {
        exec(QStringLiteral("insert into GeneralLedger (Name, GeneralLedgerTypeID, UsageCount) values ('%1', %2, 0)").arg(name).arg(type));
        return value(gLedgerDatabase, QStringLiteral("select GeneralLedgerID as V from GeneralLedger where Name='%1'").arg(name)).toInt();
    }
    static void addLine(qint32 ledger, const QDate& date, const QString& description, const QString& account, double credit,
                        double debit)
    {
        ASSERT_TRUE(exec(QStringLiteral("insert into Journal (GeneralLedgerID, GLAccountID, Description, Credit, Debit, GLPeriodID, "
                                        "TransactionDate, Status) select %1, GLAccountID, '%2', %3, %4, 3, #%5#, 'P' from GLAccount "
                                        "where Name='%6'")
                             .arg(ledger)
                             .arg(description)
                             .arg(credit)
                             .arg(debit)
                             .arg(date.toString(Qt::ISODate))
                             .arg(account)));
    }

    G* open() { return openByCommand<G>(1, 12, 3); }

    void select(G* w, const QString& name)
    {
        w->cboName()->setListIndex(w->cboName()->findText(name));
        settle();
    }
    static void showTab(G* w, int tab)
    {
        w->sstDetails()->setCurrentIndex(tab);
        settle();
    }
    // A line typed into the grid as the user enters its cells, row after row.
    static void typeLine(G* w, int row, const QString& description, const QString& account, const QString& credit,
                         const QString& debit)
    {
        ctlEditGrid* g = w->grdJournal();
        g->setRow(row);
        settle();
        // Each cell as the person's entry: what the row proposed becomes their line.
        g->TakeEnteredText(row, G::ColTransaction, description);
        g->TakeEnteredText(row, G::ColAccount, account);
        g->TakeEnteredText(row, G::ColCredit, credit);
        g->TakeEnteredText(row, G::ColDebit, debit);
    }
    void leaveGrid(G* w)
    {
        w->grdJournal()->setRow(w->grdJournal()->Row() + 1);
        settle();
        w->UpdateRunningBalance();
    }
    QString status() { return main().statusMessage(); }

    static void post(const QString& account, const QDate& date, double amount)
    {
        ASSERT_TRUE(exec(QStringLiteral("insert into GLAccountTransaction (GLAccountID, Amount, TransactionDate, [Year], Month, "
                                        "Quarter, GLPeriodID, Description) select GLAccountID, %1, #%2#, %3, %4, %5, %4, 'x' "
                                        "from GLAccount where Name='%6'")
                             .arg(amount)
                             .arg(date.toString(Qt::ISODate))
                             .arg(date.year())
                             .arg(date.month())
                             .arg((date.month() + 2) / 3)
                             .arg(account)));
    }
    // Selects the report node of that key and shows its report as a click does.
    static void showReport(G* w, const QString& key) { clickTreeNode(w->tvHistory(), key); }
    // A refund of 19.99 typed as a user types it, from the everyday account to Groceries, and the
    // lines left for the row below. The account lists find an account by its first letters. The
    // second line takes the first one's description as it opens; its account is typed within a
    // moment of the first one's, as a quick hand types: the list finds "Groceries", not
    // "EverydayGroceries".
    static void typeRefund(ctlEditGrid* g)
    {
        typeCell(g, 1, G::ColTransaction, "Refund");
        typeCell(g, 1, G::ColAccount, "Everyday");
        typeCell(g, 1, G::ColCredit, "19.99");
        typeCell(g, 2, G::ColAccount, "Groceries");
        typeCell(g, 2, G::ColDebit, "19.99");
        clickCell(g, 3, G::ColTransaction);
    }
    // A line with a description and a credit but no account, typed on the Journal tab, and the
    // row below stepped onto, as a person passes on from a line: the journal grid.
    static ctlEditGrid* typeLineWithoutAccount(G* w)
    {
        showTab(w, 1);
        ctlEditGrid* g = w->grdJournal();
        typeCell(g, 1, G::ColTransaction, "Gym membership");
        typeCell(g, 1, G::ColCredit, "20");
        EXPECT_TRUE(g->TextMatrix(1, G::ColAccount).trimmed().isEmpty());
        clickCell(g, 2, G::ColNotes);
        return g;
    }
    // The ledger's journal as stored: description, account, credit and debit of each line.
    static QStringList storedJournal(qint32 ledger)
    {
        return dumpRows(*gLedgerDatabase, QString("select j.Description, a.Name, j.Credit, j.Debit from Journal j join "
                                                  "GLAccount a on a.GLAccountID = j.GLAccountID where j.GeneralLedgerID=%1")
                                              .arg(ledger));
    }
    static QStringList captions(const QList<mduFormLib::PopupGroup>& menu)
    {
        QStringList out;
        for (const mduFormLib::PopupGroup& g : menu)
            for (const mduFormLib::PopupSubItem& i : g.items)
                if (!i.caption.isEmpty())
                    out << i.caption;
        return out;
    }

    ScriptedClock clock{QDate(2025, 3, 20)};
};

TEST_F(GeneralLedgerWindowTest, OpenGeneralLedgerListsTheLedgersAndShowsALoneOneWithItsJournal)
{
    const qint32 id = addLedger("Month end", 1);
    addLine(id, QDate(2025, 3, 3), "Transfer", "Savings Account", 100, 0);
    addLine(id, QDate(2025, 3, 3), "Transfer", "Groceries", 0, 100);
    G* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Month end - General Ledger");
    EXPECT_EQ(w->cboName()->count(), 1);
    EXPECT_EQ(w->cboType()->currentText(), "Journal");
    saveGrab(w, "generalledger-details");
    showTab(w, 1);
    ctlEditGrid* g = w->grdJournal();
    // A journal keeps its dates when it is loaded again.
    EXPECT_EQ(g->TextMatrix(1, G::ColDate), vb::ShortDateText(QDate(2025, 3, 3)));
    EXPECT_EQ(g->TextMatrix(2, G::ColAccount), "Groceries");
    EXPECT_EQ(g->TextMatrix(2, G::ColBalance), "$0.00");
    EXPECT_EQ(g->TextMatrix(0, G::ColNotes), "Notes");
    EXPECT_TRUE(g->TextMatrix(2, G::ColCredit).isEmpty());
    saveGrab(w, "generalledger-journal");
}

TEST_F(GeneralLedgerWindowTest, AParkFirstLedgerComesBackDatedTodayAndARuleTypeSortedFirstIsStillARuleLedger)
{
    const qint32 id = addLedger("Pay run", 2);
    addLine(id, QDate(2025, 3, 3), "Wages", "Salary", 0, 3000);
    addLedger("Rules", 3);
    // The rule type's name sorts first in the type list: it is still the rule type.
    exec("update GeneralLedgerType set Name='A Repeating Postings' where GeneralLedgerTypeID=3");
    G* w = open();
    ASSERT_NE(w, nullptr);
    select(w, "Pay run");
    showTab(w, 1);
    EXPECT_EQ(w->grdJournal()->TextMatrix(1, G::ColDate), vb::ShortDateText(QDate(2025, 3, 20)));
    select(w, "Rules");
    EXPECT_TRUE(w->IsRuleLedger());
    EXPECT_EQ(w->grdJournal()->TextMatrix(0, 1), "Start Date");

    // A type the list does not hold shows no type.
    exec("update GeneralLedger set GeneralLedgerTypeID=9 where Name='Pay run'");
    select(w, "Pay run");
    EXPECT_EQ(w->cboType()->ListIndex(), -1);
}

TEST_F(GeneralLedgerWindowTest, UnderAGermanLocaleABalancedJournalPostsAsPairsAndAFailedPostKeepsItParked)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct RestoreLocale {
        ~RestoreLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    } restore;
    mduCartwise::FindOrAddDefaultKey("Everyday Account", 1);
    G* w = open();
    ASSERT_NE(w, nullptr);
    w->cmdNew()->click();
    settle();
    w->cboName()->lineEdit()->selectAll();
    QTest::keyClicks(w->cboName()->lineEdit(), "Month end");
    settle();
    mduFormLib::SelectListItemByData(w->cboType(), 1);
    w->cmdSave()->click();
    settle();
    ASSERT_EQ(status(), "Record saved.");
    const qint32 id = value(gLedgerDatabase, "select GeneralLedgerID as V from GeneralLedger where Name='Month end'").toInt();
    ASSERT_GT(id, 0);

    showTab(w, 1);
    // The user steps onto the first line, which takes its defaults and opens for typing.
    w->grdJournal()->setRow(2);
    settle();
    typeLine(w, 1, "Transfer", "Everyday Account", "19,99", "");
    typeLine(w, 2, "Transfer", "Groceries", "", "12,50");
    typeLine(w, 3, "Transfer", "Groceries", "", "7,49");
    leaveGrid(w);
    ctlEditGrid* g = w->grdJournal();
    EXPECT_EQ(w->cmdSave()->text(), "&Post");
    EXPECT_TRUE(g->TextMatrix(2, G::ColCredit).isEmpty());
    EXPECT_TRUE(g->TextMatrix(1, G::ColDebit).isEmpty());

    // Parked first (as a save with "&Park" would), then every write of the post fails in turn.
    w->cmdSave()->setText("&Park");
    w->cmdSave()->setEnabled(true);
    w->cmdSave()->click();
    settle();
    ASSERT_EQ(count(gLedgerDatabase, QString("Journal where GeneralLedgerID=%1").arg(id)), 3);
    w->UpdateRunningBalance();
    ASSERT_EQ(w->cmdSave()->text(), "&Post");
    // A note typed on a parked line before the post: the journal differs from what is stored.
    typeCell(g, 1, G::ColNotes, "by post");
    ASSERT_TRUE(w->RecordChanged());
    ASSERT_EQ(w->cmdSave()->text(), "&Post");
    const int mirrors = count(gBankDatabase, "BankAccountTransaction");
    int n = 1;
    for (; n < 40; ++n) {
        gLedgerDatabase->SetFailOnNthWrite(n);
        w->cmdSave()->click();
        settle();
        gLedgerDatabase->SetFailOnNthWrite(0);
        if (status() != "Record not saved.")
            break;
        EXPECT_EQ(count(gLedgerDatabase, "GLAccountTransaction where Source='frmGeneralLedger'"), 0) << "write " << n;
        EXPECT_EQ(count(gBankDatabase, "BankAccountTransaction"), mirrors) << "write " << n;
        EXPECT_EQ(count(gLedgerDatabase, QString("Journal where GeneralLedgerID=%1").arg(id)), 3) << "write " << n;
        EXPECT_EQ(w->cmdSave()->text(), "&Post") << "write " << n;
        EXPECT_TRUE(w->RecordChanged()) << "write " << n;
    }
    EXPECT_GT(n, 4);
    EXPECT_EQ(count(gLedgerDatabase, "GLAccountTransaction where Source='frmGeneralLedger'"), 3);
    EXPECT_NEAR(value(gLedgerDatabase, "select Sum(Amount) as V from GLAccountTransaction where Source='frmGeneralLedger'").toDouble(), 0, 1e-9);
    EXPECT_EQ(count(gBankDatabase, "BankAccountTransaction where Amount=19.99 and Source='frmGeneralLedger'"), 1);
    EXPECT_EQ(count(gLedgerDatabase, QString("Journal where GeneralLedgerID=%1").arg(id)), 0);
}

// A pair typed into the journal and posted reads on the same sides in the year's transaction list:
// the bank's credit (money in, as its statement says) under "Credit", the groceries' debit under
// "Debit". The list once read its columns crosswise, so the two tabs named one line apart.
TEST_F(GeneralLedgerWindowTest, AJournalLineReadsOnItsOwnSideInTheTransactionList)
{
    mduCartwise::FindOrAddDefaultKey("Everyday Account", 1);
    const qint32 id = addLedger("Refunds", 1);
    G* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->cboName()->currentText(), "Refunds");
    showTab(w, 1);
    ctlEditGrid* g = w->grdJournal();
    typeRefund(g);
    ASSERT_EQ(w->cmdSave()->text(), "&Post");
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    EXPECT_EQ(dumpRows(*gLedgerDatabase, "select a.Name, t.Amount from GLAccountTransaction t join GLAccount a on "
                                    "a.GLAccountID = t.GLAccountID where t.Source='frmGeneralLedger' order by t.Amount"),
              (QStringList{"Groceries|-19.99", "Everyday Account|19.99"}));
    EXPECT_EQ(count(gLedgerDatabase, QString("Journal where GeneralLedgerID=%1").arg(id)), 0);

    showTab(w, 4);
    showReport(w, "2025:Header:Year");
    ctlEditGrid* report = w->grdItem();
    QStringList sides;
    for (int r = 1; r < report->Rows() && !report->TextMatrix(r, G::ColAccount).isEmpty(); ++r)
        sides << report->TextMatrix(r, G::ColAccount) + "|" + report->TextMatrix(r, G::ColCredit) + "|" +
                     report->TextMatrix(r, G::ColDebit);
    sides.sort();
    EXPECT_EQ(sides, (QStringList{"Everyday Account|$19.99|", "Groceries||$19.99"}));
    saveGrab(w, "generalledger-journal-and-list-agree");
}

// A new household's defaults name the bank account of its everyday ledger account: a journal line
// on it posts with its bank row, and no box says none was written.
TEST_F(GeneralLedgerWindowTest, AJournalLineOnTheBanksLedgerAccountWritesItsBankRow)
{
    addLedger("Refunds", 1);
    G* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    ctlEditGrid* g = w->grdJournal();
    typeRefund(g);
    ASSERT_EQ(w->cmdSave()->text(), "&Post");
    boxes.clear();
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    for (const auto& box : boxes.shown())
        EXPECT_FALSE(box.text.contains("No bank transaction")) << box.text.toStdString();
    EXPECT_EQ(count(gLedgerDatabase, "GLAccountTransaction where Source='frmGeneralLedger'"), 2);
    EXPECT_EQ(count(gBankDatabase, "BankAccountTransaction where BankAccountID=1 and Amount=19.99 and "
                                   "Description='Refund' and Source='frmGeneralLedger'"),
              1);
}

// The second line of a journal opens with the first one's description in its Transaction cell.
// A person who types there means a description of its own: what is typed takes the copied
// text's place, whether the cell was clicked or reached by Enter down from the line above or
// by Tab from the line's date, and the post stores it. The copied text was once kept and typed onto ("RentRent").
TEST_F(GeneralLedgerWindowTest, TypingIntoTheDescriptionCopiedFromTheLineAboveReplacesIt)
{
    mduCartwise::FindOrAddDefaultKey("Everyday Account", 1);
    enum class Reach { Click, EnterFromAbove, TabFromDate };
    struct Road { const char* name; Reach reach; };
    const Road roads[] = {
        {"clicked", Reach::Click},
        {"Enter down from the line above", Reach::EnterFromAbove},
        {"Tab from the date", Reach::TabFromDate},
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        addLedger(r.name, 1);
    }
    G* w = open();
    ASSERT_NE(w, nullptr);
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        select(w, r.name);
        showTab(w, 1);
        ctlEditGrid* g = w->grdJournal();
        typeCell(g, 1, G::ColTransaction, "Refund");
        typeCell(g, 1, G::ColAccount, "Everyday");
        typeCell(g, 1, G::ColCredit, "19.99");
        switch (r.reach) {
        case Reach::Click:
            clickCell(g, 2, G::ColTransaction);
            break;
        case Reach::EnterFromAbove:
            clickCell(g, 1, G::ColTransaction);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            break;
        case Reach::TabFromDate:
            clickCell(g, 2, G::ColDate);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            break;
        }
        settle();
        ASSERT_EQ(g->Row(), 2);
        ASSERT_EQ(g->Col(), G::ColTransaction);
        ASSERT_EQ(g->TextMatrix(2, G::ColTransaction), "Refund") << "the line takes the description above";
        const testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();
        QTest::keyClicks(QApplication::focusWidget(), "Rent");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        EXPECT_EQ(g->TextMatrix(2, G::ColTransaction), "Rent");
        typeCell(g, 2, G::ColAccount, "Groceries");
        ASSERT_EQ(w->cmdSave()->text(), "&Post");
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        // The post adds the pair and the bank's row of the everyday account, and nothing else.
        const QList<testdb::RowChange> changes = testdb::compare(before, testdb::HouseholdDump::ofHousehold());
        EXPECT_EQ(testdb::describe(testdb::unexpected(changes, {{.table = "GLAccountTransaction", .added = true, .changed = false},
                                                                {.table = "BankAccountTransaction", .added = true, .changed = false}})),
                  "");
        QStringList posted;
        for (const testdb::RowChange& c : changes)
            if (c.table == "GLAccountTransaction")
                posted << c.value("Description") + "|" + c.value("Amount");
        EXPECT_EQ(posted, (QStringList{"'Refund'|19.99", "'Rent'|-19.99"}));
    }
}

TEST_F(GeneralLedgerWindowTest, AnEmptyRowBetweenLinesKeepsTheLinesBelowAndAnUnknownAccountRefusesThePark)
{
    const qint32 id = addLedger("Month end", 1);
    for (int i = 1; i <= 4; ++i)
        addLine(id, QDate(2025, 3, 3), QString("Line %1").arg(i), "Groceries", i, 0);
    G* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    ctlEditGrid* g = w->grdJournal();
    g->setRow(3);
    settle();
    w->InsertJournalRow();
    EXPECT_EQ(g->TextMatrix(5, G::ColTransaction), "Line 4");
    // The row inserted and not typed into is no change of the journal; parked all the same, it
    // is no line, and the lines below it stay.
    EXPECT_FALSE(w->RecordChanged());
    w->cmdSave()->setText("&Park");
    w->cmdSave()->setEnabled(true);
    w->cmdSave()->click();
    settle();
    EXPECT_EQ(status(), "Record saved.") ;
    EXPECT_EQ(count(gLedgerDatabase, QString("Journal where GeneralLedgerID=%1").arg(id)), 4);

    g->setTextMatrix(2, G::ColAccount, "Nowhere");
    w->setRecordChanged(true);
    w->cmdSave()->setText("&Park");
    w->cmdSave()->setEnabled(true);
    boxes.clear();
    w->cmdSave()->click();
    settle();
    EXPECT_EQ(status(), "Record not saved.");
    EXPECT_TRUE(boxes.lastText().contains("Line 2")) << boxes.lastText().toStdString();
    EXPECT_EQ(count(gLedgerDatabase, "Journal where GLAccountID=-1"), 0);
}

// A ledger whose description and notes were never written, its journal of four lines parked
// without notes. One line's debit typed: the report tree, used meanwhile, shows reports and sends
// a period to the editor without touching the journal typed at. Parked, that figure is all the
// park writes: the other lines keep their rows and keys untouched, and no note nobody typed
// becomes an empty one. Then a line deleted and one added at the end in one park: that line goes,
// the new one comes. Last the description typed and updated: the ledger's notes stay none.
TEST_F(GeneralLedgerWindowTest, AParkWritesOnlyTheLinesThatChangedAndKeepsTheOthersByTheirKeys)
{
    const qint32 id = addLedger("Month end", 1);
    const QDate day(2025, 3, 3);
    addLine(id, day, "Transfer", "Savings Account", 100, 0);
    addLine(id, day, "Transfer", "Groceries", 0, 100);
    addLine(id, day, "Repay", "Savings Account", 50, 0);
    addLine(id, day, "Repay", "Groceries", 0, 40);
    G* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    ctlEditGrid* g = w->grdJournal();
    QList<qint32> keys;
    for (int r = 1; r <= 4; ++r)
        keys << g->RowData(r);
    const auto journal = [](qint32 key, const QStringList& columns) {
        return testdb::AllowedChange{.table = "Journal", .columns = columns,
                                     .row = [key](const testdb::RowChange& c) { return c.id() == key; }};
    };
    const auto park = [&] {
        ASSERT_EQ(w->cmdSave()->text(), "&Park");
        boxes.clear();
        boxes.answer(AnswerOK);
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        ASSERT_EQ(status(), "Record saved.") << boxes.lastText().toStdString();
    };

    testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();
    typeCell(g, 4, G::ColDebit, "45");
    ASSERT_TRUE(w->RecordChanged());
    showTab(w, 4);
    showReport(w, "2025:HeaderMarch:3");
    boxes.clear();
    w->PopupMenuAction("tvHistory", 2);
    settle();
    EXPECT_EQ(w->sstDetails()->currentIndex(), 1);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
    EXPECT_TRUE(g->TextMatrix(4, G::ColDebit).contains("45")) << g->TextMatrix(4, G::ColDebit).toStdString();
    EXPECT_TRUE(w->RecordChanged());
    park();
    EXPECT_EQ(testdb::describe(testdb::unexpected(testdb::compare(before, testdb::HouseholdDump::ofHousehold()), {journal(keys[3], {"Debit"})})).toStdString(),
              "");

    // The first repayment line deleted, a fee added below the last line.
    before = testdb::HouseholdDump::ofHousehold();
    clickCell(g, 3, G::ColBalance);
    ASSERT_EQ(g->Row(), 3);
    boxes.clear();
    boxes.answer(AnswerYes);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    settle();
    ASSERT_EQ(boxes.lastText(), "Do you want to delete Repay") << g->isEditing() << " "
                                                                 << QApplication::focusWidget()->objectName().toStdString();
    ASSERT_TRUE(g->TextMatrix(3, G::ColDebit).contains("45")) << g->TextMatrix(3, G::ColDebit).toStdString();
    typeCell(g, 4, G::ColTransaction, "Fee");
    typeCell(g, 4, G::ColAccount, "Groceries");
    typeCell(g, 4, G::ColCredit, "5");
    park();
    const QList<testdb::RowChange> changes = testdb::compare(before, testdb::HouseholdDump::ofHousehold());
    EXPECT_EQ(testdb::describe(testdb::unexpected(
                  changes, {{.table = "Journal", .row = [&](const testdb::RowChange& c) { return c.id() == keys[2]; },
                             .removed = true, .changed = false},
                            {.table = "Journal", .row = [](const testdb::RowChange& c) { return c.value("Description") == "'Fee'"; },
                             .added = true, .changed = false}})).toStdString(),
              "");
    EXPECT_EQ(changes.size(), 2) << testdb::describe(changes).toStdString();
    EXPECT_EQ(g->RowData(3), keys[3]);
    EXPECT_GT(g->RowData(4), keys[3]);

    // The description, updated: the notes never written stay none.
    before = testdb::HouseholdDump::ofHousehold();
    showTab(w, 0);
    w->txtDescription()->setFocus();
    QTest::keyClicks(w->txtDescription(), "Transfers");
    settle();
    ASSERT_EQ(w->cmdSave()->text(), "&Update");
    boxes.clear();
    boxes.answer(AnswerOK);
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    ASSERT_EQ(status(), "Record saved.") << boxes.lastText().toStdString();
    EXPECT_EQ(testdb::describe(testdb::unexpected(testdb::compare(before, testdb::HouseholdDump::ofHousehold()),
                                                  {{.table = "GeneralLedger", .columns = {"Description", "LastModified", "UsageCount"}}})).toStdString(),
              "");
}

// A Notes cell typed after Refresh, with the button reading Update (a note leaves the balance as it
// was, so the caption stays), was shown saved and never written: the Update, and the question's Yes
// on another ledger the record bar moves to, park the line with the ledger, and "Record saved." follows
// only once the journal holds the note. In a journal ledger and in a park-first one, in German.
TEST_F(GeneralLedgerWindowTest, ANotesCellTypedAfterRefreshIsStoredByUpdateAndByTheQuestionsYes)
{
    LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char* name;
        int type;
        bool byQuestion;
    };
    const Case cases[] = {{"journal, the record bar's question", 1, true},
                          {"journal, Update", 1, false},
                          {"park first, Update", 2, false},
                          {"park first, the record bar's question", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from Journal");
        exec("delete from GeneralLedger");
        const qint32 id = addLedger("Pay run", c.type);
        addLine(id, QDate(2025, 3, 3), "Wages", "Savings Account", 3000, 0);
        addLine(id, QDate(2025, 3, 3), "Wages", "Groceries", 0, 3000);
        addLedger("Month end", 1);
        G* w = open();
        ASSERT_NE(w, nullptr);
        select(w, "Pay run");
        showTab(w, 1);
        boxes.clear();
        clickAt(w->cmdRefresh(), w->cmdRefresh()->rect().center());
        settle();
        ASSERT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
        ASSERT_EQ(w->cmdSave()->text(), "&Update");
        ctlEditGrid* g = w->grdJournal();
        // Typed, and left for the button or the record bar straight from the cell's editor.
        clickCell(g, 1, G::ColNotes);
        QTest::keyClicks(QApplication::focusWidget(), "lohn");
        ASSERT_TRUE(w->cmdSave()->isEnabled());
        ASSERT_EQ(w->cmdSave()->text(), "&Update");
        const StatusWords said(main());
        boxes.clear();
        if (c.byQuestion) {
            boxes.answer(AnswerYes);
            // The record bar's arrow towards the other ledger, as the Journal tab shows no name box.
            activate(w);
            QScrollBar* bar = w->sclRecordMove();
            const bool forward = bar->value() < bar->maximum();
            clickAt(bar, forward ? QPoint(bar->width() - 4, bar->height() / 2) : QPoint(4, bar->height() / 2));
        } else {
            boxes.answer(AnswerOK);
            clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        }
        settle();
        EXPECT_EQ(value(gLedgerDatabase, QString("select Count(*) as V from Journal where GeneralLedgerID=%1 and Notes='lohn'").arg(id)).toInt(), 1)
            << boxes.lastText().toStdString();
        EXPECT_TRUE(said.savedSaid()) << said.all().toStdString();
        if (!c.byQuestion) {
            EXPECT_FALSE(w->cmdSave()->isEnabled());
            EXPECT_FALSE(w->RecordChanged());
        }
        w->parentWidget()->close();
        settle();
    }
}

// A double click on a journal header reads the lines again in that column's order (the account's
// here): with a figure typed and not parked, it asks first. Cancel keeps the lines and the typing
// as they were; No gives the typing up and sorts; nothing is stored either way.
TEST_F(GeneralLedgerWindowTest, SortingTheJournalAsksAboutTheTypingFirst)
{
    const qint32 id = addLedger("Month end", 1);
    addLine(id, QDate(2025, 3, 3), "Transfer", "Savings Account", 100, 0);
    addLine(id, QDate(2025, 3, 3), "Repay", "Groceries", 0, 100);
    G* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    ctlEditGrid* g = w->grdJournal();
    typeCell(g, 2, G::ColDebit, "90");
    ASSERT_TRUE(w->RecordChanged());
    const testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();
    QHeaderView* header = g->Grid()->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(G::ColAccount) + header->sectionSize(G::ColAccount) / 2,
                    header->height() / 2);
    for (int answer : {int(AnswerCancel), int(AnswerNo)}) {
        SCOPED_TRACE(answer);
        boxes.clear();
        boxes.answer(answer);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, at);
        settle();
        ASSERT_EQ(questions().size(), 1);
        EXPECT_EQ(questions()[0], "Will you save Month end - General Ledger before Sorting?");
        const QStringList shown = {g->TextMatrix(1, G::ColTransaction), g->TextMatrix(2, G::ColTransaction)};
        if (answer == AnswerCancel) {
            EXPECT_EQ(shown, (QStringList{"Transfer", "Repay"}));
            EXPECT_TRUE(g->TextMatrix(2, G::ColDebit).contains("90")) << g->TextMatrix(2, G::ColDebit).toStdString();
            EXPECT_TRUE(w->RecordChanged());
        } else {
            EXPECT_EQ(shown, (QStringList{"Repay", "Transfer"}));
            EXPECT_TRUE(g->TextMatrix(1, G::ColDebit).contains("100")) << g->TextMatrix(1, G::ColDebit).toStdString();
            EXPECT_FALSE(w->RecordChanged());
        }
    }
    EXPECT_EQ(testdb::describe(testdb::compare(before, testdb::HouseholdDump::ofHousehold())).toStdString(), "");
}

// A line typed without its account is refused at the line, naming it: nothing is stored, the
// Journal tab shows that line current with what was typed, and no "Record saved." says otherwise.
// Once it has its account it parks alone: the row below, which the person only stepped onto and
// which took the description above and the balancing figure, is left out without a word.
TEST_F(GeneralLedgerWindowTest, AJournalLineWithoutAnAccountIsRefusedAtTheLineAndARowPassedOverIsNot)
{
    const qint32 id = addLedger("Refunds", 1);
    G* w = open();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* g = typeLineWithoutAccount(w);
    ASSERT_EQ(w->cmdSave()->text(), "&Park");
    const testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();
    showTab(w, 0);
    boxes.clear();
    boxes.answer(AnswerOK);
    boxes.answer(AnswerOK);
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    EXPECT_EQ(status(), "Record not saved.");
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].text, "Do you want to Park this record?");
    EXPECT_EQ(boxes.lastText(), "Line 1: \"Gym membership\" has no account; choose one in GL Account, or clear the line.");
    EXPECT_EQ(testdb::describe(testdb::compare(before, testdb::HouseholdDump::ofHousehold())), "");
    EXPECT_EQ(w->sstDetails()->currentIndex(), 1);
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(g->Col(), G::ColAccount);
    EXPECT_EQ(g->TextMatrix(1, G::ColTransaction), "Gym membership");
    EXPECT_TRUE(g->TextMatrix(1, G::ColCredit).contains("20")) << g->TextMatrix(1, G::ColCredit).toStdString();
    EXPECT_TRUE(w->RecordChanged());
    EXPECT_TRUE(w->cmdSave()->isEnabled());

    typeCell(g, 1, G::ColAccount, "Groceries");
    ASSERT_EQ(g->TextMatrix(1, G::ColAccount), "Groceries");
    clickCell(g, 2, G::ColNotes);
    ASSERT_EQ(g->TextMatrix(2, G::ColTransaction), "Gym membership") << "the row stepped onto takes the description above";
    ASSERT_TRUE(g->TextMatrix(2, G::ColAccount).trimmed().isEmpty());
    ASSERT_TRUE(g->TextMatrix(2, G::ColDebit).contains("20")) << "and the figure that balances it";
    boxes.clear();
    boxes.answer(AnswerOK);
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    EXPECT_EQ(status(), "Record saved.");
    EXPECT_EQ(boxes.shown().size(), 1) << boxes.lastText().toStdString();
    EXPECT_EQ(storedJournal(id), QStringList{"Gym membership|Groceries|20|0"});
}

// A new ledger saved with a journal line that has no account: the line refuses the save, and the
// ledger row is not written either (it once was, before the journal was checked). Nothing in the
// household changes, the window keeps the name and the line as typed, and once the line has its
// account the same save adds the ledger with its journal.
TEST_F(GeneralLedgerWindowTest, ANewLedgerWhoseJournalLineIsRefusedIsNotWrittenEither)
{
    G* w = open();
    ASSERT_NE(w, nullptr);
    const testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();
    const int ledgers = count(gLedgerDatabase, "GeneralLedger");
    clickAt(w->cmdNew(), w->cmdNew()->rect().center());
    settle();
    w->cboName()->lineEdit()->selectAll();
    QTest::keyClicks(w->cboName()->lineEdit(), "Petty cash");
    QTest::keyClick(w->cboName()->lineEdit(), Qt::Key_Tab);
    settle();
    ctlEditGrid* g = typeLineWithoutAccount(w);
    boxes.clear();
    for (int i = 0; i < 3; ++i)
        boxes.answer(AnswerOK);
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    EXPECT_EQ(status(), "Record not saved.");
    EXPECT_EQ(boxes.lastText(), "Line 1: \"Gym membership\" has no account; choose one in GL Account, or clear the line.");
    EXPECT_EQ(testdb::describe(testdb::compare(before, testdb::HouseholdDump::ofHousehold())), "");
    EXPECT_EQ(w->cboName()->currentText(), "Petty cash");
    EXPECT_EQ(w->cboName()->findText("Petty cash"), -1);
    EXPECT_EQ(w->sstDetails()->currentIndex(), 1);
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(g->TextMatrix(1, G::ColTransaction), "Gym membership");
    EXPECT_TRUE(g->TextMatrix(1, G::ColCredit).contains("20")) << g->TextMatrix(1, G::ColCredit).toStdString();
    EXPECT_TRUE(w->RecordChanged());
    EXPECT_TRUE(w->cmdSave()->isEnabled());

    typeCell(g, 1, G::ColAccount, "Groceries");
    ASSERT_EQ(g->TextMatrix(1, G::ColAccount), "Groceries");
    boxes.clear();
    for (int i = 0; i < 3; ++i)
        boxes.answer(AnswerOK);
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    EXPECT_EQ(status(), "Record saved.") << boxes.lastText().toStdString();
    EXPECT_EQ(count(gLedgerDatabase, "GeneralLedger"), ledgers + 1);
    const qint32 id = value(gLedgerDatabase, "select GeneralLedgerID as V from GeneralLedger where Name='Petty cash'").toInt();
    EXPECT_EQ(storedJournal(id), QStringList{"Gym membership|Groceries|20|0"});
}

// New, then Clear, over a shown journal, each pressed with the mouse: New empties the name box, so
// the focus leaving it for Clear chooses no ledger again (it chose "Month end" once, and Clear
// turned back into New before the press reached it), and Clear starts a nameless new ledger. A
// name typed next asks to be added, never to rename the journal shown before, and a space typed
// into the description goes into the description, not to a question. Nothing is stored before
// Save, which adds the new ledger and leaves the other one and its journal as they were.
TEST_F(GeneralLedgerWindowTest, ClearStartsANamelessLedgerSoATypedNameIsNoRename)
{
    const qint32 id = addLedger("Month end", 1);
    addLine(id, QDate(2025, 3, 3), "Transfer", "Savings Account", 100, 0);
    addLine(id, QDate(2025, 3, 3), "Transfer", "Groceries", 0, 100);
    addLedger("Refunds", 1);
    G* w = open();
    ASSERT_NE(w, nullptr);
    chooseFromNameList(w, w->cboName()->findText("Month end"));
    ASSERT_EQ(w->cboName()->currentText(), "Month end");
    ASSERT_EQ(w->grdJournal()->TextMatrix(1, G::ColTransaction), "Transfer");
    const QStringList journalBefore = dumpRows(*gLedgerDatabase, "select * from Journal order by JournalID");
    const testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();

    activate(w);
    clickAt(w->cmdNew(), w->cmdNew()->rect().center());
    settle();
    EXPECT_EQ(w->cboName()->currentText(), "") << "New leaves no name in the box";
    EXPECT_EQ(w->cboName()->ListIndex(), -1);
    EXPECT_EQ(w->sclRecordMove()->value(), 0);
    EXPECT_EQ(w->windowTitle(), "General Ledger");
    ASSERT_EQ(w->cmdNew()->text(), "C&lear");
    ASSERT_TRUE(w->cmdNew()->isEnabled()) << "Clear stays within reach";
    EXPECT_FALSE(w->cmdDelete()->isEnabled());
    ASSERT_TRUE(QApplication::focusWidget() == w->cboName()->lineEdit() || QApplication::focusWidget() == w->cboName());

    // The press takes the focus from the name box first, as a person's does.
    clickAt(w->cmdNew(), w->cmdNew()->rect().center());
    settle();
    EXPECT_EQ(w->cmdNew()->text(), "&New") << "Clear was not pressed";
    EXPECT_EQ(w->cboName()->currentText(), "");
    EXPECT_EQ(w->cboName()->ListIndex(), -1);
    EXPECT_EQ(w->sclRecordMove()->value(), 0);
    EXPECT_EQ(w->txtDescription()->toPlainText(), "");
    EXPECT_TRUE(w->grdJournal()->TextMatrix(1, G::ColTransaction).isEmpty());
    EXPECT_FALSE(w->RecordChanged());

    {
        RealMessageBoxes real;
        real.press(Qt::Key_Y);
        typeNameAndEnter(w, "Year end");
        ASSERT_EQ(real.shown().size(), 1) << real.lastText().toStdString();
        EXPECT_EQ(real.shown()[0].title, "Add New Record Dialog") << real.lastText().toStdString();
        EXPECT_FALSE(real.shown()[0].text.contains("Month end")) << real.lastText().toStdString();
        EXPECT_EQ(w->cboName()->currentText(), "Year end");

        activate(w);
        clickAt(w->txtDescription(), QPoint(10, 10));
        ASSERT_EQ(QApplication::focusWidget(), w->txtDescription());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        settle();
        EXPECT_EQ(real.shown().size(), 1) << real.lastText().toStdString();
        EXPECT_EQ(real.keysLeft(), 0);
        EXPECT_EQ(w->txtDescription()->toPlainText(), " ");
        EXPECT_EQ(testdb::describe(testdb::compare(before, testdb::HouseholdDump::ofHousehold())), "");
    }

    boxes.clear();
    boxes.answer(AnswerOK);
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    EXPECT_EQ(status(), "Record saved.");
    EXPECT_EQ(dumpRows(*gLedgerDatabase, "select Name from GeneralLedger order by GeneralLedgerID"),
              (QStringList{"Month end", "Refunds", "Year end"}));
    EXPECT_EQ(dumpRows(*gLedgerDatabase, "select * from Journal order by JournalID"), journalBefore);
}

TEST_F(GeneralLedgerWindowTest, ARuleRowDeletedAndSavedRemovesThatRuleOnly)
{
    for (const char* name : {"Gym", "Rent", "Phone"})
        exec(QString("insert into RepeatGLAccTransaction (Description, GLAccountID, LinkedGLAccountID, Amount, PeriodTypeID, "
                     "StartDate, NextProcessDate) values ('%1', 13, 1, 55, 3, #2025-01-01#, #2025-11-01#)")
                 .arg(name));
    addLedger("Rules", 3);
    G* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    ctlEditGrid* g = w->grdJournal();
    EXPECT_EQ(g->TextMatrix(3, G::ColTransaction), "Phone");
    saveGrab(w, "generalledger-rules");
    g->setRow(2);
    settle();
    w->DeleteJournalRow();
    w->cmdSave()->click();
    settle();
    EXPECT_EQ(status(), "Record saved.") ;
    EXPECT_EQ(count(gLedgerDatabase, "RepeatGLAccTransaction"), 2);
    EXPECT_EQ(count(gLedgerDatabase, "RepeatGLAccTransaction where Description='Rent'"), 0);
}

TEST_F(GeneralLedgerWindowTest, DeletingALedgerDeletesItsJournal)
{
    const qint32 id = addLedger("Month end", 1);
    addLedger("Other", 1);
    addLine(id, QDate(2025, 3, 3), "Transfer", "Groceries", 5, 0);
    G* w = open();
    ASSERT_NE(w, nullptr);
    select(w, "Month end");
    w->cmdDelete()->click();
    settle();
    EXPECT_EQ(count(gLedgerDatabase, "GeneralLedger where Name='Month end'"), 0);
    EXPECT_EQ(count(gLedgerDatabase, "Journal"), 0);
}

TEST_F(GeneralLedgerWindowTest, TheQuarterlyBalanceSheetShowsBalancesWithTheirMovementsAndAFullTransactionListEndsInItsTotal)
{
    exec("update GLAccount set OpeningBalance=1000 where Name='Savings Account'");
    post("Savings Account", QDate(2023, 6, 1), 200);
    post("Savings Account", QDate(2024, 6, 1), 300);
    post("Savings Account", QDate(2025, 2, 1), 400);
    for (int i = 0; i < 60; ++i)
        post("Groceries", QDate(2025, 3, 1 + i % 28), 1);
    addLedger("Month end", 1);
    G* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 4);
    showReport(w, "2025:BalanceHeaderQuarterly:2025");
    ctlEditGrid* g = w->grdItem();
    EXPECT_EQ(g->Cols(), 7);
    EXPECT_EQ(g->TextMatrix(0, 3), "Quarter1");
    int savings = 0;
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 1) == "Savings Account")
            savings = r;
    ASSERT_GT(savings, 0);
    EXPECT_EQ(g->TextMatrix(savings, 2), mduLib::FormatSignedMoney(1500, true));
    EXPECT_EQ(g->TextMatrix(savings, 3), mduLib::FormatSignedMoney(1900, true));
    EXPECT_EQ(w->MovementTipText(savings, 3), "Account Quarter1 Movement=$400.00");
    EXPECT_TRUE(w->MovementTipText(savings, 2).isEmpty());
    saveGrab(w, "generalledger-balance-sheet-quarterly");

    showReport(w, "2025:HeaderMarch:3");
    EXPECT_GE(g->Rows(), 62);
    EXPECT_EQ(g->TextMatrix(61, G::ColTransaction), "Total");
    EXPECT_EQ(g->TextMatrix(61, G::ColCredit), "$60.00");
    EXPECT_EQ(g->TextMatrix(0, G::ColBalance), "Balance");
    g->setRow(61);
    g->setCol(2);
    EXPECT_TRUE(g->CellFontBold());
}

// The Transaction column offers the descriptions this window posted before; reading them from every
// posting of every year waits until the Journal tab, where they are typed, is shown.
TEST_F(GeneralLedgerWindowTest, TheJournalOffersThePostedDescriptionsOnceItsTabIsShown)
{
    for (const auto& [description, source] : {std::pair{"Rent", "frmGeneralLedger"}, std::pair{"Bank fee", "frmBankAccount"}})
        ASSERT_TRUE(exec(QStringLiteral("insert into GLAccountTransaction (GLAccountID, Amount, TransactionDate, [Year], Month, "
                                        "Quarter, GLPeriodID, Description, Source) select GLAccountID, 5, #2025-03-01#, 2025, 3, "
                                        "1, 3, '%1', '%2' from GLAccount where Name='Housing'")
                             .arg(description, source)));
    addLedger("Month end", 1);
    G* w = open();
    ASSERT_NE(w, nullptr);
    const ctlComboBox* list = w->grdJournal()->GetCellComboEdit(G::ColTransaction);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 0);
    showTab(w, 1);
    EXPECT_GE(list->findText("Rent"), 0);
    EXPECT_LT(list->findText("Bank fee"), 0);
}

// The Report tab comes to the front before this year's list is read, and a report the user asks
// for at once is the one that stays: the list read afterwards must not cover the chart.
TEST_F(GeneralLedgerWindowTest, TheReportTabShowsThisYearsListOnceShownAndAChartAskedForAtOnceStays)
{
    exec("update GLAccount set OpeningBalance=1000 where Name='Savings Account'");
    post("Groceries", QDate(2025, 3, 2), 12.5);
    G* w = open();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* g = w->grdItem();
    w->sstDetails()->setCurrentIndex(4);
    EXPECT_TRUE(g->TextMatrix(1, G::ColTransaction).isEmpty()) << "the list was read before the tab was shown";
    settle();
    EXPECT_EQ(w->GetReportKind(), mduLedgerReport::TransactionList);
    EXPECT_EQ(g->TextMatrix(1, G::ColTransaction), "x");
    EXPECT_EQ(QStringList({g->TextMatrix(1, G::ColCredit), g->TextMatrix(1, G::ColDebit), g->TextMatrix(1, G::ColBalance)}),
              QStringList({"$12.50", "", "$12.50"}));
    EXPECT_EQ(g->TextMatrix(2, G::ColTransaction), "Total");
    // The bold total is styled, not chosen: the list shows with no row chosen.
    EXPECT_EQ(g->Row(), 0);
    saveGrab(w, "generalledger-report-tab");

    showTab(w, 1);
    w->sstDetails()->setCurrentIndex(4);
    clickTreeNode(w->tvHistory(), "AccountingChartHeader:");
    ASSERT_EQ(w->GetReportKind(), mduLedgerReport::AccountingChart);
    ASSERT_EQ(g->Cols(), 5);
    QMap<QString, int> rowOf;
    for (int r = 1; r < g->Rows(); ++r)
        rowOf.insert(g->TextMatrix(r, 2), r);
    ASSERT_TRUE(rowOf.contains("Savings Account") && rowOf.contains("INCOME") && rowOf.contains("Groceries"));
    EXPECT_EQ(g->TextMatrix(rowOf["Savings Account"], 1), "1100");
    EXPECT_EQ(g->TextMatrix(rowOf["Savings Account"], 4), "$1,000.00");
    EXPECT_EQ(g->TextMatrix(rowOf["Groceries"], 4), "$0.00");
    EXPECT_LT(rowOf["INCOME"], rowOf["Groceries"]);
    EXPECT_EQ(g->Row(), 0);
    EXPECT_TRUE(test::ClippedTexts(g).filter(QStringLiteral("header:")).isEmpty()) << test::ClippedTexts(g).join(u'|').toStdString();
    for (const auto& [name, bold] : {std::pair{"INCOME", true}, std::pair{"Savings Account", false}}) {
        g->setRow(rowOf[name]);
        g->setCol(2);
        EXPECT_EQ(g->CellFontBold(), bold) << name;
    }
    saveGrab(w, "generalledger-accounting-chart");
}

TEST_F(GeneralLedgerWindowTest, TheReportMenuOfAnIncomeAndExpensesAccountSendsAndGeneratesItsBudget)
{
    clock.set(QDateTime(QDate(2025, 1, 1), QTime(12, 0)));
    post("Groceries", QDate(2025, 1, 1), -12.50);
    exec("INSERT INTO Budget (BudgetID, Name, Description, PeriodTypeID, Notes, Status) VALUES (1, 'Home', '', 3, '', '')");
    exec("INSERT INTO Budget (BudgetID, Name, Description, PeriodTypeID, Notes, Status) VALUES (2, 'Year', '', 1, '', '')");
    exec("INSERT INTO BudgetDetail (BudgetDetailID, BudgetID, Name, GLAccountID, Amount1, LineNumber, Status) VALUES "
         "(1, 2, 'Groceries', 13, 0, 1, 'P')");
    addLedger("Month end", 1);
    G* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 4);
    showReport(w, "2025:IEHeaderMonthly:2025");
    ctlEditGrid* g = w->grdItem();
    int groceries = 0;
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 1) == "Groceries")
            groceries = r;
    ASSERT_GT(groceries, 0);
    g->setRow(groceries);
    const QStringList menu = captions(w->GridMenu(g->objectName()));
    EXPECT_TRUE(menu.contains("Send to Groceries Account"));
    EXPECT_TRUE(menu.contains("Send to Groceries Budget"));
    EXPECT_TRUE(menu.contains("Generate Monthly Budget"));
    // A total row names no account: neither sends nor a separator after "Goto Bottom".
    g->setRow(groceries + 1);
    EXPECT_EQ(captions(w->GridMenu(g->objectName())), (QStringList{"Print", "Find", "Goto Top", "Goto Middle", "Goto Bottom"}));

    showReport(w, "2025:IEHeader:Year");
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 1) == "Groceries")
            g->setRow(r);
    EXPECT_TRUE(captions(w->GridMenu(g->objectName())).contains("Generate Yearly Budget"));
    w->PopupSubMenuAction(g->objectName(), 23);
    settle();
    auto* budget = qobject_cast<frmBudget*>(WindowRegistry::instance().findForm("frmBudget"));
    ASSERT_NE(budget, nullptr);
    ctlEditGrid* lines = budget->grdBudget();
    int line = 0;
    for (int r = 1; r < lines->Rows(); ++r)
        if (lines->TextMatrix(r, mduBudgetSheet::ColItem) == "Groceries")
            line = r;
    ASSERT_GT(line, 0);
    EXPECT_EQ(lines->TextMatrix(line, mduBudgetSheet::ColFreq), "Yearly");
    QString estimate = lines->TextMatrix(line, mduBudgetSheet::ColEstimate);
    EXPECT_EQ(mduLib::MoneyTextToDouble(estimate), 4562.50);
}

TEST_F(GeneralLedgerWindowTest, TheBalanceSheetSummaryAndGraphReadTheYearTheyNameBuiltAfresh)
{
    exec("update GLAccount set OpeningBalance=1000 where Name='Savings Account'");
    post("Savings Account", QDate(2024, 6, 1), 300);
    post("Savings Account", QDate(2025, 2, 1), 400);
    addLedger("Month end", 1);
    G* w = open();
    ASSERT_NE(w, nullptr);
    // Another report leaves last year's months in the period table.
    showTab(w, 4);
    showReport(w, "2024:BalanceHeaderMonthly:2024");
    const auto savingsIn = [](const ctlFlexGrid* g) -> double {
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 0) == "Savings Account") {
                QString text = g->TextMatrix(r, 1);
                return mduLib::MoneyTextToDouble(text);
            }
        return -1;
    };
    showTab(w, 2);
    ASSERT_EQ(w->cboSummaryName()->currentText(), "Balance Sheet Yearly");
    EXPECT_EQ(savingsIn(w->grdSummary()), 1700);

    // A posting made since shows at the next display.
    post("Savings Account", QDate(2025, 3, 1), 50);
    w->RefreshSummary(QString());
    EXPECT_EQ(savingsIn(w->grdSummary()), 1750);
    saveGrab(w, "generalledger-summary-balance-sheet");

    showReport(w, "2024:MovementHeaderQuarterly:2024");
    showTab(w, 3);
    EXPECT_TRUE(w->chaGraph()->isVisible());
    EXPECT_EQ(value(gLedgerDatabase, "select Sum(Balance) as V from GLPeriodSummary where Position=1 and ColumnIndex=1 "
                                     "and GLAccountClassID in (4,5,6,7) and Name='Savings Account'")
                  .toDouble(),
              1750);
}

TEST_F(GeneralLedgerWindowTest, TheIncomeAndExpensesBalloonShowsTheBudgetOfThePeriodHovered)
{
    post("Groceries", QDate(2025, 3, 1), 20);
    post("Transport", QDate(2025, 3, 1), 10);
    exec("INSERT INTO Budget (BudgetID, Name, Description, PeriodTypeID, Notes, Status) VALUES (1, 'Home', '', 3, '', '')");
    exec("INSERT INTO Budget (BudgetID, Name, Description, PeriodTypeID, Notes, Status) VALUES (2, 'Year', '', 1, '', '')");
    exec("INSERT INTO BudgetDetail (BudgetDetailID, BudgetID, Name, GLAccountID, Amount1, Amount3, LineNumber, Status) VALUES "
         "(1, 1, 'Groceries', 13, 11, 42, 1, 'P')");
    exec("INSERT INTO BudgetDetail (BudgetDetailID, BudgetID, Name, GLAccountID, Amount1, Amount3, LineNumber, Status) VALUES "
         "(2, 2, 'Groceries', 13, 500, 7, 1, 'P')");
    addLedger("Month end", 1);
    G* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 4);
    ctlEditGrid* g = w->grdItem();
    const auto rowOf = [g](const QString& name) {
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 1) == name)
                return r;
        return 0;
    };
    struct Case {
        const char* name;
        const char* key;
        const char* account;
        int col;
        QString tip;
    } const cases[] = {
        {"a month reads its own amount", "2025:IEHeaderMonthly:2025", "Groceries", 4,
         "Budget " + QLocale().monthName(3) + " is $42.00"},
        {"a year reads the yearly budget", "2025:IEHeader:Year", "Groceries", 2, "Budget Year to Date is $500.00"},
        {"no budget line reads nothing", "2025:IEHeaderMonthly:2025", "Transport", 4,
         "Budget " + QLocale().monthName(3) + " is $0.00"},
        {"the name column shows none", "2025:IEHeaderMonthly:2025", "Groceries", 1, ""},
    };
    for (const Case& c : cases) {
        showReport(w, c.key);
        const int row = rowOf(c.account);
        ASSERT_GT(row, 0) << c.name;
        EXPECT_EQ(w->BudgetTipText(row, c.col), c.tip) << c.name;
    }
    // A total row names no account.
    showReport(w, "2025:IEHeaderMonthly:2025");
    int total = 0;
    for (int r = 1; r < g->Rows() && total == 0; ++r)
        if (g->TextMatrix(r, 1).startsWith("Total"))
            total = r;
    ASSERT_GT(total, 0);
    EXPECT_TRUE(w->BudgetTipText(total, 4).isEmpty());
}

TEST_F(GeneralLedgerWindowTest, TheJournalColumnsFollowTheLedgerTypeAndAReportsNameColumnItsLayout)
{
    const qint32 id = addLedger("Month end", 1);
    addLine(id, QDate(2025, 3, 3), "Transfer", "Groceries", 5, 0);
    addLedger("Rules", 3);
    G* w = open();
    ASSERT_NE(w, nullptr);
    select(w, "Month end");
    showTab(w, 1);
    const auto resize = [this, w](int twips) {
        w->parentWidget()->resize(mduFormLib::TwipsToPixels(twips), w->parentWidget()->height());
        settle();
        return frmRecordFrame::TwipsRect(w->sstDetails()).width();
    };
    int sst = resize(14000);
    ctlEditGrid* g = w->grdJournal();
    // The period is as wide as its heading needs, at least the designed 800 twips, and takes what
    // it needs beyond them from the description.
    EXPECT_GE(g->ColWidth(G::ColPeriod), 800);
    EXPECT_EQ(g->ColWidth(G::ColNotes), 1500);
    EXPECT_EQ(test::nameColumnFault(g, g->ColWidth(G::ColTransaction) + g->ColWidth(G::ColPeriod), std::max(sst - 9100, 2200) + 800)
                  .toStdString(),
              "");
    EXPECT_TRUE(test::ClippedTexts(g).filter(QStringLiteral("header:")).isEmpty()) << test::ClippedTexts(g).join(u'|').toStdString();

    // A rule ledger has neither period nor notes.
    select(w, "Rules");
    showTab(w, 1);
    sst = resize(15000);
    EXPECT_EQ(g->ColWidth(G::ColPeriod), 0);
    EXPECT_EQ(g->ColWidth(G::ColNotes), 0);
    EXPECT_EQ(test::nameColumnFault(g, g->ColWidth(G::ColTransaction), std::max(sst - 7050, 2200)).toStdString(), "");
    saveGrab(w, "generalledger-rules-wide");

    showTab(w, 4);
    showReport(w, "2025:BalanceHeaderMonthly:2025");
    ASSERT_EQ(w->grdItem()->Cols(), 15);
    EXPECT_EQ(test::nameColumnFault(w->grdItem(), w->grdItem()->ColWidth(1), std::max(sst - 22700, 2200)).toStdString(), "");
    EXPECT_GE(w->grdItem()->ColWidth(2), 1400);
    EXPECT_TRUE(test::ClippedTexts(w->grdItem()).filter(QStringLiteral("header:")).isEmpty())
        << test::ClippedTexts(w->grdItem()).join(u'|').toStdString();
    showReport(w, "2025:HeaderMarch:3");
    EXPECT_EQ(test::nameColumnFault(w->grdItem(), w->grdItem()->ColWidth(2), std::max(sst - 8800, 2000)).toStdString(), "");
}

TEST_F(GeneralLedgerWindowTest, TheJournalWritesItsListFileAndTheReportTreeSendsItsNodeToTheEditor)
{
    const qint32 id = addLedger("Month end", 1);
    addLine(id, QDate(2025, 3, 3), "Transfer, monthly", "Savings Account", 20, 0);
    addLine(id, QDate(2025, 3, 3), "Transfer, monthly", "Groceries", 0, 20);
    G* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    QTemporaryDir dir;
    const QString file = dir.filePath("month end.txt");
    boxes.answerFile(file);
    ASSERT_TRUE(w->ExportGLAccount(w->grdJournal()));
    QStringList lines;
    ASSERT_TRUE(textio::ReadLines(file, lines));
    // A line without a credit reads as a heading, as the list's kinds go by the credit column.
    EXPECT_EQ(lines, (QStringList{"Transfer, monthly,0,", "Transfer, monthly,H"}));

    // A file that cannot be written is named.
    boxes.clear();
    boxes.answerFile(dir.filePath("missing/folder/list.txt"));
    EXPECT_FALSE(w->ExportGLAccount(w->grdJournal()));
    EXPECT_TRUE(boxes.lastText().startsWith("Exporting ")) << boxes.lastText().toStdString();

    showTab(w, 4);
    showReport(w, "2025:HeaderMarch:3");
    w->PopupMenuAction("tvHistory", 2);
    settle();
    EXPECT_EQ(w->sstDetails()->currentIndex(), 1);
    EXPECT_EQ(w->sstDetails()->tabText(1), QLocale().monthName(3));
}

// The border between the report tree and the report is the user's to drag; a resize keeps it where it was dropped.
TEST_F(GeneralLedgerWindowTest, TheSplitterOfTab4DividesTreeAndGridWhereItIsDropped)
{
    G* w = open();
    ASSERT_NE(w, nullptr);
    w->parentWidget()->resize(1100, 700);
    showTab(w, 4);
    const int dropped = expectSplitterDividesTreeAndGrid(w, w->tvHistory(), w->grdItem());
    expectSplitterStaysOnResize(w, dropped, w->grdItem());
    saveGrab(w, "general-ledger-split");
}

// The reports are of the whole ledger file: choosing another ledger with the Report tab in front
// shows that ledger without reading the report again; coming back to the tab reads it.
TEST_F(GeneralLedgerWindowTest, ChoosingALedgerWithTheReportInFrontLeavesTheReportAsItIs)
{
    post("Groceries", QDate(2025, 3, 1), 20);
    addLedger("Month end", 1);
    const qint32 year = addLedger("Year end", 1);
    addLine(year, QDate(2025, 3, 3), "Closing", "Savings Account", 100, 0);
    G* w = open();
    ASSERT_NE(w, nullptr);
    select(w, "Month end");
    showTab(w, 4);
    showReport(w, "2025:IEHeader:Year");
    ASSERT_GT(count(gLedgerDatabase, "GLPeriodSummary"), 0);
    const QString shown = w->grdItem()->TextMatrix(1, 1);
    exec("delete from GLPeriodSummary");

    select(w, "Year end");
    EXPECT_EQ(w->windowTitle(), "Year end - General Ledger");
    EXPECT_EQ(w->grdJournal()->TextMatrix(1, G::ColTransaction), "Closing");
    EXPECT_EQ(count(gLedgerDatabase, "GLPeriodSummary"), 0) << "the period table was built again";
    EXPECT_EQ(w->grdItem()->TextMatrix(1, 1), shown);

    showTab(w, 1);
    showTab(w, 4);
    EXPECT_GT(count(gLedgerDatabase, "GLPeriodSummary"), 0) << "the tab shown again reads its report";
    // Refresh reads the report in front again.
    exec("delete from GLPeriodSummary");
    QTest::mouseClick(w->cmdRefresh(), Qt::LeftButton);
    settle();
    EXPECT_GT(count(gLedgerDatabase, "GLPeriodSummary"), 0) << "Refresh";
}

// A double click on a line's number fills its defaults; on its Date or Credit it opens the
// calculator for bulk entry into that column, except on a total line; elsewhere nothing.
TEST_F(GeneralLedgerWindowTest, ADoubleClickFillsALinesDefaultsOrOpensTheCalculatorOnItsColumn)
{
    auto* calculator = new ledger::CalculatorDouble;
    WindowRegistry::instance().registerForm("frmCalculator", [calculator] { return calculator; });
    addLedger("Month end", 1);
    G* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    ctlEditGrid* g = w->grdJournal();
    const QStringList rows[] = {{"1", "", "Rent", "3", "Savings Account", "100"}, {"2", "", "Total rent", "", ""}, {"3"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            g->setTextMatrix(r + 1, c, rows[r][c]);
    // Line 3 stands under a line without account: choosing it fills nothing by itself.
    ledger::doubleClickCell(g, 3, G::ColNo);
    EXPECT_EQ(g->Row(), 3);
    EXPECT_EQ(g->TextMatrix(3, G::ColDate), vb::ShortDateText(QDate(2025, 3, 20)));
    EXPECT_EQ(g->TextMatrix(3, G::ColTransaction), "Total rent");
    EXPECT_FALSE(g->TextMatrix(3, G::ColPeriod).isEmpty());

    ledger::expectDoubleClicksOpen(g, calculator, {
        {"the credit", 1, G::ColCredit, {"grdJournal:5"}},
        {"the date", 1, G::ColDate, {"grdJournal:1"}},
        {"a total line's credit", 2, G::ColCredit, {}},
        {"the debit", 1, G::ColDebit, {}},
    });
}

// A report's cell balloon shows while the left button is held over it, or with "Auto Show
// Balloon Tips" on at any pointer move; anything else takes it away.
TEST_F(GeneralLedgerWindowTest, TheReportBalloonShowsWithTheLeftButtonHeldOrAutoTips)
{
    post("Groceries", QDate(2025, 3, 1), 20);
    exec("INSERT INTO Budget (BudgetID, Name, Description, PeriodTypeID, Notes, Status) VALUES (1, 'Home', '', 3, '', '')");
    exec("INSERT INTO BudgetDetail (BudgetDetailID, BudgetID, Name, GLAccountID, Amount1, Amount3, LineNumber, Status) VALUES "
         "(1, 1, 'Groceries', 13, 11, 42, 1, 'P')");
    addLedger("Month end", 1);
    TestBalloon tip;
    G* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 4);
    showReport(w, "2025:IEHeaderMonthly:2025");
    ctlEditGrid* g = w->grdItem();
    int row = 0;
    for (int r = 1; r < g->Rows() && row == 0; ++r)
        if (g->TextMatrix(r, 1) == "Groceries")
            row = r;
    ASSERT_GT(row, 0);
    QWidget* cells = g->Grid()->viewport();
    const QPoint march = ledger::cellCentre(g, row, 4);
    setWindowSetting(w, "Auto Show Balloon Tips", "No");

    movePointer(cells, march);
    EXPECT_FALSE(tip.balloon.Shown()) << "nothing held";
    movePointer(cells, march + QPoint(2, 0), Qt::ShiftModifier);
    EXPECT_FALSE(tip.balloon.Shown()) << "Shift";
    ledger::dragOverCell(g, row, row, 4);
    EXPECT_TRUE(tip.balloon.Shown()) << "the left button held";
    EXPECT_EQ(tip.balloon.TipText(), "Budget " + QLocale().monthName(3) + " is $42.00");
    saveGrabWithBalloon(w, "generalledger-report-balloon");
    ledger::releaseOverCell(g, row, 4);
    movePointer(cells, march + QPoint(4, 0));
    EXPECT_FALSE(tip.balloon.Shown()) << "the button let go";

    setWindowSetting(w, "Auto Show Balloon Tips", "Yes");
    movePointer(cells, march);
    EXPECT_TRUE(tip.balloon.Shown()) << "Auto Show Balloon Tips";
}

// A new ledger saved from the main window's toolbar is asked about once, with the real box answered
// by a key, and stored once.
TEST_F(GeneralLedgerWindowTest, ANewLedgerSavedFromTheToolbarIsAskedOnce)
{
    G* w = open();
    ASSERT_NE(w, nullptr);
    RealMessageBoxes real;
    real.press(Qt::Key_Return);
    real.press(Qt::Key_Return);   // a second question, were one asked
    activate(w);
    clickAt(w->cmdNew(), w->cmdNew()->rect().center());
    settle();
    clickAt(w->cboName()->lineEdit(), w->cboName()->lineEdit()->rect().center());
    w->cboName()->lineEdit()->selectAll();
    QTest::keyClicks(w->cboName()->lineEdit(), "Month end");
    settle();
    clickToolbarSave();
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QStringList texts;
    for (const auto& box : real.shown())
        texts << box.text;
    EXPECT_EQ(texts.join(" / "), QStringLiteral("Do you want to Add this record?"));
    EXPECT_EQ(value(gLedgerDatabase, "select count(*) as V from GeneralLedger where Name='Month end'").toInt(), 1);
    EXPECT_FALSE(w->RecordChanged());
}

} // namespace
} // namespace cw::test
