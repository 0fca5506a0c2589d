/*
 * Puts balloon tips on the record windows and works out what a chart's balloon says and where it
 * stands. ShowChartValueBalloon turns a series number into its legend text, adds the mouse
 * position from the view's Tag to the view's own place in the window, and hands both to
 * ShowBalloon. A check that fails ends the call quietly, so callers need not test the chart first.
 */
#include "shell/services/mduBalloons.h"

#include "controls/CBalloonToolTip.h"
#include "lib/mduFormSettings.h"
#include "shell/services/mduCharts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QPieSeries>

namespace cw::mduFormLib {
namespace {

// The text the legend shows for series `series` (from 1): a column's label, a slice's label,
// or a series' name.
QString legendText(const QChart* chart, int series)
{
    const int index = series - 1;
    if (index < 0)
        return QString();
    // The first bar or pie series found decides the answer; a chart with neither takes the number
    // as a place in its list of series.
    for (QAbstractSeries* s : chart->series()) {
        if (auto* bars = qobject_cast<QBarSeries*>(s)) {
            // One set of bars over their names: the point is the bar, named by its category.
            if (bars->count() == 1)
                for (QAbstractAxis* axis : bars->attachedAxes())
                    if (auto* names = qobject_cast<QBarCategoryAxis*>(axis))
                        return index < names->count() ? names->at(index) : QString();
            return index < bars->count() ? bars->barSets().at(index)->label() : QString();
        }
        if (auto* pie = qobject_cast<QPieSeries*>(s))
            return index < pie->count() ? pie->slices().at(index)->label() : QString();
    }
    return index < chart->series().size() ? chart->series().at(index)->name() : QString();
}

} // namespace

void ShowBalloon(QWidget* window, const QString& title, const QString& message, int x, int y, int maxLength)
{
    if (gBalloonToolTip)
        gBalloonToolTip->ShowBalloonInfo(window, title, message, x, y, maxLength);
}

void ShowChartValueBalloon(QWidget* window, QChartView* chart, int series)
{
    if (!chart || !chart->chart())
        return;
    const QVariant type = chart->chart()->property("ChartType");
    if (type.isValid() && IsSeriesGroupChart(type.toInt()))
        return;
    // An unset Tag splits into a single element, so a view without a mouse position stops here.
    const QStringList tag = chart->property("Tag").toString().split(u',');
    if (tag.size() < 2)
        return;
    bool okX = false, okY = false;
    const double x = tag[0].trimmed().toDouble(&okX);
    const double y = tag[1].trimmed().toDouble(&okY);
    if (!okX || !okY)
        return;
    const QString text = legendText(chart->chart(), series);
    if (text.isEmpty())
        return;
    // The view's corner is in pixels and the Tag in twips, so the corner is converted before they
    // are added: a corner at 1500 twips and x at 300 give 2000.
    const QPoint at = window ? chart->mapTo(window, QPoint(0, 0)) : chart->pos();
    ShowBalloon(window, QString(), text, qRound(PixelsToTwips(at.x()) + x + 200), qRound(PixelsToTwips(at.y()) + y + 200), 0);
}

} // namespace cw::mduFormLib
