#include "tables/shopping/mduPurchaseList.h"

#include "lib/mduLibDates.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduRtf.h"
#include "platform/VbValue.h"
#include "tables/shopping/PurchaseBuffer.h"

#include <algorithm>
#include <array>

namespace cw::mduPurchaseList {
namespace {

const QString kLead = QStringLiteral("No. Shopping Item") + QString(33, QLatin1Char(' '));
const QString kItemTitle = QStringLiteral("Shopping Item") + QString(32, QLatin1Char(' '));
const QString kUnitPriceTitle = QStringLiteral("Price/U ");
constexpr int kItemWidth = 45;

struct LayoutRow {
    const char* name;
    const char* fontCode;
    const char* before;   // text after the lead, before the unit-price column
    bool unitPrice;       // the layout carries the unit-price column when it is shown
    const char* after;
};

// P marks where "Price/U " goes when unit prices are shown.
const std::array<LayoutRow, 10> kLayouts{{
    {"Name List", "\\fs30", "", false, ""},
    {"Name Location List", "\\fs30", "Location", false, ""},
    {"Name Location Shop List", "\\fs24", "Location  Shop", false, ""},
    {"Name Qty List", "\\fs24", "Qty Unit", false, ""},
    {"Name Qty Location List", "\\fs24", "Qty Unit  Location", false, ""},
    {"Name Qty Price List", "\\fs22", "Qty Unit  Normal ", true, " Total"},
    {"Name Price List", "\\fs24", "Normal Special ", true, ""},
    {"Name Price Total List", "\\fs24", "Normal Special ", true, " Total"},
    {"Name Price Location List", "\\fs18", "Normal Special ", true, " Total     Location"},
    {"Full List", "\\fs14", "Qty Unit  Normal Special Total     Location  Shop", false, ""},
}};

// A column of a list line: its title in the header, the width its value takes, where the value
// comes from and whether it shows as money.
struct Column {
    QString title;
    int width;
    int cell;   // PurchaseColumn; -1 for the unit price
    bool money;
};

const QList<Column>& Columns()
{
    static const QList<Column> columns{
        {QStringLiteral("No."), 3, PColNo, false},
        {kItemTitle, kItemWidth, PColItem, false},
        {QStringLiteral("Qty"), 3, PColQty, false},
        {QStringLiteral("Unit"), 5, PColUnit, false},
        {QStringLiteral("Normal"), 6, PColNormal, true},
        {QStringLiteral("Special"), 7, PColSpecial, true},
        {kUnitPriceTitle, 8, -1, false},
        {QStringLiteral("Total"), 8, PColTotal, true},
        {QStringLiteral("Location"), 10, PColLocation, false},
        {QStringLiteral("Shop"), 10, PColShop, false},
    };
    return columns;
}

QString cell(const QStringList& cells, int c)
{
    return c >= 0 && c < cells.size() ? cells.at(c) : QString();
}

// The template with each placeholder word replaced at its first occurrence, in one pass:
// replacement texts are never searched again. RTF control words are copied as they stand, so a
// word like \header is no placeholder.
QString FillTemplate(const QString& templ, QList<QPair<QString, QString>> fills)
{
    QString out;
    out.reserve(templ.size() + 1024);
    qsizetype i = 0;
    while (i < templ.size()) {
        const QChar c = templ.at(i);
        if (c == QLatin1Char('\\')) {
            qsizetype j = i + 1;
            while (j < templ.size() && templ.at(j).isLetter())
                ++j;
            if (j == i + 1 && j < templ.size())
                ++j;   // a control symbol such as \{ or \\ .
            out += QStringView(templ).mid(i, j - i);
            i = j;
            continue;
        }
        bool filled = false;
        for (qsizetype k = 0; k < fills.size(); ++k) {
            if (QStringView(templ).mid(i).startsWith(fills[k].first)) {
                out += fills[k].second;
                i += fills[k].first.size();
                fills.removeAt(k);
                filled = true;
                break;
            }
        }
        if (!filled) {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace

const QStringList& LayoutNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const LayoutRow& row : kLayouts)
            list << QString::fromLatin1(row.name);
        return list;
    }();
    return names;
}

bool LayoutHeader(const QString& layout, bool showUnitPrice, QString& header, QString& fontCode)
{
    for (const LayoutRow& row : kLayouts) {
        if (layout != QLatin1String(row.name))
            continue;
        header = kLead + QString::fromLatin1(row.before) + (row.unitPrice && showUnitPrice ? kUnitPriceTitle : QString())
                 + QString::fromLatin1(row.after);
        fontCode = QString::fromLatin1(row.fontCode);
        return true;
    }
    header.clear();
    fontCode.clear();
    return false;
}

QString GetUnitPrice(const QString& itemName, const QString& normalPrice)
{
    const qsizetype p = itemName.lastIndexOf(QLatin1Char(' '));
    const qsizetype s = p > 0 ? itemName.lastIndexOf(QLatin1Char(' '), p - 1) : -1;
    QString a;
    QString b;
    if (s < 0) {
        a = p < 0 ? itemName : itemName.mid(p + 1);
    } else {
        a = itemName.mid(s, p - s);
        b = itemName.mid(p + 1);
    }
    float quantity = 0;
    QString unit;
    if (vb::IsNumeric(a) && !b.isEmpty()) {
        quantity = float(mduLib::OwnNumberOrZero(a));
        unit = b;
    } else if (vb::IsNumeric(b)) {
        quantity = float(mduLib::OwnNumberOrZero(b));
    } else {
        const mduLib::NumberAndUnit split = mduLib::SplitNumberAndUnit(b.isEmpty() ? a : b);
        quantity = float(mduLib::OwnNumberOrZero(split.number));
        unit = split.unit;
    }
    if (!(quantity > 0))
        return QString();
    QString priceText = normalPrice;
    const double price = mduLib::MoneyTextToDouble(priceText);
    QString result = mduLib::FormatCurrencyText(price / double(quantity));
    if (!unit.isEmpty())
        result += QLatin1Char('/') + unit;
    return result;
}

namespace {

// A column of the layout placed in its header: where its title stands.
struct Placed {
    qsizetype at;
    const Column* column;
};

// Each title's place in the header, left to right.
QList<Placed> PlaceColumns(const QString& header, bool showUnitPrice)
{
    QList<Placed> placed;
    for (const Column& column : Columns()) {
        if (column.cell < 0 && !showUnitPrice)
            continue;
        qsizetype from = 0;
        qsizetype at = -1;
        // A title is found only where no earlier column already took its place ("Shopping Item"
        // holds no other title, but "Unit" must not be found inside "Price/U ").
        while ((at = header.indexOf(column.title, from)) >= 0) {
            bool inside = false;
            for (const Placed& other : placed)
                if (at < other.at + other.column->title.size() && other.at < at + column.title.size())
                    inside = true;
            if (!inside)
                break;
            from = at + 1;
        }
        if (at >= 0)
            placed.append({at, &column});
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& x, const Placed& y) { return x.at < y.at; });
    return placed;
}

QString ColumnValue(const Column& column, const QStringList& cells)
{
    if (column.cell < 0)
        return GetUnitPrice(cell(cells, PColItem), cell(cells, PColNormal));
    if (column.money)
        return mduLib::FormatMoney(cell(cells, column.cell));
    return cell(cells, column.cell);
}

int ColumnIndex(const Column& column)
{
    return int(&column - Columns().constData());
}

// The header or a line: the header's text with each column's place taken by `fill` of the column,
// left-justified to its width.
template <typename Fill>
QString SetColumns(const QString& header, const QList<Placed>& placed, const QList<int>& widths, Fill fill)
{
    QString line;
    qsizetype pos = 0;
    for (const Placed& p : placed) {
        line += QStringView(header).mid(pos, p.at - pos);
        const int width = widths.value(ColumnIndex(*p.column), p.column->width);
        line += fill(*p.column).leftJustified(width, QLatin1Char(' '));
        pos = p.at + p.column->title.size();
    }
    line += QStringView(header).mid(pos);
    return line;
}

// The value of an amount column as its line shows it, read back.
double ShownAmount(const QString& cellText)
{
    QString shown = mduLib::FormatMoney(cellText);
    return mduLib::MoneyTextToDouble(shown);
}

} // namespace

QList<int> ColumnWidths(const QString& header, const QList<QStringList>& rows, bool showUnitPrice)
{
    QList<int> widths;
    for (const Column& column : Columns())
        widths << column.width;
    const QList<Placed> placed = PlaceColumns(header, showUnitPrice);
    for (const QStringList& cells : rows)
        for (const Placed& p : placed) {
            int& width = widths[ColumnIndex(*p.column)];
            width = std::max(width, int(ColumnValue(*p.column, cells).size()));
        }
    return widths;
}

QString ListLine(const QString& header, const QStringList& cells, bool showUnitPrice, QList<int> widths)
{
    if (widths.isEmpty())
        widths = ColumnWidths(header, {cells}, showUnitPrice);
    return SetColumns(header, PlaceColumns(header, showUnitPrice), widths,
                      [&](const Column& column) { return ColumnValue(column, cells); });
}

QString HeaderLine(const QString& header, bool showUnitPrice, const QList<int>& widths)
{
    return SetColumns(header, PlaceColumns(header, showUnitPrice), widths, [](const Column& column) { return column.title; });
}

QString RenderedItemName(const QString& itemName)
{
    return itemName.trimmed();
}

RenderedList RenderList(const QString& templateRtf, const QString& layout, const QList<QStringList>& rows,
                        const ListValues& values)
{
    RenderedList result;
    QString header;
    QString fontCode;
    const bool known = LayoutHeader(layout, values.showUnitPrice, header, fontCode);

    QList<QStringList> listed;
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& cells = rows.at(r);
        if (cell(cells, PColStatus) == QLatin1String("P"))
            continue;
        if (cell(cells, PColItem).trimmed().isEmpty())
            break;
        listed << cells;
        result.listedRows << r;
    }
    // Every value whole: a column is as wide as its widest value, so a figure is never cut ("100"
    // for line 1000, "1,2" for a quantity of 1,25, "10,47" without its "€") and the lines keep
    // their columns under one another.
    const QList<int> widths = ColumnWidths(header, listed, values.showUnitPrice);
    const QString shownHeader = HeaderLine(header, values.showUnitPrice, widths);
    const QString separator(shownHeader.trimmed().size(), QLatin1Char('-'));

    QString body;
    for (const QStringList& cells : std::as_const(listed)) {
        const QString line = ListLine(header, cells, values.showUnitPrice, widths);
        ++result.count;
        result.cost += ShownAmount(cell(cells, PColTotal));
        const double special = ShownAmount(cell(cells, PColSpecial));
        if (special != 0)
            result.saving += ShownAmount(cell(cells, PColNormal)) - special;
        body += QStringLiteral("{\\par}") + mduRtf::EscapeText(line);
        result.listedItems << (known ? RenderedItemName(cell(cells, PColItem)) : QString());
    }

    const QString totals = QStringLiteral("Total Items:  ") + QStringLiteral(" %1").arg(result.count)
                           + QStringLiteral("   Total Cost:  ") + mduLib::FormatMoneyAmount(result.cost)
                           + QStringLiteral("   Total Saving:  ") + mduLib::FormatMoneyAmount(result.saving);
    const QString bank = QStringLiteral("Withdraw from  ") + values.bankName + QStringLiteral("   Amount:  ")
                         + mduLib::FormatMoney(values.withdrawAmount);

    QList<QPair<QString, QString>> fills{
        {QStringLiteral("ListName"), mduRtf::EscapeText(values.purchaseName)},
        {QStringLiteral("Separator"), separator},
        {QStringLiteral("Body"), body},
        {QStringLiteral("Separator"), separator},
        {QStringLiteral("AllTotal"), mduRtf::EscapeText(totals)},
        {QStringLiteral("Bank"), mduRtf::EscapeText(bank)},
    };
    // A view that is no layout leaves its Header word in the list.
    if (known)
        fills.prepend({QStringLiteral("Header"), fontCode + QLatin1Char(' ') + mduRtf::EscapeText(shownHeader)});
    result.rtf = FillTemplate(templateRtf, fills);
    return result;
}

namespace {

// Replaces the first occurrence until none is left; every caller's replacement is shorter than
// its target, so this ends.
void replaceUntilGone(QString& text, const QString& target, const QString& replacement)
{
    // A replacement can complete a new occurrence that starts up to one target length before it.
    for (qsizetype at = text.indexOf(target); at >= 0; at = text.indexOf(target, std::max<qsizetype>(0, at - target.size())))
        text.replace(at, target.size(), replacement);
}

} // namespace

QString MobileLineFromList(const QString& plainText)
{
    QString text = plainText;
    text.remove(QLatin1Char(','));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1Char(','));
    replaceUntilGone(text, QStringLiteral(",,"), QStringLiteral(","));
    replaceUntilGone(text, QStringLiteral("   ,"), QStringLiteral(","));
    replaceUntilGone(text, QStringLiteral("   "), QStringLiteral(" "));
    return text;
}

QString MobileLineFromRows(const QList<QStringList>& rows, const QList<int>& columnWidths)
{
    QStringList lines;
    for (const QStringList& cells : rows) {
        const QString item = cells.value(PColItem).trimmed();
        if (cells.value(PColStatus) == QLatin1String("P") || item.isEmpty())
            break;
        QString line = item;
        // Hidden columns (special price, detail key, status) are narrower than 100 twips.
        for (int c = PColItem + 1; c < cells.size() && c < columnWidths.size(); ++c) {
            const QString text = cells.at(c).trimmed();
            if (columnWidths.at(c) >= 100 && !text.isEmpty())
                line += QStringLiteral("  ") + text;
        }
        lines << line;
    }
    QString joined = lines.join(QLatin1Char(','));
    joined.replace(QLatin1String("\r\n"), QLatin1String(","));
    return joined.trimmed();
}

} // namespace cw::mduPurchaseList
