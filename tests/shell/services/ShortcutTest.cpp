/*
 * Checks how key presses become shortcut texts and menu commands. A key code and a modifier sum
 * are turned into a text such as "Ctrl + P" through the Keyboard table, and that text is matched
 * with the Keys column of MenuItem. The command run is a pair: the OperationCode of the parent
 * row, then that of the item itself. The fixture builds both tables in a temporary database and
 * reads the commands back from a fake main window; the key event test needs neither.
 */
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "shell/services/mduShortcuts.h"
#include "tests/shell/services/FakeMainWindow.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTemporaryDir>

using namespace cw;

static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// A product database holding only the two tables the shortcut keys read.
class ShortcutKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = dir.path() + "/Cartwise.dat";
        ASSERT_TRUE(clsDatabase::CreateNewDatabase(path, "pw"));
        ASSERT_TRUE(db.OpenTheDatabase(path, "Admin", "pw"));
        ASSERT_TRUE(db.Execute("CREATE TABLE Keyboard (KeyboardID SHORT, Name TEXT(50), KeyCode SHORT, "
                               "CONSTRAINT PrimaryKey PRIMARY KEY (KeyboardID))"));
        ASSERT_TRUE(db.Execute("CREATE TABLE MenuItem (MenuItemID SHORT, MenuName TEXT(50), PrevMenuItemID SHORT, "
                               "OperationCode TEXT(50), Keys TEXT(10), CONSTRAINT PrimaryKey PRIMARY KEY (MenuItemID))"));
        const char* keys[] = {"1,'Shift',1", "2,'Ctrl',2", "3,'Alt',4", "4,'P',80", "5,'F5',116", "6,'Q',81", "7,'R',82"};
        for (const char* k : keys)
            ASSERT_TRUE(db.Execute(QString("INSERT INTO Keyboard (KeyboardID, Name, KeyCode) VALUES (%1)").arg(k)));
        // Print has code 7 under File with code 1, so Ctrl + P runs {1, 7}. The later rows each
        // break one part of the pair: Quiet has a parent with code 0, Broken a parent whose code
        // is no number, Orphan no parent row, and Zero an own code of 0.
        const char* items[] = {
            "1,'File',0,'1',''",       "2,'Print',1,'7','Ctrl + P'", "3,'Refresh',1,'3','F5'",
            "4,'Tools',0,'0',''",      "5,'Quiet',4,'2','Ctrl + Q'", "6,'Odd',0,'x',''",
            "7,'Broken',6,'2','Alt + P'", "8,'Orphan',99,'2','Alt + R'", "9,'Zero',1,'0','Shift + P'",
        };
        for (const char* i : items)
            ASSERT_TRUE(db.Execute(
                QString("INSERT INTO MenuItem (MenuItemID, MenuName, PrevMenuItemID, OperationCode, Keys) VALUES (%1)").arg(i)));
        gProductDatabase = &db;
    }
    // The global points at a member of this fixture, so it is cleared before that member is
    // destroyed.
    void TearDown() override { gProductDatabase = nullptr; }

    // Declared before db so that it is destroyed after it: the database object goes first, then
    // the folder with its file.
    QTemporaryDir dir;
    clsDatabase db;
    test::FakeMainWindow main;
};

} // namespace

TEST_F(ShortcutKeys, TextsFromTheKeyboardTable)
{
    struct Case { const char* name; int key; int modifiers; QString text; };
    // Modifiers are looked up as one sum: 3 (Shift 1 + Ctrl 2) has no row of its own and adds no
    // text, while an unknown key gives "Invalid".
    const Case cases[] = {
        {"ctrl and p", 80, 2, "Ctrl + P"},
        {"function key alone", 116, 0, "F5"},
        {"modifier state without a row", 80, 3, "P"},
        {"key without a row", 90, 2, "Ctrl + Invalid"},
        {"space bar", 32, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduFormLib::ShortcutText(c.key, c.modifiers), c.text);
    }
}

TEST_F(ShortcutKeys, RunTheirMenuCommandThroughTheMainWindow)
{
    struct Case { const char* name; int key; int modifiers; QList<QPair<int, int>> run; };
    const Case cases[] = {
        {"ctrl p runs item 7 of group 1", 80, 2, {{1, 7}}},
        {"bare p runs nothing", 80, 0, {}},
        {"f5 alone is looked up", 116, 0, {{1, 3}}},
        {"menu group 0", 81, 2, {}},
        {"menu group not a number", 80, 4, {}},
        {"parent row missing", 82, 4, {}},
        {"item index 0", 80, 1, {}},
        {"key without a row", 90, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One window serves all cases; without this the {1, 7} of the first case would still be
        // there in the next, which expects nothing.
        main.menuItemsRun.clear();
        mduFormLib::HandleShortcutKey(c.key, c.modifiers);
        EXPECT_EQ(main.menuItemsRun, c.run);
    }
}

TEST(ShortcutKeyEvents, VirtualKeyCodesAndModifiers)
{
    const QKeyEvent ctrlP(QEvent::KeyRelease, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(mduFormLib::VirtualKeyCode(&ctrlP), 80);
    EXPECT_EQ(mduFormLib::ModifierFlags(&ctrlP), 2);
    // Qt's code for F5 is not 116, so it has to be mapped, while Qt::Key_P is already 80. The
    // flags add up: Shift 1 + Alt 4 = 5.
    const QKeyEvent shiftAltF5(QEvent::KeyRelease, Qt::Key_F5, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(mduFormLib::VirtualKeyCode(&shiftAltF5), 116);
    EXPECT_EQ(mduFormLib::ModifierFlags(&shiftAltF5), 5);
}
