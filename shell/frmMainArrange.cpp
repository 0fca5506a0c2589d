#include "shell/frmMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QTimer>

#include <cmath>

// Where the child windows stand in the frame: a window added keeps the size it gave itself, a
// helper (calculator, calendar, find) stands beside the work and leaves it as it is, one work
// window at a time is maximised, and Window > Cascade and Tile arrange the others.

namespace cw {
namespace {

// A helper window (calculator, calendar, find) marks itself so: it opens beside the work.
bool standsBesideWork(const QWidget* window)
{
    return window && window->property("standsBesideWork").toBool();
}

// The least size of a window: below it its controls lie over one another or leave it.
QSize leastSize(const QMdiSubWindow* sub)
{
    return sub->minimumSizeHint().expandedTo(sub->minimumSize());
}

// The size a window opened at, below which it is not arranged: its controls were placed for it.
QSize lowerBound(const QMdiSubWindow* sub)
{
    return sub->property("openSize").toSize().expandedTo(leastSize(sub));
}

// The step between `count` places of `size` along a line `length` long: a whole size apart where
// the line has room for them, else closer, so that the last still ends on the line.
int placeStep(int length, int size, int count)
{
    if (count <= 1)
        return 0;
    return qMax(0, qMin(size, (length - size) / (count - 1)));
}

// How many of `n` windows each row of a tile holds, top row first. Every row spans the area; the
// rows are chosen so that the cells are as near the windows' own shape as the area allows and
// smaller than their least size only where the area has no room (then they overlap).
QList<int> tileRows(int n, QSize area, QSize least)
{
    const double aspect = double(qMax(1, least.width())) / double(qMax(1, least.height()));
    QList<int> best;
    double bestCost = 0;
    for (int rows = 1; rows <= n; ++rows) {
        QList<int> counts;
        // The rows below hold the one window more, so the last row, where the window in front
        // stands, is never the short one.
        for (int row = 0; row < rows; ++row)
            counts << n / rows + (row >= rows - n % rows ? 1 : 0);
        const double height = double(area.height()) / rows;
        double cost = 0;
        for (int count : std::as_const(counts)) {
            const double width = double(area.width()) / count;
            const double squeezed = qMax(0.0, 1.0 - width / least.width()) + qMax(0.0, 1.0 - height / least.height());
            cost += count * (10.0 * squeezed + std::abs(std::log((width / height) / aspect)));
        }
        if (best.isEmpty() || cost < bestCost) {
            best = counts;
            bestCost = cost;
        }
    }
    return best;
}

} // namespace

QMdiSubWindow* frmMain::AddChildWindow(QWidget* child)
{
    // A window that gave itself a size keeps it; the frame of the sub-window comes on top.
    const QSize ownSize = child->testAttribute(Qt::WA_Resized) ? child->size() : QSize();
    QMdiSubWindow* sub = m_mdi->addSubWindow(child);
    connect(child, &QObject::destroyed, this, [this] {
        rebuildWindowEntries();
        refreshMenuItems();
    });
    if (standsBesideWork(child))
        sub->installEventFilter(this);
    sub->show();
    if (ownSize.isValid())
        sub->resize(ownSize + sub->size() - child->size());
    sub->setProperty("openSize", sub->size());
    // The frame's own title follows after the area's, which names a maximised window as it
    // maximises and keeps that name when another comes in front.
    connect(sub, &QMdiSubWindow::windowStateChanged, this, &frmMain::frontWindowChanged, Qt::QueuedConnection);
    connect(child, &QWidget::windowTitleChanged, this, &frmMain::frontWindowChanged, Qt::QueuedConnection);
    m_mdi->setActiveSubWindow(sub);
    HideStartPicture();
    listWindowEntry(child);
    m_currentEntry = child;
    rebuildWindowEntries();
    refreshMenuItems();
    return sub;
}

void frmMain::subWindowActivated(QMdiSubWindow* sub)
{
    QTimer::singleShot(0, this, &frmMain::frontWindowChanged);
    if (!sub || !sub->widget())
        return;
    m_currentEntry = sub->widget();
    rebuildWindowEntries();
    if (standsBesideWork(sub->widget()))
        return;
    const QPointer<QMdiSubWindow> left = m_workWindow;
    m_workWindow = sub;
    // Going from a maximised window to another shows that one maximised instead: one work window
    // at a time fills the frame, so restoring it shows the windows under it and the title names
    // the window in front, not one left maximised behind.
    if (left && left != sub && left->isMaximized() && !sub->isMinimized()) {
        // Restored first, so the menu bar's corner holds the buttons of the window in front.
        left->showNormal();
        if (!sub->isMaximized())
            sub->showMaximized();
    }
}

QList<QMdiSubWindow*> frmMain::arrangedSubWindows() const
{
    QList<QMdiSubWindow*> out;
    for (QMdiSubWindow* sub : m_mdi->subWindowList(QMdiArea::StackingOrder))
        if (sub->isVisible() && !sub->isMinimized() && sub->widget())
            out << sub;
    return out;
}

void frmMain::cascadeChildren()
{
    // The area's own cascade gives each window its size hint, which a window placed by hand has
    // not: every window became a title strip about 110 pixels wide. Here each window keeps the
    // size it opened at while the area has room for it at its step; where it has not, the window
    // shrinks so that its title bar, its buttons and its close box stay on the screen, never below
    // its least size. The steps start again at the top left before they would push a window past
    // the area's edge.
    QMdiSubWindow* front = m_mdi->activeSubWindow();
    const QList<QMdiSubWindow*> subs = arrangedSubWindows();
    const QRect area = m_mdi->viewport()->rect();
    int step = 0;
    QSize least;
    for (QMdiSubWindow* sub : subs) {
        if (sub->isMaximized())
            sub->showNormal();
        step = qMax(step, sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub));
        least = least.expandedTo(leastSize(sub));
    }
    step = qMax(step, 20);
    const int room = qMin(area.width() - least.width(), area.height() - least.height());
    const int steps = qBound(1, room / step + 1, qMax(1, qMin(area.width(), area.height()) / (2 * step)));
    int k = 0;
    for (QMdiSubWindow* sub : subs) {
        const int offset = (k % steps) * step;
        const QSize size = sub->size()
                               .expandedTo(lowerBound(sub))
                               .boundedTo(QSize(area.width() - offset, area.height() - offset))
                               .expandedTo(leastSize(sub));
        sub->setGeometry(QRect(QPoint(offset, offset), size));
        sub->raise();
        ++k;
    }
    if (front && subs.contains(front))
        m_mdi->setActiveSubWindow(front);
}

void frmMain::tileChildren()
{
    // Every window gets a cell of the area, side by side, so that all of them are seen at once
    // and any can be brought forward by a click. The columns follow the area's shape: a wide area
    // takes more columns than rows. A cell is never smaller than the least size of the windows:
    // crushed into smaller cells, a record window's labels ran over one another ("Name:" over
    // "Opening Date:"). Where the area has no room for as many such cells, the cells overlap in
    // the order of a cascade, each window's title bar left in view to bring it forward.
    QMdiSubWindow* front = m_mdi->activeSubWindow();
    QList<QMdiSubWindow*> subs = arrangedSubWindows();
    if (subs.isEmpty())
        return;
    for (QMdiSubWindow* sub : subs)
        if (sub->isMaximized())
            sub->showNormal();
    const QRect area = m_mdi->viewport()->rect();
    // A helper of one fixed size cannot take a cell: put in one smaller than itself it lay over
    // its neighbours and out past the area's edge. It takes none, and stays whole on the area.
    QList<QMdiSubWindow*> fixed;
    for (QMdiSubWindow* sub : std::as_const(subs))
        if (sub->minimumSize() == sub->maximumSize())
            fixed << sub;
    for (QMdiSubWindow* sub : std::as_const(fixed)) {
        subs.removeOne(sub);
        const QPoint inside(qBound(0, sub->x(), qMax(0, area.width() - sub->width())),
                            qBound(0, sub->y(), qMax(0, area.height() - sub->height())));
        sub->move(inside);
    }
    const int n = int(subs.size());
    if (n == 0) {
        if (front && fixed.contains(front))
            m_mdi->setActiveSubWindow(front);
        return;
    }
    QSize least(1, 1);
    for (QMdiSubWindow* sub : std::as_const(subs))
        least = least.expandedTo(leastSize(sub));
    // Each row is filled across the whole width, so no part of the area stays empty: with a grid
    // of equal columns, four windows took three cells of the first row and one of the second, a
    // quarter of the area stayed empty while the three above it overlapped.
    const QList<int> perRow = tileRows(n, area.size(), least);
    const int rows = int(perRow.size());
    const int cellHeight = qMax(1, qMin(area.height(), qMax(area.height() / rows, least.height())));
    const int stepY = placeStep(area.height(), cellHeight, rows);
    // Where the cells overlap, a row lies over the one above it, below that row's title bars, and
    // in a row each window lies under its left neighbour: the right end of every title bar, with
    // its buttons and Close box, stays in view. Raised left to right, each window lay over its
    // left neighbour's Close button. The window in front takes the first cell of the last row,
    // the one cell that lies over no other's title bar, so bringing it forward covers nothing.
    if (front && subs.contains(front)) {
        subs.removeOne(front);
        subs.insert(n - perRow.back(), front);
    }
    QList<QList<QMdiSubWindow*>> cells;
    int next = 0;
    for (int row = 0; row < rows; ++row) {
        const int count = perRow[row];
        const int cellWidth = qMax(1, qMin(area.width(), qMax(area.width() / count, least.width())));
        const int stepX = placeStep(area.width(), cellWidth, count);
        cells.append(QList<QMdiSubWindow*>());
        for (int column = 0; column < count; ++column) {
            QMdiSubWindow* sub = subs[next++];
            // The last cell of a row ends at the area's edge, whatever the division left over.
            const int width = column == count - 1 ? area.width() - column * stepX : cellWidth;
            const int height = row == rows - 1 ? area.height() - row * stepY : cellHeight;
            sub->setGeometry(QRect(QPoint(column * stepX, row * stepY), QSize(qMax(width, 1), qMax(height, 1))));
            cells.back().append(sub);
        }
    }
    for (const QList<QMdiSubWindow*>& row : std::as_const(cells))
        for (auto it = row.crbegin(); it != row.crend(); ++it)
            (*it)->raise();
    // The helpers stand over the cells, where the cells would hide them.
    for (QMdiSubWindow* sub : std::as_const(fixed))
        sub->raise();
    if (front && (subs.contains(front) || fixed.contains(front)))
        m_mdi->setActiveSubWindow(front);
}

} // namespace cw
