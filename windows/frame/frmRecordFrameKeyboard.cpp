#include "windows/frame/frmRecordFrame.h"

#include "controls/TypeCombo.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include <algorithm>

// Where the keyboard is when a record window opens, and where Tab takes it from there. Qt's own
// order is the order the controls were made in: the frame made its buttons before any window
// added its fields, so a window opened with the keyboard on a button (Delete, where a Space and
// Enter deleted the record) or in whichever list came first, and a window's own order, set link
// by link from the name box, ran on from its last field into a round of a few controls that
// never came back to the name box, the dates or the tabs.

namespace cw {
namespace {

// Two places on one line of the reading: each starts above the middle of the other.
bool sameLine(const QRect& first, const QRect& second)
{
    return second.top() < first.center().y() && first.top() < second.center().y();
}

struct Place {
    QRect rect;                  // in the coordinates of the parent the places share
    QWidget* widget = nullptr;   // a control, or a container read as one place
    QList<QWidget*> overlaid;    // a frame's controls that lie over it as its siblings
};

// Places in the order a person reads them: line by line from the top, each line from the left.
void sortForReading(QList<Place>& places)
{
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.rect.top() < b.rect.top(); });
    QList<Place> ordered;
    for (qsizetype start = 0; start < places.size();) {
        qsizetype end = start + 1;
        while (end < places.size() && sameLine(places[start].rect, places[end].rect))
            ++end;
        QList<Place> line = places.mid(start, end - start);
        std::stable_sort(line.begin(), line.end(), [](const Place& a, const Place& b) { return a.rect.left() < b.rect.left(); });
        ordered += line;
        start = end;
    }
    places = ordered;
}

void collectStops(QWidget* parent, QList<QWidget*>& stops);

// `w` and what it holds, as stops in reading order; `overlaid` are controls standing over a frame.
void addStops(QWidget* w, const QList<QWidget*>& overlaid, QList<QWidget*>& stops)
{
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        if ((tabs->tabBar()->focusPolicy() & Qt::TabFocus) && tabs->tabBar()->isEnabled())
            stops << tabs->tabBar();
        if (QWidget* page = tabs->currentWidget())
            collectStops(page, stops);
        return;
    }
    if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
        if (QWidget* inside = scroll->widget(); inside && inside->isVisible())
            collectStops(inside, stops);
        return;
    }
    // A control that hands the keyboard to a part of its own (a number box to its edit, a grid to
    // its table) is one stop.
    if (w->focusProxy()) {
        QWidget* taker = w;
        while (taker->focusProxy())
            taker = taker->focusProxy();
        if ((taker->focusPolicy() & Qt::TabFocus) && taker->isEnabled() && w->isEnabled())
            stops << w;
        return;
    }
    if (w->focusPolicy() & Qt::TabFocus) {
        if (w->isEnabled())
            stops << w;
        return;
    }
    if (overlaid.isEmpty()) {
        collectStops(w, stops);
        return;
    }
    // A frame drawn under controls that are its siblings reads as one place with them.
    QList<Place> places;
    for (QWidget* child : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && child->isVisible())
            places.append({child->geometry().translated(w->pos()), child, {}});
    for (QWidget* control : overlaid)
        places.append({control->geometry(), control, {}});
    sortForReading(places);
    for (const Place& place : std::as_const(places))
        addStops(place.widget, {}, stops);
}

void collectStops(QWidget* parent, QList<QWidget*>& stops)
{
    QList<QWidget*> children;
    for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && child->isVisible())
            children << child;
    QList<QWidget*> frames;
    for (QWidget* child : std::as_const(children))
        if (qobject_cast<QGroupBox*>(child))
            frames << child;
    QList<Place> places;
    for (QWidget* child : std::as_const(children)) {
        if (frames.contains(child))
            continue;
        // The smallest frame whose inside holds the control's middle takes it.
        QWidget* frame = nullptr;
        const auto area = [](const QWidget* f) { return qint64(f->width()) * f->height(); };
        for (QWidget* f : std::as_const(frames))
            if (f->geometry().contains(child->geometry().center()) && (!frame || area(f) < area(frame)))
                frame = f;
        if (!frame) {
            places.append({child->geometry(), child, {}});
            continue;
        }
        auto held = std::find_if(places.begin(), places.end(), [frame](const Place& p) { return p.widget == frame; });
        if (held == places.end())
            places.append({frame->geometry(), frame, {child}});
        else
            held->overlaid << child;
    }
    for (QWidget* f : std::as_const(frames))
        if (std::none_of(places.cbegin(), places.cend(), [f](const Place& p) { return p.widget == f; }))
            places.append({f->geometry(), f, {}});
    sortForReading(places);
    for (const Place& place : std::as_const(places))
        addStops(place.widget, place.overlaid, stops);
}

// Tab in a box of several lines goes on to the next control, as in every other box: a box that
// took Tab as a character of its text kept the keyboard for good.
void tabLeavesTextBoxes(QWidget* window)
{
    for (QPlainTextEdit* box : window->findChildren<QPlainTextEdit*>())
        box->setTabChangesFocus(true);
    for (QTextEdit* box : window->findChildren<QTextEdit*>())
        box->setTabChangesFocus(true);
}

} // namespace

void frmRecordFrame::DesignTabOrder(const QList<QWidget*>& order)
{
    m_designedTabOrder.clear();
    for (QWidget* w : order)
        m_designedTabOrder << w;
}

QList<QWidget*> frmRecordFrame::TabRound()
{
    QList<QWidget*> stops;
    collectStops(this, stops);
    // The window's own order stands where its first control stands in the reading, whole; the
    // controls it leaves out keep their places around it.
    QList<QWidget*> designed;
    for (const QPointer<QWidget>& w : std::as_const(m_designedTabOrder))
        if (w && stops.contains(w.data()) && !designed.contains(w.data()))
            designed << w.data();
    if (designed.size() < 2)
        return stops;
    qsizetype at = stops.size();
    for (QWidget* w : std::as_const(designed))
        at = std::min(at, stops.indexOf(w));
    QList<QWidget*> round = stops.mid(0, at);
    round += designed;
    for (qsizetype i = at; i < stops.size(); ++i)
        if (!designed.contains(stops[i]))
            round << stops[i];
    return round;
}

bool frmRecordFrame::focusNextPrevChild(bool next)
{
    const QList<QWidget*> stops = TabRound();
    if (stops.isEmpty())
        return QWidget::focusNextPrevChild(next);
    QWidget* focus = QApplication::focusWidget();
    qsizetype at = -1;
    for (qsizetype i = 0; i < stops.size() && at < 0; ++i)
        if (focus && (stops[i] == focus || stops[i]->isAncestorOf(focus)))
            at = i;
    const qsizetype n = stops.size();
    const qsizetype to = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : -1) + n) % n;
    stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void frmRecordFrame::GiveNameBoxFirstFocus()
{
    if (m_firstFocusGiven)
        return;
    m_firstFocusGiven = true;
    tabLeavesTextBoxes(this);
    // Only as the window is first shown: nobody has put the keyboard anywhere in it yet, and Qt
    // handed it to the first control it was made with (the tab strip, or a button, where a Space
    // or Enter typed at once pressed it). From then on it stays where the person puts it, also
    // while the loading steps fill the window.
    if (m_cboName->isEnabled() && m_cboName->isVisibleTo(this))
        m_cboName->setFocus(Qt::OtherFocusReason);
}

} // namespace cw
