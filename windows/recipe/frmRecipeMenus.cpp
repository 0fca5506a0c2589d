/*
 * Builds the popup menus of the recipe window and carries out the item chosen. A menu is a list of
 * captions, and the choice comes back as the control's name with a position, so the lists and the
 * branches that act on them must be changed together. Entries for the meal lists come last in
 * several menus and are found by their distance from the separator before them. Shopping lines,
 * recipes and meal lists go to other windows by invoking their methods by name, so neither side
 * needs the other's class.
 */
#include "windows/recipe/frmRecipe.h"
#include "windows/recipe/frmRecipeParts.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"
#include "data/DataError.h"
#include "data/DataMessages.h"
#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "lib/Globals.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduConstant.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "lib/mduLibSql.h"
#include "lib/mduLibSettings.h"
#include "lib/mduDesktop.h"
#include "lib/mduFiles.h"
#include "lib/mduRtf.h"
#include "lib/TextFileIo.h"
#include "platform/Media.h"
#include "platform/MessageService.h"
#include "platform/Printing.h"
#include "shell/MainWindowApi.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/services/mduHistory.h"
#include "shell/services/mduPopup.h"
#include "shell/mduCartwise.h"
#include "shell/services/mduStatus.h"
#include "tables/recipe/clsRecipe.h"
#include "tables/recipe/mduRecipePreview.h"
#include "tables/recipe/mduRecipeProduct.h"
#include "tables/recipe/mduRecipeWeb.h"
#include "windows/recipe/RecipeBrowser.h"
#include "windows/recipe/mduRecipeLayout.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTreeWidget>

namespace cw {

using namespace recipeparts;

// --- Popups ------------------------------------------------------------------------------------

QStringList frmRecipe::PopupItems(const QString& control)
{
    // Positions are fixed: a blank caption hides its item and keeps the numbers of the later ones.
    if (control == QLatin1String("tvRecipeAssn")) {
        // The fixed part fills positions 0 to 13, with the three blanks at the end holding 11 to
        // 13. The separator of the meal entries thus falls on 14 and the first meal list on 15,
        // which is what PopupAction expects.
        QStringList items = {QString(),
                             QStringLiteral("Normal Split"), QStringLiteral("Maximized Split"),
                             QStringLiteral("Minimized Split"), QStringLiteral("-"),
                             m_treeExpanded ? QStringLiteral("Collapse All") : QStringLiteral("Expand All"),
                             QStringLiteral("Find"),
                             QStringLiteral("-"),
                             m_treeCheckBoxes ? QStringLiteral("Hide Checkbox") : QStringLiteral("Show Checkbox"),
                             m_treeAll ? QStringLiteral("Show Selected") : QString(),
                             m_treeAll ? QString() : QStringLiteral("Show All"),
                             QString(), QString(), QString()};
        addMealItems(items);
        return items;
    }
    if (control == QLatin1String("rtbDescription") || control == QLatin1String("rtbIngredient")
        || control == QLatin1String("rtbNotes")) {
        // The actions take positions 0 to 9 as the text editing items, so the separator before the
        // meal lists stands at 10.
        QStringList items = mduFormLib::TextEditMenuItems();
        addMealItems(items);
        return items;
    }
    if (control == QLatin1String("rtbInstruction")) {
        QStringList items = mduFormLib::TextEditMenuItems();
        // Continues after the editing items: the separator is 10, the three split entries are 11
        // to 13 and the blanks 14 and 15. The meal separator therefore stands at 16.
        items << QStringLiteral("-") << QStringLiteral("Normal Split") << QStringLiteral("Maximized Split")
              << QStringLiteral("Minimized Split") << QString() << QString();
        addMealItems(items);
        return items;
    }
    if (control == QLatin1String("rtbPrintPreview")) {
        QStringList items = mduFormLib::TextEditMenuItems();
        // Stays false when there is no main window, which hides both mail entries. The direct
        // connection makes the call finish, and the answer arrive, before the captions are built.
        bool mail = false;
        if (MainWindowApi* main = mainWindow())
            QMetaObject::invokeMethod(main->window(), "EMainInstall", Qt::DirectConnection, Q_RETURN_ARG(bool, mail));
        const bool selected = m_rtbPrintPreview->textCursor().hasSelection();
        // Saving stands at 11, mail at 12 and 13, and the four targets for the selection at 15 to
        // 18. Without mail or a selection the captions are blank but keep their places, so the
        // meal separator is at 19 in every case.
        items << QStringLiteral("-") << QStringLiteral("Save to a File")
              << (mail ? QStringLiteral("Send to eMail") : QString())
              << (mail ? QStringLiteral("Send to eMail with attachment") : QString())
              << (selected ? QStringLiteral("-") : QString())
              << (selected ? QStringLiteral("Send to Recipe Name") : QString())
              << (selected ? QStringLiteral("Send to Recipe Description") : QString())
              << (selected ? QStringLiteral("Send to Recipe Ingredient") : QString())
              << (selected ? QStringLiteral("Send to Recipe Instruction") : QString());
        addMealItems(items);
        return items;
    }
    if (control == QLatin1String("grdShoppingItem")) {
        // The targets of the previous menu are dropped first, since the two calls below add new
        // ones behind the five fixed positions and PopupAction looks them up by position.
        ClearSendToItems();
        QStringList items = {QString(), QStringLiteral("Select All"), QStringLiteral("Select None"), QString(),
                             QStringLiteral("Find")};
        AddSendToOpenWindowsItems(items, false);
        AddSendToShoppingListItems(items);
        return items;
    }
    if (control == QLatin1String("grdUsage")) {
        // The meal organiser takes the meal list; without it the item is hidden.
        const bool organiser = WindowRegistry::instance().hasForm(QStringLiteral("frmMealOrganizer"));
        return {QString(), QStringLiteral("Find"), organiser ? QStringLiteral("-") : QString(),
                organiser ? QStringLiteral("Send to Meal List") : QString()};
    }
    return {};
}

// Appends a separator and one entry for each meal list, and keeps the names so that sendToMealAt
// can turn a position back into a list.
void frmRecipe::addMealItems(QStringList& items)
{
    // Cleared before the early return, so that a menu without meal entries leaves nothing for
    // sendToMealAt to match.
    m_mealLists.clear();
    // Items of a window the program does not have stay hidden.
    if (!WindowRegistry::instance().hasForm(QStringLiteral("frmMealOrganizer")))
        return;
    m_mealLists = mduFormLib::MealNames();
    // Entry 0 of the names is never offered, so a single name means there is nothing to show, not
    // even the separator. Starting at 1 also makes the position in the menu match the position in
    // the list.
    if (m_mealLists.size() <= 1)
        return;
    items << QStringLiteral("-");
    for (int i = 1; i < m_mealLists.size(); ++i)
        items << mduFormLib::SendToMealOrganizerCaption(m_mealLists[i]);
}

// Adds the current recipe to the meal list chosen, where first is the position of the separator in
// that menu. In the tree's menu, with first 14, position 16 gives k = 2, the second list offered.
void frmRecipe::sendToMealAt(int index, int first)
{
    // The lists as the menu showed them: position k of the list stands at first + k.
    const int k = index - first;
    // The separator itself gives k = 0 and is refused, as is a position past the lists. The recipe
    // must also be an entry of the name list, because its key is taken from there.
    if (k < 1 || k >= m_mealLists.size() || cboName()->ListIndex() < 0)
        return;
    QWidget* organiser = WindowRegistry::instance().openForm(QStringLiteral("frmMealOrganizer"));
    if (!organiser)
        return;
    QMetaObject::invokeMethod(organiser, "AddRecipeToMeal", Qt::DirectConnection, Q_ARG(QString, cboName()->currentText()),
                              Q_ARG(qint32, qint32(cboName()->ItemData(cboName()->ListIndex()))),
                              Q_ARG(QString, m_mealLists[k].name));
}

// Only the meal entries of the notes box are handled here, as PopupAction has no branch for that
// box. Its editing items and the menus of all other controls go to the base class.
void frmRecipe::PopupMenuAction(const QString& ActiveBy, int Index)
{
    if (ActiveBy == QLatin1String("rtbNotes") && Index >= 10) {
        sendToMealAt(Index, 10);
        return;
    }
    frmRecordFrame::PopupMenuAction(ActiveBy, Index);
}

// Carries out a menu choice by control and position. Each branch repeats the numbering of the
// matching list in PopupItems, and its last case passes on whatever lies beyond the fixed entries.
void frmRecipe::PopupAction(const QString& control, int index)
{
    if (control == QLatin1String("tvRecipeAssn")) {
        switch (index) {
        case 1: MoveSplitter(1, recipelayout::kDetailsSplit); break;
        case 2: MoveSplitter(1, 999999); break;
        case 3: MoveSplitter(1, 0); break;
        case 5:
            // The state is kept as well as applied, because the caption of this entry and the next
            // refill of the tree both go by it.
            m_treeExpanded = !m_treeExpanded;
            if (m_treeExpanded)
                m_tvRecipeAssn->expandAll();
            else
                m_tvRecipeAssn->collapseAll();
            break;
        case 6: FindIn(m_tvRecipeAssn); break;
        case 8: SetTreeCheckBoxes(!m_treeCheckBoxes); break;
        // Only one of the two entries is visible at a time, and either one switches to the other
        // view, so they share a branch.
        case 9:
        case 10:
            SetTreeShowsAll(!m_treeAll);
            // The recipe's own view holds few nodes and is opened fully, whatever expanded state
            // the refill has just applied.
            if (!m_treeAll)
                m_tvRecipeAssn->expandAll();
            break;
        default: sendToMealAt(index, 14); break;
        }
        return;
    }
    if (control == QLatin1String("rtbDescription") || control == QLatin1String("rtbIngredient")) {
        if (index <= 9)
            mduFormLib::DoTextEditMenuItem(index, control == QLatin1String("rtbDescription") ? m_rtbDescription : m_rtbIngredient);
        else
            sendToMealAt(index, 10);
        return;
    }
    if (control == QLatin1String("rtbInstruction")) {
        if (index <= 9)
            mduFormLib::DoTextEditMenuItem(index, m_rtbInstruction);
        else if (index >= 11 && index <= 13)
            MoveSplitter(0, index == 11 ? recipelayout::kInstructionSplit : index == 12 ? 99999 : 0);
        else
            sendToMealAt(index, 16);
        return;
    }
    if (control == QLatin1String("rtbPrintPreview")) {
        if (index <= 9)
            mduFormLib::DoTextEditMenuItem(index, m_rtbPrintPreview);
        else if (index == 11)
            SaveRecipeText();
        else if (index == 12)
            MailRecipe();
        else if (index == 13)
            MailRecipeFile();
        else if (index >= 15 && index <= 18)
            previewSelectionTo(index);
        else
            sendToMealAt(index, 19);
        return;
    }
    if (control == QLatin1String("grdUsage")) {
        if (index == 1) {
            FindIn(m_grdUsage);
        } else if (index == 3) {
            // Column 3 is where FillUsageGrid puts the name of the meal list. An empty row gives
            // an empty name, and the organiser is then not opened.
            const QString meal = m_grdUsage->TextMatrix(m_grdUsage->Row(), 3).trimmed();
            if (!meal.isEmpty() && WindowRegistry::instance().hasForm(QStringLiteral("frmMealOrganizer")))
                if (QWidget* organiser = WindowRegistry::instance().openForm(QStringLiteral("frmMealOrganizer")))
                    QMetaObject::invokeMethod(organiser, "SetCurrentMealList", Qt::DirectConnection, Q_ARG(QString, meal));
        }
        return;
    }
    if (control == QLatin1String("grdShoppingItem")) {
        switch (index) {
        case 1: SelectAllShoppingItems(true); return;
        case 2: SelectAllShoppingItems(false); return;
        case 4: FindIn(m_grdShoppingItem); return;
        default: break;
        }
        // The targets as the menu was built: a purchase closed meanwhile shifts nothing.
        const SendToTarget target = SendToTargetAt(index);
        if (target.kind == SendToTarget::Purchase) {
            SendSelectedItemsToPurchase();
        } else if (target.kind == SendToTarget::ShoppingList) {
            WindowRegistry& registry = WindowRegistry::instance();
            QWidget* list = registry.hasForm(QStringLiteral("frmShoppingList"))
                                ? registry.openForm(QStringLiteral("frmShoppingList"))
                                : nullptr;
            // The items are added only when the list could be prepared for the chosen id.
            // AddSelectedItemToShoppingList then finds the open window by itself, so it does not
            // need the pointer.
            if (PrepareShoppingList(list, target.list.id))
                AddSelectedItemToShoppingList();
        }
        // Brings this window to the front again after the other one was opened or filled.
        activateWindow();
    }
}

void frmRecipe::previewSelectionTo(int index)
{
    // Qt's selectedText separates paragraphs with U+2029 instead of a line feed. Without the
    // replacement, several selected lines would not arrive as ordinary lines of text.
    const QString selected = m_rtbPrintPreview->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
    if (selected.isEmpty())
        return;
    // The positions are those of the preview menu. The name is replaced by the selection, while
    // the three text boxes keep what they hold and get it added at their end.
    switch (index) {
    case 15: cboName()->setText(selected); break;
    case 16: m_rtbDescription->setPlainText(m_rtbDescription->toPlainText() + selected); break;
    case 17: m_rtbIngredient->setPlainText(m_rtbIngredient->toPlainText() + selected); break;
    case 18: m_rtbInstruction->setPlainText(m_rtbInstruction->toPlainText() + selected); break;
    default: break;
    }
}

// Gives the rows to send to another window. With no line picked all lines go: of five lines with 2
// and 4 picked the result is 2 and 4, and with none picked it is 1 to 5. The first row without a
// product ends the search.
QList<int> frmRecipe::itemRowsToSend() const
{
    QList<int> rows;
    const ctlEditGrid* g = m_grdShoppingItem;
    for (int r = 1; r < g->Rows() && !g->TextMatrix(r, ColProduct).trimmed().isEmpty(); ++r)
        if (m_selectedCount == 0 || !g->TextMatrix(r, ColPick).trimmed().isEmpty())
            rows << r;
    return rows;
}

// Sends the lines to the shopping list window, which must already be open, since it is only looked
// for here and not opened.
void frmRecipe::AddSelectedItemToShoppingList()
{
    QWidget* list = WindowRegistry::instance().findForm(QStringLiteral("frmShoppingList"));
    if (!list)
        return;
    const ctlEditGrid* g = m_grdShoppingItem;
    // The list names every line the recipe added to once the send is over.
    QMetaObject::invokeMethod(list, "StartAdding", Qt::DirectConnection);
    for (int r : itemRowsToSend()) {
        // The method is found at run time by its name and its seven text arguments. A change to
        // either on the other side still compiles but makes the call fail, so both sides must be
        // changed together.
        QMetaObject::invokeMethod(list, "AddShoppingListDirectly", Qt::DirectConnection, Q_ARG(QString, g->TextMatrix(r, ColProduct)),
                                  Q_ARG(QString, QString()), Q_ARG(QString, g->TextMatrix(r, ColCategory)),
                                  Q_ARG(QString, QStringLiteral("0")), Q_ARG(QString, QStringLiteral("0")),
                                  Q_ARG(QString, g->TextMatrix(r, ColUnit)), Q_ARG(QString, g->TextMatrix(r, ColQty)));
    }
    // Closes what StartAdding opened and must follow the last line. The totals are refreshed once
    // after that, not for each line.
    QMetaObject::invokeMethod(list, "EndAdding", Qt::DirectConnection);
    QMetaObject::invokeMethod(list, "RefreshTotals", Qt::DirectConnection);
}

// Sends the same choice of lines to an open purchase window. Its method takes six texts in another
// order, with quantity before unit and no category, so the argument list above cannot be reused.
void frmRecipe::SendSelectedItemsToPurchase()
{
    QWidget* purchase = WindowRegistry::instance().findForm(QStringLiteral("frmPurchase"));
    if (!purchase)
        return;
    const ctlEditGrid* g = m_grdShoppingItem;
    for (int r : itemRowsToSend()) {
        QMetaObject::invokeMethod(purchase, "AddShoppingItemToPurchase", Qt::DirectConnection,
                                  Q_ARG(QString, g->TextMatrix(r, ColProduct)), Q_ARG(QString, QString()),
                                  Q_ARG(QString, g->TextMatrix(r, ColQty)), Q_ARG(QString, g->TextMatrix(r, ColUnit)),
                                  Q_ARG(QString, QStringLiteral("0")), Q_ARG(QString, QStringLiteral("0")));
    }
}

} // namespace cw
