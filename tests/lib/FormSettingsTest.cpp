/*
 * Tests how a form's settings file is loaded, merged with a newer default and used to save and
 * restore the window's size and place. The defaults lie in one global folder and the user's copies
 * in another, and comparing the two files' modification times decides whether a merge happens.
 * Window measures are kept in twips and converted to pixels at the widget. The settings array is
 * passed from call to call, and both loading a form and saving a placement fill it anew from the
 * user's file.
 */
#include "lib/Globals.h"
#include "lib/mduFormSettings.h"
#include "lib/mduLibSettings.h"
#include "tests/support/ScriptedMessageService.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

using namespace cw;

static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Both globals are set before any settings call and emptied again afterwards. "ini" holds the
// defaults, "anna" the user's files.
struct ProgramFolders {
    QTemporaryDir dir;
    ProgramFolders()
    {
        gIniFolder = dir.path() + "/ini/";
        gUserFolder = dir.path() + "/anna/";
        QDir().mkpath(gIniFolder);
        QDir().mkpath(gUserFolder);
    }
    ~ProgramFolders()
    {
        gIniFolder.clear();
        gUserFolder.clear();
    }
};

void writeFile(const QString& path, const QByteArray& content, const QDateTime& modified = QDateTime())
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    // The buffered bytes have to reach the file before its time is set. Written later, on closing,
    // they would move the modification time to now and spoil the dates the merge tests rely on.
    f.flush();
    if (modified.isValid())
        f.setFileTime(modified, QFileDevice::FileModificationTime);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(FormSettings, FirstLoadCopiesTheDefaultFile)
{
    ProgramFolders folders;
    const QByteArray shipped = "Window Default Size=Normal,Maximized,Normal\r\nS:Auto Speak Item=No\r\n";
    writeFile(folders.dir.path() + "/ini/frmShop.ini", shipped);
    SettingsArray settings;
    const SettingsArray copy = mduFormLib::LoadFormSettings("frmShop", settings);
    EXPECT_EQ(readFile(folders.dir.path() + "/anna/frmShop.ini"), shipped);
    // The value is a list, and the lookup returns its first item, the current choice.
    EXPECT_EQ(mduLib::GetProperty("Window Default Size", settings), QString("Normal"));
    EXPECT_EQ(copy, settings);

    // With no default and no user file the lookup gives "0", and loading leaves no file behind.
    SettingsArray none;
    mduFormLib::LoadFormSettings("frmNothing", none);
    EXPECT_EQ(mduLib::GetProperty("Window Default Size", none), QString("0"));
    EXPECT_FALSE(QFile::exists(folders.dir.path() + "/anna/frmNothing.ini"));
}

TEST(FormSettings, NewerDefaultIsMergedOnce)
{
    ProgramFolders folders;
    const QString user = folders.dir.path() + "/anna/frmShop.ini";
    const QString shipped = folders.dir.path() + "/ini/frmShop.ini";
    const QDateTime old = QDateTime::currentDateTime().addDays(-10);
    writeFile(user, "Toolbar Size=Large,Small,Large\r\nWindow Width=7000\r\n", old);
    // One second newer than the user's file is enough to start a merge.
    writeFile(shipped, "Toolbar Size=Small,Small,Large,Huge\r\nWindow Width=9100\r\nStatus Bar=Yes\r\n",
              old.addSecs(1));

    SettingsArray settings;
    mduFormLib::LoadFormSettings("frmShop", settings);
    // The user's current choice, Large, stays first while the rest of the list comes from the
    // default, which adds Huge. The plain value 7000 wins over 9100, and the key that was missing
    // is added.
    EXPECT_EQ(readFile(user), QByteArray("Toolbar Size=Large,Small,Large,Huge\r\nWindow Width=7000\r\nStatus Bar=Yes\r\n"));
    EXPECT_EQ(mduLib::GetProperty("Status Bar", settings), QString("Yes"));
    // The merge must leave the user's file newer than the default, or the next load would merge
    // again.
    EXPECT_GT(QFileInfo(user).lastModified(), QFileInfo(shipped).lastModified());

    // The user's file is newer now: a key the default lacks would be dropped by a merge, and stays.
    writeFile(user, readFile(user) + "Private=1\r\n");
    mduFormLib::LoadFormSettings("frmShop", settings);
    EXPECT_EQ(mduLib::GetProperty("Private", settings), QString("1"));

    // Equal to the second: no merge either.
    const QDateTime same = QDateTime::currentDateTime().addDays(-1);
    writeFile(user, "Private=2\r\n", same);
    writeFile(shipped, "Status Bar=Yes\r\n", same);
    mduFormLib::LoadFormSettings("frmShop", settings);
    EXPECT_EQ(mduLib::GetProperty("Private", settings), QString("2"));
}

TEST(FormSettings, PlacementIsStoredInTwipsAndNotWhenMaximized)
{
    ProgramFolders folders;
    const QString file = folders.dir.path() + "/anna/frmShop.ini";
    // The width of -1 marks a locked value, while the top of 0 is open to change.
    writeFile(file, "Window Top=0\r\nWindow Width=-1\r\nColour=Blue\r\n");
    QWidget window;
    window.setGeometry(40, 30, 500, 300);
    SettingsArray settings;
    // Set in the array but not in the file, so it shows whether saving starts from the file.
    mduLib::SetPropertyValue("Unsaved", "x", settings);
    mduFormLib::SaveWindowPlacement(&window, file, settings);

    EXPECT_EQ(mduLib::GetProperty("Window Top", settings), QString::number(mduFormLib::PixelsToTwips(window.y())));
    EXPECT_EQ(mduLib::GetProperty("Window Left", settings), QString::number(mduFormLib::PixelsToTwips(window.x())));
    EXPECT_EQ(mduLib::GetProperty("Window Height", settings), QString::number(mduFormLib::PixelsToTwips(300)));
    EXPECT_EQ(mduLib::GetProperty("Window Width", settings), QString("-1")) << "a locked value is kept";
    EXPECT_EQ(mduLib::GetProperty("Unsaved", settings), QString("0")) << "the array was reloaded from the file";
    EXPECT_EQ(mduFormLib::PixelsToTwips(mduFormLib::TwipsToPixels(1440)), 1440);

    const QByteArray before = readFile(file);
    // A maximized window's geometry would replace the normal one, so the file must stay the same
    // byte for byte.
    window.setWindowState(Qt::WindowMaximized);
    mduFormLib::SaveWindowPlacement(&window, file, settings);
    EXPECT_EQ(readFile(file), before);
}

TEST(FormSettings, PlacementRestoresFromTwipsWithLockedDefaults)
{
    SettingsArray settings;
    // Four kinds of input: two usable numbers, a locked -1 that falls back to the default height
    // of 6000 twips, and a text that can't be read as a number.
    mduLib::SetPropertyValue("Window Width", QString::number(mduFormLib::PixelsToTwips(420)), settings);
    mduLib::SetPropertyValue("Window Height", "-1", settings);
    mduLib::SetPropertyValue("Window Top", QString::number(mduFormLib::PixelsToTwips(25)), settings);
    mduLib::SetPropertyValue("Window Left", "not a number", settings);
    QWidget window;
    window.setGeometry(11, 12, 100, 100);
    mduFormLib::RestoreWindowPlacement(&window, settings);
    EXPECT_EQ(window.width(), 420);
    EXPECT_EQ(window.height(), mduFormLib::TwipsToPixels(6000));
    EXPECT_EQ(window.y(), 25);
    EXPECT_EQ(window.x(), 11) << "a text that is no number leaves the value alone";

    QWidget maximized;
    maximized.setGeometry(11, 12, 100, 100);
    maximized.setWindowState(Qt::WindowMaximized);
    mduFormLib::RestoreWindowPlacement(&maximized, settings);
    EXPECT_TRUE(maximized.isMaximized()) << "a maximized window keeps its state";
    EXPECT_EQ(maximized.width(), 420) << "and takes the placement of its normal state";
}

TEST(FormSettings, WindowDefaultSize)
{
    struct Case { const char* name; QString text; QSize twips; bool maximized; };
    // "Normal" stands for 9100 by 6000 twips, and "8000&5500" gives width and height directly. The
    // match is case-sensitive, so "maximized" does nothing.
    const Case cases[] = {
        {"normal", "Normal", {9100, 6000}, false},
        {"width and height", "8000&5500", {8000, 5500}, false},
        {"maximized", "Maximized", {1500, 1500}, true},
        {"lower-case maximized", "maximized", {1500, 1500}, false},
        {"other text", "Large", {1500, 1500}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        // A starting size that no accepted text produces, so an ignored text shows up as an
        // unchanged 1500 by 1500.
        window.resize(mduFormLib::TwipsToPixels(1500), mduFormLib::TwipsToPixels(1500));
        mduFormLib::ApplyWindowDefaultSize(&window, c.text);
        EXPECT_EQ(window.isMaximized(), c.maximized);
        EXPECT_EQ(window.size(), QSize(mduFormLib::TwipsToPixels(c.twips.width()), mduFormLib::TwipsToPixels(c.twips.height())));
    }

    SettingsArray settings;
    // A missing setting counts as on, although the plain lookup gives "0" for it. Switching it off
    // works with "NO" in capitals.
    EXPECT_TRUE(mduFormLib::AutoShowBalloonTips(settings));
    mduLib::SetPropertyValue("Auto Show Balloon Tips", "NO", settings);
    EXPECT_FALSE(mduFormLib::AutoShowBalloonTips(settings));
}
