// The ledger account and bank account windows on a copy of the generated ten-year household: a
// save stores what the person changed and nothing else, read from every table of every database
// before and after.

#include "tests/windows/WindowTest.h"
#include "tests/windows/roads/GridRoads.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduFormSettings.h"
#include "shell/WindowRegistry.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/db/HouseholdDump.h"
#include "windows/bank/frmBankAccount.h"
#include "windows/glaccount/frmGLAccount.h"

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <string_view>

namespace cw::test {
namespace {

using G = frmGLAccount;
using testdb::AllowedChange;
using testdb::HouseholdDump;
using testdb::RowChange;

class TenYearLedgerSaves : public WindowTest {
protected:
    void beforeDatabasesOpen() override { copyTenYearHousehold(household()); }

    // Open > Ledger Account, loaded, on the account typed into its name box.
    G* openAccount(const QString& name)
    {
        G* w = openByCommand<G>(1, 11, 3);
        if (w)
            typeNameAndEnter(w, name);
        return w;
    }

    static void clickTab(frmRecordFrame* w, int tab)
    {
        QTabBar* bar = w->sstDetails()->tabBar();
        clickAt(bar, bar->tabRect(tab).center());
        settle();
    }

    static void closeWindow(QWidget* w)
    {
        mduFormLib::PlacedWindow(w)->close();
        settle();
    }

    static QString posting(qint32 key, const QString& column)
    {
        return valueOf(gLedgerDatabase, QStringLiteral("select %1 from GLAccountTransaction where GLAccountTransactionID=%2")
                                            .arg(column)
                                            .arg(key));
    }
};

// Looking at an account's postings, clicking about in them and leaving each cell with Escape
// changes nothing: Update stays off, the toolbar's Save and closing ask nothing, and no row of any
// table changes. Every save used to write each row again and mirror it to the bank, so the
// household's old postings on the everyday account, which have no bank rows, gained them.
TEST_F(TenYearLedgerSaves, PostingsLookedAtAndClickedStoreNothingAndClosingAsksNothing)
{
    for (const char* locale : {"en_US", "de_DE"}) {
        SCOPED_TRACE(locale);
        const LocaleScope scope{QLocale(QLatin1String(locale))};
        G* w = openAccount("Housing");
        ASSERT_NE(w, nullptr);
        clickTab(w, 1);
        ctlEditGrid* grid = w->grdGLAccountTransaction();
        ASSERT_GT(grid->RowData(2), 0) << "the household's postings of this month";
        const HouseholdDump before = HouseholdDump::ofHousehold();
        for (int col : {int(G::ColAmount), int(G::ColTransaction), int(G::ColLinked)}) {
            clickCell(grid, 2, col);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            settle();
        }
        clickCell(grid, 1, G::ColNotes);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        EXPECT_FALSE(w->cmdSave()->isEnabled());
        EXPECT_FALSE(w->RecordChanged());
        // A box would be one the test did not expect.
        clickToolbarSave();
        closeWindow(w);
        EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmGLAccount")), nullptr);
        EXPECT_EQ(testdb::describe(testdb::compare(before, HouseholdDump::ofHousehold())).toStdString(), "");
    }
}

// A new amount typed into one posting writes that posting's pair and, its other side being the
// everyday account, the one bank row of it. The account's own row counts the save; no other row
// of any table changes.
TEST_F(TenYearLedgerSaves, AnAmountTypedIntoOnePostingWritesThatPairAndItsBankRowOnly)
{
    struct Case { const char* locale; int row; const char* typed; };
    const Case cases[] = {{"en_US", 1, "12.5"}, {"de_DE", 2, "13,5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const LocaleScope scope{QLocale(QLatin1String(c.locale))};
        G* w = openAccount("Housing");
        ASSERT_NE(w, nullptr);
        clickTab(w, 1);
        ctlEditGrid* grid = w->grdGLAccountTransaction();
        const qint32 key = grid->RowData(c.row);
        ASSERT_GT(key, 0);
        const qint32 partner = posting(key, QStringLiteral("LinkedTransactionID")).toInt();
        ASSERT_GT(partner, 0);
        ASSERT_EQ(grid->TextMatrix(c.row, G::ColLinked), "Everyday Account");
        const double amount = QString::fromLatin1(c.typed).replace(',', '.').toDouble();
        const HouseholdDump before = HouseholdDump::ofHousehold();

        typeCell(grid, c.row, G::ColAmount, QString::fromLatin1(c.typed));
        boxes.answer(AnswerOK);
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        EXPECT_FALSE(w->cmdSave()->isEnabled());

        const QList<RowChange> changes = testdb::compare(before, HouseholdDump::ofHousehold());
        const auto pair = [key, partner](const RowChange& r) { return r.id() == key || r.id() == partner; };
        const std::vector<AllowedChange> allowed = {
            {.table = "GLAccount", .columns = {"UsageCount", "LastModified"}, .row = [](const RowChange& r) { return r.id() == 18; }},
            {.table = "GLAccountTransaction", .columns = {"Amount", "SourceSubID"}, .row = pair},
            {.table = "BankAccountTransaction", .added = true, .changed = false},
        };
        EXPECT_EQ(testdb::describe(testdb::unexpected(changes, allowed)).toStdString(), "");
        int bankRows = 0;
        for (const RowChange& r : changes)
            if (r.table == "BankAccountTransaction") {
                ++bankRows;
                EXPECT_EQ(r.value("SourceSubID").toInt(), partner);
                EXPECT_DOUBLE_EQ(r.value("Amount").toDouble(), -amount);
            }
        EXPECT_EQ(bankRows, 1);
        EXPECT_DOUBLE_EQ(posting(key, "Amount").toDouble(), amount);
        EXPECT_DOUBLE_EQ(posting(partner, "Amount").toDouble(), -amount);
        closeWindow(w);
    }
}

// A debit typed over one line of the open statement on the Statement tab and saved writes that
// line's transaction only: the other lines keep the week and source the household stored (its
// weeks are counted from Monday, the program's from Sunday, so a rewrite moved them).
TEST_F(TenYearLedgerSaves, ADebitTypedOnTheStatementTabWritesThatLineOnly)
{
    // German types the figure and then reconciles; the statement is closed after that.
    for (const char* locale : {"en_US", "de_DE"}) {
        SCOPED_TRACE(locale);
        const bool reconcile = std::string_view(locale) == "de_DE";
        const LocaleScope scope{QLocale(QLatin1String(locale))};
        auto* w = openByCommand<frmBankAccount>(1, 16);
        ASSERT_NE(w, nullptr);
        typeNameAndEnter(w, valueOf(gBankDatabase, QStringLiteral("select Name from BankAccount where BankAccountID=1")));
        clickTab(w, 1);
        for (int i = 0; i < 200 && w->RegisterFillPending(); ++i)
            settle();
        clickTab(w, 4);
        ctlEditGrid* lines = w->grdItem();
        // The first line of the open statement (row 1 is its opening balance).
        const int row = 2;
        const QString closing = QStringLiteral("9999999");
        ASSERT_NE(lines->TextMatrix(row, 8), closing) << "the open statement has lines";
        const qint32 key = valueOf(gBankDatabase, QStringLiteral("select BankAccountTransactionID from "
                                                                 "StatementAccountTransaction where "
                                                                 "StatementAccountTransactionID=%1")
                                                      .arg(lines->RowData(row)))
                               .toInt();
        ASSERT_GT(key, 0);
        const HouseholdDump before = HouseholdDump::ofHousehold();
        clickCell(lines, row, 4);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(reconcile ? "66,5" : "77.25"));
        settle();
        boxes.answer(AnswerOK);
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        const QList<RowChange> changes = testdb::compare(before, HouseholdDump::ofHousehold());
        // The work table behind the grid is the window's scratch copy of its lines.
        const AllowedChange scratch{.table = "BankStatementBuffer", .added = true, .removed = true};
        const std::vector<AllowedChange> allowed = {
            {.table = "BankAccountTransaction", .columns = {"Amount", "Week", "SourceID", "SourceSubID"},
             .row = [key](const RowChange& r) { return r.id() == key; }},
            scratch,
        };
        EXPECT_EQ(testdb::describe(testdb::unexpected(changes, allowed)).toStdString(), "");
        EXPECT_DOUBLE_EQ(valueOf(gBankDatabase, QStringLiteral("select Amount from BankAccountTransaction where "
                                                               "BankAccountTransactionID=%1")
                                                    .arg(key))
                             .toDouble(),
                         reconcile ? -66.5 : -77.25);

        if (!reconcile) {
            closeWindow(w);
            continue;
        }
        // The Save button then reconciles the statement: it closes, the next one opens and the
        // ledger takes its total, while its lines stay as stored.
        ASSERT_EQ(w->cmdSave()->text(), "&Reconcil");
        const HouseholdDump typed = HouseholdDump::ofHousehold();
        boxes.answer(AnswerYes);   // "Will you confirm closing this statement?"
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        const QList<RowChange> reconciled = testdb::compare(typed, HouseholdDump::ofHousehold());
        const std::vector<AllowedChange> reconciling = {
            {.table = "Statement", .added = true},
            {.table = "StatementAccountTransaction", .added = true, .removed = true},
            {.table = "GLAccountTransaction", .added = true, .changed = false},
            {.table = "BankTransactionBuffer", .added = true, .removed = true},
            scratch,
        };
        EXPECT_EQ(testdb::describe(testdb::unexpected(reconciled, reconciling)).toStdString(), "");
        int statements = 0, postings = 0;
        for (const RowChange& r : reconciled) {
            statements += r.table == "Statement" && r.kind == RowChange::Kind::Added;
            postings += r.table == "GLAccountTransaction";
        }
        EXPECT_EQ(statements, 1) << "the next statement";
        EXPECT_EQ(postings, 2) << "the statement's total in the ledger";
        w->setRecordChanged(false);
        closeWindow(w);
    }
}

} // namespace
} // namespace cw::test
