#include "tests/support/ClippedTexts.h"
#include "tests/support/LocaleScope.h"
#include "tests/windows/ledger/GeneralLedgerWindowFixture.h"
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

using namespace ledgertest;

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
