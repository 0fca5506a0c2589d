/*
 * Runs the start sequence as on a first start and looks at which windows it leaves open: a tip of
 * the day, and a video window when the video folder holds a video. It then opens a list window
 * over the tip and compares the icons of the frames. Files a test needs must be in place before
 * startFirstTime().
 */
#include "lib/Globals.h"
#include "platform/Desktop.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "tests/windows/WindowTest.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>

using namespace cw;

namespace {

// The start sequence of a household's first start, with the tips switched on (the default).
class FirstStart : public test::WindowTest {
protected:
    void startFirstTime()
    {
        // The spy is attached before the start, or a signal sent during the call would be missed.
        // wait() reports only a further signal, so the count covers one that has already come.
        QSignalSpy finished(&main(), &frmMain::startSequenceFinished);
        main().StartSequence(true);
        ASSERT_TRUE(finished.wait(10000) || finished.count() > 0);
        settle();
    }
    static QMdiSubWindow* frameOf(QWidget* window) { return qobject_cast<QMdiSubWindow*>(window->parentWidget()); }
};

} // namespace

TEST_F(FirstStart, NoVideoWindowOverAnEmptyVideoFolderAndTheTipGivesWayToTheNextWindow)
{
    startFirstTime();
    EXPECT_EQ(WindowRegistry::instance().findForm("frmVideo"), nullptr);
    QWidget* tips = WindowRegistry::instance().findForm("frmTips");
    ASSERT_NE(tips, nullptr) << "the tip of the day still shows";

    main().DoSoftwareMenuItem(1, 1);
    settle();
    QWidget* list = WindowRegistry::instance().findForm("frmShoppingList");
    ASSERT_NE(list, nullptr);
    QMdiSubWindow* listFrame = frameOf(list);
    QMdiSubWindow* tipsFrame = frameOf(tips);
    ASSERT_TRUE(listFrame && tipsFrame);
    const QPoint overlap = tipsFrame->geometry().center();
    ASSERT_TRUE(listFrame->geometry().contains(overlap)) << "the two windows overlap where the tip stands";
    // childAt() takes a point in the parent's coordinates, as geometry() gives it, and returns the
    // topmost widget there, which may be the frame or something inside it.
    QWidget* seen = listFrame->parentWidget()->childAt(overlap);
    EXPECT_TRUE(seen == listFrame || listFrame->isAncestorOf(seen)) << "the window opened last is in front of the tip";
    // The frame and its windows carry the program's own icon.
    const QImage icon = programIcon().pixmap(32).toImage();
    ASSERT_FALSE(icon.isNull()) << "the program icon is drawn";
    EXPECT_EQ(main().windowIcon().pixmap(32).toImage(), icon);
    EXPECT_EQ(listFrame->windowIcon().pixmap(32).toImage(), icon);
    saveGrab(&main(), "first-start-list-over-tip");
}

TEST_F(FirstStart, AVideoInTheVideoFolderOpensTheVideoWindow)
{
    // An empty file is enough here.
    QFile video(gVideoFolder + "Welcome.avi");
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    video.close();
    startFirstTime();
    EXPECT_NE(WindowRegistry::instance().findForm("frmVideo"), nullptr);
}
