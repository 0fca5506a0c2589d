#include "tests/windows/WindowTest.h"

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "platform/VbValue.h"
#include "shell/mduCartwise.h"
#include "tables/common/clsqryGeneral.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"
#include "windows/glaccount/frmGLAccount.h"
#include "windows/ledger/frmGeneralLedger.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// A line the person types where the window proposed nothing (the first line of an empty journal
// or posting grid, clicked into at once) takes the defaults of a new line as its first cell is
// taken: its number, its date and its ledger period, and a posting "One Off". The save then goes
// through the first time, where it was refused for a period or a date the line showed only later.

namespace cw::test {
namespace {

class NewLineDefaults : public WindowTest {
protected:
    static QVariant value(clsDatabase* db, const QString& sql)
    {
        clsqryGeneral q;
        q.SetDatabase(db);
        return q.ExecuteSQL(sql) ? q.GetValue(QStringLiteral("V")) : QVariant();
    }
    QString status() { return main().statusMessage(); }

    ScriptedClock clock{QDate(2025, 8, 9)};
};

TEST_F(NewLineDefaults, TheFirstJournalLineTypedTakesItsDefaultsAndPostsTheFirstTime)
{
    for (const char* locale : {"en_US", "fr_FR", "de_CH"}) {
        SCOPED_TRACE(locale);
        const LocaleScope scope{QLocale(QString::fromLatin1(locale))};
        mduCartwise::FindOrAddDefaultKey("Everyday Account", 1);
        ASSERT_TRUE(gLedgerDatabase->Execute("delete from Journal"));
        ASSERT_TRUE(gLedgerDatabase->Execute("delete from GeneralLedger"));
        ASSERT_TRUE(gLedgerDatabase->Execute("delete from GLAccountTransaction"));
        ASSERT_TRUE(gLedgerDatabase->Execute(
            "insert into GeneralLedger (Name, GeneralLedgerTypeID, UsageCount) values ('Refunds', 1, 0)"));
        auto* w = openByCommand<frmGeneralLedger>(1, 12, 3);
        ASSERT_NE(w, nullptr);
        w->sstDetails()->setCurrentIndex(1);
        settle();
        ctlEditGrid* g = w->grdJournal();
        const QString amount = QLocale().toString(19.99, 'f', 2);
        // Straight into the first row's cells, as a person clicks them; the last cell is not left.
        typeCell(g, 1, frmGeneralLedger::ColTransaction, "Refund");
        EXPECT_EQ(g->TextMatrix(1, frmGeneralLedger::ColNo), "1");
        EXPECT_EQ(vb::CDate(g->TextMatrix(1, frmGeneralLedger::ColDate)).date(), QDate(2025, 8, 9));
        EXPECT_FALSE(g->TextMatrix(1, frmGeneralLedger::ColPeriod).trimmed().isEmpty());
        typeCell(g, 1, frmGeneralLedger::ColAccount, "Everyday");
        typeCell(g, 1, frmGeneralLedger::ColCredit, amount);
        typeCell(g, 2, frmGeneralLedger::ColAccount, "Groceries");
        typeCell(g, 2, frmGeneralLedger::ColDebit, amount);
        EXPECT_EQ(w->cmdSave()->text(), "&Post");
        boxes.clear();
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        // The post's own question only: no line is refused for a date or a period.
        EXPECT_EQ(questions().join(" / ").toStdString(), "Do you want to Post this record?");
        EXPECT_EQ(value(gLedgerDatabase, "select Count(*) as V from GLAccountTransaction where Source='frmGeneralLedger' and "
                                         "TransactionDate=#2025-08-09# and Abs(Amount)=19.99 and GLPeriodID between 1 and 12")
                      .toInt(),
                  2);
        w->parentWidget()->close();
        settle();
    }
}

// A minus typed in Credit is money the other way, as the register takes it: it goes to Debit, said
// at the cell; it stood as a negative credit, silently.
TEST_F(NewLineDefaults, AMinusTypedInTheJournalsCreditGoesToItsDebitAndIsSaid)
{
    const LocaleScope scope{QLocale(QLocale::English, QLocale::UnitedStates)};
    ASSERT_TRUE(gLedgerDatabase->Execute(
        "insert into GeneralLedger (Name, GeneralLedgerTypeID, UsageCount) values ('Moves', 1, 0)"));
    auto* w = openByCommand<frmGeneralLedger>(1, 12, 3);
    ASSERT_NE(w, nullptr);
    w->sstDetails()->setCurrentIndex(1);
    settle();
    ctlEditGrid* g = w->grdJournal();
    TestBalloon balloon;
    typeCell(g, 1, frmGeneralLedger::ColTransaction, "Move");
    typeCell(g, 1, frmGeneralLedger::ColCredit, "-400");
    settle();
    EXPECT_EQ(g->TextMatrix(1, frmGeneralLedger::ColCredit).trimmed(), "");
    EXPECT_EQ(g->TextMatrix(1, frmGeneralLedger::ColDebit), "$400.00");
    EXPECT_EQ(balloon.balloon.Title(), "Entry Moved");
    EXPECT_TRUE(w->RecordChanged());
}

TEST_F(NewLineDefaults, TheFirstPostingTypedTakesItsNumberPeriodAndOneOffAndIsSavedTheFirstTime)
{
    mduCartwise::FindOrAddDefaultKey("Everyday Account", 1);
    auto* w = openByCommand<frmGLAccount>(1, 11, 3);
    ASSERT_NE(w, nullptr);
    w->cboName()->setListIndex(w->cboName()->findText("Utilities"));
    settle();
    w->sstDetails()->setCurrentIndex(1);
    settle();
    ctlEditGrid* grid = w->grdGLAccountTransaction();
    ASSERT_TRUE(grid->TextMatrix(1, frmGLAccount::ColTransaction).isEmpty());
    typeCell(grid, 1, frmGLAccount::ColTransaction, "Phone");
    EXPECT_EQ(grid->TextMatrix(1, frmGLAccount::ColNo), "1");
    EXPECT_EQ(grid->TextMatrix(1, frmGLAccount::ColPeriod), QString::number(mduCartwise::FiscalMonth(8)));
    EXPECT_EQ(grid->TextMatrix(1, frmGLAccount::ColFrequency), "One Off");
    typeCell(grid, 1, frmGLAccount::ColAmount, "33.40");
    typeCell(grid, 1, frmGLAccount::ColLinked, "Everyday");
    boxes.clear();
    clickToolbarSave();
    settle();
    EXPECT_EQ(questions().join(" / ").toStdString(), "Do you want to Update this record?");
    EXPECT_EQ(status(), "Record saved.");
    EXPECT_EQ(value(gLedgerDatabase, "select Count(*) as V from GLAccountTransaction where Description='Phone' and "
                                     "GLPeriodID=" + QString::number(mduCartwise::FiscalMonth(8)))
                  .toInt(),
              2);
}

} // namespace
} // namespace cw::test
