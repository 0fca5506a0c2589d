/*
 * Drives the help window through the Help menu, the index and F1, and judges the result by the
 * file name of the page shown. F1 turns the window in front into a help number, and the number
 * into a page file in the help folder. The fixture looks the help window up among the
 * application's top-level windows at each call, so tests see the one that is visible now. Two
 * tests go without the window: one goes through the registered window names, the other reads the
 * text of a page.
 */
#include "lib/Globals.h"
#include "platform/Desktop.h"
#include "shell/WindowRegistry.h"
#include "shell/services/mduHelp.h"
#include "tests/windows/WindowTest.h"
#include "windows/helpers/frmHelp.h"
#include "windows/purchase/frmPurchase.h"
#include "windows/shoppinglist/frmShoppingList.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

using namespace cw;

namespace {

// The help window as the Help menu and F1 open it, over the household's copy of the shipped pages.
class HelpWindow : public test::WindowTest {
protected:
    // Searches the visible top-level windows, so a help window that is hidden counts as none and
    // gives null.
    static frmHelp* help()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* h = qobject_cast<frmHelp*>(w); h && h->isVisible())
                return h;
        return nullptr;
    }
    // The file name without its folder, or an empty string when no help window is visible, so a
    // comparison fails cleanly instead of using a null pointer.
    static QString shownPage() { return help() ? QFileInfo(help()->currentPage()).fileName() : QString(); }
    // F1 pressed and released where the user's keys go: the focused control, else the window.
    static void pressF1(QWidget* window)
    {
        QWidget* target = QApplication::focusWidget();
        if (!target || !window->isAncestorOf(target))
            target = window;
        QTest::keyClick(target, Qt::Key_F1);
        settle();
    }
    // Help > caption picked from the main window's menu bar as a user picks it: the menu opened
    // by a click on its title, then a click on the item.
    void chooseHelp(const QString& caption)
    {
        QMenuBar* bar = main().menuBar();
        auto* menu = main().findChild<QMenu*>("mnuHelp");
        ASSERT_TRUE(bar && menu);
        EXPECT_EQ(menu->title(), QString("&Help"));
        // actionGeometry() gives the title's place in the menu bar's own coordinates, which is
        // what mouseClick() expects.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        settle();
        ASSERT_TRUE(menu->isVisible()) << "the Help menu opens";
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().remove('&') == caption)
                item = a;
        ASSERT_NE(item, nullptr) << "Help > " << caption.toStdString();
        ASSERT_TRUE(item->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        settle();
        EXPECT_FALSE(menu->isVisible());
    }
    void TearDown() override
    {
        // help() looks through the whole application, so a help window left open could be taken
        // for the next test's own. It is deleted before the base class takes down the rest.
        if (frmHelp* h = help())
            delete h;
        WindowTest::TearDown();
    }
};

} // namespace

TEST_F(HelpWindow, ContentsLinksLeadToThePagesOfTheWindows)
{
    chooseHelp("Contents");
    ASSERT_NE(help(), nullptr) << "Help > Contents shows the help inside the program";
    EXPECT_EQ(shownPage(), QString("index.html"));
    EXPECT_TRUE(help()->txtPage()->toPlainText().contains("Shopping list"));
    EXPECT_EQ(help()->windowIcon().pixmap(32).toImage(), programIcon().pixmap(32).toImage())
        << "the help window stands on the desktop with the program's icon";

    // Sends the signal a click on a link gives, so the test needs no position of the link within
    // the page. The address is relative, as between pages of one folder.
    emit help()->txtPage()->anchorClicked(QUrl("200.html"));
    EXPECT_EQ(shownPage(), QString("200.html"));
    EXPECT_TRUE(help()->txtPage()->toPlainText().contains("Make a list"));
    saveGrab(help(), "help-shopping-list");
    QTest::mouseClick(help()->findChild<QPushButton*>("cmdBack"), Qt::LeftButton);
    EXPECT_EQ(shownPage(), QString("index.html"));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(HelpWindow, IndexLooksUpAWordAndOpensItsPage)
{
    chooseHelp("Index");
    ASSERT_NE(help(), nullptr);
    EXPECT_EQ(help()->focusWidget(), help()->txtIndex()) << "the search box is ready for a word";
    // Typing the first letters narrows the list by hiding the entries that do not match and makes
    // a matching one current. Hidden entries still count in count(), so the loop below skips them.
    QTest::keyClicks(help()->txtIndex(), "reconc");
    QListWidgetItem* found = help()->lstIndex()->currentItem();
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->text().startsWith("reconc", Qt::CaseInsensitive)) << found->text().toStdString();
    for (int i = 0; i < help()->lstIndex()->count(); ++i) {
        if (!help()->lstIndex()->item(i)->isHidden()) {
            EXPECT_TRUE(help()->lstIndex()->item(i)->text().contains("reconc", Qt::CaseInsensitive));
        }
    }
    QTest::keyClick(help()->txtIndex(), Qt::Key_Return);
    EXPECT_EQ(shownPage(), QString("500.html"));
    saveGrab(help(), "help-index");

    help()->txtIndex()->clear();
    // A word with no match leaves the list without a current entry; Enter must then keep page 500
    // open.
    QTest::keyClicks(help()->txtIndex(), "no such word");
    EXPECT_EQ(help()->lstIndex()->currentItem(), nullptr);
    QTest::keyClick(help()->txtIndex(), Qt::Key_Return);
    EXPECT_EQ(shownPage(), QString("500.html")) << "Enter on no entry leaves the page";
}

// The page follows the window in front: 100 for the bare main window, 200 for the shopping list,
// 210 once the purchase window is opened over it.
TEST_F(HelpWindow, F1OpensThePageOfTheWindowInFront)
{
    pressF1(&main());
    EXPECT_EQ(shownPage(), QString("100.html")) << "no window open: the main window's page";

    auto* list = openByCommand<frmShoppingList>(1, 1);
    ASSERT_NE(list, nullptr);
    list->activateWindow();
    pressF1(list);
    EXPECT_EQ(shownPage(), QString("200.html"));

    auto* purchase = qobject_cast<frmPurchase*>(openForm("frmPurchase"));
    ASSERT_NE(purchase, nullptr);
    pressF1(purchase);
    EXPECT_EQ(shownPage(), QString("210.html")) << "the window in front, not the one opened first";
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}

TEST_F(HelpWindow, EveryWindowHasAPageOfItsOwn)
{
    const QStringList forms = WindowRegistry::instance().formNames();
    // Without a lower bound, an empty list of names would let the loop pass without checking
    // anything.
    ASSERT_GE(forms.size(), 15);
    for (const QString& form : forms) {
        SCOPED_TRACE(form.toStdString());
        // A bare widget carrying the window's object name is enough for the lookup, so none of the
        // real windows has to be opened.
        QWidget stand;
        stand.setObjectName(form);
        const int context = mduFormLib::HelpContextOf(&stand);
        EXPECT_NE(context, 100) << "only the main window has the general page";
        EXPECT_TRUE(QFile::exists(mduFormLib::HelpPagePath(context)));
    }
}

TEST_F(HelpWindow, AMissingPageIsNamedInABoxAndTheContentsShow)
{
    // Asserting the removal also proves that the page was there before, so the box is caused by
    // this step.
    ASSERT_TRUE(QFile::remove(gHelpFolder + "210.html"));
    auto* purchase = qobject_cast<frmPurchase*>(openForm("frmPurchase"));
    ASSERT_NE(purchase, nullptr);
    pressF1(purchase);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.lastText(), "The help page " + gHelpFolder + "210.html was not found. Reinstall Cartwise to put "
                                "its help pages back.");
    EXPECT_EQ(shownPage(), QString("index.html"));

    // Emptied so that the count of 1 below belongs to the second missing page and not to the
    // first.
    boxes.clear();
    ASSERT_TRUE(QFile::remove(gHelpFolder + "index.html"));
    chooseHelp("Contents");
    ASSERT_EQ(boxes.shown().size(), 1) << "Help > Contents without its page";
    EXPECT_TRUE(boxes.lastText().contains("index.html"));
}

// The year-end page once sent the reader to restore the backup set, a command the program does not
// have: it says how the set made before the roll-over is put back, by hand, with Cartwise closed.
TEST_F(HelpWindow, TheYearEndPageSaysHowToPutBackTheSetMadeBeforeTheRollOver)
{
    QFile page(gHelpFolder + "800.html");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    EXPECT_FALSE(text.contains("restore the backup set", Qt::CaseInsensitive));
    // The page is searched as HTML source, tags included, so these phrases must stay unbroken in
    // the file, with no line break or extra tag inside them.
    for (const char* step : {"Close Cartwise.", "<code>DatabaseBackup/</code>", "over those in <code>Databases/</code>",
                             "Start Cartwise again"})
        EXPECT_TRUE(text.contains(QLatin1String(step))) << step;
}
