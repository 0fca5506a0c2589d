// The recipe window's splitters, tabs and trees at their sizes.

#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "lib/Globals.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduFormSettings.h"
#include "lib/ProgramVersion.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "platform/Media.h"
#include "platform/VbValue.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/ScriptedPrinting.h"
#include "tests/support/db/HouseholdDump.h"
#include "tests/windows/recipe/RecipeWindowFixture.h"
#include "tests/windows/recipe/ControlLayout.h"
#include "windows/recipe/RecipeBrowser.h"
#include "windows/recipe/frmRecipe.h"

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlRichText.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QComboBox>
#include <QDir>
#include <QScopeGuard>
#include <QTabBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTreeWidget>

using namespace cw;
using namespace cw::test::recipetest;

TEST_F(RecipeWindow, TheSplittersMoveByTheirMenusAndByDragAndKeepTheirPlaces)
{
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    auto left = [](const QWidget* control) { return frmRecordFrame::TwipsRect(control).left(); };
    const int rightMost = mduFormLib::PixelsToTwips(w->width()) - 4000;
    ASSERT_GT(rightMost, 4340);
    struct Case {
        const char* name;
        const char* control;
        int index;
        int split;   // where the splitter then stands
    };
    const Case cases[] = {
        {"tree: Maximized Split", "tvRecipeAssn", 2, rightMost},
        {"tree: Minimized Split", "tvRecipeAssn", 3, 1425},
        {"tree: Normal Split", "tvRecipeAssn", 1, 2100},
        {"instructions: Maximized Split", "rtbInstruction", 12, rightMost},
        {"instructions: Minimized Split", "rtbInstruction", 13, 1425},
        {"instructions: Normal Split", "rtbInstruction", 11, 4340},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->PopupMenuAction(QString::fromLatin1(c.control), c.index);
        settle();
        if (QLatin1String(c.control) == QLatin1String("tvRecipeAssn")) {
            EXPECT_EQ(left(w->imgSplitter(1)), c.split);
            EXPECT_EQ(frmRecordFrame::TwipsRect(w->tvRecipeAssn()).width(), c.split - 280);
            EXPECT_EQ(left(w->rtbDescription()), c.split + 120);
            EXPECT_EQ(left(w->rtbIngredient()), c.split + 120);
        } else {
            EXPECT_EQ(left(w->imgSplitter(0)), c.split);
            EXPECT_EQ(frmRecordFrame::TwipsRect(w->rtbInstruction()).width(), c.split - 280);
        }
    }

    // Dragged too far left on the Details tab, the splitter stops at its least place and stays
    // there as the window grows.
    QWidget* handle = w->imgSplitter(1);
    ASSERT_EQ(handle->parentWidget(), w->TabPage(0));
    ASSERT_TRUE(handle->isVisible());
    dragAt(handle, QPoint(1, 10), QPoint(-60, 10));
    EXPECT_EQ(left(handle), 1425);
    QWidget* placed = mduFormLib::PlacedWindow(w);
    placed->resize(placed->width() + 150, placed->height() + 60);
    settle();
    EXPECT_EQ(left(handle), 1425);
    EXPECT_EQ(left(w->rtbDescription()), 1425 + 120);
    saveGrab(w, "recipe-details-split");
}


// The Details splitter dragged to its right-hand limit at the first-open size: the name box kept
// the window's last 500 twips beside it and showed "ke 237" of "Pancake 237". It keeps room for
// the name, standing further left, and nothing lies over anything.
TEST_F(RecipeWindow, TheSplitterDraggedFarRightLeavesTheNameReadable)
{
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    const QString name = QStringLiteral("Pancake 237");
    newRecipe(w, name, "Breakfast", {"Milk"});
    save(w);
    w->sstDetails()->setCurrentIndex(0);
    settle();
    const int rightMost = mduFormLib::PixelsToTwips(w->width()) - 4000;
    dragSplitter(w->imgSplitter(1), rightMost);
    settle();
    EXPECT_NEAR(frmRecordFrame::TwipsRect(w->imgSplitter(1)).left(), rightMost, 15);
    QLineEdit* edit = w->cboName()->lineEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(w->cboName()->currentText(), name);
    EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(name) + 4);
    test::expectShownTabFits(w);
    saveGrab(w, "recipe-details-split-far-right");
}

// Every tab at the first-open size and maximised in a large main window: nothing lies over
// anything, nothing leaves the window, and the name box follows the Details splitter.
TEST_F(RecipeWindow, EveryTabFitsAndTheNameBoxFollowsTheSplitter)
{
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    newRecipe(w, "Pho", "Noodle soup", {"Cod"});
    save(w);
    test::expectEveryTabFits(w, &main(), [] { settle(); });

    w->sstDetails()->setCurrentIndex(0);
    settle();
    auto left = [](const QWidget* control) { return frmRecordFrame::TwipsRect(control).left(); };
    auto right = [](const QWidget* control) {
        const QRect r = frmRecordFrame::TwipsRect(control);
        return r.left() + r.width();
    };
    const int windowWidth = mduFormLib::PixelsToTwips(w->width());
    // 710 right of the splitter, or as far as the caption needs in the font shown.
    QLabel* caption = w->findChild<QLabel*>("lblName");
    ASSERT_NE(caption, nullptr);
    EXPECT_GE(caption->width(), caption->sizeHint().width());
    const int captionRoom = 120 + mduFormLib::PixelsToTwips(caption->sizeHint().width()) + 60;
    EXPECT_NEAR(left(w->cboName()), left(w->imgSplitter(1)) + std::max(710, captionRoom), 15);
    EXPECT_NEAR(right(w->cboName()), windowWidth - 2790, 30);
    dragSplitter(w->imgSplitter(1), 3000);
    EXPECT_NEAR(left(w->imgSplitter(1)), 3000, 15);
    EXPECT_NEAR(left(w->cboName()), 3000 + std::max(710, captionRoom), 15);
    EXPECT_NEAR(right(w->cboName()), windowWidth - 2790, 30);
    test::expectShownTabFits(w);
    saveGrab(w, "recipe-details-maximised");
}

// The category tree shows a long classification whole, reached by scrolling sideways, and keeps
// its share of the Details tab as the window is maximised, until the user drops the splitter.
TEST_F(RecipeWindow, TheCategoryTreeShowsItsNamesWholeAndGrowsWithTheWindow)
{
    const QString longName = QStringLiteral("Sourdough and Fermented Breads");
    ASSERT_TRUE(gRecipeDatabase->ExecuteNoMsg(QString("INSERT INTO Cuisine (Name) VALUES ('%1')").arg(longName), 128));
    frmRecipe* w = openRecipe();
    ASSERT_NE(w, nullptr);
    QTreeWidget* tree = w->tvRecipeAssn();
    QTreeWidgetItem* node = w->FindTreeNode("Cuisine", longName);
    ASSERT_NE(node, nullptr);
    tree->expandAll();
    tree->setCurrentItem(node);
    settle();
    auto namesWhole = [tree] {
        const QModelIndex shown = tree->currentIndex();
        return tree->visualRect(shown).width() >= tree->sizeHintForIndex(shown).width();
    };
    auto treeWidth = [tree] { return frmRecordFrame::TwipsRect(tree).width(); };
    auto tabWidth = [w] { return frmRecordFrame::TwipsRect(w->sstDetails()).width(); };
    EXPECT_TRUE(namesWhole());
    EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0) << "the long name reaches past the tree";
    EXPECT_EQ(treeWidth(), 2100 - 280);

    main().resize(1600, 1000);
    QWidget* frame = mduFormLib::PlacedWindow(w);
    frame->showMaximized();
    settle();
    const int shared = std::lround(2100.0 * tabWidth() / 8775);
    ASSERT_GT(shared, 2500) << "the main window leaves room to grow";
    EXPECT_NEAR(treeWidth(), shared - 280, 15);
    EXPECT_NEAR(frmRecordFrame::TwipsRect(w->imgSplitter(1)).left(), shared, 15);
    EXPECT_TRUE(namesWhole());
    saveGrab(frame, "recipe-tree-maximised");

    // Dropped, the splitter stays where the user put it as the window is restored.
    dragSplitter(w->imgSplitter(1), 3000);
    frame->showNormal();
    settle();
    EXPECT_NEAR(frmRecordFrame::TwipsRect(w->imgSplitter(1)).left(), 3000, 15);
}
