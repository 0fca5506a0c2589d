#pragma once

// What a user sees of a window's layout on each of its tabs: no two visible controls lie one over
// the other and none reaches past the window. The parts of a composite control (a grid's scroll
// bars, a combo's editor) are that control and are not compared; frames and splitters hold or
// divide controls and are not controls themselves.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include <initializer_list>

namespace cw::test {

inline bool isLayoutControl(const QWidget* c)
{
    return qobject_cast<const QLabel*>(c) || qobject_cast<const QLineEdit*>(c) || qobject_cast<const QComboBox*>(c) ||
           qobject_cast<const QAbstractButton*>(c) || qobject_cast<const QAbstractItemView*>(c) ||
           qobject_cast<const QTextEdit*>(c);
}

inline bool partOfComposite(const QWidget* c, const QWidget* root)
{
    for (const QWidget* p = c->parentWidget(); p && p != root; p = p->parentWidget())
        if (isLayoutControl(p) || qobject_cast<const QTabBar*>(p) || qobject_cast<const QScrollBar*>(p) ||
            qobject_cast<const QHeaderView*>(p))
            return true;
    return false;
}

inline QList<QWidget*> visibleControls(QWidget* window)
{
    QList<QWidget*> out;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (!c->isVisible() || !isLayoutControl(c) || partOfComposite(c, window) ||
            c->objectName().contains(QLatin1String("plitter")))
            continue;
        if (auto* l = qobject_cast<QLabel*>(c); l && l->text().trimmed().isEmpty() && l->pixmap().isNull())
            continue;
        out << c;
    }
    return out;
}

inline QString controlName(const QWidget* c)
{
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(c))
        text = l->text();
    return c->objectName() + (text.isEmpty() ? QString() : QLatin1String(" \"") + text + QLatin1Char('"'));
}

// "a x b" for each pair of controls whose rectangles cross by more than a few pixels, and
// "a outside" for each control that reaches past the window.
inline QStringList layoutFaults(QWidget* window)
{
    const QList<QWidget*> controls = visibleControls(window);
    QStringList out;
    for (int i = 0; i < controls.size(); ++i) {
        const QRect a(controls[i]->mapTo(window, QPoint(0, 0)), controls[i]->size());
        if (!window->rect().adjusted(-1, -1, 1, 1).contains(a))
            out << controlName(controls[i]) + QLatin1String(" outside");
        for (int j = i + 1; j < controls.size(); ++j) {
            if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i]))
                continue;
            const QRect x = a.intersected(QRect(controls[j]->mapTo(window, QPoint(0, 0)), controls[j]->size()));
            if (x.width() > 3 && x.height() > 3)
                out << controlName(controls[i]) + QLatin1String(" x ") + controlName(controls[j]);
        }
    }
    return out;
}

// Shows each of `tabs` in turn at the window's first size, then maximised inside its main window
// resized to 1600 x 1000, and runs `check(maximised, tab)` on each once `settle` has let the
// layout happen.
template <class Settle, class Check>
void forEachTabAtBothSizes(QWidget* mainWindow, QWidget* window, QTabWidget* tabs, std::initializer_list<int> tabList,
                           Settle settle, Check check)
{
    for (const bool maximised : {false, true}) {
        if (maximised) {
            mainWindow->resize(1600, 1000);
            settle();
            window->parentWidget()->showMaximized();
        }
        settle();
        for (int tab : tabList) {
            tabs->setCurrentIndex(tab);
            settle();
            check(maximised, tab);
        }
    }
}

} // namespace cw::test
