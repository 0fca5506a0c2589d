#include "controls/TypeCombo.h"
#include "shell/WindowRegistry.h"
#include "tests/windows/WindowTest.h"
#include "windows/frame/frmRecordFrame.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

using namespace cw;
using namespace cw::test;

namespace {

class HelperBesideWork : public WindowTest {
protected:
    static QMdiSubWindow* frameOf(QWidget* w) { return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr; }
    QMdiArea* area() { return main().findChild<QMdiArea*>(); }
};

// With the windows maximised, F11 in the window worked in opens the calendar beside it: the
// window stays maximised and shown, no other window changes, and once the calendar closes the
// window worked in is in front again.
TEST_F(HelperBesideWork, TheCalendarOpensBesideAMaximisedWindowAndHandsItTheFrontBack)
{
    QWidget* other = openFormLoaded("frmProduct");
    QWidget* work = openFormLoaded("frmBudget");
    ASSERT_TRUE(other && work);
    QMdiSubWindow* otherFrame = frameOf(other);
    QMdiSubWindow* workFrame = frameOf(work);
    ASSERT_TRUE(otherFrame && workFrame);
    otherFrame->showNormal();
    area()->setActiveSubWindow(workFrame);
    workFrame->showMaximized();
    settle();
    const QRect otherBefore = otherFrame->geometry();
    ASSERT_TRUE(workFrame->isMaximized());

    auto* record = qobject_cast<frmRecordFrame*>(work);
    ASSERT_NE(record, nullptr);
    record->cboName()->setFocus();
    settle();
    ASSERT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->window() : nullptr, main().window());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
    settle();
    QPointer<QWidget> calendar = WindowRegistry::instance().findForm("frmCalendar");
    ASSERT_FALSE(calendar.isNull());
    QMdiSubWindow* calendarFrame = frameOf(calendar);
    ASSERT_NE(calendarFrame, nullptr);
    EXPECT_TRUE(calendarFrame->isVisible());
    EXPECT_FALSE(calendarFrame->isMaximized());
    EXPECT_EQ(area()->currentSubWindow(), calendarFrame);
    EXPECT_TRUE(workFrame->isMaximized()) << "the window worked in left its maximised state";
    EXPECT_FALSE(workFrame->isMinimized());
    EXPECT_TRUE(work->isVisible());
    EXPECT_FALSE(otherFrame->isMaximized());
    EXPECT_EQ(otherFrame->geometry(), otherBefore);
    // The title names the window filling the frame behind the calendar, and stays so.
    const QString title = main().windowTitle();
    EXPECT_TRUE(title.endsWith(" - [" + work->windowTitle() + "]")) << title.toStdString();
    int titleChanges = 0;
    QObject::connect(&main(), &QWidget::windowTitleChanged, calendar, [&] { ++titleChanges; });
    for (int i = 0; i < 20; ++i)
        settle();
    EXPECT_EQ(titleChanges, 0);
    saveGrab(&main(), "calendar-beside-maximised-work");

    calendarFrame->close();
    settle();
    EXPECT_TRUE(calendar.isNull());
    EXPECT_EQ(area()->currentSubWindow(), workFrame) << "another window came to the front";
    EXPECT_TRUE(workFrame->isMaximized());
    EXPECT_FALSE(otherFrame->isMaximized());
}

// Going from a maximised record window to another still shows that one maximised, as before.
TEST_F(HelperBesideWork, AnotherRecordWindowTakesTheMaximisedState)
{
    QWidget* first = openFormLoaded("frmProduct");
    QWidget* second = openFormLoaded("frmBudget");
    ASSERT_TRUE(first && second);
    frameOf(second)->showMaximized();
    settle();
    area()->setActiveSubWindow(frameOf(first));
    settle();
    EXPECT_EQ(area()->currentSubWindow(), frameOf(first));
    EXPECT_TRUE(frameOf(first)->isMaximized());
}

} // namespace
