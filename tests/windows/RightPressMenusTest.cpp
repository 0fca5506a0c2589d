#include "controls/ctlEditGrid.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "tests/windows/WindowTest.h"
#include "windows/frame/frmRecordFrame.h"
#include "tests/support/ShownPopup.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTimer>

using namespace cw;
using namespace cw::test;

namespace {

// A right press on a view lands on its viewport, and a text box lets it pass on to the window
// behind, which answers with its own window-settings menu: each control here must open its own.
class RightPressMenus : public WindowTest {
protected:
    void beforeMainWindow() override
    {
        ASSERT_TRUE(gProductDatabase->ExecuteNoMsg("INSERT INTO Meal (MealID, Name) VALUES (1, 'Week 51')", 128));
    }

    QMenu* sharedPopup() { return main().findChild<QMenu*>(QStringLiteral("mnuPopup")); }
};

TEST_F(RightPressMenus, EachViewAndTextBoxOpensItsOwnMenuUnderTheRightPress)
{
    struct Case {
        const char* name;
        const char* form;
        int tab;
        const char* control;
        QString item;
    };
    const Case cases[] = {
        {"category groups", "frmCategory", 1, "tvCategoryGroups", QStringLiteral("1=Expand All")},
        {"shop categories", "frmShop", 4, "tvCategory", QStringLiteral("4=Find")},
        {"general ledger reports", "frmGeneralLedger", 4, "tvHistory", QStringLiteral("1=Find")},
        {"ledger account history", "frmGLAccount", 4, "tvHistory", QStringLiteral("1=Find")},
        {"budget history", "frmBudget", 4, "tvHistory", QStringLiteral("1=Find")},
        {"recipe description", "frmRecipe", 0, "rtbDescription", QStringLiteral("Send to Meal Organizer Week 51")},
        {"recipe ingredients", "frmRecipe", 0, "rtbIngredient", QStringLiteral("Send to Meal Organizer Week 51")},
        {"category notes", "frmCategory", 5, "rtbNotes", QStringLiteral("1=Cut")},
        // The chart and the preview let the press pass on to the window behind them.
        {"category chart", "frmCategory", 3, "chaGraph", QStringLiteral("1=Copy")},
        {"purchase chart", "frmPurchase", 3, "chaGraph", QStringLiteral("1=Copy")},
        {"purchase preview", "frmPurchase", 4, "rtbPrintPreview", QStringLiteral("11=Print")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* w = qobject_cast<frmRecordFrame*>(openFormLoaded(QString::fromLatin1(c.form)));
        ASSERT_NE(w, nullptr);
        w->sstDetails()->setCurrentIndex(c.tab);
        settle();
        auto* control = w->findChild<QAbstractScrollArea*>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        // The chart shows once a summary drew into it; its menu is the same without one.
        if (QString::fromLatin1(c.control) == QStringLiteral("chaGraph"))
            control->show();
        ASSERT_TRUE(control->isVisible());
        QMenu* popup = sharedPopup();
        ASSERT_NE(popup, nullptr);
        popup->hide();
        popup->clear();

        // The window-settings menu waits for its answer: it is closed and noted, so a press that
        // reaches the window fails here instead of waiting for ever.
        bool windowMenuShown = false;
        QTimer closer;
        closer.setInterval(50);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget* shown = shownPopup();
            if (shown && shown != popup) {
                windowMenuShown = true;
                shown->close();
            }
        });
        closer.start();
        clickAt(control->viewport(), control->viewport()->rect().center(), Qt::RightButton);
        closer.stop();

        EXPECT_FALSE(windowMenuShown) << "the window-settings menu came instead";
        EXPECT_TRUE(popup->isVisible());
        const QStringList captions = popupCaptions();
        EXPECT_TRUE(captions.contains(c.item) || captions.filter(c.item).size() == 1) << captions.join(u';').toStdString();
        saveGrab(w, QStringLiteral("right-press-") + QString::fromLatin1(c.control));
        popup->hide();
        w->parentWidget()->close();
        settle();
    }
}

} // namespace

namespace {

// Years of weekly shopping lists: the item grid's menu offers each one, and every entry can be
// reached on the screen.
TEST_F(RightPressMenus, ASendToMenuOfYearsOfListsScrollsInOneColumnOnTheScreen)
{
    QStringList lists;
    for (int id = 1; id <= 522; ++id)
        lists << QStringLiteral("%1, 'Week %1'").arg(id);
    household().insert(testdb::DatabaseKind::Product, "ShoppingList", "ShoppingListID,Name", lists);

    auto* w = qobject_cast<frmRecordFrame*>(openFormLoaded(QStringLiteral("frmCategory")));
    ASSERT_NE(w, nullptr);
    w->sstDetails()->setCurrentIndex(4);
    settle();
    auto* items = w->findChild<ctlEditGrid*>(QStringLiteral("grdItem"));
    ASSERT_NE(items, nullptr);
    QAbstractScrollArea* grid = items->Grid();
    ASSERT_TRUE(grid->isVisible());
    QMenu* popup = sharedPopup();
    ASSERT_NE(popup, nullptr);
    clickAt(grid->viewport(), grid->viewport()->rect().center(), Qt::RightButton);
    ASSERT_TRUE(popup->isVisible());

    const QStringList captions = popupCaptions();
    EXPECT_EQ(captions.filter(QStringLiteral("Send to Shopping List: Week ")).size(), 522);
    const QRect screen = popup->screen()->availableGeometry();
    EXPECT_LE(popup->height(), screen.height());
    EXPECT_LE(popup->width(), screen.width() / 2) << "columns side by side";
    // One column: every entry starts at the same left edge, so none lies past the screen's edge.
    QSet<int> lefts;
    for (QAction* a : popup->actions())
        if (a->isVisible())
            lefts << popup->actionGeometry(a).left();
    EXPECT_EQ(lefts.size(), 1);
    saveGrab(popup, QStringLiteral("right-press-send-to-522-lists"));
    popup->hide();
}

} // namespace
