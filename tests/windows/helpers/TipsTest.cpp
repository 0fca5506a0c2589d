/*
 * Tests the tips window on a small tips file that the fixture writes anew for each test. open()
 * goes through the Help menu command, and the tests then browse, edit and add tips with two
 * buttons whose captions change with the window's state. A double click on the tip starts editing:
 * Close becomes Delete and Next Tip becomes New, and typing turns New into Save. Results are read
 * back from the window, the file on disk, the stored setting and the message boxes shown.
 */
#include "lib/Globals.h"
#include "lib/TextFileIo.h"
#include "platform/Registry.h"
#include "shell/WindowRegistry.h"
#include "tests/support/ScriptedRegistry.h"
#include "tests/windows/WindowTest.h"
#include "windows/helpers/frmTips.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

using namespace cw;

namespace {

QStringList fileLines(const QString& path)
{
    QStringList lines;
    textio::ReadLines(path, lines);
    return lines;
}

class Tips : public test::WindowTest {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        test::WindowTest::SetUp();
        // The path is built after the base set-up and the file is written before a test opens the
        // window. Removing it first keeps an earlier test's edits out.
        m_file = gHelpFolder + QStringLiteral("CartwiseTips.txt");
        QFile::remove(m_file);
        // Blank lines between tips are no tips.
        ASSERT_TRUE(textio::WriteLinesAtomically(m_file, {QStringLiteral("First tip"), QString(), QStringLiteral("Second tip"),
                                                          QStringLiteral("Third tip")}));
    }

    // Help > Tips.
    frmTips* open()
    {
        main().DoSoftwareMenuItem(9, 3);
        settle();
        auto* w = qobject_cast<frmTips*>(WindowRegistry::instance().findForm(QStringLiteral("frmTips")));
        EXPECT_NE(w, nullptr);
        return w;
    }
    static void click(QPushButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    // With no position given, the click lands in the middle of the viewport.
    static void doubleClickTip(frmTips* w)
    {
        QTest::mouseDClick(w->txtTip()->viewport(), Qt::LeftButton);
        settle();
    }

    // As a member it is built before SetUp runs and lives until the fixture is destroyed, so it
    // covers the main window's start as well.
    test::ScriptedRegistry m_registry;
    QString m_file;
};

TEST_F(Tips, BrowsingWrapsAndTheNextOpeningGoesOn)
{
    frmTips* w = open();
    ASSERT_NE(w, nullptr);
    // Four lines were written, one of them blank, which leaves three tips.
    EXPECT_EQ(w->Tips().size(), 3);
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("1/3"));
    EXPECT_EQ(w->txtTip()->toPlainText(), QStringLiteral("First tip"));
    EXPECT_TRUE(w->chkLoadTipsAtStartup()->isChecked());
    saveGrab(w, "tips");
    // Three steps through three tips go from 1 to 2 to 3 and back to 1.
    click(w->cmdNextTip());
    click(w->cmdNextTip());
    click(w->cmdNextTip());
    EXPECT_EQ(w->txtTip()->toPlainText(), QStringLiteral("First tip"));
    click(w->cmdOK());
    EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmTips")), nullptr);

    w = open();
    ASSERT_NE(w, nullptr);
    // The window closed on tip 1, so the next opening goes on with tip 2. The count is still 3:
    // opening again does not add the tips a second time.
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("2/3"));
    EXPECT_EQ(w->Tips().size(), 3);
}

TEST_F(Tips, TheStartUpBoxWritesItsSetting)
{
    frmTips* w = open();
    ASSERT_NE(w, nullptr);
    // Reads the setting at each call, so the checks below see what the last click stored.
    const auto stored = [] {
        return GetSetting(QStringLiteral("Cartwise"), QStringLiteral("Options"), QStringLiteral("Show Tips at Startup"));
    };
    w->chkLoadTipsAtStartup()->click();
    // The box starts out ticked, so the first click clears it.
    EXPECT_EQ(stored(), QStringLiteral("0"));
    w->chkLoadTipsAtStartup()->click();
    EXPECT_EQ(stored(), QStringLiteral("1"));
}

TEST_F(Tips, EditedAndNewTipsAreWrittenToTheFile)
{
    frmTips* w = open();
    ASSERT_NE(w, nullptr);
    click(w->cmdNextTip());   // the second tip
    doubleClickTip(w);
    EXPECT_EQ(w->cmdOK()->text(), QStringLiteral("&Delete"));
    EXPECT_EQ(w->cmdNextTip()->text(), QStringLiteral("&New"));
    w->txtTip()->setFocus();
    w->txtTip()->selectAll();
    QTest::keyClicks(w->txtTip(), QStringLiteral("Second tip, edited"));
    EXPECT_EQ(w->cmdNextTip()->text(), QStringLiteral("&Save"));
    click(w->cmdNextTip());
    // The whole file is written again from the loaded tips, so the blank line is gone and the
    // edited tip keeps its place.
    EXPECT_EQ(fileLines(m_file),
              (QStringList{QStringLiteral("First tip"), QStringLiteral("Second tip, edited"), QStringLiteral("Third tip")}));
    // Saving also moves on to the next tip and ends the editing.
    EXPECT_EQ(w->txtTip()->toPlainText(), QStringLiteral("Third tip"));
    EXPECT_EQ(w->cmdNextTip()->text(), QStringLiteral("&Next Tip"));
    EXPECT_EQ(w->cmdOK()->text(), QStringLiteral("&Close"));

    doubleClickTip(w);
    click(w->cmdNextTip());   // New
    QTest::keyClicks(w->txtTip(), QStringLiteral("A new tip"));
    click(w->cmdNextTip());   // Save
    // A new tip goes to the end, index 3. value() gives an empty string for a shorter list, so a
    // missing line fails the check without a crash.
    EXPECT_EQ(fileLines(m_file).value(3), QStringLiteral("A new tip"));
    EXPECT_EQ(fileLines(m_file).size(), 4);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}

TEST_F(Tips, ATipSavedToAFileThatHasGoneIsReported)
{
    frmTips* w = open();
    ASSERT_NE(w, nullptr);
    // The file goes after the window has loaded it, so it is the save that fails, not the opening.
    ASSERT_TRUE(QFile::remove(m_file));
    doubleClickTip(w);
    click(w->cmdNextTip());   // New
    QTest::keyClicks(w->txtTip(), QStringLiteral("Lost tip"));
    click(w->cmdNextTip());   // Save
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.lastText().contains(m_file)) << boxes.lastText().toStdString();
    EXPECT_FALSE(QFile::exists(m_file));
    // The failed save does not create the file, but the tip stays in the window's list as its
    // fourth.
    EXPECT_EQ(w->Tips().value(3), QStringLiteral("Lost tip"));
}

TEST_F(Tips, AMissingFileIsNamedInTheWindow)
{
    frmTips* w = open();
    ASSERT_NE(w, nullptr);
    // The name has 35 characters, so the message breaks after the first 32:
    // "/a/folder/with/a/long/name/Tips." on one line and "txt" on the next.
    const QString name = QStringLiteral("/a/folder/with/a/long/name/Tips.txt");
    w->LoadTipsFile(name);
    EXPECT_EQ(w->lblTipText()->text(), QStringLiteral("The ") + name.left(32) + QStringLiteral("\r\n") + name.mid(32) +
                                           QStringLiteral(" file was not found."));
    EXPECT_FALSE(w->cmdNextTip()->isEnabled());
}

} // namespace
