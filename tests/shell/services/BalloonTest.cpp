/*
 * Shows balloons through the shared gBalloonToolTip and checks how many tips are visible and what
 * text they carry. Constructing frmMain sets that pointer and destroying it clears it, so a main
 * window must be alive before ShowBalloon or ShowChartValueBalloon can show anything. The chart
 * test first draws a chart, then sets the view's Tag, then asks for a value by its position.
 */
#include "controls/CBalloonToolTip.h"
#include "shell/frmMain.h"
#include "shell/services/mduBalloons.h"
#include "shell/services/mduCharts.h"
#include "tests/support/ScriptedRegistry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QTest>

using namespace cw;

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the global
// namespace beside QString; inside the unnamed namespace it would not be found.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Goes by object name over all top-level widgets, so a second tip left on screen counts as 2
// instead of hiding behind the first.
int visibleBalloons()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "balloonTip" && w->isVisible())
            ++n;
    return n;
}

// The balloon the program shows every balloon through: the one its main window makes.
struct ProgramBalloon {
    // Members are built in this order and destroyed in reverse: the registry has to be in place
    // before main starts, and tip can bind only once main has set the pointer.
    test::ScriptedRegistry registry;  // the balloon switch is missing, so on
    frmMain main;
    CBalloonToolTip& tip = *gBalloonToolTip;
};

} // namespace

TEST(Balloons, TheMainWindowMakesTheProgramsBalloonAndTakesItAlong)
{
    test::ScriptedRegistry registry;
    ASSERT_EQ(gBalloonToolTip, nullptr);
    {
        frmMain main;
        ASSERT_NE(gBalloonToolTip, nullptr) << "no balloon can show in the program";
        QWidget window;
        window.resize(600, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        mduFormLib::ShowBalloon(&window, "Milk", "Shown", 300, 300, 0);
        EXPECT_TRUE(QTest::qWaitFor([] { return visibleBalloons() == 1; }));
    }
    EXPECT_EQ(gBalloonToolTip, nullptr) << "the balloon outlived the main window";
    EXPECT_EQ(visibleBalloons(), 0);
}

TEST(Balloons, TwoBalloonsLeaveOneTipShowingTheSecondText)
{
    ProgramBalloon balloon;
    QWidget window;
    window.resize(600, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    mduFormLib::ShowBalloon(&window, "Milk", "First text", 300, 300, 0);
    mduFormLib::ShowBalloon(&window, "Bread", "Second text", 900, 600, 0);
    // Showing may need the event loop, so this polls while events run; the plain check after it
    // prints the actual count on failure.
    EXPECT_TRUE(QTest::qWaitFor([] { return visibleBalloons() == 1; }));
    EXPECT_EQ(visibleBalloons(), 1);
    EXPECT_EQ(balloon.tip.TipText(), QString("Second text"));
    EXPECT_EQ(balloon.tip.Title(), QString("Bread"));
}

TEST(Balloons, ChartValueBalloonOnlyForColumnCharts)
{
    ProgramBalloon balloon;
    QWidget window;
    window.resize(600, 400);
    auto* view = new QChartView(&window);
    view->setGeometry(10, 10, 400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    mduFormLib::DrawSummaryChart(view->chart(), "Milk,2,Bread,5", "Spend", 3, "Item,Total", "0");
    view->setProperty("Tag", "600,450");
    mduFormLib::ShowChartValueBalloon(&window, view, 1);
    // The tip is fresh and its text still empty, so these refusals must come before the one call
    // that succeeds.
    EXPECT_EQ(balloon.tip.TipText(), QString()) << "a line chart shows no value balloon";

    mduFormLib::DrawSummaryChart(view->chart(), "Milk,2,Bread,5", "Spend", 1, "Item,Total", "0");
    mduFormLib::ShowChartValueBalloon(&window, view, 9);
    EXPECT_EQ(balloon.tip.TipText(), QString()) << "a series out of range shows nothing";
    view->setProperty("Tag", QVariant());
    mduFormLib::ShowChartValueBalloon(&window, view, 1);
    EXPECT_EQ(balloon.tip.TipText(), QString()) << "a chart without a tag shows nothing";

    view->setProperty("Tag", "600,450");
    mduFormLib::ShowChartValueBalloon(&window, view, 2);
    // Positions count from one: 1 is Milk, 2 is Bread. This success also shows that the empty
    // results above did not come from a balloon that never works.
    EXPECT_EQ(balloon.tip.TipText(), QString("Bread"));
}
