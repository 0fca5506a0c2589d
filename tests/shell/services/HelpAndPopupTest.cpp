/*
 * Checks the help, tips, send-to, popup menu and edit command services. RecordWindow supplies the
 * members those services call by name and notes the calls, while FakeMainWindow tells them which
 * windows exist and which is active. Scripted desktop, message box and registry objects take the
 * place of the real ones, so a test sets up answers first, calls the service, then reads what was
 * opened or shown. Two tests at the end read the shipped help pages from the source tree instead.
 */
#include "lib/Globals.h"
#include "lib/MduAppMsgBox.h"
#include "platform/MessageService.h"
#include "shell/services/mduHelp.h"
#include "shell/services/mduPopup.h"
#include "shell/services/mduSendTo.h"
#include "tests/shell/services/FakeMainWindow.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/ScriptedRegistry.h"
#include "cw_test_paths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

using namespace cw;

// Internal linkage lets each test file keep its own copy without a clash if they are linked into
// one program.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// A child window with the members the services call by name.
class RecordWindow : public QWidget {
    Q_OBJECT
public:
    // The shown text is held only in the cboName box, so the names the send-to test expects have
    // to be read from there.
    explicit RecordWindow(const QString& name, const QString& shown = QString(), bool unconfirmed = false)
        : m_unconfirmed(unconfirmed)
    {
        setObjectName(name);
        auto* box = new QComboBox(this);
        box->setObjectName("cboName");
        // Comes before setEditText, which needs the line edit that a combo box has only while it
        // is editable.
        box->setEditable(true);
        box->setEditText(shown);
    }
    Q_INVOKABLE bool UnconfirmedPurchase(const QString&) { return m_unconfirmed; }
    // The separator tells the two callbacks apart in actions: a colon here, a slash for
    // PopupSubMenuAction.
    Q_INVOKABLE void PopupMenuAction(const QString& activateBy, int index) { actions << activateBy + ":" + QString::number(index); }
    Q_INVOKABLE void PopupSubMenuAction(const QString& activateBy, int id) { actions << activateBy + "/" + QString::number(id); }
    Q_INVOKABLE void LoadTipsFile(const QString& file) { tipsFile = file; }

    QStringList actions;
    QString tipsFile;

private:
    bool m_unconfirmed;
};

// Points the global gHelpFolder at a temporary folder of stub pages for the object's lifetime. The
// destructor clears the global, so two of these must not overlap. An empty list gives a folder
// that exists but holds no pages.
struct HelpFolder {
    QTemporaryDir dir;
    HelpFolder(std::initializer_list<const char*> pages)
    {
        // Ends in a slash because page names are appended directly, here and in the services.
        gHelpFolder = dir.path() + "/";
        for (const char* page : pages) {
            QFile f(gHelpFolder + page);
            f.open(QIODevice::WriteOnly);
            f.write("<html></html>");
        }
    }
    ~HelpFolder() { gHelpFolder.clear(); }
};

} // namespace

// Without a help window (a program that registers none) the desktop's browser shows the page.
TEST(ContextHelp, OpensThePageOfTheActiveWindow)
{
    HelpFolder help({"index.html", "100.html", "205.html", "320.html"});
    test::FakeMainWindow main;
    test::ScriptedDesktop desktop;
    test::ScriptedMessageService boxes;
    RecordWindow shop("frmShop");
    main.active = &shop;

    struct Case { const char* name; QVariant context; QString page; };
    // A context with a page opens that page; 0 falls back to the page belonging to the form's
    // object name, 320 for frmShop. A context of 999 has no page, so the user is told and the
    // contents open instead.
    const Case cases[] = {
        {"own page", 205, "205.html"},
        {"no context: the page of its form", 0, "320.html"},
        {"context without page: named, then the contents", 999, "index.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again on each pass, since the service writes to this property itself, as the check
        // after the loop shows.
        shop.setProperty("HelpContextID", c.context);
        ASSERT_TRUE(mduFormLib::ShowContextHelp());
        EXPECT_EQ(desktop.opened().back(), QUrl::fromLocalFile(gHelpFolder + c.page));
    }
    // Counts the whole loop: only the 999 case may raise a box.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.lastText(),
              "The help page " + gHelpFolder + "999.html was not found. Reinstall Cartwise to put its help pages back.");
    // From 0, the call resolves frmShop to 320 and stores it on the window.
    shop.setProperty("HelpContextID", 0);
    mduFormLib::ShowContextHelp();
    EXPECT_EQ(shop.property("HelpContextID").toInt(), 320) << "the window keeps the context it was given";
    // A form name without a page of its own ends at 100.html, the general page.
    RecordWindow unknown("frmSomethingElse");
    main.active = &unknown;
    mduFormLib::ShowContextHelp();
    EXPECT_EQ(desktop.opened().back(), QUrl::fromLocalFile(gHelpFolder + "100.html"));
}

// The Help button of an error box, answered as the user answers it: the page of the window the
// failure came from, the error's own page when it names one, and the contents when no window is
// in front; before the main window is made the desktop's browser shows them, so that they stay
// when a start that failed ends the program. OK opens nothing.
TEST(ErrorHelp, OpensThePageOfTheWindowTheErrorCameFrom)
{
    HelpFolder help({"index.html", "100.html", "310.html", "320.html", "600.html"});
    test::ScriptedDesktop desktop;
    test::ScriptedMessageService boxes;
    // Registers a process-wide opener that MduAppMsgBox calls for the Help button. The last line
    // of the test takes it out again so that later tests start without it.
    mduFormLib::InstallErrorHelp();
    RecordWindow shop("frmShop");
    RecordWindow category("frmCategory");
    auto* typed = new QLineEdit(&category);
    category.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&category));
    // Leaves helpContext at 0, which lets the window decide the page; each case copies this record
    // and puts in its own context.
    const ErrorInfo failure{
        .number = 3022, .source = "clsTable", .description = "Duplicate value", .helpFile = {}, .helpContext = 0};

    struct Case {
        const char* name;
        bool mainWindow;
        bool focusInCategory;   // else no control has the focus
        int helpContext;
        int answer;
        QString page;   // empty: nothing opens
    };
    // The focus sits in frmCategory while main->active is frmShop, so 310 against 320 shows which
    // window was chosen. The error's own context of 600 wins over both. The last case has no main
    // window, so neither child window counts and the contents open.
    const Case cases[] = {
        {"the window holding the focus", true, true, 0, AnswerHelp, "310.html"},
        {"no focus: the window in front", true, false, 0, AnswerHelp, "320.html"},
        {"the error's own page", true, true, 600, AnswerHelp, "600.html"},
        {"OK opens nothing", true, true, 0, AnswerOK, QString()},
        {"before the main window: the contents", false, false, 0, AnswerHelp, "index.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt on every pass: leaving the scope registers nullptr, which is what gives the last
        // case a program without a main window.
        std::optional<test::FakeMainWindow> main;
        if (c.mainWindow) {
            main.emplace();
            main->active = &shop;
        }
        if (c.focusInCategory) {
            // Moves the focus directly instead of waiting for the window system, so the assertion
            // can follow at once. Passing nullptr below takes the focus away from every control.
            QApplication::setActiveWindow(&category);
            typed->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), typed);
        } else {
            QApplication::setActiveWindow(nullptr);
            ASSERT_EQ(QApplication::focusWidget(), nullptr);
        }
        // The desktop's list grows over all passes, so only the entries after this mark belong to
        // the current case.
        const qsizetype before = desktop.opened().size();
        boxes.clear();
        boxes.answer(c.answer);
        ErrorInfo error = failure;
        error.helpContext = c.helpContext;
        MduAppMsgBox::ShowError(error, "cmdSave_Click", "");
        ASSERT_EQ(boxes.shown().size(), 1);
        // The Help button is expected even in the case answered with OK; the answer decides
        // whether a page opens, not whether help is offered.
        EXPECT_TRUE(boxes.shown().front().helpButton);
        const QList<QUrl> opened = desktop.opened().mid(before);
        if (c.page.isEmpty())
            EXPECT_TRUE(opened.isEmpty());
        else
            EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(gHelpFolder + c.page)});
    }
    {
        // With no window at all behind the main window: its contents.
        test::FakeMainWindow main;
        // The main window exists but has no active child and nothing has the focus, so no form can
        // supply a page.
        QApplication::setActiveWindow(nullptr);
        const qsizetype before = desktop.opened().size();
        boxes.answer(AnswerHelp);
        MduAppMsgBox::ShowWarningError(failure, "Form_Load", "");
        EXPECT_EQ(desktop.opened().mid(before), QList<QUrl>{QUrl::fromLocalFile(gHelpFolder + "index.html")});
    }
    MduAppMsgBox::SetErrorHelpOpener({});
}

TEST(ContextHelp, MissingHelpIsReported)
{
    HelpFolder help({});
    test::FakeMainWindow main;
    test::ScriptedDesktop desktop;
    test::ScriptedMessageService boxes;
    // With no pages at all, even the fallback to the contents fails: both calls return false,
    // nothing opens and the box names index.html.
    EXPECT_FALSE(mduFormLib::ShowContextHelp());
    EXPECT_FALSE(mduFormLib::ShowHelpContents());
    EXPECT_TRUE(desktop.opened().isEmpty());
    EXPECT_EQ(boxes.lastText(),
              "The help page " + gHelpFolder + "index.html was not found. Reinstall Cartwise to put its help pages back.");
}

TEST(ContextHelp, TheIndexIsMadeOfThePagesKeywords)
{
    HelpFolder help({});
    auto write = [](const char* name, const char* text) {
        QFile f(gHelpFolder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // The entity &gt; contains a semicolon, the same sign that separates keywords. Unless it is
    // decoded before the split, "Help &gt; Index" would break in two. The blank entry between two
    // semicolons has to disappear, and spaces around keywords are trimmed.
    write("200.html", "<html><head><title>Shopping list</title>\n<meta name=\"keywords\" content=\"list; budget;  ;Make a list;Help &gt; Index\">");
    // The tag and attribute names are in capitals, so they have to match regardless of case.
    write("510.html", "<html><head><title>Budgets</title><META NAME=\"keywords\" CONTENT=\"Budget\"></head>");
    // A page without keywords adds nothing to the index, whatever its title.
    write("100.html", "<html><head><title>No keywords</title></head>");
    const QList<mduFormLib::HelpIndexEntry> index = mduFormLib::ReadHelpIndex(gHelpFolder);
    QStringList lines;
    for (const auto& e : index)
        lines << e.keyword + " > " + e.title + " > " + QFileInfo(e.page).fileName();
    // The order ignores case: "Make a list" follows "list", though a plain character sort would
    // put the capital M first. The keyword Budget from 510.html and budget from 200.html stay
    // separate entries.
    EXPECT_EQ(lines, (QStringList{"Budget > Budgets > 510.html", "budget > Shopping list > 200.html",
                                  "Help > Index > Shopping list > 200.html",
                                  "list > Shopping list > 200.html", "Make a list > Shopping list > 200.html"}));
}

TEST(Tips, ShownAtStartUnlessSwitchedOff)
{
    HelpFolder help({});
    test::FakeMainWindow main;
    main.window()->setGeometry(100, 50, 800, 600);
    test::ScriptedRegistry registry;
    QList<RecordWindow*> made;
    // The callback refers to the local list made, so it must not stay registered after the test;
    // the nullptr registration further down removes it. The windows are created without a parent,
    // and the list keeps them for deletion at the end.
    mduFormLib::RegisterTipsWindow([&](QWidget*) {
        auto* tips = new RecordWindow("frmTips");
        tips->resize(400, 300);
        made.append(tips);
        return tips;
    });

    SaveSetting("Cartwise", "Options", "Show Tips at Startup", "0");
    mduFormLib::ShowTipsAtStartup();
    EXPECT_TRUE(made.isEmpty());
    EXPECT_FALSE(main.startPictureHidden);

    // A missing value counts as switched on, so tips appear for a user who never touched the
    // option.
    registry.removeValue("Program Settings\\Cartwise\\Options", "Show Tips at Startup");
    mduFormLib::ShowTipsAtStartup();
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(main.startPictureHidden);
    EXPECT_EQ(made[0]->tipsFile, gHelpFolder + "CartwiseTips.txt");
    // Horizontally the window is centred: (800 - 400) / 2 = 200. Vertically a third of the spare
    // height goes above it: (600 - 300) / 3 = 100. Both are added to the main window's corner at
    // (100, 50).
    EXPECT_EQ(made[0]->pos(), QPoint(100 + 200, 50 + 100));
    EXPECT_TRUE(made[0]->isVisible());

    // With no tips window to show, the start picture stays rather than leave the frame empty.
    mduFormLib::RegisterTipsWindow(nullptr);
    // Reset because the successful showing above has already set it.
    main.startPictureHidden = false;
    mduFormLib::ShowTipsAtStartup();
    EXPECT_FALSE(main.startPictureHidden);
    qDeleteAll(made);
}

TEST(SendTo, OpenPurchaseAndRecipeNames)
{
    test::FakeMainWindow main;
    EXPECT_EQ(mduFormLib::OpenPurchaseNames(), QString());
    EXPECT_EQ(mduFormLib::OpenRecipeNames(), QString());

    RecordWindow shop("frmShop", "Corner shop");
    RecordWindow confirmed("frmPurchase", "Monday", false);
    RecordWindow open("frmPurchase", "Tuesday", true);
    RecordWindow recipe("frmRecipe", "Pancakes");
    // The order matters: the confirmed purchase comes before the unconfirmed one. The search stops
    // at the first frmPurchase, so Tuesday is found only after the two are swapped below.
    main.children = {&shop, &confirmed, &open, &recipe};
    EXPECT_EQ(mduFormLib::OpenPurchaseNames(), QString()) << "only the first purchase window is asked";
    EXPECT_EQ(mduFormLib::OpenRecipeNames(), QString("Pancakes"));
    main.children = {&shop, &open, &confirmed};
    EXPECT_EQ(mduFormLib::OpenPurchaseNames(), QString("Tuesday"));

    EXPECT_EQ(mduFormLib::SendToShoppingListCaption({"Weekly", 3}), QString("Send to Shopping List: Weekly"));
    EXPECT_EQ(mduFormLib::SendToMealOrganizerCaption({"Sunday roast", 4}), QString("Send to Meal Organizer Sunday roast"));

    int count = 0;
    mduFormLib::EntryList lists;
    // This entry is left out and leaves the count alone, while ZZZUNKNOWN with id 5 is kept as an
    // ordinary name.
    mduFormLib::AddEntryUnlessPlaceholder(count, lists, "zzzUnknown", -1);
    mduFormLib::AddEntryUnlessPlaceholder(count, lists, "Weekly", 3);
    mduFormLib::AddEntryUnlessPlaceholder(count, lists, "ZZZUNKNOWN", 5);
    EXPECT_EQ(count, 2);
    // Slot 0 is an empty filler, so entries sit at 1 to count: two entries make a list of three.
    EXPECT_EQ(lists, mduFormLib::EntryList({{}, {"Weekly", 3}, {"ZZZUNKNOWN", 5}}));
}

TEST(Popup, TwoLevelMenuAndItsAnswer)
{
    using mduFormLib::PopupGroup;
    // Slot 0 of the groups and of each item list is an unused filler. An item gives its text, its
    // id, then whether it is disabled and whether it is checked; the flag after a group's title
    // disables the whole group.
    const QList<PopupGroup> groups = {
        {},
        {"Post", false, {{}, {"Post now", 11}}},
        {"Reports", false, {{}, {"Monthly", 21, false, true}, {"-", 0}, {"Yearly", 22, true}, {"", 23}}},
        {"Locked", true, {{}, {"A", 31}, {"B", 32}}},
    };
    std::unique_ptr<QMenu> menu(mduFormLib::BuildApiPopupMenu(groups));
    const QList<QAction*> top = menu->actions();
    // Three real groups give three top entries. Post has a single item, so that item takes the
    // group's place with its own id, 11, instead of opening a submenu of one.
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top[0]->text(), QString("Post now"));
    EXPECT_EQ(top[0]->data().toInt(), 11);
    ASSERT_TRUE(top[1]->menu());
    const QList<QAction*> reports = top[1]->menu()->actions();
    // Reports lists four items but shows three actions: the one with blank text is dropped, and
    // "-" becomes a separator.
    ASSERT_EQ(reports.size(), 3);
    EXPECT_TRUE(reports[0]->isChecked());
    EXPECT_TRUE(reports[1]->isSeparator());
    EXPECT_FALSE(reports[2]->isEnabled());
    EXPECT_EQ(top[2]->text(), QString("Locked"));
    EXPECT_FALSE(top[2]->isEnabled());
    // A disabled group gets no submenu, so its items A and B can't be reached.
    EXPECT_EQ(top[2]->menu(), nullptr);

    RecordWindow ledger("frmGLAccount");
    // Queued first because ShowApiPopupMenu doesn't return until the menu is closed. The timer
    // fires inside the menu's own event loop and closes it as a user would by clicking elsewhere.
    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    mduFormLib::ShowApiPopupMenu(groups, &ledger, "grdPosting");
    EXPECT_EQ(ledger.actions, QStringList({"grdPosting/0"})) << "a dismissed menu still answers, with 0";

    EXPECT_TRUE(mduFormLib::CallPopupMenuAction(&ledger, "txtNotes", 4));
    EXPECT_EQ(ledger.actions.back(), QString("txtNotes:4"));
    // A plain QWidget has no PopupMenuAction to invoke, and the caller learns that from the false
    // result.
    QWidget plain;
    EXPECT_FALSE(mduFormLib::CallPopupMenuAction(&plain, "txtNotes", 4));
}

TEST(EditCommands, WorkOnTheFocusedTextControlOfTheActiveWindow)
{
    test::FakeMainWindow main;
    RecordWindow window("frmShop");
    auto* notes = new QLineEdit(&window);
    notes->setText("Fresh milk");
    window.show();
    QApplication::setActiveWindow(&window);
    notes->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.focusWidget() == notes; }));

    // The line edit has the focus already, but the services look for it through main.active, which
    // isn't set yet.
    EXPECT_FALSE(mduFormLib::ActiveControlKind()) << "no active child window";
    main.active = &window;
    EXPECT_TRUE(mduFormLib::ActiveControlKind());

    // Characters 0 to 5 are "Fresh " with its space, so the cut leaves "milk" and puts those six
    // characters on the clipboard.
    notes->setSelection(0, 6);
    mduFormLib::DoEditCommand(1);
    EXPECT_EQ(notes->text(), QString("milk"));
    EXPECT_EQ(QApplication::clipboard()->text(), QString("Fresh "));
    // Position 4 is the end of "milk", so the paste appends: "milkFresh ".
    notes->setCursorPosition(4);
    mduFormLib::DoEditCommand(5);
    EXPECT_EQ(notes->text(), QString("milkFresh "));
    notes->selectAll();
    mduFormLib::DoEditCommand(6);
    EXPECT_EQ(notes->text(), QString());
    // Command 2 doesn't bring the deleted text back.
    mduFormLib::DoEditCommand(2);
    EXPECT_EQ(notes->text(), QString());

    // The focus and selection are still in place, so only the change of active window can explain
    // why command 6 has no effect.
    main.active = main.window();
    notes->setText("kept");
    notes->selectAll();
    mduFormLib::DoEditCommand(6);
    EXPECT_EQ(notes->text(), QString("kept")) << "the main window itself takes no edit commands";
}

TEST(EditCommands, FontOfTheSelectedRichText)
{
    test::FakeMainWindow main;
    QTextEdit notes;
    notes.setPlainText("Buy milk");
    QTextCursor c = notes.textCursor();
    // Selects from 4 to 8, the word "milk", and leaves "Buy " outside the selection.
    c.setPosition(4);
    c.setPosition(8, QTextCursor::KeepAnchor);
    notes.setTextCursor(c);

    // fontAnswer is still unset, so the dialog reports a cancel.
    mduFormLib::DoTextEditMenuItem(9, &notes);
    EXPECT_FALSE(notes.document()->begin().begin().fragment().charFormat().fontUnderline()) << "cancel changes nothing";

    QFont font("Courier New", 14);
    font.setBold(true);
    font.setUnderline(true);
    main.fontAnswer = FontChoice{font, QColor(Qt::red)};
    mduFormLib::DoTextEditMenuItem(9, &notes);
    QTextCursor probe(notes.document());
    // A cursor's charFormat() describes the character before it: position 6 reads the i of "milk",
    // inside the selection, and position 2 below reads the u of "Buy", outside it.
    probe.setPosition(6);
    const QTextCharFormat changed = probe.charFormat();
    EXPECT_EQ(changed.fontWeight(), QFont::Bold);
    EXPECT_TRUE(changed.fontUnderline());
    EXPECT_EQ(changed.fontPointSize(), 14);
    EXPECT_EQ(changed.foreground().color(), QColor(Qt::red));
    probe.setPosition(2);
    EXPECT_NE(probe.charFormat().fontWeight(), QFont::Bold) << "only the selection changes";
}


TEST(ContextHelp, ShippedPagesCoverEveryContextTheWindowsUse)
{
    // The source tree's place is compiled in: with a shared compiler cache __FILE__ may be relative.
    const QString shipped = QStringLiteral(CW_SOURCE_DIR "/share/Help/");
    // Reads the shipped folder directly, so gHelpFolder plays no part here.
    for (const char* page : {"index.html", "100.html", "400.html", "1300.html"}) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(QFile::exists(shipped + page));
    }
}

// The pages open in the desktop's browser, which shows whatever a page's source left unjoined: text
// pieces glued by "+" and a link() call, as a generator's template would hold them. Every link must
// also lead to a shipped page, or the browser shows its own "not found".
TEST(ContextHelp, ShippedPagesHoldNoTemplateMarkupAndEveryLinkLeadsToAPage)
{
    const QDir shipped(QStringLiteral(CW_SOURCE_DIR "/share/Help/"));
    const QStringList pages = shipped.entryList({QStringLiteral("*.html")}, QDir::Files);
    // Guards the loop below, which would pass without checking anything if the folder were missing
    // or empty.
    ASSERT_GT(pages.size(), 10);
    // Matches a quote followed by a plus, a plus followed by a quote, or the word link before an
    // opening bracket. The word boundary keeps a longer word ending in link from matching.
    const QRegularExpression markup(QStringLiteral("\"\\s*\\+|\\+\\s*\"|\\blink\\s*\\("));
    const QRegularExpression link(QStringLiteral("href\\s*=\\s*\"([^\"]*)\""), QRegularExpression::CaseInsensitiveOption);
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        QFile file(shipped.filePath(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        const QRegularExpressionMatch left = markup.match(html);
        // Shows 80 characters starting 30 before the match. The lower bound of 0 covers a match
        // near the start: one at 12 would otherwise begin at -18.
        EXPECT_FALSE(left.hasMatch()) << html.mid(std::max<qsizetype>(0, left.capturedStart() - 30), 80).toStdString();
        for (auto it = link.globalMatch(html); it.hasNext();) {
            // Drops the anchor, so 200.html#top is looked up as 200.html.
            const QString target = it.next().captured(1).section(QLatin1Char('#'), 0, 0);
            // A colon marks a target with a scheme, such as mailto:, which isn't a file in the
            // help folder.
            if (target.contains(QLatin1Char(':')))
                continue;
            EXPECT_TRUE(QFileInfo::exists(shipped.filePath(target))) << "link to " << target.toStdString();
        }
    }
}

#include "HelpAndPopupTest.moc"
