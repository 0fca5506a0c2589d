/*
 * Drives the real progress dialog through the task interface, then checks the scripted double that
 * stands in for it elsewhere. A task comes from progress().start(), is fed with step() and ends
 * when its pointer is reset. A false answer from step() is how the work learns that the user
 * cancelled. The fixture swaps the installed service for the length of a test, so runs started
 * inside it reach the dialog.
 */
#include "platform/Progress.h"

#include "tests/support/ScriptedProgress.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>

using namespace cw;

namespace {

// The real dialog, reached past the double the test main installs.
class RealProgress : public ::testing::Test {
protected:
    // The initialiser runs before the body, so the double is remembered before nullptr replaces
    // it; the destructor puts it back for the tests that follow.
    RealProgress() : m_previous(&progress()) { installProgressService(nullptr); }
    ~RealProgress() override { installProgressService(m_previous); }

    static QProgressDialog* dialog()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->objectName() == QStringLiteral("dlgProgress"))
                return d;
        return nullptr;
    }

    // Steps until the dialog has shown itself (it waits a moment, so short work shows nothing).
    static void stepUntilShown(IProgressTask& task, int done)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            task.step(done);
            return dialog() && dialog()->isVisible();
        }, 3000));
    }

private:
    IProgressService* m_previous;
};

} // namespace

TEST_F(RealProgress, ShowsTheCountAndStopsOnCancel)
{
    auto task = progress().start({.title = "Backup", .label = "Copying the databases...", .total = 10, .cancellable = true});
    ASSERT_NE(dialog(), nullptr);
    EXPECT_FALSE(dialog()->isVisible()) << "a run shorter than a moment shows no dialog";
    stepUntilShown(*task, 3);
    EXPECT_EQ(dialog()->windowTitle(), QString("Backup"));
    EXPECT_EQ(dialog()->maximum(), 10);
    EXPECT_EQ(dialog()->value(), 3);
    EXPECT_TRUE(dialog()->isModal());
    task->setLabel("Copying Bank.dat...");
    EXPECT_EQ(dialog()->labelText(), QString("Copying Bank.dat..."));

    // Offering cancel is what gives the dialog its one button; the next test finds none.
    QPushButton* cancel = dialog()->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    QThread::msleep(50);   // the dialog looks at its button only every few dozen milliseconds
    EXPECT_FALSE(task->step(4));
    EXPECT_FALSE(task->step(5)) << "a cancelled run stays cancelled";
    task.reset();
    EXPECT_EQ(dialog(), nullptr) << "the dialog closes with its task";
}

TEST_F(RealProgress, WorkThatCannotStopIgnoresEscape)
{
    // A total of 0 is accepted, and cancellable is left at its default.
    auto task = progress().start({.title = "Repair Databases", .label = "Checking...", .total = 0});
    stepUntilShown(*task, 0);
    EXPECT_EQ(dialog()->findChild<QPushButton*>(), nullptr);
    QTest::keyClick(dialog(), Qt::Key_Escape);
    // Closing the window is tried as well as Escape; neither may stop the run or hide the dialog.
    dialog()->close();
    QThread::msleep(50);
    EXPECT_TRUE(task->step(1));
    EXPECT_TRUE(dialog()->isVisible());
}

TEST(ScriptedProgress, CancelsOnlyRunsThatOfferCancelFromTheChosenStep)
{
    test::ScriptedProgress script;
    script.cancelAtStep(2);
    auto fixed = progress().start({.title = "Repair", .label = "Checking...", .total = 5});
    auto stoppable = progress().start({.title = "Import", .label = "Reading...", .total = 5, .cancellable = true});
    // These steps pass the chosen step 2 and still answer true, because this run did not offer
    // cancel.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(fixed->step(i));
    EXPECT_TRUE(stoppable->step(0));
    EXPECT_TRUE(stoppable->step(1));
    EXPECT_FALSE(stoppable->step(2));
    EXPECT_FALSE(stoppable->step(3));
    stoppable.reset();
    ASSERT_TRUE(script.runTitled("Import"));
    EXPECT_TRUE(script.runTitled("Import")->cancelled);
    EXPECT_TRUE(script.runTitled("Import")->closed);
    EXPECT_FALSE(script.runTitled("Repair")->cancelled);
    // Only the import was reset; fixed still holds its task, so its run counts as open.
    EXPECT_FALSE(script.runTitled("Repair")->closed);
    EXPECT_EQ(script.runTitled("Repair")->steps, QList<int>({0, 1, 2, 3, 4}));
}
