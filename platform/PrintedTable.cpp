// A grid on paper. Every text prints whole: the grid's own widths were drawn for a screen that
// scrolls, and shared out over a page they cut dates to "01/…" and amounts to "2 142…". The
// columns are measured from what they hold instead, and the page is chosen to take them: the
// usual type, then smaller type, then a landscape page, and only where even that has no room do
// the names run over several lines. Figures never break.

#include "platform/Printing.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace cw {
namespace {

// The columns are measured once, in this size, and scaled to the size tried: on a printer's fine
// grid a text's width grows with its type, and measuring every cell again for each size tried
// cost a long register a second.
constexpr qreal kMeasuredSize = 9;
// What a scaled width may be short by, from the type's hinting at a size.
constexpr qreal kScaleSlack = 1.02;
// The type a table prints in on one line, largest first, and the type it wraps its names in.
constexpr qreal kGivenSizes[] = {9, 8};
constexpr qreal kLandscapeSizes[] = {9, 8, 7};
constexpr qreal kWrappedSizes[] = {8, 7, 6};
// Below this the type shrinks only as far as the figures need: a table of more columns than a
// page holds prints small rather than cut.
constexpr qreal kLeastWrappedSize = 6;

// A column's texts as measured in kMeasuredSize.
struct Measure {
    qreal cells = 0;        // the widest cell on one line
    qreal cellWord = 0;     // the widest word of a cell
    qreal header = 0;       // the header on one line (each of its own lines)
    qreal headerWord = 0;   // the header's widest word
    bool wraps = false;
};

// The width a column needs with its texts on one line, or with its names (and the header of any
// column) wrapped at their words.
qreal needed(const Measure& m, bool wrapped)
{
    if (!wrapped)
        return std::max(m.cells, m.header);
    return std::max(m.wraps ? m.cellWord : m.cells, m.headerWord);
}

qreal widestWord(const QFontMetricsF& metrics, QStringView text)
{
    qreal widest = 0;
    for (QStringView word : text.tokenize(u' ', Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word.toString()));
    return widest;
}

qreal widestLine(const QFontMetricsF& metrics, const QString& text)
{
    qreal widest = 0;
    for (QStringView line : QStringView(text).tokenize(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
    return widest;
}

struct Choice {
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    qreal size = kMeasuredSize;
    bool wrapped = false;
    QList<int> widths;   // device pixels
};

} // namespace

int PaintTable(QPagedPaintDevice& device, const PrintedTable& table, const QString& title)
{
    qsizetype columnCount = std::max(table.header.size(), table.widths.size());
    for (const PrintedTable::Row& row : table.rows)
        columnCount = std::max(columnCount, row.cells.size());
    const int columns = int(columnCount);

    QFont plain = QGuiApplication::font();
    plain.setPointSizeF(kMeasuredSize);
    QFont bold = plain;
    bold.setBold(true);
    QList<Measure> measures(columns);
    {
        const QFontMetricsF metrics(plain, &device);
        const QFontMetricsF boldMetrics(bold, &device);
        for (int c = 0; c < columns; ++c) {
            Measure& m = measures[c];
            m.wraps = table.wraps.value(c, false);
            const QString header = table.header.value(c);
            m.header = widestLine(boldMetrics, header);
            m.headerWord = widestWord(boldMetrics, QString(header).replace(u'\n', u' '));
        }
        for (const PrintedTable::Row& row : table.rows) {
            const QFontMetricsF& shown = row.bold ? boldMetrics : metrics;
            for (int c = 0; c < int(row.cells.size()); ++c) {
                const QString& text = row.cells[c];
                if (text.isEmpty())
                    continue;
                Measure& m = measures[c];
                m.cells = std::max(m.cells, shown.horizontalAdvance(text));
                if (m.wraps)
                    m.cellWord = std::max(m.cellWord, widestWord(shown, text));
            }
        }
    }
    const qreal pad = QFontMetricsF(plain, &device).averageCharWidth() * 0.6;

    const QPageLayout::Orientation given = device.pageLayout().orientation();
    const auto pageWidth = [&](QPageLayout::Orientation orientation) {
        QPageLayout layout = device.pageLayout();
        layout.setOrientation(orientation);
        return layout.paintRectPixels(device.logicalDpiX()).width();
    };
    // The columns at a size, each as wide as its texts need.
    const auto widthsAt = [&](qreal size, bool wrapped) {
        QList<int> widths;
        for (const Measure& m : measures)
            widths << int(std::ceil((needed(m, wrapped) + 2 * pad) * size / kMeasuredSize * kScaleSlack));
        return widths;
    };
    const auto sum = [](const QList<int>& widths) {
        qint64 total = 0;
        for (int w : widths)
            total += w;
        return total;
    };

    Choice choice;
    bool found = false;
    const auto tryAt = [&](QPageLayout::Orientation orientation, qreal size, bool wrapped) {
        if (found)
            return;
        const QList<int> widths = widthsAt(size, wrapped);
        if (sum(widths) <= pageWidth(orientation)) {
            choice = {orientation, size, wrapped, widths};
            found = true;
        }
    };
    // The page as given, in the usual type and then smaller; then, where only names overrun it,
    // the names wrapped on it; then a landscape page, which takes more columns, at last with its
    // names wrapped.
    const QPageLayout::Orientation wide = QPageLayout::Landscape;
    for (qreal size : kGivenSizes)
        tryAt(given, size, false);
    tryAt(given, kGivenSizes[std::size(kGivenSizes) - 1], true);
    for (qreal size : kLandscapeSizes)
        tryAt(wide, size, false);
    for (qreal size : kWrappedSizes)
        tryAt(wide, size, true);
    if (!found) {
        // The type as small as the figures and the longest words need.
        const qreal atMeasured = qreal(sum(widthsAt(kMeasuredSize, true)));
        const qreal size = atMeasured > 0 ? std::min(kLeastWrappedSize, kMeasuredSize * pageWidth(wide) / atMeasured) * 0.98
                                          : kLeastWrappedSize;
        choice = {wide, size, true, widthsAt(size, true)};
    }

    if (choice.orientation != given)
        device.setPageOrientation(choice.orientation);
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    const QRect page = painter.viewport();

    // The room the page has to spare goes to the names, in the proportion the grid gives them on
    // the screen; where it holds no names, to every column. Wrapped names first take what they
    // need to stand on one line, the narrowest first, so that few run over several lines.
    {
        QList<int> takers;
        for (int c = 0; c < columns; ++c)
            if (measures[c].wraps)
                takers << c;
        if (takers.isEmpty())
            for (int c = 0; c < columns; ++c)
                takers << c;
        qint64 spare = page.width() - sum(choice.widths);
        if (choice.wrapped && spare > 0) {
            const QList<int> whole = widthsAt(choice.size, false);
            QList<int> byNeed = takers;
            std::sort(byNeed.begin(), byNeed.end(), [&](int x, int y) { return whole[x] - choice.widths[x] < whole[y] - choice.widths[y]; });
            for (int c : byNeed) {
                const int more = int(std::min<qint64>(spare, std::max(0, whole[c] - choice.widths[c])));
                choice.widths[c] += more;
                spare -= more;
            }
        }
        qint64 weight = 0;
        for (int c : takers)
            weight += std::max(1, table.widths.value(c, 1));
        if (spare > 0 && weight > 0) {
            qint64 shared = 0;
            for (int c : takers) {
                const int more = int(spare * std::max(1, table.widths.value(c, 1)) / weight);
                choice.widths[c] += more;
                shared += more;
            }
            choice.widths[takers.back()] += int(spare - shared);
        }
    }
    QList<int> lefts;
    for (int c = 0, at = page.left(); c < columns; at += choice.widths[c], ++c)
        lefts << at;

    plain.setPointSizeF(choice.size);
    bold.setPointSizeF(choice.size);
    const QFontMetricsF metrics(plain, &device);
    const QFontMetricsF boldMetrics(bold, &device);
    const int inset = int(std::ceil(pad * choice.size / kMeasuredSize));
    const int line = int(std::ceil(metrics.lineSpacing()));
    const int gap = std::max(1, line / 4);
    const int flags = Qt::AlignTop | (choice.wrapped ? Qt::TextWordWrap : 0);

    // A cell's text box; every cell of a row starts on the row's first line, so a figure reads
    // on the line of its row's number however many lines a name beside it takes.
    const auto cellBox = [&](int c, int y, int height) {
        return QRect(lefts[c] + inset, y + gap, std::max(1, choice.widths[c] - 2 * inset), std::max(1, height - 2 * gap));
    };
    const auto heightOf = [&](const QStringList& cells, const QFontMetricsF& shown, bool allWrap) {
        int lines = 1;
        for (int c = 0; c < columns && c < int(cells.size()); ++c) {
            if (cells[c].isEmpty() || (!allWrap && !(choice.wrapped && measures[c].wraps)))
                continue;
            const QRectF box(0, 0, std::max(1, choice.widths[c] - 2 * inset), 1e6);
            const qreal h = shown.boundingRect(box, flags | Qt::TextWordWrap, cells[c]).height();
            lines = std::max(lines, int(std::ceil(h / shown.lineSpacing() - 0.01)));
        }
        return lines * line + 2 * gap;
    };

    const bool hasHeader = !table.header.isEmpty();
    // A title stands over its column's texts as they are set: right over figures set right.
    QList<Qt::Alignment> headerAlignments(columns, Qt::AlignLeft);
    for (int c = 0; c < columns; ++c)
        for (const PrintedTable::Row& row : table.rows)
            if (!row.cells.value(c).isEmpty()) {
                headerAlignments[c] = row.alignments.value(c, Qt::AlignLeft);
                break;
            }
    const int headerHeight = hasHeader ? heightOf(table.header, boldMetrics, true) : 0;
    const int top = page.top() + line + gap + headerHeight;
    const int bottom = page.bottom() - line - gap;
    const int room = std::max(line, bottom - top);

    // The pages, each as the first row it holds: every row whole on one page, as many as fit.
    QList<int> heights;
    heights.reserve(table.rows.size());
    for (const PrintedTable::Row& row : table.rows)
        heights << std::min(room, heightOf(row.cells, row.bold ? boldMetrics : metrics, false));
    QList<int> firsts{0};
    for (int r = 0, used = 0; r < int(table.rows.size()); ++r) {
        if (used > 0 && used + heights[r] > room) {
            firsts << r;
            used = 0;
        }
        used += heights[r];
    }
    const int pages = int(firsts.size());
    const QColor rule(160, 160, 160);

    const auto drawCells = [&](int y, int height, const QStringList& cells, const QList<Qt::Alignment>& alignments) {
        for (int c = 0; c < columns && c < int(cells.size()); ++c) {
            const Qt::Alignment align = c < alignments.size() ? alignments[c] : Qt::Alignment(Qt::AlignLeft);
            painter.drawText(cellBox(c, y, height), int((align & Qt::AlignHorizontal_Mask)) | flags, cells[c]);
        }
    };

    for (int p = 0; p < pages; ++p) {
        if (p > 0 && !device.newPage())
            return p;
        painter.setFont(bold);
        painter.setPen(Qt::black);
        painter.drawText(QRect(page.left(), page.top(), page.width(), line), int(Qt::AlignLeft | Qt::AlignVCenter), title);
        if (hasHeader) {
            const int y = page.top() + line + gap;
            painter.fillRect(QRect(page.left(), y, page.width(), headerHeight), QColor(230, 230, 230));
            for (int c = 0; c < columns && c < int(table.header.size()); ++c)
                painter.drawText(cellBox(c, y, headerHeight), int((headerAlignments[c] & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextWordWrap),
                                 table.header[c]);
        }
        painter.setPen(rule);
        painter.drawLine(page.left(), top, page.right(), top);
        const int last = p + 1 < pages ? firsts[p + 1] : int(table.rows.size());
        for (int r = firsts[p], y = top; r < last; y += heights[r], ++r) {
            const PrintedTable::Row& row = table.rows[r];
            QFont shown = row.bold ? bold : plain;
            shown.setStrikeOut(row.struck);
            painter.setFont(shown);
            painter.setPen(Qt::black);
            drawCells(y, heights[r], row.cells, row.alignments);
            painter.setPen(rule);
            painter.drawLine(page.left(), y + heights[r], page.right(), y + heights[r]);
        }
        painter.setPen(Qt::black);
        painter.setFont(plain);
        painter.drawText(QRect(page.left(), page.bottom() - line, page.width(), line), int(Qt::AlignRight | Qt::AlignVCenter),
                         QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages));
    }
    return painter.end() ? pages : 0;
}

} // namespace cw
