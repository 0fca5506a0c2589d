#include "controls/ctlEditGrid.h"
#include "lib/mduFormSettings.h"
#include "shell/WindowRegistry.h"
#include "tests/windows/WindowTest.h"
#include "windows/helpers/MonthView.h"
#include "windows/helpers/frmCalendar.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>

using namespace cw;

namespace {

class Calendar : public test::WindowTest {
protected:
    void SetUp() override
    {
        test::WindowTest::SetUp();
        // Short dates as this test reads them: day, month, four-digit year.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        main().DoSoftwareMenuItem(7, 1);
        settle();
        calendar = qobject_cast<frmCalendar*>(WindowRegistry::instance().findForm(QStringLiteral("frmCalendar")));
        ASSERT_NE(calendar, nullptr);
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        test::WindowTest::TearDown();
    }
    // A double click on the day, as the month view reports it (Enter on a day does the same).
    void pick(const QDate& date)
    {
        QCalendarWidget* month = calendar->monthView()->month(calendar->view() == 2 ? date.month() - 1 : 0);
        month->setSelectedDate(date);
        QTest::keyClick(month->findChild<QTableView*>(), Qt::Key_Return);
    }
    // A child window with a grid of 3 rows below its header and a date column 2.
    ctlEditGrid* makeGrid()
    {
        auto* child = new QWidget;
        child->setWindowTitle(QStringLiteral("Payments"));
        auto* grid = new ctlEditGrid(child);
        grid->setRows(4);
        grid->setCols(3);
        grid->Setup();
        grid->resize(300, 150);
        main().AddChildWindow(child);
        return grid;
    }
    frmCalendar* calendar = nullptr;
};

} // namespace

TEST_F(Calendar, BulkEntryFillsAGridColumnRowByRow)
{
    ctlEditGrid* grid = makeGrid();
    grid->setTextMatrix(2, 2, QStringLiteral("05/03/2026"));
    grid->setRow(1);
    calendar->UseCalendarForBulkEntry(grid, 2);
    pick(QDate(2026, 3, 1));
    // The next row's date is shown: a double click on it keeps it.
    EXPECT_EQ(calendar->monthView()->Value(), QDate(2026, 3, 5));
    pick(QDate(2026, 3, 2));
    pick(QDate(2026, 3, 3));
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("01/03/2026"));
    EXPECT_EQ(grid->TextMatrix(2, 2), QStringLiteral("02/03/2026"));
    EXPECT_EQ(grid->TextMatrix(3, 2), QStringLiteral("03/03/2026"));
    EXPECT_EQ(grid->TextMatrix(3, 1), QString());
    // On the last row the row stays and the next pick writes over the same cell.
    EXPECT_EQ(grid->Row(), 3);
    pick(QDate(2026, 3, 4));
    EXPECT_EQ(grid->TextMatrix(3, 2), QStringLiteral("04/03/2026"));
    EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmCalendar")), calendar);
}

TEST_F(Calendar, OneDateIntoATextBoxThenTheCalendarCloses)
{
    auto* child = new QWidget;
    child->setWindowTitle(QStringLiteral("Purchase"));
    auto* date = new QLineEdit(QStringLiteral("12/12/2026"), child);
    main().AddChildWindow(child);
    calendar->UseCalendar(date);
    EXPECT_EQ(calendar->monthView()->Value(), QDate(2026, 12, 12));
    pick(QDate(2026, 12, 24));
    settle();
    EXPECT_EQ(date->text(), QStringLiteral("24/12/2026"));
    EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmCalendar")), nullptr);
}

TEST_F(Calendar, WithoutATargetADoubleClickWritesNothing)
{
    ctlEditGrid* grid = makeGrid();
    grid->setFocus();
    pick(QDate(2026, 6, 1));
    settle();
    EXPECT_EQ(grid->TextMatrix(1, 0), QString());
    EXPECT_NE(WindowRegistry::instance().findForm(QStringLiteral("frmCalendar")), nullptr);
}

TEST_F(Calendar, TheYearViewTakesItsSizeBelowTheMainWindowsBars)
{
    QWidget* frame = calendar->parentWidget();
    ASSERT_NE(qobject_cast<QMdiSubWindow*>(frame), nullptr);
    EXPECT_EQ(frame->size(), QSize(mduFormLib::TwipsToPixels(3980), mduFormLib::TwipsToPixels(3300)));
    calendar->PopupMenuAction(QString(), 1);
    settle();
    EXPECT_EQ(calendar->view(), 2);
    EXPECT_EQ(calendar->monthView()->monthCount(), 12);
    EXPECT_EQ(calendar->monthView()->MonthColumns(), 4);
    EXPECT_EQ(calendar->monthView()->MonthRows(), 3);
    EXPECT_EQ(frame->size(), QSize(mduFormLib::TwipsToPixels(10100), mduFormLib::TwipsToPixels(6700)));
    const QRect outer = main().frameGeometry();
    EXPECT_EQ(frame->pos(), QPoint(mduFormLib::TwipsToPixels(mduFormLib::PixelsToTwips(outer.left()) + 100),
                                   mduFormLib::TwipsToPixels(mduFormLib::PixelsToTwips(outer.top()) + 1220)));
    EXPECT_EQ(calendar->monthView()->month(11)->size().width(), calendar->monthView()->month(0)->size().width());
    // Small type, in the face of the rest of the program.
    EXPECT_EQ(calendar->monthView()->month(0)->font().pointSize(), 7);
    EXPECT_EQ(calendar->monthView()->month(0)->font().family(), calendar->font().family());
    EXPECT_GE(calendar->width(), mduFormLib::TwipsToPixels(10100) - 20);
    saveGrab(calendar, QStringLiteral("calendar-year-view"));

    // Back to one month: its size again, the place kept.
    const QPoint place = frame->pos();
    calendar->PopupMenuAction(QString(), 1);
    EXPECT_EQ(calendar->monthView()->monthCount(), 1);
    EXPECT_EQ(frame->pos(), place);
    settle();
    saveGrab(calendar, QStringLiteral("calendar-one-month"));
}
