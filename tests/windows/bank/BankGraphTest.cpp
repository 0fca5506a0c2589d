#include "tests/support/LocaleScope.h"
#include "tests/windows/WindowTest.h"
#include "tests/windows/roads/GridRoads.h"

#include "controls/TypeCombo.h"
#include "shell/services/mduCharts.h"
#include "windows/frame/frmRecordFrame.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

using namespace cw;

namespace {

// The bank window over the household of ten years, whose everyday account moved money in 120
// months.
class BankGraph : public test::WindowTest {
protected:
    void beforeDatabasesOpen() override { test::copyTenYearHousehold(household()); }
};

} // namespace

// The monthly movement of ten years in German, chosen as a person chooses it: every month's name
// under its bar read "…", the amounts over the bars heaped on one another, and the note under the
// chart said "Data as Dollars" over euro figures. The names shown are months of the account,
// whole and apart, the amounts shown stand apart, and the note names the euro.
TEST_F(BankGraph, TenYearsOfMonthsReadWholeAndApartInEuros)
{
    const test::LocaleScope german{QLocale(QStringLiteral("de_DE"))};
    frmRecordFrame* w = openRecordWindow(QStringLiteral("frmBankAccount"));
    ASSERT_NE(w, nullptr);
    typeNameAndEnter(w, QStringLiteral("Everyday Account"));
    main().resize(1200, 800);
    w->parentWidget()->resize(1000, 640);
    QTabBar* tabs = w->sstDetails()->tabBar();
    clickAt(tabs, tabs->tabRect(3).center());
    settle();
    const QList<QTreeWidgetItem*> nodes = w->tvGraphName()->findItems(QStringLiteral("Monthly Movement"), Qt::MatchExactly);
    ASSERT_EQ(nodes.size(), 1);
    QTreeWidget* tree = w->tvGraphName();
    clickAt(tree->viewport(), tree->visualItemRect(nodes.front()).center());
    settle();
    ASSERT_TRUE(w->chaGraph()->isVisible());
    QChart* chart = w->chaGraph()->chart();
    saveGrab(w->window(), QStringLiteral("bank-graph-ten-years"));

    auto* axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    ASSERT_NE(axis, nullptr);
    const QStringList months = axis->categories();
    ASSERT_GE(months.size(), 120);
    EXPECT_EQ(mduFormLib::ChartFootnote(chart), QStringLiteral("Data as Euros"));
    for (bool names : {true, false}) {
        SCOPED_TRACE(names ? "month names" : "amounts");
        const QList<mduFormLib::ShownLabel> shown = mduFormLib::ChartShownLabels(chart, names);
        EXPECT_GE(shown.size(), 6);
        for (int i = 0; i < shown.size(); ++i) {
            if (names)
                EXPECT_TRUE(months.contains(shown[i].text)) << shown[i].text.toStdString();
            else
                EXPECT_TRUE(shown[i].text.endsWith(QStringLiteral("\u00a0\u20ac"))) << shown[i].text.toStdString();
            for (int j = 0; j < i; ++j)
                EXPECT_FALSE(shown[i].place.intersects(shown[j].place))
                    << shown[j].text.toStdString() << " under " << shown[i].text.toStdString();
        }
    }
}
