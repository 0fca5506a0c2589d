/*
 * Covers the guided tour and the training videos. A plain test feeds mduTour a step file and
 * checks how its lines are split into steps. The Tour fixture writes a two-step file, starts the
 * assistant from the status bar and follows it forward and back while it moves the category
 * window's tabs. The Videos fixture empties the video folder, fills it with marker files and
 * checks which are listed and where each plays. Files have to be in place before the window that
 * reads them opens.
 */
#include "lib/Globals.h"
#include "lib/TextFileIo.h"
#include "platform/Media.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/windows/WindowTest.h"
#include "tests/windows/helpers/HelperTestFiles.h"
#include "windows/catalogue/frmCategory.h"
#include "windows/helpers/frmVideo.h"
#include "windows/helpers/frmZibbaAssistance.h"
#include "windows/helpers/mduTour.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

using namespace cw;

namespace {

TEST(TourFile, StepLinesAndTheirInstructions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tour.txt"));
    // A step line has the form number[heading]window> code, and the lines after it are that step's
    // instructions up to the next step line. The lines here mix regular steps with odd ones: no
    // blank before the code, a repeated number and a number too high.
    ASSERT_TRUE(textio::WriteLinesAtomically(
        path, {QStringLiteral("1[Start]> 0"), QStringLiteral("Hello"), QString(), QStringLiteral("2[Buy]frmPurchase> 12"),
               QStringLiteral("Line"), QStringLiteral("3[Tight]frmPurchase>12"), QStringLiteral("4[One]frmPurchase>1"),
               QStringLiteral("45[Far]frmCategory> 1"), QStringLiteral("lost with its step"),
               QStringLiteral("5[First]frmShop> 1"), QStringLiteral("gone"), QStringLiteral("5[Second]frmShop> 3"),
               QStringLiteral("kept")}));
    QVector<mduTour::Step> steps;
    ASSERT_TRUE(mduTour::LoadTourFile(path, steps));
    // The list has a fixed size, with indexes 0 to 40, however few steps the file holds. A step is
    // found at its own number, and step 45 has no place.
    ASSERT_EQ(steps.size(), 41);
    struct Case {
        const char* name;
        int step;
        QString heading;
        QString window;
        qint16 code;
        QStringList instructions;
    };
    // The character after ">" is skipped as a separator, whatever it is. "> 12" gives 12, ">12"
    // loses its 1 and gives 2, and ">1" has nothing left and gives 0. For the repeated step 5 the
    // later line replaces heading, code and instructions together, so "gone" does not survive.
    const Case cases[] = {
        {"text-only step, empty lines kept", 1, QStringLiteral("Start"), QString(), 0, {QStringLiteral("Hello"), QString()}},
        {"blank then code", 2, QStringLiteral("Buy"), QStringLiteral("frmPurchase"), 12, {QStringLiteral("Line")}},
        {"no blank: the first digit is the separator", 3, QStringLiteral("Tight"), QStringLiteral("frmPurchase"), 2, {}},
        {"one digit only", 4, QStringLiteral("One"), QStringLiteral("frmPurchase"), 0, {}},
        {"the later line wins", 5, QStringLiteral("Second"), QStringLiteral("frmShop"), 3, {QStringLiteral("kept")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const mduTour::Step& s = steps.at(c.step);
        EXPECT_EQ(s.Heading(), c.heading);
        EXPECT_EQ(s.WindowName(), c.window);
        EXPECT_EQ(s.Code(), c.code);
        EXPECT_EQ(s.instructions, c.instructions);
    }
    // The instruction under step 45 must be dropped with it, not added to step 4, the last one
    // accepted before it.
    for (const mduTour::Step& s : steps)
        EXPECT_FALSE(s.instructions.contains(QStringLiteral("lost with its step")));
    EXPECT_FALSE(mduTour::LoadTourFile(dir.filePath(QStringLiteral("missing.txt")), steps));
}

class Tour : public test::WindowTest {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        test::WindowTest::SetUp();
    }
};

TEST_F(Tour, AStepDrivesTheCategoryWindowAndPreviousCallsStepOnesHook)
{
    // Both steps name the category window with different codes, so the tab it shows tells which
    // step's hook has run.
    ASSERT_TRUE(textio::WriteLinesAtomically(
        gHelpFolder + QStringLiteral("Cartwiseins.txt"),
        {QStringLiteral("1[Groups]frmCategory> 1"), QStringLiteral("The groups of a category."),
         QStringLiteral("2[Items]frmCategory> 2"), QStringLiteral("The products of a category.")}));
    QLabel* panel = main().findChild<QLabel*>(QStringLiteral("sbPanel1"));
    ASSERT_NE(panel, nullptr);
    QTest::mouseClick(panel, Qt::LeftButton);
    settle();
    auto* tour = qobject_cast<frmZibbaAssistance*>(WindowRegistry::instance().findForm(QStringLiteral("frmZibbaAssistance")));
    ASSERT_NE(tour, nullptr);
    // The first step appears after a delay of its own that settle() does not cover, so the test
    // waits up to three seconds for it.
    ASSERT_TRUE(QTest::qWaitFor([tour] { return tour->CurrentStep() == 1; }, 3000));
    EXPECT_EQ(tour->lblHeading()->text(), QStringLiteral("Groups"));
    // Arrow 1 goes back and arrow 0 goes forward; on the first step there is nothing to go back
    // to. isVisibleTo asks about the arrow within the assistant, whether or not the main window is
    // on screen.
    EXPECT_FALSE(tour->imgDirection(1)->isVisibleTo(tour));
    EXPECT_TRUE(tour->imgDirection(0)->isVisibleTo(tour));
    // Step 1's hook waits for the way back.
    EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmCategory")), nullptr);

    QTest::mouseClick(tour->imgDirection(0), Qt::LeftButton);
    settle();
    auto* category = qobject_cast<frmCategory*>(WindowRegistry::instance().findForm(QStringLiteral("frmCategory")));
    ASSERT_NE(category, nullptr);
    // Code 2 selects tab 4; on the way back, code 1 selects tab 1.
    EXPECT_EQ(category->sstDetails()->currentIndex(), 4);
    // Each instruction line is put in with a line end, so the text finishes with one.
    EXPECT_EQ(tour->txtInstruction()->toPlainText(), QStringLiteral("The products of a category.\n"));
    // The assistant stays in front of the window it drives.
    auto* frame = qobject_cast<QMdiSubWindow*>(tour->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowStaysOnTopHint);
    saveGrab(&main(), "tour-over-category");

    QTest::mouseClick(tour->imgDirection(1), Qt::LeftButton);
    settle();
    EXPECT_EQ(tour->CurrentStep(), 1);
    // Going back runs step 1's hook on the category window already open, which the first showing
    // of that step had left out.
    EXPECT_EQ(category->sstDetails()->currentIndex(), 1);
    EXPECT_FALSE(tour->imgDirection(1)->isVisibleTo(tour));
}

class Videos : public test::WindowTest {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        test::WindowTest::SetUp();
        // Done after the base set-up, so that the tree shows just the files a test puts there.
        QDir(gVideoFolder).removeRecursively();
    }
    // Returns null without recording a failure, so callers assert on it. Used again on an open
    // window, the command also reads the folder again.
    frmVideo* trainingVideos()
    {
        main().DoSoftwareMenuItem(9, 4);
        settle();
        return qobject_cast<frmVideo*>(WindowRegistry::instance().findForm(QStringLiteral("frmVideo")));
    }
};

TEST_F(Videos, OnlyAviFilesAreListedOnceAndLocalFilesPlayHere)
{
    test::touchFile(gVideoFolder + QStringLiteral("intro.avi"));
    test::touchFile(gVideoFolder + QStringLiteral("Guide.AVI"));
    test::touchFile(gVideoFolder + QStringLiteral("notes.txt"));
    test::touchFile(gVideoFolder + QStringLiteral("www.example/shop.com.avi"));
    frmVideo* w = trainingVideos();
    ASSERT_NE(w, nullptr);
    // "Guide.AVI" is left out because the ending is matched in lower case, and the file in the
    // subfolder because the folder alone is listed, not what lies below it.
    EXPECT_EQ(test::rootTexts(w->TreeVideo()), (QStringList{QStringLiteral("More videos"), QStringLiteral("intro.avi")}));

    test::touchFile(gVideoFolder + QStringLiteral("later.avi"));
    w = trainingVideos();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(test::rootTexts(w->TreeVideo()),
              (QStringList{QStringLiteral("More videos"), QStringLiteral("intro.avi"), QStringLiteral("later.avi")}));

    // A file under a folder named like a web site is a file: it plays in the window.
    const QString local = gVideoFolder + QStringLiteral("www.example/shop.com.avi");
    ASSERT_TRUE(w->AddVideoList(QStringLiteral("Shop"), local));
    // The path decides, not the title: a second title for a file already in the tree is turned
    // down.
    EXPECT_FALSE(w->AddVideoList(QStringLiteral("Shop again"), local));
    // Set up before the clicks, so that addresses handed to the desktop are recorded in opened().
    test::ScriptedDesktop desktop;
    // Item 3 is the one just added, after "More videos", "intro.avi" and "later.avi".
    w->NodeClick(w->TreeVideo()->topLevelItem(3));
    EXPECT_EQ(w->wmVideo()->fileName(), local);
    EXPECT_TRUE(w->wmVideo()->isPlaying());
    EXPECT_TRUE(desktop.opened().isEmpty());

    // "More videos" goes to the desktop instead of the player. The count of one also shows that
    // the local file before it sent nothing there.
    w->NodeClick(w->TreeVideo()->topLevelItem(0));
    ASSERT_EQ(desktop.opened().size(), 1);
    EXPECT_TRUE(desktop.opened().front().toString().endsWith(QStringLiteral("?from=cartwise")))
        << desktop.opened().front().toString().toStdString();
}

} // namespace
