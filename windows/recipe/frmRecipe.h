#pragma once

#include "tables/recipe/mduRecipeProduct.h"
#include "tables/recipe/mduRecipeSave.h"
#include "windows/frame/frmRecordFrame.h"
#include "windows/recipe/mduRecipeLayout.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace cw {

class clsRecipe;
class MediaPlayer;
class RecipeBrowser;
class ctlEditGrid;
class ctlRichText;

// The recipe window: one recipe of the open recipe book at a time, with its texts, its
// classifications (tvRecipeAssn), the products that buy its ingredients (grdShoppingItem), the
// meal lists that use it, a preview and its notes. The recipe, its items and its classification
// links are saved in one transaction of the book (tables/recipe/mduRecipeSave.h writes them).
class frmRecipe : public frmRecordFrame, public FrameRecord, public FrameTabs, public FrameLayout {
    Q_OBJECT

public:
    // Grid columns of grdShoppingItem.
    enum ItemColumn { ColNo = 0, ColProduct = 4, ColQty = 5, ColUnit = 6, ColCategory = 7, ColProductID = 9, ColPick = 10 };

    explicit frmRecipe(QWidget* parent = nullptr);
    ~frmRecipe() override;

    // --- Members other windows call by name --------------------------------------------------
    // Shows the recipe of that name in the given book, opening the book when it is not the open
    // one. The recipe shown is left first through the one question (Cancel keeps it, and the
    // book). A book that cannot be opened leaves the open one (reopened when it had been closed),
    // says so and shows nothing else.
    Q_INVOKABLE void SetCurrentRecipe(const QString& sRecipe, const QString& sRecipeDB);
    // The chooser opened another book: list the new book's recipes.
    Q_INVOKABLE void ReloadData();
    // Another book is about to be opened: the recipe shown is left through the one question while
    // the book it belongs to is still open, so its Yes saves it there. False when it was kept
    // (Cancel): the book stays open.
    Q_INVOKABLE bool LeaveBeforeBookChange();
    // Appends the product as a new item row of the shown recipe (not saved).
    Q_INVOKABLE void AddShoppingItemToRecipe(const QString& sProductName);
    Q_INVOKABLE void UncheckRecipeAssn();
    Q_INVOKABLE void ZibbaAssistance(int iStep);
    // The notes box's meal items are this window's; the rest goes to the frame.
    Q_INVOKABLE void PopupMenuAction(const QString& ActiveBy, int Index);
    // File > Print: the recipe's document from the print template, on the printer.
    Q_INVOKABLE void FormPrint();
    // Sends the item rows (the picked ones, else every row up to the first blank shopping item)
    // to the shopping list window, then has it total them.
    Q_INVOKABLE void AddSelectedItemToShoppingList();
    // The same rows to the open purchase.
    void SendSelectedItemsToPurchase();

    // --- Web pages -----------------------------------------------------------------------------
    // Takes the recipe's fields out of a page's text by the mapping file of its site (`sMappingFile`
    // the domain on the way in, the path of the file read on the way out) into the boxes.
    void ExtractRecipe(const QString& sDoc, QString& sMappingFile);
    RecipeBrowser* recipeBrowser() const { return m_browser; }
    Q_INVOKABLE void RefreshCurrentTab() override;

    // --- The preview's actions ------------------------------------------------------------------
    // "Save to a File": the preview as plain text where the user chooses; false when cancelled
    // or the file could not be written (said).
    bool SaveRecipeText();
    // "Send to eMail" (the preview as the body) and "with attachment" (the preview as a text
    // file of this session's temporary folder), through the main window's mail members.
    void MailRecipe();
    void MailRecipeFile();

    // --- Pieces a test drives ------------------------------------------------------------------
    ctlEditGrid* grdShoppingItem() const { return m_grdShoppingItem; }
    ctlEditGrid* grdUsage() const { return m_grdUsage; }
    QTreeWidget* tvRecipeAssn() const { return m_tvRecipeAssn; }
    ctlRichText* rtbDescription() const { return m_rtbDescription; }
    ctlRichText* rtbIngredient() const { return m_rtbIngredient; }
    ctlRichText* rtbInstruction() const { return m_rtbInstruction; }
    ctlRichText* rtbPrintPreview() const { return m_rtbPrintPreview; }
    MediaPlayer* mpInstruction() const { return m_mpInstruction.get(); }
    // Completes an item row from the catalogue (a new name becomes a user product).
    void FillShoppingItemRow(int row);
    void SetShoppingItemSelection(int row, bool select);
    void SelectAllShoppingItems(bool select);
    int SelectedItemCount() const { return m_selectedCount; }
    // The Delete key on the grid: the picked rows, or the current one, after the question.
    void DeleteShoppingItemRows();
    // Column 4's choices from the ingredient text's words.
    void LoadProductChoices();
    // The tree: the all-classifications view (true) or the shown recipe's values (false).
    bool TreeShowsAll() const { return m_treeAll; }
    void SetTreeShowsAll(bool all);
    void SetTreeCheckBoxes(bool shown);
    bool TreeCheckBoxes() const { return m_treeCheckBoxes; }
    // A click on a node (filters the list unless check boxes are shown).
    void ClickTreeNode(QTreeWidgetItem* node);
    QTreeWidgetItem* FindTreeNode(const QString& heading, const QString& value) const;
    // The SQL the name list is filled from now (empty: every recipe).
    QString NameListQuery() const { return m_nameListSql; }

protected:
    clsTableClass* MainTable() override;
    clsDatabase* FrameDatabase() const override;
    QString NameListSql() const override;
    void ShowRecord() override;
    void ClearFields(int iStart) override;
    bool PutAllFields() override;
    bool SaveDetails(qint32 key) override;
    bool DetailsChanged() const override;
    QList<QPair<QString, QVariant>> OwnColumns() const override;
    void AfterSave() override;
    void RefreshItemTab() override;
    void DeleteRecord() override;
    void RunWindowStep(int k) override;
    void NameChanged() override;
    void SetEditButtonsEnabled(bool enabled) override;
    bool SaveRecordCycle() override;
    void ApplyWindowSettings() override;
    void FillNameList() override;
    bool LoadSelectedRecord() override;
    bool OpenRecordForUpdate(qint32 key, const QString& name) override;
    void SizeTab(int tab) override;
    void DropSplitter(int index) override;
    void RefreshButtonClick() override;
    QStringList PopupItems(const QString& control) override;
    void PopupAction(const QString& control, int index) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildRecipeControls();
    void SetupShoppingItemGrid();
    void SetupUsageGrid();
    void FillShoppingItemLists();
    void FillShoppingItemGrid();
    void FillUsageGrid();
    void FillRecipeTree();
    void CheckRecipeClasses();
    void RefreshRecipeTree();
    void RememberCheckedNodes();
    void RecheckRememberedNodes();
    bool SetTreeFilter(QTreeWidgetItem* node);
    void ToggleShoppingItemSelection();
    void removeItemRow(int row);
    void onItemRowColChange();
    void onItemKeyDown(int& keyCode, int& shift);
    // The pointer at `x` twips over the shopping item grid: the last purchase of the product
    // under it (over its name) or its last quantity (over Qty), with "Auto Show Balloon Tips" on
    // or Shift alone held.
    void ShowShoppingItemBalloon(int shift, float x);
    void onTreeItemChanged(QTreeWidgetItem* node);
    void ComposePrintPreview();
    void PlayRecipeVideo();
    bool IsWebAddress() const;
    // New and Delete read "Back" and "Forward" while a recipe's web page shows on the preview tab,
    // their own captions again elsewhere.
    void UpdateButtonsForName();
    // The recipe book's names hold at most kMaxNameLength characters.
    bool NameTooLong() const;
    void ShowWebPage();
    void ExtractFromBrowser();
    void ArrangeRecipeTab();
    // The splitter's bar put at `left` (twips) and dropped there, as the split menu items do.
    void MoveSplitter(int index, int left);
    qint32 shownRecipeID();
    // Whatever road opened another book (the chooser, an import, a new book, a year's databases),
    // the list must be the open book's: true while it is.
    bool listsOpenBook() const;
    // Empties the window and arms the list of the open book.
    void resetToOpenBook();
    // When the list is another book's, lists the open one's at once and says so; true then.
    bool followOpenBook();
    // The rows the send-to items send: the picked ones, or every one when none is picked, up to
    // the first row without a shopping item.
    QList<int> itemRowsToSend() const;
    // "-" and one "Send to Meal Organizer" item per meal list, when the program has the meal
    // organizer; the lists are kept for the choice.
    void addMealItems(QStringList& items);
    // The meal item at `index` of a menu whose meal items start at `first`.
    void sendToMealAt(int index, int first);
    void previewSelectionTo(int index);
    QList<mduRecipe::ClassValue> checkedValues() const;
    QList<mduRecipe::ClassValue> uncheckedValues() const;
    // The item lines a save writes, as the grid shows them now: up to the first line without a
    // shopping item, each with its key.
    QList<QStringList> itemLinesNow() const;
    // What the grid and the tree show now counts as the recipe's as stored.
    void takeItemsAsShown();
    void takeClassesAsStored();
    // The tree's checks would store a link added or taken away.
    bool classesChanged() const;

    std::unique_ptr<clsRecipe> m_recipe;
    mduFormLib::EntryList m_mealLists;
    QLabel* m_lblCategory = nullptr;
    QTreeWidget* m_tvRecipeAssn = nullptr;
    ctlRichText* m_rtbDescription = nullptr;
    ctlRichText* m_rtbIngredient = nullptr;
    ctlRichText* m_rtbInstruction = nullptr;
    ctlRichText* m_rtbPrintPreview = nullptr;
    ctlEditGrid* m_grdShoppingItem = nullptr;
    ctlEditGrid* m_grdUsage = nullptr;
    QList<QLabel*> m_lblDescription;
    std::unique_ptr<MediaPlayer> m_mpInstruction;
    RecipeBrowser* m_browser = nullptr;

    // Where the splitters stand (twips), kept across resizes until the next drop. Until the user
    // places splitter 0 it keeps the tree's share of the tab.
    int m_detailsSplit = recipelayout::kDetailsSplit;
    bool m_detailsSplitPlaced = false;
    int m_instructionSplit = recipelayout::kInstructionSplit;
    QList<qint32> m_removedItems;
    // The recipe as shown: its item lines, the values it is linked to and its Status.
    QList<QStringList> m_itemsShown;
    QList<mduRecipe::ClassValue> m_classesStored;
    // What the catalogue held of each line's product when the line showed it, by product key:
    // the product learns a line's choice only where it still holds that.
    QHash<qint32, mduRecipe::ProductShown> m_productShown;
    QString m_statusShown;
    // The book the name list was read from.
    QString m_listedBook;
    int m_selectedCount = 0;
    int m_previousRow = -1;
    QString m_lastMatchedIngredient;
    // The tree: its view, check boxes, expansion, the texts of the user's checks (by heading and
    // value, so a shorter name is never taken for part of a longer one) and the last chosen node.
    bool m_treeAll = true;
    bool m_treeCheckBoxes = true;
    bool m_treeExpanded = false;
    QList<QPair<QString, QString>> m_rememberedChecks;
    QTreeWidgetItem* m_chosenNode = nullptr;
    QString m_chosenNodeKey;
    // The node current when the left button went down on the tree: a click answered Cancel
    // gives the tree its current node back.
    QString m_nodeAtPress;
    bool m_treePressed = false;
    bool m_fillingTree = false;
};

} // namespace cw
