#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

#include "windows/frame/frmRecordFrame.h"

#include <gtest/gtest.h>

namespace cw::test {

// What a user sees wrong in a window's layout: two visible controls one over the other (crossing
// by more than a few pixels where neither holds the other) and a control that leaves the window.
// The parts of one composite control (a grid's scroll bars, a combo's editor), frames, splitters
// and empty labels are not compared.
inline QStringList MisplacedControls(QWidget* window)
{
    auto isControl = [](const QWidget* c) {
        return qobject_cast<const QLabel*>(c) || qobject_cast<const QLineEdit*>(c) || qobject_cast<const QComboBox*>(c)
               || qobject_cast<const QAbstractButton*>(c) || qobject_cast<const QAbstractItemView*>(c)
               || qobject_cast<const QTextEdit*>(c) || qobject_cast<const QPlainTextEdit*>(c)
               || qobject_cast<const QAbstractSpinBox*>(c);
    };
    auto partOfComposite = [&](const QWidget* c) {
        for (const QWidget* p = c->parentWidget(); p && p != window; p = p->parentWidget())
            if (isControl(p) || qobject_cast<const QTabBar*>(p) || qobject_cast<const QScrollBar*>(p)
                || qobject_cast<const QHeaderView*>(p))
                return true;
        return false;
    };
    auto name = [](const QWidget* c) {
        QString text;
        if (auto* label = qobject_cast<const QLabel*>(c))
            text = label->text();
        else if (auto* button = qobject_cast<const QAbstractButton*>(c))
            text = button->text();
        return (c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName())
               + (text.isEmpty() ? QString() : QStringLiteral(" \"") + text.remove(u'&') + u'"');
    };
    QList<QWidget*> controls;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (!c->isVisible() || !isControl(c) || partOfComposite(c) || c->objectName().contains(QLatin1String("plitter")))
            continue;
        if (auto* label = qobject_cast<QLabel*>(c); label && label->text().trimmed().isEmpty() && label->pixmap().isNull())
            continue;
        controls << c;
    }
    QStringList out;
    const QRect inside = window->rect();
    for (int i = 0; i < controls.size(); ++i) {
        const QRect a(controls[i]->mapTo(window, QPoint(0, 0)), controls[i]->size());
        if (!inside.contains(a))
            out << name(controls[i]) + QStringLiteral(" leaves the window");
        for (int j = i + 1; j < controls.size(); ++j) {
            if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i]))
                continue;
            const QRect x = a.intersected(QRect(controls[j]->mapTo(window, QPoint(0, 0)), controls[j]->size()));
            if (x.width() > 3 && x.height() > 3)
                out << name(controls[i]) + QStringLiteral(" x ") + name(controls[j]);
        }
    }
    return out;
}

// Shows a record window at its default size and then maximised, and on each size every tab of
// it in turn: `check(tab, maximised)` runs once the tab shows (`settle` lets it lay out), and
// the misplaced controls there fail the test.
template <typename Settle, typename Check>
void CheckEveryTabAtBothSizes(frmRecordFrame* window, Settle settle, Check check)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "default size");
        if (maximised)
            frame->showMaximized();
        else
            frame->showNormal();
        settle();
        for (int tab = 0; tab < window->sstDetails()->count(); ++tab) {
            SCOPED_TRACE(window->sstDetails()->tabText(tab).toStdString());
            window->sstDetails()->setCurrentIndex(tab);
            settle();
            const QStringList wrong = MisplacedControls(window);
            EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral(" | ")).toStdString();
            check(tab, maximised);
        }
    }
}

} // namespace cw::test
