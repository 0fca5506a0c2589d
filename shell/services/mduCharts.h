#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

class QChart;

// The graph tabs of the record windows: a summary text ("name,value,name,value...", names may
// hold commas) drawn as a chart of the chosen type. Types follow the chart-type tree: 0 3D bar,
// 1 2D bar, 2 3D line, 3 2D line, 4 3D area, 5 2D area, 6 3D step, 7 2D step, 8 3D combination,
// 9 2D combination, 14 2D pie, 16 XY. 3-D kinds are drawn flat; steps are drawn as a line with
// a horizontal and a vertical leg per point.

namespace cw::mduFormLib {

// Types 2, 3, 4, 5, 7 and 16 are drawn as one series over many points; the others as one
// column (series) per pair.
bool IsSeriesGroupChart(int type);

// The name/value pairs of a summary text: an element that is a number is a value, other elements
// are (parts of) a name, joined again with ",". The numbers are in the C form, as the tables write
// a summary text, whatever the locale.
struct SummaryPair {
    QString name;
    std::optional<double> value;
};
QList<SummaryPair> SummaryPairs(const QString& summary);

// What a chart of the type shows. Series group: one series named after the whole header, a
// blank first point, then one point per pair with its name cut to 54 characters. Other types:
// one column per pair, named in full, until a name without a value.
struct SummaryChartData {
    bool seriesGroup = false;
    QString seriesName;
    QStringList labels;
    QList<std::optional<double>> values;
};
SummaryChartData SummaryChartTable(const QString& summary, const QString& header, int type);
SummaryChartData SummaryChartTable(const QList<SummaryPair>& pairs, const QString& header, int type);

// A value as the chart's axis and point labels write it, in the user's locale and never with an
// exponent: the locale's currency text for a format holding "$" ("1.954.795,30 €"), the number
// with the format's decimals and "%" for one holding "%", else the number with its decimals.
QString ChartValueText(double value, const QString& dataFormat);
// The value labels drawn over the chart's bars or points, in order.
QStringList ChartPointLabels(const QChart* chart);

// The labels a person reads on the chart as it is laid out now, each with its place in the chart:
// the values over the points, or the names under the category axis. A label left out for want of
// room is not among them.
struct ShownLabel {
    QString text;
    QRectF place;
};
QList<ShownLabel> ChartShownLabels(const QChart* chart, bool categories);

// The user's money named in words: "Dollars" in en_US, "Pounds" in en_GB, "Euros" in de_DE,
// "Francs" in de_CH; "Amounts in" and the symbol for a currency without a name here.
QString CurrencyWords();

// "Data as Percentage" for a format holding "%", else "Data as" and the user's money in words for
// one holding "$" ("Data as Euros"), else "Data as Number".
QString ChartFootnoteText(const QString& dataFormat);

// Fills the chart: title, footnote, series with their value labels in 8-point type, a value axis
// labelled at whole steps in the user's locale, axis titles from the first two header parts in
// 12-point type, the legend while there are fewer than 30 series.
// The type is kept in the chart's "ChartType" property.
void DrawSummaryChart(QChart* chart, const QString& summary, const QString& title, int type, const QString& header,
                      const QString& dataFormat);
// The same from pairs read as they came from the summary's rows, so a name that is a number (a
// year) stays a name.
void DrawSummaryChart(QChart* chart, const QList<SummaryPair>& pairs, const QString& title, int type,
                      const QString& header, const QString& dataFormat);
// The footnote text item's text.
QString ChartFootnote(const QChart* chart);

} // namespace cw::mduFormLib
