/*
 * Raises popup menus on a loaded test record window and checks the item texts recorded in
 * main.popups, where an entry pairs a control's object name with its items. One test sends
 * context-menu events, the other calls openPopup. A choice is played back through PopupMenuAction
 * by control name and position, and its effect is read from the legend or from lastSendTo.
 */
#include "tests/windows/frame/FrameFixture.h"

#include "controls/TypeCombo.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"

#include <QContextMenuEvent>
#include <QLegend>
#include <QChart>
#include <QChartView>

using namespace cw;
using namespace cw::test;

namespace {

class FramePopup : public FrameFixture {};

} // namespace

TEST_F(FramePopup, SharedControlsOfferTheirMenus)
{
    frmTestRecord* w = openLoaded();
    struct Case { const char* name; QWidget* control; QWidget* viewport; QStringList items; };
    const Case cases[] = {
        {"notes", w->rtbNotes(), w->rtbNotes()->viewport(), {"", "Cut", "", "", "Copy", "Paste", "Delete", "-", "", "Set Font"}},
        {"summary grid", w->grdSummary(), w->grdSummary()->viewport(), {"", "Copy", "Print", "-", "Horizontal Flow", "Vertical Flow"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Entry 0 is read below, so the entries of the case before must go first.
        main.popups.clear();
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5));
        QCoreApplication::sendEvent(c.viewport, &menu);
        ASSERT_EQ(main.popups.size(), 1);
        EXPECT_EQ(main.popups[0].first, c.control->objectName());
        EXPECT_EQ(main.popups[0].second, c.items);
    }

    // A drawn graph hides its legend; "Show Legent" switches it on.
    w->chaGraph()->chart()->legend()->setVisible(false);
    w->PopupMenuAction("chaGraph", 3);
    EXPECT_TRUE(w->chaGraph()->chart()->legend()->isVisible());
}

TEST_F(FramePopup, SendToItemsKeepThePositionsTheMenuShowed)
{
    home.insert(testdb::DatabaseKind::Product, "ShoppingList", "ShoppingListID,Name",
                {"1, 'zzzUnknown'", "2, 'Weekly'", "3, 'Party'", "4, 'Camping'"});
    // A plain widget will do: its object name and the text of its cboName make up the line "Recipe
    // Pumpkin Soup". It joins main.children before openPopup builds the menu.
    auto* recipe = new QWidget;
    recipe->setObjectName("frmRecipe");
    auto* recipeName = new TypeCombo(recipe);
    recipeName->setObjectName("cboName");
    recipeName->setText("Pumpkin Soup");
    main.children.append(recipe);

    frmTestRecord* w = openLoaded();
    w->openPopup("grdItem");
    ASSERT_EQ(main.popups.size(), 1);
    EXPECT_EQ(main.popups[0].second,
              QStringList({"", "Select All", "Select None", "-", "Find", "-", "Send selected items to Recipe Pumpkin Soup",
                           "-", "Send to Shopping List: Weekly", "Send to Shopping List: Party",
                           "Send to Shopping List: Camping"}));

    // The recipe window closes before the choice: item 8 is still the list the menu showed there.
    delete recipe;
    // Positions count from 0 and a separator takes one too: the recipe is 6, a separator 7, Weekly
    // 8.
    w->PopupMenuAction("grdItem", 8);
    EXPECT_EQ(w->lastSendTo.kind, frmRecordFrame::SendToTarget::ShoppingList);
    EXPECT_EQ(w->lastSendTo.list.name, QString("Weekly"));
    EXPECT_EQ(w->lastSendTo.list.id, 2);
    // Position 6 still means the recipe though its widget is gone. Position 4 below is Find, which
    // must set the kind back to None.
    w->PopupMenuAction("grdItem", 6);
    EXPECT_EQ(w->lastSendTo.kind, frmRecordFrame::SendToTarget::Recipe);
    w->PopupMenuAction("grdItem", 4);
    EXPECT_EQ(w->lastSendTo.kind, frmRecordFrame::SendToTarget::None);
}
