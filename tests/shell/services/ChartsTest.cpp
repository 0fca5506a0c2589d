/*
 * Draws summary charts from name and value pairs and checks the parsed pairs, the table of labels,
 * the Qt series, axes and legend, and the text a reader sees. SummaryPairs splits a
 * comma-separated string, SummaryChartTable arranges one for a chart type, and DrawSummaryChart
 * fills a QChart from such a string or from a ready list of pairs. Amounts and currency words
 * follow the current locale, so tests that depend on it set a LocaleScope before drawing. Tests
 * that judge where labels stand also show the chart in a view and process events first.
 */
#include "shell/services/mduCharts.h"

#include "tests/support/LocaleScope.h"

#include "cw_test_paths.h"

#include <gtest/gtest.h>

#include <QAbstractAxis>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLineSeries>
#include <QPieSeries>
#include <QValueAxis>

using namespace cw;
using cw::test::LocaleScope;

// Static, because another test file defines the same function and the two would clash if linked
// into one program.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Numbers the pairs from one: manyPairs(2) gives "Item 1,1,Item 2,2".
QString manyPairs(int n)
{
    QStringList parts;
    for (int i = 1; i <= n; ++i)
        parts << QString("Item %1").arg(i) << QString::number(i);
    return parts.join(",");
}

} // namespace

TEST(SummaryChart, PairsKeepCommasInNames)
{
    // A name runs on until a piece that reads as a number: " white" is none, so it joins "Bread",
    // and 3.5 closes the pair. "Eggs" meets the end of the text first and stays as a pair without
    // a value.
    const QList<mduFormLib::SummaryPair> pairs = mduFormLib::SummaryPairs("Milk,2,Bread, white,3.5,Eggs");
    ASSERT_EQ(pairs.size(), 3);
    EXPECT_EQ(pairs[0].name, QString("Milk"));
    EXPECT_EQ(pairs[0].value, 2.0);
    EXPECT_EQ(pairs[1].name, QString("Bread, white"));
    EXPECT_EQ(pairs[1].value, 3.5);
    EXPECT_EQ(pairs[2].name, QString("Eggs"));
    EXPECT_FALSE(pairs[2].value.has_value());
}

TEST(SummaryChart, SeriesGroupStartsWithABlankPointAndCutsLongNames)
{
    const QString longName(60, u'x');
    // Type 3 gets a blank label with no value in front, so three pairs make four entries, and the
    // name of 60 characters is cut to 54.
    const auto line = mduFormLib::SummaryChartTable("a,1,b,2," + longName + ",3", "Item,Total", 3);
    EXPECT_TRUE(line.seriesGroup);
    EXPECT_EQ(line.seriesName, QString("Item,Total"));
    EXPECT_EQ(line.labels, QStringList({" ", "a", "b", QString(54, u'x')}));
    EXPECT_EQ(line.values.size(), 4);
    EXPECT_FALSE(line.values[0].has_value());

    // Type 1 takes the same pairs without the blank entry and keeps the long name whole.
    const auto bar = mduFormLib::SummaryChartTable("a,1,b,2," + longName + ",3", "Item,Total", 1);
    EXPECT_FALSE(bar.seriesGroup);
    EXPECT_EQ(bar.labels, QStringList({"a", "b", longName}));

    // "c" is not a number, so it belongs to the name before it and 2 becomes the value of "b,c".
    EXPECT_EQ(mduFormLib::SummaryChartTable("a,1,b,c,2", "", 1).labels, QStringList({"a", "b,c"}));
    EXPECT_EQ(mduFormLib::SummaryChartTable("a,1,orphan", "", 1).labels, QStringList({"a"}))
        << "a name without a value ends the columns";
}

// The note under the chart names the user's money: "Data as Dollars" stood under euro figures.
TEST(SummaryChart, FootnoteSaysWhatTheDataIs)
{
    struct Case { const char* name; const char* locale; QString format; QString text; };
    // The format chooses the kind of note and the locale only the money word. "$" means money, but
    // "%" wins when both are present. Where no currency word is known, as for pl_PL, the note
    // falls back to the currency symbol.
    const Case cases[] = {
        {"money in en_US", "en_US", "$0.00", "Data as Dollars"},
        {"money in en_GB", "en_GB", "$0.00", "Data as Pounds"},
        {"money in de_DE", "de_DE", "$0.00", "Data as Euros"},
        {"money in fr_FR", "fr_FR", "$0.00", "Data as Euros"},
        {"money in de_CH", "de_CH", "$0.00", "Data as Francs"},
        {"money without a name here", "pl_PL", "$0.00", QStringLiteral("Data as Amounts in z\u0142")},
        {"percent", "de_DE", "0.0%", "Data as Percentage"},
        {"both", "en_US", "$0%", "Data as Percentage"},
        {"number", "de_DE", "0.00", "Data as Number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocaleScope locale{QLocale(QString::fromLatin1(c.locale))};
        QChart chart;
        mduFormLib::DrawSummaryChart(&chart, "a,1", "Spend", 1, "Shop,Total", c.format);
        EXPECT_EQ(mduFormLib::ChartFootnote(&chart), c.text);
    }
}

// Ten years of months as bars in German, as the bank window draws its monthly movement: every
// month's name read "…" under its bar and the amounts over the bars heaped into one smear. The
// names shown stand whole and apart, evenly spread, and the amounts shown stand apart; a chart of
// a few bars names and labels every one.
TEST(SummaryChart, NamesAndValuesStandWholeAndApartHoweverManyBars)
{
    const LocaleScope german{QLocale(QStringLiteral("de_DE"))};
    struct Case { const char* name; int bars; bool everyOne; };
    const Case cases[] = {{"ten years of months", 120, false}, {"a few", 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<mduFormLib::SummaryPair> pairs;
        QStringList names;
        for (int i = 0; i < c.bars; ++i) {
            // Runs from "2016-1" at i = 0 to "2025-12" at i = 119. No name repeats, which the
            // indexOf calls below rely on to find a bar's position.
            names << QStringLiteral("%1-%2").arg(2016 + i / 12).arg(i % 12 + 1);
            // Every amount is negative, from -1234.56 down to -2484.06 for 120 bars, so the bars
            // all hang below zero.
            pairs.append({names.back(), -1234.56 - i * 10.5});
        }
        // Made with new because the QChartView takes ownership and deletes it.
        QChart* chart = new QChart;
        mduFormLib::DrawSummaryChart(chart, pairs, "Money in and out of Everyday Account", 1, "Month,Amount", "$0.00");
        QChartView view(chart);
        view.resize(900, 500);
        view.show();
        // Lets the show and resize events run, so the labels are measured at the view's real size.
        QApplication::processEvents();
        QDir().mkpath(QStringLiteral(CW_BINARY_DIR "/test-artefacts"));
        // The picture is for looking at; its save result is not checked, so a failed write does
        // not fail the test.
        view.grab().save(QStringLiteral(CW_BINARY_DIR "/test-artefacts/chart-%1-bars.png").arg(c.bars));
        for (bool categories : {true, false}) {
            SCOPED_TRACE(categories ? "names" : "values");
            const QList<mduFormLib::ShownLabel> shown = mduFormLib::ChartShownLabels(chart, categories);
            // Must be an ASSERT: the spacing check below reads shown[0] and shown[1], which needs
            // at least two labels.
            ASSERT_GE(shown.size(), c.everyOne ? c.bars : 6);
            for (int i = 0; i < shown.size(); ++i) {
                if (categories)
                    EXPECT_TRUE(names.contains(shown[i].text)) << shown[i].text.toStdString();
                EXPECT_FALSE(shown[i].text.contains(QChar(0x2026)));
                // Comparing only with earlier labels covers each pair once and never a label with
                // itself.
                for (int j = 0; j < i; ++j)
                    EXPECT_FALSE(shown[i].place.intersects(shown[j].place))
                        << shown[j].text.toStdString() << " and " << shown[i].text.toStdString();
            }
            if (categories && !c.everyOne) {
                // Evenly: the same number of bars between each two names shown.
                const int step = int(names.indexOf(shown[1].text) - names.indexOf(shown[0].text));
                // The first gap sets the step, so checking starts at the third name. If "2016-1"
                // and "2017-1" came first, the step would be 12 and "2018-1" would have to follow.
                for (int i = 2; i < shown.size(); ++i)
                    EXPECT_EQ(names.indexOf(shown[i].text) - names.indexOf(shown[i - 1].text), step);
            }
        }
    }
}

// A year of a bank account's monthly movement, in the sizes the bank window gives its chart and
// maximised, in English and German: at the window's own size every value-axis label read "…" and
// the amounts ran out of the chart. Nothing the chart writes is cut, and every amount shown stands
// inside the plot.
TEST(SummaryChart, TheValueAxisAndTheAmountsReadWholeAtEverySize)
{
    const QSize sizes[] = {{520, 300}, {640, 380}, {1500, 800}};
    for (const char* locale : {"en_US", "de_DE"}) {
        const LocaleScope scope{QLocale(QString::fromLatin1(locale))};
        QList<mduFormLib::SummaryPair> pairs;
        // The eighth month towers more than 900 times over the others, which alternate between
        // 845.55 and -2112.1. The axis therefore needs long labels and has to span both signs.
        for (int i = 0; i < 12; ++i)
            pairs.append({QStringLiteral("2026-%1").arg(i + 1), i == 7 ? 1954795.3 : (i % 2 ? -2112.1 : 845.55)});
        for (const QSize& size : sizes) {
            SCOPED_TRACE(std::string(locale) + " " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
            QChart* chart = new QChart;
            mduFormLib::DrawSummaryChart(chart, pairs, "Money in and out of Everyday Account", 1, "Month,Amount", "$0.00");
            QChartView view(chart);
            view.resize(size);
            view.show();
            QApplication::processEvents();
            QDir().mkpath(QStringLiteral(CW_BINARY_DIR "/test-artefacts"));
            view.grab().save(QStringLiteral(CW_BINARY_DIR "/test-artefacts/chart-movement-%1-%2.png").arg(locale).arg(size.width()));
            QStringList cut;
            // chart->scene() is set only because a view holds the chart. The walk covers every
            // text item in the scene, whether title, axis or amount, and skips hidden ones, which
            // no reader sees.
            for (QGraphicsItem* item : chart->scene()->items())
                if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()
                    && text->toPlainText().contains(QChar(0x2026)))
                    cut << text->toPlainText();
            EXPECT_TRUE(cut.isEmpty()) << cut.join(" | ").toStdString();
            const QList<mduFormLib::ShownLabel> amounts = mduFormLib::ChartShownLabels(chart, false);
            // Without this check an empty list would pass the loop below without testing anything.
            EXPECT_FALSE(amounts.isEmpty());
            // Half a unit of slack on each side keeps rounding at the plot's edge from failing a
            // label that fits.
            for (const mduFormLib::ShownLabel& a : amounts)
                EXPECT_TRUE(chart->plotArea().adjusted(-0.5, -0.5, 0.5, 0.5).contains(a.place)) << a.text.toStdString();
        }
    }
}

TEST(SummaryChart, DrawsEachKindAndItsAxesAndLegend)
{
    QChart line;
    mduFormLib::DrawSummaryChart(&line, "Mon,2,Tue,5,Wed,3", "Visits", 3, "Day,Count", "0");
    EXPECT_EQ(line.title(), QString("Visits"));
    ASSERT_EQ(line.series().size(), 1);
    auto* series = qobject_cast<QLineSeries*>(line.series()[0]);
    ASSERT_TRUE(series);
    EXPECT_EQ(series->count(), 3);
    // The blank first entry takes position 0 but adds no point, so Mon stands at x = 1 and the
    // count stays 3.
    EXPECT_EQ(series->at(0), QPointF(1, 2));
    EXPECT_EQ(line.axes(Qt::Horizontal)[0]->titleText(), QString("Day"));
    EXPECT_EQ(line.axes(Qt::Vertical)[0]->titleText(), QString("Count"));
    EXPECT_EQ(line.axes(Qt::Vertical)[0]->titleFont().pointSize(), 12);
    EXPECT_EQ(line.property("ChartType").toInt(), 3);

    QChart step;
    mduFormLib::DrawSummaryChart(&step, "Mon,2,Tue,5", "Visits", 7, "Day,Count", "0");
    auto* stepped = qobject_cast<QLineSeries*>(step.series()[0]);
    ASSERT_TRUE(stepped);
    // A step chart holds each value until the next position: from (1, 2) level to (2, 2), then
    // straight up to (2, 5). Two values thus make three points.
    EXPECT_EQ(stepped->points(), QList<QPointF>({{1, 2}, {2, 2}, {2, 5}}));

    QChart bars;
    mduFormLib::DrawSummaryChart(&bars, "Milk,2,Bread,5", "Spend", 0, "Item,Total", "$0.00");
    auto* barSeries = qobject_cast<QBarSeries*>(bars.series()[0]);
    ASSERT_TRUE(barSeries);
    // One set of bars, each over its name.
    ASSERT_EQ(barSeries->count(), 1);
    EXPECT_EQ(barSeries->barSets()[0]->count(), 2);
    // Bar positions count from zero, so 1 is Bread.
    EXPECT_EQ(barSeries->barSets()[0]->at(1), 5);
    auto* names = qobject_cast<QBarCategoryAxis*>(bars.axes(Qt::Horizontal).value(0));
    ASSERT_TRUE(names);
    EXPECT_EQ(names->categories(), QStringList({"Milk", "Bread"}));
    EXPECT_TRUE(bars.legend()->isVisible());

    QChart pie;
    mduFormLib::DrawSummaryChart(&pie, "Milk,2,Bread,5", "Spend", 14, "Item,Total", "0");
    auto* pieSeries = qobject_cast<QPieSeries*>(pie.series()[0]);
    ASSERT_TRUE(pieSeries);
    EXPECT_EQ(pieSeries->count(), 2);

    QChart crowded;
    // The legend goes at 30 pairs and is still there at 29. Drawing the larger set first also
    // proves that a redraw brings a hidden legend back.
    mduFormLib::DrawSummaryChart(&crowded, manyPairs(30), "Spend", 1, "Item,Total", "0");
    EXPECT_FALSE(crowded.legend()->isVisible());
    mduFormLib::DrawSummaryChart(&crowded, manyPairs(29), "Spend", 1, "Item,Total", "0");
    EXPECT_TRUE(crowded.legend()->isVisible()) << "a redraw replaces the old series";
    EXPECT_EQ(crowded.series().size(), 1);
}

TEST(SummaryChart, WholeNumbersTickAtWholeStepsAndMoneyAtWholeCents)
{
    LocaleScope english{QLocale(QStringLiteral("en_US"))};
    struct Case { const char* name; QString pairs; QString format; QStringList labels; };
    // In each case the axis ends one step above the highest value rounded up to a step: 23 in
    // steps of 5 rounds to 25 and ends at 30, 0.37 in steps of 0.05 rounds to 0.40 and ends at
    // 0.45. A value already on a step, such as 1400, still gets one more, 1,600.
    const Case cases[] = {
        {"a count of one", "All,1", "0", {"0", "1", "2"}},
        {"counts to 23", "a,23,b,4", "0", {"0", "5", "10", "15", "20", "25", "30"}},
        {"counts to 1400", "a,1400", "0",
         {"0", "200", "400", "600", "800", "1,000", "1,200", "1,400", "1,600"}},
        {"money under a dollar", "Milk,0.37", "$0.00",
         {"$0.00", "$0.05", "$0.10", "$0.15", "$0.20", "$0.25", "$0.30", "$0.35", "$0.40", "$0.45"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QChart chart;
        mduFormLib::DrawSummaryChart(&chart, c.pairs, "Bought", 1, "Item,Count", c.format);
        auto* values = qobject_cast<QCategoryAxis*>(chart.axes(Qt::Vertical).value(0));
        ASSERT_TRUE(values);
        EXPECT_EQ(values->categoriesLabels(), c.labels);
        EXPECT_EQ(values->min(), 0);
        // The last label has to sit exactly at the top of the axis, with no unlabelled stretch
        // above it.
        EXPECT_EQ(values->endValue(c.labels.last()), values->max());
    }
}

// The axis and the labels over the bars are written in the user's locale, the currency where the
// locale puts it, never with an exponent; the axis needs no printf-style format, which cannot
// carry a "€" and writes a "." decimal point in every locale.
TEST(SummaryChart, AxisAndBarLabelsReadInTheUsersLocale)
{
    struct Case { const char* locale; QStringList bars; QString firstStep; QString lastStep; };
    const Case cases[] = {
        // The axis steps in whole units and writes no cents; the bars keep theirs.
        {"en_US", {"$89.86", "$1,954,795.30", "$177.94"}, "$0", "$2,500,000"},
        {"de_DE", {QStringLiteral("89,86\u00a0\u20ac"), QStringLiteral("1.954.795,30\u00a0\u20ac"), QStringLiteral("177,94\u00a0\u20ac")},
         QStringLiteral("0\u00a0\u20ac"), QStringLiteral("2.500.000\u00a0\u20ac")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        LocaleScope locale{QLocale(QString::fromLatin1(c.locale))};
        QChart chart;
        mduFormLib::DrawSummaryChart(&chart, QList<mduFormLib::SummaryPair>{{"Fruit", 89.86}, {"Assets", 1954795.30}, {"Meat", 177.94}},
                                     "Balance Sheet", 1, "Account,Balance", "$0.00");
        // Read before any view exists, so the label texts do not depend on layout.
        EXPECT_EQ(mduFormLib::ChartPointLabels(&chart), c.bars);
        {
            // A picture of the chart as a person sees it, labels placed over their bars.
            QChartView view(&chart);
            view.resize(800, 500);
            view.show();
            QApplication::processEvents();
            QDir().mkpath(QStringLiteral(CW_BINARY_DIR "/test-artefacts"));
            view.grab().save(QStringLiteral(CW_BINARY_DIR "/test-artefacts/chart-labels-%1.png").arg(QLatin1String(c.locale)));
            // Swapping in another chart releases this one; otherwise the view would delete a chart
            // that lives on the stack.
            view.setChart(new QChart);   // the chart stays the test's own
        }
        auto* values = qobject_cast<QValueAxis*>(chart.axes(Qt::Vertical).value(0));
        ASSERT_TRUE(values);
        EXPECT_TRUE(values->labelFormat().isEmpty());
        // QCategoryAxis derives from QValueAxis, so the same axis passes both casts: the first
        // gives the label format, this one the written steps.
        auto* steps = qobject_cast<QCategoryAxis*>(values);
        ASSERT_TRUE(steps);
        EXPECT_EQ(steps->categoriesLabels().first(), c.firstStep);
        EXPECT_EQ(steps->categoriesLabels().last(), c.lastStep);

        QChart line;
        // The pair text uses "." for decimals in both locales; only the labels change. With the
        // format "0.0", 1250 gains a decimal and a group separator: "1,250.0" in English,
        // "1.250,0" in German.
        mduFormLib::DrawSummaryChart(&line, "Mon,2.5,Tue,1250", "Visits", 3, "Day,Average", "0.0");
        const bool german = QLatin1String(c.locale) == QLatin1String("de_DE");
        EXPECT_EQ(mduFormLib::ChartPointLabels(&line), german ? QStringList({"2,5", "1.250,0"}) : QStringList({"2.5", "1,250.0"}));
    }
}
