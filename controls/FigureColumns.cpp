#include "controls/FigureColumns.h"

#include "controls/ctlFlexGrid.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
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

} // namespace

FigureColumns::FigureColumns(ctlFlexGrid* grid) : QObject(grid), m_grid(grid)
{
    QAbstractItemModel* model = grid->model();
    connect(model, &QAbstractItemModel::dataChanged, this, &FigureColumns::queue);
    connect(model, &QAbstractItemModel::rowsInserted, this, &FigureColumns::queue);
    connect(model, &QAbstractItemModel::columnsInserted, this, &FigureColumns::queue);
    connect(model, &QAbstractItemModel::modelReset, this, &FigureColumns::queue);
    connect(grid, &ctlFlexGrid::shapeChanged, this, &FigureColumns::queue);
    grid->installEventFilter(this);
}

bool FigureColumns::IsFigureText(const QString& text)
{
    // Digits with their separators, signs, currency and percent, and at most one word that dates,
    // balances and counts carry: a month, a credit or debit mark, "days".
    static const QRegularExpression figure(
        QStringLiteral("^[-+(]?[\\d\\s.,:/'\\p{Sc}%()+-]*"
                       "(\\s?(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec|CR|DR|Cr|Dr|days?)\\.?)?"
                       "[\\d\\s.,:/'\\p{Sc}%()+-]*$"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression digit(QStringLiteral("\\d"));
    const QString t = text.trimmed();
    return !t.isEmpty() && t.contains(digit) && figure.match(t).hasMatch();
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

    std::vector<int> target(size_t(std::max(cols, 0)), 0);
    int nameCol = -1;
    for (int c = 0; c < cols; ++c) {
        const int now = m_grid->ColWidth(c);
        if (m_given[size_t(c)] != now)
            m_set[size_t(c)] = now;
        const int set = m_set[size_t(c)];
        target[size_t(c)] = set;
        if (c < hc || set == 0)
            continue;
        int widest = 0;
        bool figures = false;
        bool names = false;
        for (int r = hr; r < lastRow; ++r) {
            const QModelIndex index = model->index(r - hr, c - hc);
            const QString text = index.data().toString().trimmed();
            if (text.isEmpty())
                continue;
            if (!IsFigureText(text)) {
                names = true;
                continue;
            }
            figures = true;
            const QVariant font = index.data(Qt::FontRole);
            const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : m_grid->font());
            widest = std::max(widest, metrics.horizontalAdvance(text));
        }
        if (figures) {
            int needed = pixelsToTwipsX(widest + kCellMarginPixels);
            const QString title = hr > 0 ? m_grid->TextMatrix(0, c).trimmed() : QString();
            if (!title.isEmpty() && !title.contains(QLatin1Char('\n')))
                needed = std::max(needed, pixelsToTwipsX(heading.horizontalAdvance(title) + kHeaderMarginPixels));
            target[size_t(c)] = std::max(set, needed);
        } else if (names && (nameCol < 0 || set > m_set[size_t(nameCol)])) {
            nameCol = c;
        }
    }

    // The room the figures took comes back from the names, as far as the grid would otherwise
    // run past its frame.
    int added = 0;
    int total = 0;
    for (int c = 0; c < cols; ++c) {
        added += target[size_t(c)] - m_set[size_t(c)];
        total += target[size_t(c)];
    }
    if (added > 0 && nameCol >= 0) {
        int available = 0;
        if (QWidget* holder = m_grid->parentWidget(); holder && holder->inherits("cw::ctlEditGrid")) {
            available = pixelsToTwipsX(holder->width()) - kEditGridBarTwips;
        } else {
            const QScrollBar* bar = m_grid->verticalScrollBar();
            available = pixelsToTwipsX(m_grid->width() - 2 * m_grid->frameWidth() - (bar->isVisible() ? bar->width() : 0));
        }
        if (const int over = total - available; over > 0) {
            const int set = m_set[size_t(nameCol)];
            target[size_t(nameCol)] = std::max(std::min(set, kNameFloorTwips), set - std::min(over, added));
        }
    }

    for (int c = hc; c < cols; ++c) {
        m_given[size_t(c)] = target[size_t(c)];
        if (m_grid->ColWidth(c) != target[size_t(c)])
            m_grid->setColWidth(c, target[size_t(c)]);
    }
}

} // namespace cw
