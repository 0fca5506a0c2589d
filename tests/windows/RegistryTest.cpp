/*
 * Checks how the main window and the window registry work together when windows are opened by menu
 * command, link number, recent-window entry or shortcut key. Tests put form factories and commands
 * into the single WindowRegistry instance, drive main() as a user would, then ask the registry
 * which window exists and the main window which one is active. Commands are keyed by a group and
 * an index, and the menu is refreshed after a registration or a change of availability before its
 * state is tested. Stub windows and counters show whether something was built, raised or run.
 */
#include "lib/Globals.h"
#include "platform/KeyCodes.h"
#include "shell/WindowRegistry.h"
#include "shell/services/mduShortcuts.h"
#include "tests/windows/WindowTest.h"

#include <QFile>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using namespace cw;

namespace {

// A child window that names itself for the recent-window list and passes its key releases to
// the shortcut keys, as the record windows do.
class KeyWindow : public QWidget {
    Q_OBJECT
public:
    // The title carries a suffix the caption lacks, so a recent-window entry reading just
    // "Category" must have come from GetFormCaption() and not from the window title.
    explicit KeyWindow(const QString& caption) : m_caption(caption)
    {
        setWindowTitle(caption + QStringLiteral(" - shown record"));
        setFocusPolicy(Qt::StrongFocus);
        resize(300, 200);
    }
    // Q_INVOKABLE makes this callable by name through the meta-object, so a caller needs no
    // knowledge of this class.
    Q_INVOKABLE QString GetFormCaption() const { return m_caption; }

protected:
    void keyReleaseEvent(QKeyEvent* event) override
    {
        // A key held down sends releases marked as auto-repeat; skipping them leaves one lookup,
        // at the real release.
        if (!event->isAutoRepeat())
            mduFormLib::HandleShortcutKey(mduFormLib::VirtualKeyCode(event), mduFormLib::ModifierFlags(event));
    }

private:
    QString m_caption;
};

class Registry : public test::WindowTest {
protected:
    // The factory keeps the pointer made, not a copy of the count, so the int must outlive every
    // call of the factory. Null means the test doesn't count how many windows are built.
    void registerTestForm(const QString& formName, const QString& caption, int* made = nullptr)
    {
        WindowRegistry::instance().registerForm(formName, [caption, made] {
            if (made)
                ++*made;
            return new KeyWindow(caption);
        });
    }
    // Unwraps the MDI frame, so the result can be compared directly with what findForm() returns.
    // Null when no child window is active.
    QWidget* activeWindow()
    {
        QMdiSubWindow* sub = main().findChild<QMdiArea*>(QStringLiteral("mdiArea"))->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }
};

} // namespace

TEST_F(Registry, MenuItemsFollowTheRegisteredCommands)
{
    WindowRegistry& registry = WindowRegistry::instance();
    bool available = false;
    int runs = 0;
    registerTestForm(QStringLiteral("frmTestShop"), QStringLiteral("Shop"));
    registry.registerCommand(1, 6, QStringLiteral("frmTestShop"));
    registry.registerCommand(1, 4, QStringLiteral("frmNotRegistered"));
    // Both lambdas hold references to the locals above, so the test can switch the command on
    // later without registering it again.
    registry.registerCommand(6, 7, [&runs] { ++runs; }, [&available] { return available; });
    main().refreshMenuItems();

    // A command is enabled only if it can do something: 1,4 is registered but names a form with no
    // factory, and 6,7 has an action whose availability check says no. 2,4 is enabled without any
    // registration in this test.
    struct Case { const char* name; int group; int index; bool enabled; };
    const Case cases[] = {
        {"opens a registered form", 1, 6, true},
        {"form without a factory", 1, 4, false},
        {"action reporting itself unavailable", 6, 7, false},
        {"nothing registered", 2, 3, false},
        {"the shell's own command", 2, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(main().IsMenuItemEnabled(c.group, c.index), c.enabled);
    }
    // Calling the command directly, past the disabled menu item, must still not run it.
    main().DoSoftwareMenuItem(6, 7);
    EXPECT_EQ(runs, 0);
    available = true;
    main().refreshMenuItems();
    EXPECT_TRUE(main().IsMenuItemEnabled(6, 7));
    main().DoSoftwareMenuItem(6, 7);
    EXPECT_EQ(runs, 1);
}

TEST_F(Registry, WindowsOpenByNameFromLinksAndRecentEntriesAndAreRaisedWhenOpenAgain)
{
    WindowRegistry& registry = WindowRegistry::instance();
    int made = 0;
    registerTestForm(QStringLiteral("frmCategory"), QStringLiteral("Category"), &made);
    registerTestForm(QStringLiteral("frmTestShop"), QStringLiteral("Shop"));
    registry.registerCommand(1, 5, QStringLiteral("frmCategory"));
    registry.registerCommand(1, 6, QStringLiteral("frmTestShop"));

    // Link 4 leads to frmCategory, and the recent entry it leaves carries that form's command,
    // group 1 and index 5.
    main().DoLinkItem(4);
    QWidget* category = registry.findForm(QStringLiteral("frmCategory"));
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->objectName(), QStringLiteral("frmCategory"));
    EXPECT_EQ(made, 1);
    ASSERT_FALSE(main().recentWindows().isEmpty());
    EXPECT_EQ(main().recentWindows().front().caption, QStringLiteral("Category"));
    EXPECT_EQ(main().recentWindows().front().formName, QStringLiteral("frmCategory"));
    EXPECT_EQ(main().recentWindows().front().group, 1);
    EXPECT_EQ(main().recentWindows().front().index, 5);

    main().DoSoftwareMenuItem(1, 6);
    EXPECT_EQ(activeWindow(), registry.findForm(QStringLiteral("frmTestShop")));
    // Category is open behind Shop now, so the same link raises it: made stays 1 and the pointer
    // taken earlier is still the active window.
    main().DoLinkItem(4);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(activeWindow(), category);

    // Closing destroys the window; what it keeps for the run stays with the registry.
    registry.formState(QStringLiteral("frmCategory")).insert(QStringLiteral("lastFind"), 7);
    // The parent is the MDI frame, and closing it takes the window along; category must not be
    // used after this.
    category->parentWidget()->close();
    settle();
    EXPECT_EQ(registry.findForm(QStringLiteral("frmCategory")), nullptr);
    EXPECT_EQ(registry.formState(QStringLiteral("frmCategory")).value(QStringLiteral("lastFind")).toInt(), 7);

    // Raised again, Category is the newest entry.
    ASSERT_EQ(main().recentWindows().size(), 2);
    EXPECT_EQ(main().recentWindows().at(0).caption, QStringLiteral("Category"));
    EXPECT_EQ(main().recentWindows().at(1).caption, QStringLiteral("Shop"));
    // The window was closed, so this entry has to build a new one, and made goes from 1 to 2.
    main().openRecentWindow(0);
    settle();
    EXPECT_EQ(made, 2);
    EXPECT_NE(registry.findForm(QStringLiteral("frmCategory")), nullptr);
    EXPECT_EQ(activeWindow(), registry.findForm(QStringLiteral("frmCategory")));
    saveGrab(&main(), QStringLiteral("registry-two-windows"));
}

// The order of the cases matters: link 7 is tried while the registry is still filled, and only
// then is it emptied for link 8.
TEST_F(Registry, ALinkToAWindowThatIsNotBuiltSaysSo)
{
    struct Case { const char* name; int link; };
    const Case cases[] = {{"link number without a window", 7}, {"window not registered", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every linked window may be built by now: the registry forgets them for the second case.
        if (c.link == 8)
            WindowRegistry::instance().clear();
        // Clearing on each pass makes the count of one below belong to this link alone.
        boxes.clear();
        boxes.answer(AnswerOK);
        main().DoLinkItem(c.link);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.lastText(), QStringLiteral("It will be available on the next release"));
    }
}

TEST_F(Registry, AShortcutKeyRunsItsCommandOncePerPress)
{
    int runs = 0;
    WindowRegistry::instance().registerCommand(7, 1, [&runs] { ++runs; });   // Other > Calendar, F11
    main().refreshMenuItems();
    registerTestForm(QStringLiteral("frmTestShop"), QStringLiteral("Shop"));
    QWidget* child = openForm(QStringLiteral("frmTestShop"));
    ASSERT_NE(child, nullptr);
    // Qt fires a window's shortcuts only while that window is active.
    QApplication::setActiveWindow(&main());
    child->setFocus();

    // The menu's shortcut runs it on the press (the main window itself passes no key-ups on)...
    QTest::keyClick(&main(), Qt::Key_F11);
    EXPECT_EQ(runs, 1);
    // ...and a child window's key-up, which looks the key up too, does not run it again.
    QTest::keyClick(child, Qt::Key_F11);
    EXPECT_EQ(runs, 2);
    // A second press must count again: suppressing the key-up's run may not swallow the next
    // press. The count goes 1, 2, 3 over the three clicks.
    QTest::keyClick(child, Qt::Key_F11);
    EXPECT_EQ(runs, 3);
}

namespace {

// A recent-window list written by an earlier version (no form names) beside a current one.
class RecentList : public Registry {
protected:
    // The file has to exist before the main window is built, since the test reads the list without
    // asking for a load. QFile closes, and so flushes, when it goes out of scope here.
    void beforeMainWindow() override
    {
        registerTestForm(QStringLiteral("frmCategory"), QStringLiteral("Category"));
        QFile file(gUserFolder + QStringLiteral("RecentWindows.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Each line is group, index and caption, then optionally a tab and the form name. Only the
        // first two commas separate fields: "1,2,Weekly shop, Corner Store" gives 1, 2 and a
        // caption with its own comma.
        file.write("1,5,Category\tfrmCategory\n1,2,Weekly shop, Corner Store\n");
    }
};

} // namespace

TEST_F(RecentList, ReadsEntriesWithAndWithoutFormNamesAndWritesThemBack)
{
    const auto recent = main().recentWindows();
    ASSERT_EQ(recent.size(), 2);
    EXPECT_EQ(recent[0].formName, QStringLiteral("frmCategory"));
    EXPECT_EQ(recent[1].caption, QStringLiteral("Weekly shop, Corner Store"));
    EXPECT_EQ(recent[1].group, 1);
    EXPECT_EQ(recent[1].index, 2);
    EXPECT_TRUE(recent[1].formName.isEmpty());

    // This entry is already the first, so opening it leaves the order alone and the file can be
    // compared byte for byte below.
    main().openRecentWindow(0);
    EXPECT_NE(WindowRegistry::instance().findForm(QStringLiteral("frmCategory")), nullptr);

    // Closing the main window comes before the file is read, so the comparison covers the list as
    // it stands after the close.
    main().close();
    QFile file(gUserFolder + QStringLiteral("RecentWindows.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("1,5,Category\tfrmCategory\n1,2,Weekly shop, Corner Store\n"));
}

#include "RegistryTest.moc"

TEST_F(Registry, AProgramLinkingTheWindowsHandsTheStartSequenceEveryWindow)
{
    WindowRegistry& registry = WindowRegistry::instance();
    // Starting from an emptied registry means the forms found below were put there by
    // registerProgramWindows().
    registry.clear();
    ASSERT_TRUE(registerProgramWindows());
    for (const char* form : {"frmCalendar", "frmCalculator", "frmFind"}) {
        SCOPED_TRACE(form);
        EXPECT_TRUE(registry.hasForm(QString::fromLatin1(form)));
    }
    EXPECT_TRUE(registry.hasCommand(7, 1));
    EXPECT_TRUE(registry.hasCommand(5, 4));
}
