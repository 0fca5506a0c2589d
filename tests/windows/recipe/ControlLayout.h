#pragma once

#include "windows/frame/frmRecordFrame.h"

#include <gtest/gtest.h>

#include <QList>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QWidget>

#include <functional>

namespace cw::test {

// The visible controls of a record window's shown tab and of its button row: none lies over
// another and none reaches past the window's edge, nor past its tab but a splitter's handle,
// which the tab cuts off where the rows of buttons begin.
inline void expectShownTabFits(frmRecordFrame* window)
{
    QWidget* page = window->sstDetails()->currentWidget();
    const QRect pageRect(page->mapTo(window, QPoint(0, 0)), page->size());
    QList<QWidget*> controls;
    for (QWidget* c : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisible())
            controls << c;
    for (QWidget* c : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisible() && c != window->sstDetails())
            controls << c;
    auto place = [window](QWidget* c) { return QRect(c->mapTo(window, QPoint(0, 0)), c->size()); };
    auto shown = [&](QWidget* c) { return c->parentWidget() == page ? place(c) & pageRect : place(c); };
    for (int i = 0; i < controls.size(); ++i) {
        const std::string name = controls[i]->objectName().toStdString();
        const QRect a = place(controls[i]);
        EXPECT_TRUE(window->rect().contains(a)) << name << " leaves the window";
        if (controls[i]->parentWidget() == page && !controls[i]->objectName().contains(QLatin1String("Splitter")))
            EXPECT_TRUE(pageRect.contains(a)) << name << " is cut off by its tab";
        for (int j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(shown(controls[i]).intersects(shown(controls[j])))
                << name << " lies over " << controls[j]->objectName().toStdString();
    }
}

// Every tab of the window at its first-open size and then maximised inside `main`, which is
// made 1600 x 1000 first.
inline void expectEveryTabFits(frmRecordFrame* window, QWidget* main, const std::function<void()>& settle)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    for (bool maximised : {false, true}) {
        if (maximised) {
            main->resize(1600, 1000);
            settle();
            if (sub)
                sub->showMaximized();
            settle();
        }
        for (int tab = 0; tab < window->sstDetails()->count(); ++tab) {
            SCOPED_TRACE(testing::Message() << (maximised ? "maximised" : "default size") << ", tab " << tab);
            window->sstDetails()->setCurrentIndex(tab);
            settle();
            expectShownTabFits(window);
        }
    }
}

} // namespace cw::test
