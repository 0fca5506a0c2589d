#pragma once

#include "controls/CBalloonToolTip.h"
#include "shell/frmMain.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/ScriptedRegistry.h"
#include "tests/support/db/TestHousehold.h"

#include <gtest/gtest.h>

#include <QList>
#include <QPoint>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class QTreeWidget;
class QWidget;

namespace cw {
class ctlEditGrid;
class frmRecordFrame;
}

namespace cw::test {

// A window test runs the program as it starts: the test household in a temporary data folder
// with the folder globals and the shipped files (settings, defaults, vocabulary), its databases
// opened the way the program opens them, every window registered, and the main window shown.
// Boxes are scripted (`boxes`); a box the test did not expect fails it.
//
//     TEST_F(WindowTest, ...) { QWidget* w = openForm("frmCalendar"); ... saveGrab(w, "calendar"); }
// The program's one balloon, which the main window made as the program started, as a test reads
// it; a start that made none fails the test. The balloon is closed when this goes.
struct TestBalloon {
    CBalloonToolTip& balloon;
    TestBalloon();
    ~TestBalloon() { balloon.Destroy(); }
    TestBalloon(const TestBalloon&) = delete;
    TestBalloon& operator=(const TestBalloon&) = delete;
};

// The program's real message box on screen, in place of the scripted `boxes`, for as long as this
// lives. Each box is answered by the next queued key, sent from a timer to the focus widget once
// the box has taken the focus, as a user's key is: the focus leaves the window first, as it does
// for a user. A box with no key left fails the test and is answered with Escape, so a question
// asked twice shows as a failure instead of a hang. Input and file dialogs stay with the service
// this one replaced.
//
//     RealMessageBoxes real;
//     real.press(Qt::Key_N);   // "No" to the first box
//     ... type a name, Enter ...
//     ASSERT_EQ(real.shown().size(), 1);
class RealMessageBoxes final : public IMessageService {
public:
    RealMessageBoxes();
    ~RealMessageBoxes() override;
    RealMessageBoxes(const RealMessageBoxes&) = delete;
    RealMessageBoxes& operator=(const RealMessageBoxes&) = delete;

    // The key that answers the next box: Qt::Key_Y, Key_N, Key_Escape, Key_Return (its default).
    void press(int key) { m_keys.enqueue(key); }
    int show(const MessageBox& box) override;
    bool input(const InputRequest& request, QString& text) override;
    QString chooseFile(const FileRequest& request) override;
    QStringList chooseFiles(const FileRequest& request) override;

    // Every box shown, in order, and each one's answer.
    const QList<MessageBox>& shown() const { return m_shown; }
    const QList<int>& answers() const { return m_answers; }
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.back().text; }
    // The keys queued and not used.
    int keysLeft() const { return int(m_keys.size()); }
    // Forgets the boxes shown and the keys left.
    void clear() { m_shown.clear(); m_answers.clear(); m_keys.clear(); }

private:
    void answerShownBox();

    IMessageService* m_previous = nullptr;
    IMessageService* m_real = nullptr;
    QQueue<int> m_keys;
    QList<MessageBox> m_shown;
    QList<int> m_answers;
    QTimer m_timer;
    int m_open = 0;   // boxes on screen, one over the other when a question is asked twice
    int m_waited = 0; // timer ticks the box on top has waited for the focus
};

// Every text the main window's status bar is given while this lives, in turn.
class StatusWords {
public:
    explicit StatusWords(frmMain& main);
    ~StatusWords();
    StatusWords(const StatusWords&) = delete;
    StatusWords& operator=(const StatusWords&) = delete;
    // Whether a text said the record was saved ("Record saved.", with what follows it).
    bool savedSaid() const;
    QString all() const { return m_texts.join(QStringLiteral(" / ")); }
    const QStringList& texts() const { return m_texts; }

private:
    QStringList m_texts;
    QMetaObject::Connection m_connection;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Runs once the household's folders and shipped files are in place, before its databases are
    // opened: a test may put other databases of the same password in their place.
    virtual void beforeDatabasesOpen() {}
    // Runs after the household and the registry are ready, before the main window is made.
    virtual void beforeMainWindow() {}
    void TearDown() override;

    frmMain& main() { return *m_main; }
    testdb::TestHousehold& household() { return *m_household; }
    // Opens a registered form as a menu would; fails the test when it is unknown.
    QWidget* openForm(const QString& formName);
    // As openForm, with a record window's deferred loading steps all run: the window as the user
    // meets it once it has loaded.
    QWidget* openFormLoaded(const QString& formName);
    // Runs the menu command (group, index) as the menu runs it, lets the window settle and, for a
    // record window, runs its deferred steps 1 .. lastStep at once (a later step would otherwise
    // land in the middle of the test). The window of the form the command opens, as T; nullptr
    // (and a failure) when the command opened none of that type.
    template <class T>
    T* openByCommand(int group, int index, int lastStep = 2)
    {
        T* window = qobject_cast<T*>(openCommandWindow(group, index, lastStep));
        EXPECT_NE(window, nullptr) << "command " << group << ", " << index;
        return window;
    }
    // Writes <build folder>/test-artefacts/<name>.png; false (and a failure) when it could not.
    bool saveGrab(QWidget* widget, const QString& name);
    // As saveGrab, of `widget`'s top-level window with the program's balloon, a window of its
    // own, drawn in where it shows.
    bool saveGrabWithBalloon(QWidget* widget, const QString& name);
    // Moves the pointer, no button held, to `at` in `widget` with `keys` held, the way the desktop
    // does: through the top-level window, so the move reaches only what a user's would (the
    // widget on top there, and only if it tracks the mouse).
    static void movePointer(QWidget* widget, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier);
    // A hand on the mouse: each event goes to the top-level window at `at` in `widget`, so Qt finds
    // the control under the pointer and gives the pressed one the pointer grab, as the desktop
    // does. A control that is covered, hidden or lets the grab go fails here as it fails a user;
    // a tip window standing over the point (a balloon) takes the event unless it lets clicks through.
    static void pressAt(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                        Qt::KeyboardModifiers keys = Qt::NoModifier);
    static void releaseAt(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                          Qt::KeyboardModifiers keys = Qt::NoModifier);
    static void clickAt(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                        Qt::KeyboardModifiers keys = Qt::NoModifier);
    static void doubleClickAt(QWidget* widget, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier);
    // The desktop makes the window clicked in the active one; the offscreen platform leaves none
    // active once a box has closed.
    static void activate(QWidget* widget);
    // A click in the record window's name box, its text selected and replaced by typing, and
    // Enter: the keys through the focus widget, as a keyboard's go.
    static void typeNameAndEnter(frmRecordFrame* window, const QString& text);
    // As openFormLoaded, for a record window, made the active window as a click in it makes it.
    frmRecordFrame* openRecordWindow(const QString& formName);
    // The record window's name list opened by its arrow and the entry at `index` clicked, as a
    // user picks a name. The name box takes the focus first, from a cell being typed in as from
    // anywhere.
    static void chooseFromNameList(frmRecordFrame* window, int index);
    // The text of every box shown through `boxes`, in order.
    QStringList questions() const;
    // The main window's toolbar Save, clicked as a user clicks it.
    void clickToolbarSave();
    // The main window's menu item whose action has that object name ("mnu2_2" for File > Print),
    // chosen as a user chooses it: a click on its menu's title in the menu bar opens the menu, a
    // click on the item runs it. Fails the test when no menu of the bar holds the item or the
    // menu does not open.
    void chooseMenuItem(const QString& actionName);
    // Pressed at `from`, moved with the button held to `to` (both in `widget`), released there.
    static void dragAt(QWidget* widget, QPoint from, QPoint to);
    // Lets posted events, deferred deletions and zero timers run.
    static void settle();
    // Sets one key of a record window's settings file, as the preferences window writes it, and
    // has the window read its settings again.
    static void setWindowSetting(frmRecordFrame* window, const QString& key, const QString& value);
    // A click on a grid cell, as a user clicks it, the cell scrolled into view first.
    static void clickCell(ctlEditGrid* grid, int row, int col);
    // Typed into a cell as a user types: a click opens its editor, the keys, Enter.
    static void typeCell(ctlEditGrid* grid, int row, int col, const QString& text);
    // The node whose key (its Qt::UserRole data) is `key` selected and clicked as a user clicks it;
    // fails the test when the tree has no such node.
    static void clickTreeNode(QTreeWidget* tree, const QString& key);
    // The main window's shared popup as the last right-click filled it: "position=caption" of
    // each item shown, separators left out.
    QStringList popupCaptions();
    // Picks the shown popup item at `position` as a user does; fails the test when it is not shown.
    void choosePopupItem(int position);
    // Drags a record window's splitter handle as a user does (press, move, release) so that the
    // drag bar is let go at `leftTwips` of the handle's parent.
    static void dragSplitter(QWidget* handle, int leftTwips);
    // Drags the splitter 0 of `window`, shown on its current tab, past its left limit, past its
    // right edge and back into the middle, and checks after each drop that the handle stays
    // inside the tab, `tree` ends 20 twips before it and `grid` starts 80 twips after it. The
    // handle's last left, in twips.
    static int expectSplitterDividesTreeAndGrid(frmRecordFrame* window, QWidget* tree, QWidget* grid);
    // Grows the window's frame and checks that splitter 0 stays at `dropped` twips and `grid` still
    // starts 80 twips after it: a resize must not undo the user's drop.
    static void expectSplitterStaysOnResize(frmRecordFrame* window, int dropped, QWidget* grid);

    ScriptedMessageService boxes;

private:
    QWidget* openCommandWindow(int group, int index, int lastStep);
    // One mouse event (a QTest::MouseAction) through the top-level window at `at` in `widget`.
    static void mouseAt(int action, QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers keys);

    // Each test starts from an empty registry of its own: a value one test switches (balloon tips
    // off) must not reach the tests that run after it in the same process.
    ScriptedRegistry m_registry;
    std::unique_ptr<testdb::TestHousehold> m_household;
    std::unique_ptr<frmMain> m_main;
};

} // namespace cw::test
