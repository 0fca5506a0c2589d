#include "controls/FigureColumns.h"

#include "controls/ctlFlexGrid.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace cw {
namespace {

// The rows read: about as many as a maximised grid shows. A fill of thousands makes the texts of
// the rows looked at only, and these are the rows a window opens on.
constexpr int kFitRows = 60;
// A column of names keeps at least this much when it gives room back.
constexpr int kNameFloorTwips = 1500;
// The cell's margins on both sides of the text and a pixel for rounding twips to pixels; the
// header's margins.
constexpr int kCellMarginPixels = 8;
constexpr int kHeaderMarginPixels = 10;
// An editable grid keeps this much of its control for the vertical scroll bar.
constexpr int kEditGridBarTwips = 300;

// A time of day at the end of a text, as a date and time or a time alone shows it: hours and
// minutes, perhaps seconds, and a 12-hour clock's mark after them, in English or in the locale's
// own words ("12/16/2026 6:58:32 AM", "16/12/2026 6:58:32 π.μ.", "16.12.2026 06:58:32"). Made
// again when the locale's marks change.
const QRegularExpression& timeOfDayAtEnd()
{
    static QString am;
    static QString pm;
    static QRegularExpression time;
    const QLocale locale;
    if (time.pattern().isEmpty() || am != locale.amText() || pm != locale.pmText()) {
        am = locale.amText();
        pm = locale.pmText();
        QStringList marks = {QStringLiteral("AM"), QStringLiteral("PM")};
        for (const QString& own : {am, pm})
            if (!own.isEmpty())
                marks << QRegularExpression::escape(own);
        const QString mark = QStringLiteral("(?:%1)").arg(marks.join(QLatin1Char('|')));
        time = QRegularExpression(QStringLiteral("(?:^|\\s)\\d{1,2}:\\d{2}(?::\\d{2})?(?:\\s?%1)?$").arg(mark),
                                  QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption);
    }
    return time;
}

} // namespace

FigureColumns::FigureColumns(ctlFlexGrid* grid) : QObject(grid), m_grid(grid)
{
    QAbstractItemModel* model = grid->model();
    connect(model, &QAbstractItemModel::dataChanged, this, &FigureColumns::queue);
    connect(model, &QAbstractItemModel::rowsInserted, this, &FigureColumns::queue);
    connect(model, &QAbstractItemModel::columnsInserted, this, &FigureColumns::queue);
    connect(model, &QAbstractItemModel::modelReset, this, &FigureColumns::queue);
    connect(grid, &ctlFlexGrid::shapeChanged, this, &FigureColumns::queue);
    connect(grid, &ctlFlexGrid::Scroll, this, &FigureColumns::queue);
    // Rows read before stand for nothing once the grid holds other rows.
    const auto forget = [this] { std::fill(m_seen.begin(), m_seen.end(), 0); };
    connect(model, &QAbstractItemModel::modelReset, this, forget);
    connect(model, &QAbstractItemModel::rowsRemoved, this, forget);
    grid->installEventFilter(this);
}

void FigureColumns::SetColFloor(ctlFlexGrid* grid, int col, int twips)
{
    auto* fitter = grid ? grid->findChild<FigureColumns*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!fitter || col < 0)
        return;
    int& floor = fitter->m_floors[col];
    if (floor == std::max(twips, 0))
        return;
    floor = std::max(twips, 0);
    fitter->queue();
}

bool FigureColumns::IsFigureText(const QString& text)
{
    // Digits with their separators, signs, currency and percent, and at most one word that dates,
    // balances and counts carry: a month, a credit or debit mark, "days".
    static const QRegularExpression figure(
        QStringLiteral("^[-+(\u2212]?[\\d\\s.,:/'\u2019\u2212\\p{Sc}%()+-]*"
                       "(\\s?(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec|CR|DR|Cr|Dr|days?)\\.?)?"
                       "[\\d\\s.,:/'\u2019\u2212\\p{Sc}%()+-]*$"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression digit(QStringLiteral("\\d"));
    QString t = text.trimmed();
    // A currency written in letters ("CHF 1’234.50") is a sign like "$" or "€": a balance column
    // of them counted as names gave its room back and cut "1’234.50 CR".
    const QLocale locale;
    for (const QString& currency : {locale.currencySymbol(), locale.currencySymbol(QLocale::CurrencyIsoCode)})
        if (currency.size() > 1)
            t.replace(currency, QStringLiteral("\u00a4"));
    if (!t.contains(digit))
        return false;
    // A date and time is a figure where its date is one: a column of them counted as names gave
    // its room back and cut the time. A time alone is one too.
    if (const QRegularExpressionMatch time = timeOfDayAtEnd().match(t); time.hasMatch()) {
        t = t.left(time.capturedStart()).trimmed();
        if (t.isEmpty())
            return true;
        if (!t.contains(digit))
            return false;
    }
    return figure.match(t).hasMatch();
}

bool FigureColumns::eventFilter(QObject* watched, QEvent* event)
{
    // A hidden grid is fitted when it shows: the width of its frame is not known before.
    if (watched == m_grid && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
        queue();
    return QObject::eventFilter(watched, event);
}

void FigureColumns::queue()
{
    if (m_queued)
        return;
    m_queued = true;
    QTimer::singleShot(0, this, [this] {
        m_queued = false;
        if (m_grid->isVisible())
            fit();
    });
}

int FigureColumns::rowNumbersWidth() const
{
    // The numbers grow down the grid: every row is read, not the first ones, and only the
    // longest texts are measured. A register of 4,364 lines showed "364" on its last.
    qsizetype length = 0;
    QStringList candidates;
    for (int r = m_grid->FixedRows() > 0 ? 1 : 0; r < m_grid->Rows(); ++r) {
        const QString text = m_grid->TextMatrix(r, 0).trimmed();
        if (text.size() > length) {
            length = text.size();
            candidates.clear();
        }
        if (text.size() == length && length > 0 && candidates.size() < 10 && !candidates.contains(text))
            candidates << text;
    }
    const QFontMetrics metrics = m_grid->verticalHeader()->fontMetrics();
    int widest = 0;
    for (const QString& text : std::as_const(candidates))
        widest = std::max(widest, metrics.horizontalAdvance(text));
    return widest > 0 ? pixelsToTwipsX(widest + kHeaderMarginPixels) : 0;
}

void FigureColumns::fit()
{
    const int cols = m_grid->Cols();
    const int hr = m_grid->FixedRows() > 0 ? 1 : 0;
    const int hc = m_grid->FixedCols() > 0 ? 1 : 0;
    const int lastRow = std::min(m_grid->Rows(), hr + kFitRows);
    const QAbstractItemModel* model = m_grid->model();
    const QFontMetrics heading = m_grid->horizontalHeader()->fontMetrics();
    m_set.resize(size_t(std::max(cols, 0)), -1);
    m_given.resize(size_t(std::max(cols, 0)), -1);
    m_seen.resize(size_t(std::max(cols, 0)), 0);
    // The first rows and the rows in view: a long register scrolled to its end showed its
    // amounts cut ("5466…") where they had grown past the first rows'.
    std::vector<int> rows;
    for (int r = hr; r < lastRow; ++r)
        rows.push_back(r);
    if (const int top = m_grid->rowAt(0); top >= 0) {
        const int bottom = m_grid->rowAt(m_grid->viewport()->height() - 1);
        const int last = bottom >= 0 ? bottom : model->rowCount() - 1;
        for (int r = std::max(top + hr, lastRow); r <= last + hr; ++r)
            rows.push_back(r);
    }

    std::vector<int> target(size_t(std::max(cols, 0)), 0);
    // The columns that give room back: those of names, or while the grid holds none (a blank
    // entry grid) every column that holds no figures.
    std::vector<int> names;
    std::vector<int> others;
    for (int c = 0; c < cols; ++c) {
        const int now = m_grid->ColWidth(c);
        if (m_given[size_t(c)] != now)
            m_set[size_t(c)] = now;
        const int set = m_set[size_t(c)];
        target[size_t(c)] = set;
        if (set == 0)
            continue;
        if (c < hc) {
            target[size_t(c)] = std::max(set, rowNumbersWidth());
            continue;
        }
        int widest = m_seen[size_t(c)];
        bool figures = widest > 0;
        bool named = false;
        for (int r : rows) {
            const QModelIndex index = model->index(r - hr, c - hc);
            const QString text = index.data().toString().trimmed();
            if (text.isEmpty())
                continue;
            if (!IsFigureText(text)) {
                named = true;
                continue;
            }
            figures = true;
            const QVariant font = index.data(Qt::FontRole);
            const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : m_grid->font());
            widest = std::max(widest, metrics.horizontalAdvance(text));
        }
        m_seen[size_t(c)] = widest;
        if (figures) {
            int needed = pixelsToTwipsX(widest + kCellMarginPixels);
            const QString title = hr > 0 ? m_grid->TextMatrix(0, c).trimmed() : QString();
            if (!title.isEmpty() && !title.contains(QLatin1Char('\n')))
                needed = std::max(needed, pixelsToTwipsX(heading.horizontalAdvance(title) + kHeaderMarginPixels));
            target[size_t(c)] = std::max(set, needed);
            continue;
        }
        (named ? names : others).push_back(c);
    }
    const std::vector<int>& givers = names.empty() ? others : names;

    // What runs the grid past its frame comes back from the names: the room the figures took, and
    // what the window's own widths overran, drawn as they were without the room the frame and a
    // scroll bar take ("Balanc" and "Fre..." a few pixels past a maximised grid's edge). The widest
    // name gives first, a pixel at a time, so that two long names end alike; each keeps its floor
    // and its heading. Where the names cannot give enough for the grid to fit (a report of many
    // months), the grid scrolls and the names give back only the room the figures took. Counted
    // in pixels, as the grid draws them.
    if (!givers.empty()) {
        int available = 0;
        if (QWidget* holder = m_grid->parentWidget(); holder && holder->inherits("cw::ctlEditGrid")) {
            available = holder->width() - twipsToPixelsX(kEditGridBarTwips);
        } else {
            const QScrollBar* bar = m_grid->verticalScrollBar();
            available = m_grid->width() - 2 * m_grid->frameWidth() - (bar->isVisible() ? bar->width() : 0);
        }
        int over = -available;
        int added = 0;
        for (int c = 0; c < cols; ++c) {
            over += twipsToPixelsX(target[size_t(c)]);
            added += twipsToPixelsX(target[size_t(c)]) - twipsToPixelsX(m_set[size_t(c)]);
        }
        std::vector<int> floor(givers.size());
        for (size_t i = 0; i < givers.size(); ++i) {
            const int c = givers[i];
            // The window's own floor for the column holds too: past it the grid scrolls.
            const auto own = m_floors.find(c);
            int least = std::max(kNameFloorTwips, own == m_floors.end() ? 0 : own->second);
            if (const QString title = hr > 0 ? m_grid->TextMatrix(0, c).trimmed() : QString(); !title.isEmpty())
                least = std::max(least, pixelsToTwipsX(heading.horizontalAdvance(title) + kHeaderMarginPixels));
            floor[i] = std::min(target[size_t(c)], least);
        }
        const int pixel = pixelsToTwipsX(1);
        // Takes up to `pixels` from the names, widest first; what could not be taken.
        const auto give = [&](std::vector<int>& widths, int pixels) {
            for (; pixels > 0; --pixels) {
                int widest = -1;
                for (size_t i = 0; i < givers.size(); ++i)
                    if (widths[size_t(givers[i])] - pixel >= floor[i]
                        && (widest < 0 || widths[size_t(givers[i])] > widths[size_t(givers[size_t(widest)])]))
                        widest = int(i);
                if (widest < 0)
                    break;
                widths[size_t(givers[size_t(widest)])] -= pixel;
            }
            return pixels;
        };
        if (over > 0) {
            std::vector<int> fitted = target;
            if (give(fitted, over) == 0)
                target = std::move(fitted);
            else
                give(target, std::min(over, added));
        }
    }

    for (int c = 0; c < cols; ++c) {
        m_given[size_t(c)] = target[size_t(c)];
        if (m_grid->ColWidth(c) != target[size_t(c)])
            m_grid->setColWidth(c, target[size_t(c)]);
    }
}

} // namespace cw
