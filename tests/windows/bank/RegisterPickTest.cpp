#include "tests/windows/bank/BankWindowFixture.h"

#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/mduConstant.h"
#include "platform/VbValue.h"
#include "tables/common/clsqryGeneral.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"
#include "windows/bank/frmBankAccount.h"

#include <QApplication>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>


// The register as a person works it with the mouse: a click on a line's number picks it, and
// coming back from the statement leaves nothing to update; its amounts read as the balance does.

namespace cw::test {
namespace {

constexpr int kColDebit = 4, kColCredit = 5, kColPick = 9;

// Every row of the register's work table, in key order, as text.
QStringList workTableRows()
{
    return banktest::tableRows(QStringLiteral("SELECT * FROM BankTransactionBuffer ORDER BY 1"));
}

double storedAmount(int key)
{
    clsqryGeneral q;
    q.SetDatabase(gBankDatabase);
    return q.ExecuteSQL(QStringLiteral("SELECT Amount AS V FROM BankAccountTransaction WHERE BankAccountTransactionID=%1").arg(key))
               ? q.GetValue(QStringLiteral("V")).toDouble()
               : 0;
}

// The everyday account from 1 January 2025: rent 1,234.50 (key 1), salary 2,500 (key 2) and a
// bank fee of 20 (key 3), rows 2 to 4 of the register.
class RegisterByMouse : public WindowTest {
protected:
    void beforeMainWindow() override
    {
        banktest::startEverydayAccountEmpty();
        banktest::addTransaction(1, "2025-01-03", -1234.5, "Rent");
        banktest::addTransaction(2, "2025-01-05", 2500, "Salary");
        banktest::addTransaction(3, "2025-01-07", -20, "Bank fee");
    }

    frmBankAccount* openRegister()
    {
        auto* w = qobject_cast<frmBankAccount*>(openRecordWindow(QStringLiteral("frmBankAccount")));
        EXPECT_NE(w, nullptr);
        if (w)
            showTab(w, 1);
        return w;
    }
    static void showTab(frmBankAccount* w, int tab)
    {
        QTabBar* tabs = w->sstDetails()->tabBar();
        clickAt(tabs, tabs->tabRect(tab).center());
        settle();
    }
    // The row's place in the number column, scrolled into view.
    static QPoint numberAt(ctlEditGrid* grid, int row)
    {
        QHeaderView* numbers = grid->Grid()->verticalHeader();
        return {numbers->width() / 2, numbers->sectionViewportPosition(row - 1) + numbers->sectionSize(row - 1) / 2};
    }
    static void clickNumber(ctlEditGrid* grid, int row)
    {
        QWidget* numbers = grid->Grid()->verticalHeader()->viewport();
        movePointer(numbers, numberAt(grid, row));
        clickAt(numbers, numberAt(grid, row));
    }
    static QColor shownColour(ctlEditGrid* grid, int row, int col)
    {
        return grid->Grid()->model()->index(row - 1, col - 1).data(Qt::ForegroundRole).value<QColor>();
    }

    ScriptedClock clock{QDate(2025, 1, 15)};
};

} // namespace

// A click on a line's number picks it, in the window's picked colour, and a second click takes
// the pick away, as Space does; a double click picks once. The click writes the pick alone: the
// work table's row keeps its amounts (it was written again with the credit emptied and the
// amount 0 while the screen still showed them), and nothing else of the household changes.
TEST_F(RegisterByMouse, AClickOnALinesNumberTogglesItsPickAndWritesThePickAlone)
{
    const LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
    frmBankAccount* w = openRegister();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdBATrans();
    ASSERT_EQ(grid->TextMatrix(3, 2), "Salary");
    const QColor picked = vbColorToQColor(VbColor(w->SelectedColor()));
    ASSERT_NE(picked, QColor(Qt::black)) << "the shipped settings name a colour";
    const QStringList before = workTableRows();
    ASSERT_EQ(before.size(), 3);
    const QString stored = QString::number(storedAmount(2));

    clickNumber(grid, 3);
    EXPECT_EQ(grid->TextMatrix(3, kColPick), "X");
    for (int col : {1, 2, kColCredit})
        EXPECT_EQ(shownColour(grid, 3, col), picked) << col;
    EXPECT_EQ(grid->TextMatrix(2, kColPick), "") << "only the line clicked";
    EXPECT_EQ(grid->TextMatrix(3, kColCredit), "2,500.00");
    EXPECT_EQ(w->cmdSave()->text(), "&Check In");
    QStringList expected = before;
    expected[1] += QLatin1Char('X');
    EXPECT_EQ(workTableRows(), expected);
    saveGrab(w, "register-picked-by-click");

    clickNumber(grid, 3);
    EXPECT_EQ(grid->TextMatrix(3, kColPick), "");
    EXPECT_EQ(shownColour(grid, 3, 2), QColor(Qt::black));
    EXPECT_EQ(workTableRows(), before);

    QWidget* numbers = grid->Grid()->verticalHeader()->viewport();
    doubleClickAt(numbers, numberAt(grid, 4));
    EXPECT_EQ(grid->TextMatrix(4, kColPick), "X") << "a double click picks once";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    settle();
    EXPECT_EQ(grid->TextMatrix(4, kColPick), "") << "Space after the click takes the pick away";
    EXPECT_EQ(workTableRows(), before);

    EXPECT_EQ(QString::number(storedAmount(2)), stored);
    EXPECT_FALSE(w->RecordChanged());
}

// After a save, the Statement tab and back: Update stays grey with nothing changed (it lit as
// Reconcile had been, and its press said "Record saved."), and closing asks nothing.
TEST_F(RegisterByMouse, UpdateStaysGreyAfterAStatementRoundTripThatFollowsASave)
{
    const LocaleScope scope(QLocale(QLocale::German, QLocale::Germany));
    frmBankAccount* w = openRegister();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdBATrans();
    typeCell(grid, 4, kColDebit, "25");
    ASSERT_TRUE(w->cmdSave()->isEnabled());
    boxes.answer(AnswerOK);
    clickToolbarSave();
    ASSERT_EQ(main().statusMessage(), "Record saved.");
    ASSERT_DOUBLE_EQ(storedAmount(3), -25.0);
    ASSERT_FALSE(w->cmdSave()->isEnabled());

    showTab(w, 4);
    EXPECT_EQ(w->cmdSave()->text(), "&Reconcil");
    showTab(w, 1);
    EXPECT_EQ(w->cmdSave()->text(), mduConstant::CaptionUpdate());
    EXPECT_FALSE(w->cmdSave()->isEnabled()) << "nothing changed since the save";
    EXPECT_FALSE(w->RecordChanged());
    saveGrab(w, "register-after-statement-round-trip");

    // A change still lights it, and the next save and round trip leave it grey again.
    typeCell(grid, 2, kColDebit, "1300");
    EXPECT_TRUE(w->cmdSave()->isEnabled());
    boxes.answer(AnswerOK);
    clickToolbarSave();
    ASSERT_DOUBLE_EQ(storedAmount(1), -1300.0);
    showTab(w, 4);
    showTab(w, 1);
    EXPECT_FALSE(w->cmdSave()->isEnabled());

    boxes.clear();
    QPointer<frmBankAccount> alive(w);
    qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
    settle();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(alive);
}

// The debit and credit cells read as the balance beside them, grouped in the user's locale, as
// they are filled and as they are typed; what is typed, with or without the marks, is stored.
TEST_F(RegisterByMouse, DebitsAndCreditsShowThousandsAsTheBalanceDoes)
{
    struct Case {
        const char* name;
        QLocale locale;
        QString rent, salary;     // as the fill shows them
        QString typed, shown;     // typed over the fee's debit, and shown once left
        double stored;
    };
    const Case cases[] = {
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), "1,234.50", "2,500.00", "4321.5", "4,321.50", -4321.5},
        {"English, typed with its mark", QLocale(QLocale::English, QLocale::UnitedStates), "1,234.50", "2,500.00", "1,000",
         "1,000.00", -1000},
        {"German", QLocale(QLocale::German, QLocale::Germany), "1.234,50", "2.500,00", "4321,5", "4.321,50", -4321.5},
        {"German, typed with its mark", QLocale(QLocale::German, QLocale::Germany), "1.234,50", "2.500,00", "12.345,67",
         "12.345,67", -12345.67},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocaleScope scope(c.locale);
        frmBankAccount* w = openRegister();
        ASSERT_NE(w, nullptr);
        ctlEditGrid* grid = w->grdBATrans();
        EXPECT_EQ(grid->TextMatrix(2, kColDebit), c.rent);
        EXPECT_EQ(grid->TextMatrix(3, kColCredit), c.salary);
        typeCell(grid, 4, kColDebit, c.typed);
        clickCell(grid, 2, 2);
        EXPECT_EQ(grid->TextMatrix(4, kColDebit), c.shown);
        boxes.answer(AnswerOK);
        clickToolbarSave();
        EXPECT_EQ(main().statusMessage(), "Record saved.");
        EXPECT_DOUBLE_EQ(storedAmount(3), c.stored);
        EXPECT_DOUBLE_EQ(storedAmount(1), -1234.5) << "an amount shown with its marks is stored as it was";
        EXPECT_DOUBLE_EQ(storedAmount(2), 2500.0);
        EXPECT_FALSE(w->cmdSave()->isEnabled());
        saveGrab(w, QStringLiteral("register-grouped-") + c.locale.name());

        ASSERT_TRUE(gBankDatabase->Execute(QStringLiteral("UPDATE BankAccountTransaction SET Amount=-20 WHERE BankAccountTransactionID=3")));
        boxes.clear();
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        settle();
        ASSERT_TRUE(boxes.shown().empty());
    }
}

} // namespace cw::test
