#include "shell/services/mduCharts.h"

#include "platform/VbValue.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QHash>
#include <QLegend>
#include <QLineSeries>
#include <QLocale>
#include <QPieSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace cw::mduFormLib {
namespace {

constexpr int kFootnoteKey = 0;
const QString kFootnoteTag = QStringLiteral("footnote");

QGraphicsSimpleTextItem* footnoteItem(const QChart* chart)
{
    for (QGraphicsItem* item : chart->childItems())
        if (item->data(kFootnoteKey).toString() == kFootnoteTag)
            return static_cast<QGraphicsSimpleTextItem*>(item);
    return nullptr;
}

// A summary text is the program's own, its numbers in the C form whatever the locale: a decimal
// comma could not stand in a text whose elements are parted by commas.
bool summaryNumber(const QString& element, double& number)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    number = c.toDouble(element.trimmed(), &ok);
    return ok;
}

int decimalsOf(const QString& dataFormat)
{
    const qsizetype point = dataFormat.indexOf(u'.');
    int decimals = 0;
    if (point >= 0)
        while (point + 1 + decimals < dataFormat.size() && dataFormat[point + 1 + decimals] == u'0')
            ++decimals;
    return decimals;
}

void titleFont(QAbstractAxis* axis, const QString& title)
{
    QFont font = axis->titleFont();
    font.setPointSize(12);
    axis->setTitleFont(font);
    axis->setTitleText(title);
}

// The footnote sits in the chart's bottom margin, left, below the axis titles: placed once, it
// stayed where the first size put it and stood over the value axis of a grown chart.
void placeFootnote(QChart* chart, QGraphicsSimpleTextItem* footnote)
{
    const QRectF box = footnote->boundingRect();
    footnote->setPos(8, qMax(0.0, chart->size().height() - box.height() - 4));
}

// A step of 1, 2 or 5 times a power of ten that parts the span into at most ten steps, and never
// finer than the format's last decimal: the axis's own five ticks over 0 to 1.1 read "0 0 1 1 1".
double tickStep(double span, int decimals)
{
    double step = std::pow(10.0, -decimals);
    for (double unit = step; step * 10 < span; unit *= 10)
        for (double factor : {1.0, 2.0, 5.0})
            if (step * 10 < span)
                step = unit * factor;
    return step;
}

// The value axis from `lowest` to a little above `highest`, labelled at every step with the
// texts the program writes itself: a printf-style label format writes a "." decimal point in
// every locale and cannot carry a currency symbol such as "€" (it came out as "?").
void setValueRange(QCategoryAxis* axis, double lowest, double highest, const QString& dataFormat)
{
    const double top = highest > lowest ? highest * 1.1 : lowest + 1;
    const double step = tickStep(top - lowest, decimalsOf(dataFormat));
    const double from = std::floor(lowest / step) * step;
    const double to = std::ceil(top / step) * step;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(from);
    const int steps = int(std::lround((to - from) / step));
    // Steps of whole units are written without the format's decimals: the cents of every tick
    // ("1.950.000,00 €") made the labels wider than the room the axis had at the window's own
    // size, and each read "…".
    const bool whole = step >= 1;
    for (int i = 0; i <= steps; ++i) {
        const double value = std::fabs(from + i * step) < step / 2 ? 0.0 : from + i * step;
        const QString text = whole && dataFormat.contains(u'$') ? QLocale().toCurrencyString(std::round(value), QString(), 0)
                             : whole && !dataFormat.contains(u'%') ? QLocale().toString(std::round(value), 'f', 0)
                                                                   : ChartValueText(value, dataFormat);
        axis->append(text, from + i * step);
    }
    axis->setRange(from, to);
}

constexpr int kPointLabelKey = 2;
const QString kPointLabelTag = QStringLiteral("point label");
constexpr int kPointValueKey = 3;

const QString kCategoryLabelTag = QStringLiteral("category label");
constexpr int kCategoryIndexKey = 4;
// The room a label keeps from its neighbour, in pixels.
constexpr qreal kLabelGap = 6;

QList<QGraphicsSimpleTextItem*> labelItems(const QChart* chart, const QString& tag)
{
    QList<QGraphicsSimpleTextItem*> items;
    for (QGraphicsItem* item : chart->childItems())
        if (item->data(kPointLabelKey).toString() == tag)
            items << static_cast<QGraphicsSimpleTextItem*>(item);
    return items;
}

// The names under the category axis, written by the program: the axis's own cut every name to
// the width of its bar, and the months of ten years (120 bars) each read "…". Each name stands
// whole, centred under its bar; where the bars are narrower than the names, only every so many
// names show, evenly, so that none runs into the next.
void placeCategoryLabels(QChart* chart)
{
    const QList<QAbstractSeries*> series = chart->series();
    const QList<QGraphicsSimpleTextItem*> items = labelItems(chart, kCategoryLabelTag);
    if (series.isEmpty() || items.isEmpty())
        return;
    const QRectF plot = chart->plotArea();
    qreal widest = 0;
    for (const QGraphicsSimpleTextItem* item : items)
        widest = qMax(widest, item->boundingRect().width());
    const qreal perCategory = plot.width() / qMax<qsizetype>(1, items.size());
    const int every = perCategory > 0 ? qMax(1, int(std::ceil((widest + kLabelGap) / perCategory))) : int(items.size());
    for (QGraphicsSimpleTextItem* item : items) {
        const int index = item->data(kCategoryIndexKey).toInt();
        const QPointF at = chart->mapToPosition(QPointF(index, 0), series.first());
        const QRectF box = item->boundingRect();
        item->setPos(at.x() - box.width() / 2, plot.bottom() + 4);
        item->setVisible(index % every == 0);
    }
}

// The value labels over the bars and points, written by the program for the same reason as the
// axis's: the series' own labels write "€1.9548e+06". Each stands centred over its point (under
// it for a negative bar), placed again whenever the plot area moves. A label that would stand on
// one shown before it is left out: over ten years of months they heaped into one smear.
void placePointLabels(QChart* chart)
{
    const QList<QAbstractSeries*> series = chart->series();
    if (series.isEmpty())
        return;
    QList<QRectF> taken;
    for (QGraphicsSimpleTextItem* item : labelItems(chart, kPointLabelTag)) {
        const QPointF value = item->data(kPointValueKey).toPointF();
        const QPointF at = chart->mapToPosition(value, series.first());
        const QRectF box = item->boundingRect();
        const QRectF plot = chart->plotArea();
        // Inside the plot: a label over the tallest bar or at either end is moved in, where it
        // ran out of the chart at the window's own size.
        const double y = std::max(plot.top(), std::min(value.y() < 0 ? at.y() + 2 : at.y() - box.height() - 2,
                                                       plot.bottom() - box.height()));
        const double x = std::max(plot.left(), std::min(at.x() - box.width() / 2, plot.right() - box.width()));
        item->setPos(x, y);
        const QRectF place = item->mapRectToParent(box).adjusted(-kLabelGap / 2, 0, kLabelGap / 2, 0);
        // Over its point, with the room of a whole label: one wider than the plot shows nowhere.
        const bool inPlot = plot.adjusted(-1, -1, 1, 1).contains(at) && box.width() <= plot.width()
                            && box.height() <= plot.height();
        const bool clear = std::none_of(taken.cbegin(), taken.cend(), [&](const QRectF& other) { return other.intersects(place); });
        item->setVisible(inPlot && clear);
        if (item->isVisible())
            taken << place;
    }
}

void placeLabels(QChart* chart)
{
    placePointLabels(chart);
    placeCategoryLabels(chart);
}

void addPointLabels(QChart* chart, const QList<QPointF>& points, const QString& dataFormat, const QFont& font)
{
    for (QGraphicsItem* item : chart->childItems())
        if (item->data(kPointLabelKey).toString() == kPointLabelTag)
            delete item;
    for (const QPointF& p : points) {
        auto* label = new QGraphicsSimpleTextItem(ChartValueText(p.y(), dataFormat), chart);
        label->setFont(font);
        label->setData(kPointLabelKey, kPointLabelTag);
        label->setData(kPointValueKey, p);
        label->setZValue(10);
    }
}

void addCategoryLabels(QChart* chart, QBarCategoryAxis* axis)
{
    for (QGraphicsSimpleTextItem* item : labelItems(chart, kCategoryLabelTag))
        delete item;
    if (!axis)
        return;
    // The axis keeps its names, unseen, for the room they take under the plot.
    axis->setLabelsColor(Qt::transparent);
    const QStringList names = axis->categories();
    for (int i = 0; i < names.size(); ++i) {
        auto* label = new QGraphicsSimpleTextItem(names[i], chart);
        label->setFont(axis->labelsFont());
        label->setBrush(QColor(Qt::black));
        label->setData(kPointLabelKey, kCategoryLabelTag);
        label->setData(kCategoryIndexKey, i);
    }
}

} // namespace

bool IsSeriesGroupChart(int type)
{
    return type == 2 || type == 3 || type == 4 || type == 5 || type == 7 || type == 16;
}

QList<SummaryPair> SummaryPairs(const QString& summary)
{
    QList<SummaryPair> pairs;
    bool nameOpen = false;
    const QStringList elements = summary.split(u',');
    for (const QString& e : elements) {
        double number = 0;
        if (summaryNumber(e, number)) {
            if (pairs.isEmpty() || pairs.back().value)
                pairs.append(SummaryPair{});
            pairs.back().value = number;
            nameOpen = false;
        } else {
            if (!nameOpen) {
                pairs.append(SummaryPair{e, std::nullopt});
                nameOpen = true;
            } else {
                pairs.back().name += u',' + e;
            }
        }
    }
    return pairs;
}

SummaryChartData SummaryChartTable(const QString& summary, const QString& header, int type)
{
    return SummaryChartTable(SummaryPairs(summary), header, type);
}

SummaryChartData SummaryChartTable(const QList<SummaryPair>& pairs, const QString& header, int type)
{
    SummaryChartData data;
    data.seriesGroup = IsSeriesGroupChart(type);
    if (data.seriesGroup) {
        data.seriesName = header;
        data.labels.append(QStringLiteral(" "));
        data.values.append(std::nullopt);
        for (const SummaryPair& p : pairs) {
            if (!p.value)
                continue;
            data.labels.append(p.name.left(54));
            data.values.append(p.value);
        }
    } else {
        for (const SummaryPair& p : pairs) {
            if (!p.value)
                break;
            data.labels.append(p.name);
            data.values.append(p.value);
        }
    }
    return data;
}

QString ChartValueText(double value, const QString& dataFormat)
{
    const int decimals = decimalsOf(dataFormat);
    if (dataFormat.contains(u'%'))
        return QLocale().toString(value, 'f', decimals) + u'%';
    if (dataFormat.contains(u'$'))
        return vb::CurrencyText(value);
    return QLocale().toString(value, 'f', decimals);
}

QStringList ChartPointLabels(const QChart* chart)
{
    QStringList labels;
    for (const QGraphicsSimpleTextItem* item : labelItems(chart, kPointLabelTag))
        labels << item->text();
    return labels;
}

QList<ShownLabel> ChartShownLabels(const QChart* chart, bool categories)
{
    QList<ShownLabel> shown;
    for (const QGraphicsSimpleTextItem* item : labelItems(chart, categories ? kCategoryLabelTag : kPointLabelTag))
        if (item->isVisible())
            shown.append({item->text(), item->mapRectToParent(item->boundingRect())});
    return shown;
}

QString CurrencyWords()
{
    // The money's name as a person says it of an amount; a currency not named here is told by
    // its symbol.
    static const QHash<QString, QString> words{
        {QStringLiteral("USD"), QStringLiteral("Dollars")}, {QStringLiteral("AUD"), QStringLiteral("Dollars")},
        {QStringLiteral("CAD"), QStringLiteral("Dollars")}, {QStringLiteral("NZD"), QStringLiteral("Dollars")},
        {QStringLiteral("SGD"), QStringLiteral("Dollars")}, {QStringLiteral("HKD"), QStringLiteral("Dollars")},
        {QStringLiteral("EUR"), QStringLiteral("Euros")},   {QStringLiteral("GBP"), QStringLiteral("Pounds")},
        {QStringLiteral("CHF"), QStringLiteral("Francs")},  {QStringLiteral("JPY"), QStringLiteral("Yen")},
        {QStringLiteral("SEK"), QStringLiteral("Kronor")},  {QStringLiteral("NOK"), QStringLiteral("Kroner")},
        {QStringLiteral("DKK"), QStringLiteral("Kroner")},  {QStringLiteral("INR"), QStringLiteral("Rupees")},
        {QStringLiteral("ZAR"), QStringLiteral("Rand")},
    };
    const QLocale locale;
    const QString word = words.value(locale.currencySymbol(QLocale::CurrencyIsoCode));
    return word.isEmpty() ? QStringLiteral("Amounts in %1").arg(locale.currencySymbol()) : word;
}

QString ChartFootnoteText(const QString& dataFormat)
{
    if (dataFormat.contains(u'%'))
        return QStringLiteral("Data as Percentage");
    // "$" in a format stands for the user's money, written in the locale's currency.
    if (dataFormat.contains(u'$'))
        return QStringLiteral("Data as ") + CurrencyWords();
    return QStringLiteral("Data as Number");
}

QString ChartFootnote(const QChart* chart)
{
    const QGraphicsSimpleTextItem* item = footnoteItem(chart);
    return item ? item->text() : QString();
}

void DrawSummaryChart(QChart* chart, const QString& summary, const QString& title, int type, const QString& header,
                      const QString& dataFormat)
{
    DrawSummaryChart(chart, SummaryPairs(summary), title, type, header, dataFormat);
}

void DrawSummaryChart(QChart* chart, const QList<SummaryPair>& pairs, const QString& title, int type,
                      const QString& header, const QString& dataFormat)
{
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);
    chart->setProperty("ChartType", type);
    chart->setTitle(title);

    QGraphicsSimpleTextItem* footnote = footnoteItem(chart);
    if (!footnote) {
        footnote = new QGraphicsSimpleTextItem(chart);
        footnote->setData(kFootnoteKey, kFootnoteTag);
    }
    footnote->setText(ChartFootnoteText(dataFormat));
    if (!footnote->data(kFootnoteKey + 1).toBool()) {
        footnote->setData(kFootnoteKey + 1, true);
        QObject::connect(chart, &QGraphicsWidget::geometryChanged, chart, [chart] {
            if (QGraphicsSimpleTextItem* item = footnoteItem(chart))
                placeFootnote(chart, item);
        });
    }
    // Room below the axis titles for the footnote's line.
    QMargins margins = chart->margins();
    margins.setBottom(qMax(margins.bottom(), int(std::ceil(footnote->boundingRect().height())) + 6));
    chart->setMargins(margins);
    placeFootnote(chart, footnote);

    const QStringList headerParts = header.split(u',');
    const QString categoryTitle = headerParts.value(0);
    const QString valueTitle = headerParts.value(1);
    const SummaryChartData data = SummaryChartTable(pairs, header, type);
    QFont labelFont;
    labelFont.setPointSize(8);

    int seriesCount = 0;
    QList<QPointF> labelled;
    if (type == 14) {
        auto* pie = new QPieSeries;
        for (int i = 0; i < data.labels.size(); ++i) {
            QPieSlice* slice = pie->append(data.labels[i], data.values[i].value_or(0));
            slice->setLabelVisible(true);
            slice->setLabelFont(labelFont);
        }
        chart->addSeries(pie);
        seriesCount = int(data.labels.size());
        addCategoryLabels(chart, nullptr);
    } else {
        auto* categories = new QBarCategoryAxis;
        // Each bar stands over its name: the names are the categories of one set of bars.
        categories->append(data.labels);
        auto* values = new QCategoryAxis;
        chart->addAxis(categories, Qt::AlignBottom);
        chart->addAxis(values, Qt::AlignLeft);
        titleFont(categories, categoryTitle);
        titleFont(values, valueTitle);

        double lowest = 0, highest = 0;
        auto track = [&](double v) { lowest = qMin(lowest, v); highest = qMax(highest, v); };
        if (data.seriesGroup) {
            auto* line = new QLineSeries;
            line->setName(data.seriesName);
            for (int i = 0; i < data.values.size(); ++i) {
                if (!data.values[i])
                    continue;
                const double v = *data.values[i];
                track(v);
                labelled.append(QPointF(i, v));
                // A step holds its value up to the next point, then rises or falls there.
                if (type == 7 && line->count() > 0)
                    line->append(i, line->at(line->count() - 1).y());
                line->append(i, v);
            }
            QAbstractSeries* shown = line;
            if (type == 4 || type == 5) {
                auto* area = new QAreaSeries(line);
                line->setParent(area);
                area->setName(data.seriesName);
                shown = area;
            }
            chart->addSeries(shown);
            shown->attachAxis(categories);
            shown->attachAxis(values);
            seriesCount = 1;
        } else {
            auto* bars = new QBarSeries;
            auto* set = new QBarSet(valueTitle);
            for (int i = 0; i < data.labels.size(); ++i) {
                const double v = data.values[i].value_or(0);
                track(v);
                labelled.append(QPointF(i, v));
                set->append(v);
            }
            bars->append(set);
            chart->addSeries(bars);
            bars->attachAxis(categories);
            bars->attachAxis(values);
            seriesCount = int(data.labels.size());
        }
        setValueRange(values, lowest, highest, dataFormat);
        addCategoryLabels(chart, categories);
    }
    addPointLabels(chart, labelled, dataFormat, labelFont);
    if (!chart->property("cwLabelsPlaced").toBool()) {
        chart->setProperty("cwLabelsPlaced", true);
        QObject::connect(chart, &QChart::plotAreaChanged, chart, [chart] { placeLabels(chart); });
    }
    placeLabels(chart);
    chart->legend()->setVisible(seriesCount < 30);
}

} // namespace cw::mduFormLib
