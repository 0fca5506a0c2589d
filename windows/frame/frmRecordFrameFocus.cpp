#include "windows/frame/frmRecordFrame.h"

#include "controls/TypeCombo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

// Where the keyboard is when a record window opens, and where Tab takes it. Both are the frame's
// rules, not each window's: a window adds its controls after the frame made its own, so Qt's
// chain of creation put the frame's buttons before the window's fields (a Space meant for the
// description pressed New), a control a window disabled handed the keyboard on to whatever came
// next in that chain (Delete, a list whose first letter relinked the record), and a window's own
// order, set piece by piece over boxes that hand their focus to an inner edit, left whole frames
// of fields out of the round.

namespace cw {
namespace {

// Two places on one line of the reading: the second starts above the middle of the first.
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
        if (tabs->tabBar()->focusPolicy() & Qt::TabFocus)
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
    if (w->focusProxy()) {
        QWidget* taker = w;
        while (taker->focusProxy())
            taker = taker->focusProxy();
        if ((taker->focusPolicy() & Qt::TabFocus) && taker->isEnabled())
            stops << w;
        return;
    }
    // A control is a stop; a widget the keyboard does not stop at holds the controls to read.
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
    QList<Place> places;
    QList<QWidget*> frames;
    for (QWidget* child : std::as_const(children))
        if (qobject_cast<QGroupBox*>(child))
            frames << child;
    for (QWidget* child : std::as_const(children)) {
        if (frames.contains(child))
            continue;
        // The smallest frame whose inside holds the control's middle takes it.
        QWidget* frame = nullptr;
        for (QWidget* f : std::as_const(frames))
            if (f->geometry().contains(child->geometry().center())
                && (!frame || f->geometry().width() * f->geometry().height() < frame->geometry().width() * frame->geometry().height()))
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

// Tab in a box of several lines goes on to the next control, as in every other box: a description
// box took Tab as a character of its text, and the keyboard never left it.
void tabLeavesTextBoxes(QWidget* window)
{
    for (QPlainTextEdit* box : window->findChildren<QPlainTextEdit*>())
        box->setTabChangesFocus(true);
    for (QTextEdit* box : window->findChildren<QTextEdit*>())
        box->setTabChangesFocus(true);
}

} // namespace

QList<QWidget*> frmRecordFrame::TabStops()
{
    QList<QWidget*> stops;
    collectStops(this, stops);
    return stops;
}

bool frmRecordFrame::focusNextPrevChild(bool next)
{
    const QList<QWidget*> stops = TabStops();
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
    // An edit reached by Tab is read whole, so what is typed next replaces it, as Qt does for
    // the edits it reaches itself.
    if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        edit->selectAll();
    return true;
}

bool frmRecordFrame::IsFrontWindow() const
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub->mdiArea() && sub->mdiArea()->currentSubWindow() == sub;
    return isActiveWindow();
}

void frmRecordFrame::GiveNameBoxTheKeyboard(bool opening)
{
    if (opening)
        tabLeavesTextBoxes(this);
    // Only until the person's first key or click: after it, the keyboard is where they put it.
    if (m_handsOn || !m_cboName->isEnabled() || !m_cboName->isVisibleTo(this))
        return;
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == m_cboName || m_cboName->isAncestorOf(focus)))
        return;
    // A window behind another must not come to the front by taking the keyboard.
    if (!opening && !IsFrontWindow())
        return;
    m_cboName->setFocus(Qt::OtherFocusReason);
}

void frmRecordFrame::NoteHandsOn(QObject* watched, const QEvent* event)
{
    if (m_handsOn)
        return;
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && (widget == this || isAncestorOf(widget)))
        m_handsOn = true;
}

} // namespace cw
