#include "controls/TypeCombo.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/mduFormSettings.h"
#include "shell/WindowRegistry.h"
#include "tests/windows/LayoutFaults.h"
#include "tests/windows/WindowTest.h"
#include "windows/frame/frmRecordFrame.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionTitleBar>

using namespace cw;
using namespace cw::test;

namespace {

class WindowMenu : public WindowTest {
protected:
    void beforeMainWindow() override
    {
        ASSERT_TRUE(gProductDatabase->ExecuteNoMsg("INSERT INTO Meal (MealID, Name) VALUES (1, 'Week 50')", 128));
        ASSERT_TRUE(gProductDatabase->ExecuteNoMsg("INSERT INTO Meal (MealID, Name) VALUES (2, 'Week 51')", 128));
    }

    QList<QAction*> entries()
    {
        QList<QAction*> out;
        for (QAction* a : main().windowMenu()->actions())
            if (a->property("windowEntry").toBool())
                out << a;
        return out;
    }
    // An entry's caption without the number it answers to.
    static QString caption(const QAction* a) { return a->text().remove(QRegularExpression(QStringLiteral("^&\\d ")));  }
    QStringList captions()
    {
        QStringList out;
        for (QAction* a : entries())
            out << caption(a);
        return out;
    }
    // The Window menu opened from the menu bar as a user opens it: the list is made as it opens.
    QMenu* openWindowMenu()
    {
        QMenuBar* bar = main().menuBar();
        clickAt(bar, bar->actionGeometry(main().windowMenu()->menuAction()).center());
        settle();
        EXPECT_TRUE(main().windowMenu()->isVisible());
        return main().windowMenu();
    }
    // A choice of the Window menu, clicked in the open menu.
    void chooseWindowItem(const QString& text)
    {
        QMenu* menu = openWindowMenu();
        for (QAction* a : menu->actions())
            if (caption(a).remove(QLatin1Char('&')) == text) {
                clickAt(menu, menu->actionGeometry(a).center());
                settle();
                return;
            }
        ADD_FAILURE() << "no Window item " << text.toStdString();
    }
    // Each window at least its least size, where no control of the tab it shows lies over
    // another or leaves it.
    static void expectWholeLayouts(const QList<QWidget*>& frames, const char* how)
    {
        for (QWidget* frame : frames) {
            SCOPED_TRACE(std::string(how) + " " + frame->windowTitle().toStdString());
            EXPECT_GE(frame->width(), frame->minimumWidth());
            EXPECT_GE(frame->height(), frame->minimumHeight());
            EXPECT_GE(frame->width(), mduFormLib::TwipsToPixels(frmRecordFrame::kDesignWidth) - 1);
            EXPECT_GE(frame->height(), mduFormLib::TwipsToPixels(frmRecordFrame::kDesignHeight) - 1);
            auto* sub = static_cast<QMdiSubWindow*>(frame);
            const QStringList faults = layoutFaults(sub->widget());
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
        }
    }
    // Each window's title bar shows its Close box, its other buttons and a part of its caption to
    // grab that no other of them above it covers.
    static void expectTitleBarsInReach(const QList<QWidget*>& frames)
    {
        auto* area = frames.value(0) ? qobject_cast<QMdiArea*>(frames[0]->parentWidget()->parentWidget()) : nullptr;
        ASSERT_NE(area, nullptr);
        const QList<QMdiSubWindow*> stacked = area->subWindowList(QMdiArea::StackingOrder);
        for (QWidget* frame : frames) {
            SCOPED_TRACE(frame->windowTitle().toStdString());
            QStyleOptionTitleBar bar;
            bar.initFrom(frame);
            bar.subControls = QStyle::SC_All;
            bar.titleBarFlags = frame->windowFlags();
            bar.titleBarState = int(frame->windowState());
            bar.text = frame->windowTitle();
            bar.rect = QRect(0, 0, frame->width(), frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, frame));
            const auto place = [&](QStyle::SubControl part) {
                return frame->style()->subControlRect(QStyle::CC_TitleBar, &bar, part, frame).translated(frame->pos());
            };
            const QRect close = place(QStyle::SC_TitleBarCloseButton);
            const QRect minimise = place(QStyle::SC_TitleBarMinButton);
            const QRect caption = place(QStyle::SC_TitleBarLabel);
            ASSERT_FALSE(close.isEmpty());
            const struct { const char* what; QPoint at; } parts[] = {
                {"its Close box", close.center()},
                {"its minimise button", minimise.center()},
                {"its caption", QPoint(std::min(caption.right(), minimise.left()) - 8, caption.center().y())},
            };
            const qsizetype at = stacked.indexOf(static_cast<QMdiSubWindow*>(frame));
            ASSERT_GE(at, 0);
            for (const auto& part : parts)
                for (qsizetype above = at + 1; above < stacked.size(); ++above)
                    EXPECT_FALSE(frames.contains(stacked[above]) && stacked[above]->geometry().contains(part.at))
                        << part.what << " under " << stacked[above]->windowTitle().toStdString();
        }
    }
    // A record window shows the list entry `index` as a user's pick in its name box shows it.
    static void pick(frmRecordFrame* w, int index)
    {
        w->cboName()->setListIndex(index);
        settle();
    }
};

// The menu lists each open window once, by its caption as it reads now, the record's name with the
// window's kind, and each entry brings its window to the front; a window that closed or renamed
// itself leaves nothing behind.
TEST_F(WindowMenu, ListsEachOpenWindowOnceByItsCaptionAndActivatesIt)
{
    auto* product = qobject_cast<frmRecordFrame*>(openFormLoaded("frmProduct"));
    auto* budget = qobject_cast<frmRecordFrame*>(openFormLoaded("frmBudget"));
    auto* meal = qobject_cast<frmRecordFrame*>(openFormLoaded("frmMealOrganizer"));
    ASSERT_TRUE(product && budget && meal);
    ASSERT_GE(product->cboName()->count(), 2);
    pick(product, 1);
    pick(meal, 1);
    const QString productName = product->cboName()->currentText();
    ASSERT_FALSE(productName.isEmpty());
    EXPECT_EQ(product->windowTitle(), productName + " - Product Details");
    EXPECT_EQ(meal->windowTitle(), "Week 51 - Meal Organizer");

    // Each window as the menu names it after its caption changed.
    EXPECT_EQ(captions(), (QStringList{productName + " - Product Details", budget->windowTitle(), "Week 51 - Meal Organizer"}));

    QPointer<QWidget> closing = budget;
    budget->parentWidget()->close();
    settle();
    ASSERT_TRUE(closing.isNull());
    EXPECT_EQ(captions(), (QStringList{productName + " - Product Details", "Week 51 - Meal Organizer"}));

    // Each entry activates its window, whichever was in front.
    QMdiArea* area = main().findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    const QList<QAction*> shown = entries();
    ASSERT_EQ(shown.size(), 2);
    shown[0]->trigger();
    settle();
    ASSERT_NE(area->activeSubWindow(), nullptr);
    EXPECT_EQ(area->activeSubWindow()->widget(), product);
    EXPECT_TRUE(entries().value(0) && entries()[0]->isChecked());
    entries()[1]->trigger();
    settle();
    EXPECT_EQ(area->activeSubWindow()->widget(), meal);
    EXPECT_TRUE(entries()[1]->isChecked());
    EXPECT_FALSE(entries()[0]->isChecked());
}

} // namespace

namespace {

// A helper closed by its own button is gone for the user: the menu lists only what an entry can
// bring back, and ticks the window in front.
TEST_F(WindowMenu, HelpersClosedByTheirButtonsLeaveTheList)
{
    auto* meal = qobject_cast<frmRecordFrame*>(openFormLoaded("frmMealOrganizer"));
    ASSERT_NE(meal, nullptr);
    pick(meal, 1);
    QWidget* find = openForm("frmFind");
    QWidget* calendar = openForm("frmCalendar");
    QWidget* tips = openForm("frmTips");
    ASSERT_TRUE(find && calendar && tips);
    EXPECT_TRUE(captions().contains("Find"));

    // Find's Close only hides it; the other two close their frames and stay made.
    auto* close = find->findChild<QPushButton*>("cmdClose");
    ASSERT_NE(close, nullptr);
    clickAt(close, close->rect().center());
    calendar->parentWidget()->close();
    tips->parentWidget()->close();
    settle();
    activate(meal);

    QMenu* menu = openWindowMenu();
    EXPECT_EQ(captions(), QStringList{"Week 51 - Meal Organizer"});
    ASSERT_EQ(entries().size(), 1);
    EXPECT_TRUE(entries()[0]->isChecked());
    menu->hide();

    // Shown again, Find is listed again.
    find = openForm("frmFind");
    settle();
    menu = openWindowMenu();
    EXPECT_TRUE(captions().contains("Find")) << captions().join(u';').toStdString();
    menu->hide();
}

// The main window's title names the window in front while that one fills the frame, not the
// one maximised before it.
TEST_F(WindowMenu, TheMainTitleFollowsTheActiveWindow)
{
    QWidget* list = openFormLoaded("frmShoppingList");
    auto* meal = qobject_cast<frmRecordFrame*>(openFormLoaded("frmMealOrganizer"));
    ASSERT_TRUE(list && meal);
    pick(meal, 1);
    auto* listFrame = qobject_cast<QMdiSubWindow*>(list->parentWidget());
    auto* mealFrame = qobject_cast<QMdiSubWindow*>(meal->parentWidget());
    ASSERT_TRUE(listFrame && mealFrame);
    // Side by side, so a click can reach either title bar.
    listFrame->move(0, 0);
    mealFrame->move(listFrame->width() / 2, listFrame->height() / 2);
    settle();
    const int bar = mealFrame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, mealFrame);
    auto titleBar = [&](QMdiSubWindow* f) { return QPoint(f->width() / 3, bar / 2); };
    auto title = [&] { return main().windowTitle().toStdString(); };

    doubleClickAt(mealFrame, titleBar(mealFrame));
    settle();
    ASSERT_TRUE(mealFrame->isMaximized());
    EXPECT_TRUE(main().windowTitle().endsWith(" - [Week 51 - Meal Organizer]")) << title();

    // Restored, the title is the program's; a click on the list makes it the one in front.
    mealFrame->showNormal();
    settle();
    EXPECT_FALSE(main().windowTitle().contains("[")) << title();
    clickAt(listFrame, titleBar(listFrame));
    settle();
    ASSERT_EQ(main().findChild<QMdiArea*>()->activeSubWindow(), listFrame);
    EXPECT_FALSE(main().windowTitle().contains("[")) << title();
    doubleClickAt(listFrame, titleBar(listFrame));
    settle();
    ASSERT_TRUE(listFrame->isMaximized());
    EXPECT_TRUE(main().windowTitle().endsWith(" - [" + list->windowTitle() + "]")) << title();
    EXPECT_FALSE(main().windowTitle().contains("Meal Organizer")) << title();

    // Back to the meal organizer by its Window entry: it fills the frame in the list's place.
    chooseWindowItem("Week 51 - Meal Organizer");
    EXPECT_TRUE(mealFrame->isMaximized());
    EXPECT_FALSE(listFrame->isMaximized());
    EXPECT_TRUE(main().windowTitle().endsWith(" - [Week 51 - Meal Organizer]")) << title();
    EXPECT_FALSE(main().windowTitle().contains(list->windowTitle())) << title();

    // Restored again, the title is the program's and stays so: nothing writes it back and forth.
    mealFrame->showNormal();
    settle();
    const QString restored = main().windowTitle();
    EXPECT_FALSE(restored.contains("[")) << title();
    int changes = 0;
    QObject::connect(&main(), &QWidget::windowTitleChanged, &main(), [&] { ++changes; });
    for (int i = 0; i < 20; ++i)
        settle();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(main().windowTitle(), restored);
}

// Another writer of the title that keeps writing its own form, as a maximised sub-window does on
// a desktop: the two once took turns without end and the program hung, busy. Ours answers a few
// times and the title comes to rest.
TEST_F(WindowMenu, TheTitleComesToRestWhenAnotherWriterKeepsWritingIt)
{
    ASSERT_NE(openFormLoaded("frmShoppingList"), nullptr);
    const QString rival = QStringLiteral("Cartwise - [Another]");
    int changes = 0;
    QObject::connect(&main(), &QWidget::windowTitleChanged, &main(), [&](const QString& title) {
        ++changes;
        if (title != rival)
            QTimer::singleShot(0, &main(), [&] { main().setWindowTitle(rival); });
    });
    main().setWindowTitle(rival);
    for (int i = 0; i < 10; ++i)
        settle();
    EXPECT_LE(changes, 8);
    const int atRest = changes;
    for (int i = 0; i < 5; ++i)
        settle();
    EXPECT_EQ(changes, atRest) << main().windowTitle().toStdString();
}

// Twelve windows open in a frame smaller than most of them: Cascade and Tile each leave every
// window whole on the screen, its title bar with its buttons and close box in reach, and none
// smaller than its least size, where its controls lie apart: tiled into cells of a twelfth of the
// frame, the bank window's "Opening Date:" ran over its "Name:". Where the frame has no room for
// as many cells side by side, Tile lets them overlap, each title bar's Close box, buttons and a
// part of its caption left in view, where each window lay over its left neighbour's Close box. In a
// frame with room for them, Tile lays the windows side by side, and each keeps the size it opened
// at wherever the frame has room for it.
TEST_F(WindowMenu, CascadeAndTileKeepEveryWindowOnTheScreen)
{
    main().resize(1000, 700);
    QList<QWidget*> frames;
    QList<QSize> opened;
    for (const char* form : {"frmCategory", "frmShop", "frmBudget", "frmMealOrganizer", "frmShoppingList", "frmPurchase",
                             "frmBankAccount", "frmGLAccount", "frmGeneralLedger", "frmRecipe", "frmProduct",
                             "frmPurchasedItem"}) {
        QWidget* w = openFormLoaded(form);
        ASSERT_NE(w, nullptr) << form;
        // Opened in a new household, where several windows show a new record: nothing is changed.
        if (auto* record = qobject_cast<frmRecordFrame*>(w))
            EXPECT_FALSE(record->RecordChanged()) << form << " opens changed";
        frames << w->parentWidget();
        opened << w->parentWidget()->size();
    }
    auto* area = main().findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    auto expectOnScreen = [&](const char* how) {
        const QRect screen = area->viewport()->rect();
        for (QWidget* frame : frames) {
            SCOPED_TRACE(std::string(how) + " " + frame->windowTitle().toStdString());
            EXPECT_TRUE(frame->isVisible());
            EXPECT_TRUE(screen.contains(frame->geometry()))
                << frame->geometry().x() << "," << frame->geometry().y() << " " << frame->width() << "x"
                << frame->height() << " in " << screen.width() << "x" << screen.height();
        }
    };

    chooseWindowItem("Cascade");
    expectOnScreen("cascaded");
    QStringList corners;
    for (QWidget* frame : frames)
        corners << QStringLiteral("%1,%2").arg(frame->x()).arg(frame->y());
    corners.removeDuplicates();
    EXPECT_GE(corners.size(), frames.size() / 2) << "the cascade steps its windows";
    saveGrab(&main(), "window-cascade");
    // Maximised and restored, a cascaded window comes back where it was, at its cascaded size.
    QWidget* frame = frames.back();
    const QRect cascaded = frame->geometry();
    static_cast<QMdiSubWindow*>(frame)->showMaximized();
    settle();
    static_cast<QMdiSubWindow*>(frame)->showNormal();
    settle();
    EXPECT_EQ(frame->geometry(), cascaded);
    expectOnScreen("restored");

    // The search chooser, a helper of one fixed size, open among them: it takes no cell of the
    // tile, which it overflowed out past the area's edge, and the others still share the area.
    main().DoSoftwareMenuItem(1, 3);
    settle();
    QWidget* chooser = WindowRegistry::instance().findForm(QStringLiteral("frmSearch"));
    ASSERT_NE(chooser, nullptr);
    auto* chooserFrame = qobject_cast<QMdiSubWindow*>(chooser->parentWidget());
    ASSERT_NE(chooserFrame, nullptr);
    ASSERT_EQ(chooserFrame->minimumSize(), chooserFrame->maximumSize());

    chooseWindowItem("Tile");
    expectOnScreen("tiled");
    EXPECT_TRUE(area->viewport()->rect().contains(chooserFrame->geometry()))
        << chooserFrame->x() << "," << chooserFrame->y() << " " << chooserFrame->width() << "x" << chooserFrame->height();
    saveGrab(&main(), "window-tile");
    expectWholeLayouts(frames, "tiled");
    expectTitleBarsInReach(frames);
    chooserFrame->close();
    settle();

    // In a frame with room for them, the windows keep the size they opened at.
    for (int i = 4; i < frames.size(); ++i)
        static_cast<QMdiSubWindow*>(frames[i])->close();
    settle();
    frames = frames.mid(0, 4);
    main().resize(2400, 1600);
    settle();
    chooseWindowItem("Cascade");
    for (int i = 0; i < frames.size(); ++i) {
        EXPECT_GE(frames[i]->width(), opened[i].width()) << i;
        EXPECT_GE(frames[i]->height(), opened[i].height()) << i;
    }
    chooseWindowItem("Tile");
    expectOnScreen("tiled with room");
    expectWholeLayouts(frames, "tiled with room");
    for (int i = 0; i < frames.size(); ++i)
        for (int j = i + 1; j < frames.size(); ++j)
            EXPECT_FALSE(frames[i]->geometry().intersects(frames[j]->geometry())) << i << " " << j;
}

// A record window made smaller by hand stops at the size its controls were placed for: below it
// the bank window's terms ran over its account ("Opening Date:" over "Name:"), and the other
// windows' columns over one another likewise.
TEST_F(WindowMenu, ARecordWindowMadeSmallerByHandStopsWhereItsControlsLieApart)
{
    main().resize(1600, 1000);
    QList<QWidget*> frames;
    for (const char* form : {"frmCategory", "frmShop", "frmBudget", "frmMealOrganizer", "frmShoppingList", "frmPurchase",
                             "frmBankAccount", "frmGLAccount", "frmGeneralLedger", "frmRecipe", "frmProduct",
                             "frmPurchasedItem"}) {
        QWidget* w = openFormLoaded(form);
        ASSERT_NE(w, nullptr) << form;
        QWidget* frame = w->parentWidget();
        frame->resize(300, 200);
        settle();
        frames << frame;
    }
    expectWholeLayouts(frames, "made smaller");
}

// Ctrl+F4 closes the window in front whether it is maximised or not, asking about a change as
// Close does: Cancel keeps it open with what was typed, No closes it.
TEST_F(WindowMenu, CtrlF4ClosesTheWindowInFrontAskingAsCloseDoes)
{
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "not maximised");
        auto* w = qobject_cast<frmRecordFrame*>(openFormLoaded("frmCategory"));
        ASSERT_NE(w, nullptr);
        auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_NE(frame, nullptr);
        if (maximised)
            frame->showMaximized();
        else
            frame->showNormal();
        settle();
        auto* box = w->findChild<QLineEdit*>(QStringLiteral("txtDescription"));
        ASSERT_NE(box, nullptr);
        clickAt(box, box->rect().center());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" extra"));
        settle();
        const QString typed = box->text();

        boxes.clear();
        boxes.answer(2);   // Cancel
        QTest::keyClick(main().windowHandle(), Qt::Key_F4, Qt::ControlModifier);
        settle();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.shown()[0].text.contains("before closing")) << boxes.lastText().toStdString();
        ASSERT_TRUE(w->isVisible());
        EXPECT_EQ(box->text(), typed);

        QPointer<QWidget> gone = w;
        boxes.answer(7);   // No
        QTest::keyClick(main().windowHandle(), Qt::Key_F4, Qt::ControlModifier);
        settle();
        EXPECT_TRUE(!gone || !gone->isVisible());
    }
}

// The bank window and the ledger account window of one account are told apart by their kind;
// before, both read "Everyday Account".
TEST_F(WindowMenu, TwoWindowsOfOneNameAreToldApartByTheirKind)
{
    auto* bank = qobject_cast<frmRecordFrame*>(openFormLoaded("frmBankAccount"));
    auto* ledger = qobject_cast<frmRecordFrame*>(openFormLoaded("frmGLAccount"));
    ASSERT_TRUE(bank && ledger);
    for (frmRecordFrame* w : {bank, ledger}) {
        const int at = w->cboName()->findText(QStringLiteral("Everyday Account"));
        ASSERT_GE(at, 0) << w->objectName().toStdString();
        pick(w, at);
    }
    openWindowMenu()->hide();
    const QStringList listed = captions();
    ASSERT_EQ(listed.size(), 2) << listed.join(u';').toStdString();
    EXPECT_NE(listed[0], listed[1]);
    EXPECT_EQ(listed, (QStringList{bank->windowTitle(), ledger->windowTitle()}));
    for (const QString& entry : listed)
        EXPECT_TRUE(entry.startsWith(QStringLiteral("Everyday Account - "))) << entry.toStdString();
}

// Every item of the menus answers to a letter of its own within its menu (File > Exit too), and
// T in the open Window menu chooses Tile. Four windows tiled share the whole area: with a grid of
// three columns one quarter stayed empty while the three above overlapped.
TEST_F(WindowMenu, ItemsAnswerToTheirLettersAndTileFillsTheArea)
{
    for (QMenu* menu : main().menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(menu->title().toStdString());
        QStringList taken;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || a->text().isEmpty() || !a->isVisible())
                continue;
            const QKeySequence letter = QKeySequence::mnemonic(a->text());
            EXPECT_FALSE(letter.isEmpty()) << a->text().toStdString() << " answers to no letter";
            EXPECT_FALSE(taken.contains(letter.toString())) << a->text().toStdString() << " shares its letter";
            taken << letter.toString();
        }
    }
    QAction* exit = main().findChild<QAction*>(QStringLiteral("mnu2_8"));
    ASSERT_NE(exit, nullptr);
    EXPECT_FALSE(QKeySequence::mnemonic(exit->text()).isEmpty()) << exit->text().toStdString();

    main().resize(1200, 760);
    settle();
    QList<QWidget*> frames;
    for (const char* form : {"frmCategory", "frmShop", "frmBankAccount", "frmGLAccount"}) {
        QWidget* w = openFormLoaded(form);
        ASSERT_NE(w, nullptr) << form;
        frames << w->parentWidget();
    }
    QMenu* menu = openWindowMenu();
    QTest::keyClick(menu, Qt::Key_T);
    settle();
    EXPECT_FALSE(menu->isVisible());
    auto* area = main().findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    const QRect whole = area->viewport()->rect();
    saveGrab(&main(), "window-tile-four");
    // Every part of the area is under a window.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            const QPoint at(whole.left() + (2 * x + 1) * whole.width() / 16, whole.top() + (2 * y + 1) * whole.height() / 16);
            EXPECT_TRUE(std::any_of(frames.cbegin(), frames.cend(), [at](QWidget* f) { return f->geometry().contains(at); }))
                << "nothing at " << at.x() << "," << at.y() << " of " << whole.width() << "x" << whole.height();
        }
    for (QWidget* f : frames)
        EXPECT_TRUE(whole.contains(f->geometry())) << f->windowTitle().toStdString();
}

// Alt+O in the search chooser opens the main menu's Open, as everywhere, and no search.
TEST_F(WindowMenu, AltOInTheSearchChooserOpensTheOpenMenu)
{
    main().DoSoftwareMenuItem(1, 3);
    settle();
    QWidget* chooser = WindowRegistry::instance().findForm(QStringLiteral("frmSearch"));
    ASSERT_NE(chooser, nullptr);
    activate(chooser);
    auto* grid = chooser->findChild<QWidget*>(QStringLiteral("grdSearch"));
    ASSERT_NE(grid, nullptr);
    clickAt(grid, QPoint(grid->width() / 2, grid->height() / 2));
    ASSERT_TRUE(QApplication::focusWidget() && chooser->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    settle();
    auto* open = main().menuBar()->findChild<QMenu*>(QStringLiteral("mnuOpen"));
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->isVisible());
    EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmProductSearch")), nullptr);
    open->hide();
    settle();
}

} // namespace
