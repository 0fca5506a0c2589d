#pragma once

#include "tables/shopping/ShoppingListBuffer.h"
#include "tables/shopping/mduShoppingListFile.h"
#include "tables/shopping/mduShoppingListSave.h"
#include "windows/frame/frmRecordFrame.h"
#include "windows/shoppinglist/mduShoppingListLayout.h"

#include <QHash>
#include <QLabel>
#include <QPoint>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class QMimeData;
class QTreeWidget;
class QTreeWidgetItem;

namespace cw {

class clsShoppinglist;
class ctlEditGrid;
class ctlFlexGrid;

// The shopping list window: one list at a time, its lines held in the work table
// ShoppingListBuffer (tables/shopping) and shown by two grids, the pickup view on tab 0 and the
// full list on tab 1. Every line the user leaves is written to the work table at once; saving
// stores the table as the named list in one transaction (mduShoppingListSave).
//
// It stands on the record-window frame for its controls, layout, settings, deferred loading,
// summaries and notes, and runs its own naming, navigation, buttons and closing: a list is
// loaded, saved and left as a whole, never by the frame's one-row save.
//
// There is one instance; other windows call Prepare, AddShoppingListDirectly, Repick and
// RefreshTotals on it by name.
class frmShoppingList : public frmRecordFrame, public FrameRecord, public FrameLeaving, public FrameLines,
                        public FrameTabs, public FrameLayout {
    Q_OBJECT

public:
    explicit frmShoppingList(QWidget* parent = nullptr);
    ~frmShoppingList() override;

    // --- Called by other windows ------------------------------------------------------------
    // Shows the window with the stored list `lkey`, offering to save the list shown first when it
    // was changed. False when the list is not shown afterwards (no such list, or the user kept
    // the list being edited).
    Q_INVOKABLE bool Prepare(qint32 lkey);
    // The lines of the purchase being edited taken back into the work table under `sListName`;
    // the lines shown are replaced when `iUnconfirmed` or the table is empty, else the user chooses.
    Q_INVOKABLE void Repick(const QString& sListName, bool iUnconfirmed);
    // Line totals, the item count and amount, and the budget of the period the list's name asks
    // for (a budget of 0 when the ledger has none for it).
    Q_INVOKABLE void RefreshTotals();
    // The same where the lines above `firstRow` kept their totals: only the later ones are worked out.
    void RefreshTotalsFrom(int firstRow);
    void SetLineTotal(int row);
    void ShowTotals(int itemCount, double amount);
    // The totals, each line's Total and the budget comparison from the lines as stored, after a
    // save or a refresh: what the grid shows beside them is then what the household holds.
    void ShowStoredTotals();
    // The budget of `periodType`, or of the period the list's name asks for when it is empty.
    void ShowBudgetFigure(const QString& periodType);
    void PlaceBudgetLabels();
    // The budget window on the period type and budget line shown (the budget caption's click).
    void OpenBudgetWindow();
    Q_INVOKABLE void RefreshCurrentTab();
    Q_INVOKABLE void SetNameListSql(const QString& sSql) override;
    Q_INVOKABLE bool ListModified() const { return m_recordChanged; }
    Q_INVOKABLE void RunDeferredTask(int k) override;

    // --- Saving and naming ------------------------------------------------------------------
    // The Save button: asks, checks the name, saves and writes the backup file. False only when
    // the name is not valid.
    Q_INVOKABLE bool ConfirmAndSaveList();
    // Stores the list shown under the name in the name box; 102 or 103 in the status bar, and
    // the lines that could not be stored named after 102. False when nothing was stored.
    Q_INVOKABLE bool SaveAll();
    bool CheckListName();
    // The refusal, in its box, of an item name the list cannot hold on a line a save writes;
    // false after it.
    bool CheckLinesToSave();
    // Why the list cannot hold the item name of a line a save writes; empty when it can.
    QString RefusalOfLinesToSave();
    // The typed-name flow of the name box. False when the question it asked was answered Cancel:
    // the typed name stays, a change that Update stores and closing asks about, and whatever
    // was leaving the list stays on it.
    bool ConfirmTypedListName();
    void DeleteCurrentList();

    // --- The work table and the grids -------------------------------------------------------
    // The lines changed in the work table (a line added, struck, joined, removed, generated or
    // imported): "changed" worked out again against the lines as read, so a line added and taken
    // out again is no change.
    void LinesEdited();
    // What the list shows now counts as the list as stored: it was shown, saved or given up.
    void TakeListAsShown();
    // Writes line `row` of grid `iGrid` (0 pickup view, 1 full list) into the work table.
    // False when the line could not be written (its name refused or the write failed).
    // `changed`, when given, says whether the work table's row differs from before.
    // Whether writing `cells` on `row` gives up the line the row showed: the work table's line
    // holding their item, shop and unit is not that line (none holds them, or another does).
    // Asked before the write.
    bool LeavesShownLine(int iGrid, int row, const QStringList& cells);
    bool SaveGridRowToBuffer(int iGrid, int row, bool* changed = nullptr);
    // A new row (it showed no line), its `cells` naming a line of the work table: the work table
    // joins it to that line (ShoppingListBuffer::writeNewLine), the row's quantity added to the
    // line's (on a row the person typed, only a quantity typed on it); the row is emptied, a row
    // of the grid showing the line shows its quantity, and the status bar says which line holds
    // it. As SaveGridRowToBuffer answers.
    bool JoinToLine(int iGrid, int row, QStringList& cells, bool* changed);
    // Row `row`, completed and being left by Enter from its item, is a new row naming a line the
    // work table holds, and no quantity was typed on it: the cursor goes back to its quantity
    // and the row is kept unwritten until it is left again (true). False leaves the row to be
    // written.
    bool OfferQuantityToJoin(int iGrid, int row);
    // The bookkeeping after a line was written to the work table: the row shows that line, its
    // completed cells shown, the list marked changed when the row changed.
    // `setTexts`: every text of the line went into the grid through setTextMatrix (a generated
    // line), so a cell whose text the write kept is not set again; a typed cell may hold its
    // text unformatted and is always set.
    void NoteLineWritten(int iGrid, int row, const QStringList& cells, bool changed, bool setTexts = false);
    bool SaveLastEditedRow();
    void FillListGrid(int iGrid, const QString& orderBy = QString());
    // `categoryKnown`: the line's category was just read from the category table, so it is not
    // looked up again (a generation completes thousands of lines). `setTexts` as for
    // NoteLineWritten: a cell its default leaves as it is is not set again.
    void CompleteGridLine(int iGrid, int row, bool categoryKnown = false, bool setTexts = false);
    // The full list's current line checked when the list loses the focus: an empty name empties
    // the line and a refused one stays as typed, its refusal in the status bar (false); else it is
    // completed, a line without a price takes the last price paid at its shop, and a blank unit
    // or category comes from the catalogue.
    bool CheckTypedLine(const QString& sName);
    // A line of the full list without a price takes the last price paid for its item at its shop.
    void FillLastNormalPrice(int row);
    // What the person chose on a line just written into the work table (the cells changed
    // through their editors) is kept for the save, which alone teaches the catalogue: a line
    // left, or a question answered No, writes nothing there. The pickup view teaches only a
    // typed price.
    void NoteLineLesson(int iGrid, int row);
    // The lines of the product `productID` (and lines naming it by `oldName` without an ID) take
    // its new name where they stand, in the work table, the grids and the choices kept for the
    // save. Their places stay: a refill shows lines by number, not by name.
    void RenameLinesOfProduct(qint32 productID, const QString& oldName, const QString& newName);
    void RebuildListBuffer();
    // Switches the current line of `grid` between struck and normal; false when it is no line of
    // the list or the current column is neither the number nor the item.
    bool ToggleStrikeThrough(ctlEditGrid* grid);
    // The Delete key: every struck line when there are several, else the current line, each
    // after its question.
    void DeleteGridLines(int iGrid);
    void FillUsageHistory(qint32 listID);
    ShoppingListBuffer& Buffer() { return m_buffer; }
    // The stored list whose lines the work table holds (-1: a new list).
    qint32 ShownListID() const;

    // --- Lists by purchase period -----------------------------------------------------------
    // Appends to the full list every product bought before, not on the list, whose last
    // purchase plus its average days between purchases lies before today, filled from its
    // newest purchase and written to the work table. "No cartwise items need to be purchased."
    // in the status bar when none is due.
    Q_INVOKABLE void GenerateShoppingListByPurchaseDays();

    // --- List files ---------------------------------------------------------------------------
    // Import > Shopping List: after the list shown is settled, a new list named "Imported
    // Shopping List" takes the files chosen. Always false.
    Q_INVOKABLE bool ImportNewShoppingList();
    // One file becomes the list shown, not stored; several files or a whole folder are stored
    // list by list, each named after its file, and the last one is shown. True after a folder
    // and after a file that could be read.
    Q_INVOKABLE bool ImportShoppinglist();
    // Every file of the folder stored as a list of its own.
    void UpdateShoppingListFromFolder(const QString& folderspec);
    // The list shown replaced by the lines of one file, named after it. False when the file is
    // missing or unreadable (its box was shown).
    bool LoadListFromFile(const QString& sFile);
    // Asks for a file and writes the lines of `grid` to it. Always false.
    Q_INVOKABLE bool ExportShoppinglist(cw::ctlEditGrid* grid);
    // The lines of `grid` up to the first blank item as a list file of layout `index`; nothing
    // is written for an empty list or a list without a name. False when the file could not be
    // written.
    bool WriteShoppingListtoFile(const QString& sFile, ctlEditGrid* grid, int index);

    // --- Splitters of the Pickup List tab ----------------------------------------------------
    // Splitter 0 (between the trees and the list grid) or 1 (between the two trees) dropped
    // where its bar stands: kept within its bounds, the panes follow.
    Q_INVOKABLE void ApplySplitter(int index);
    // A split view: splitter 0's bar put at `splitter0Left`, splitter 1's at `splitter1Top`, each
    // then applied (the bounds turn out-of-range asks into the nearest place).
    Q_INVOKABLE void SplitPickupPanes(int splitter0Left, int splitter1Top);
    const mduShoppingListLayout::PickupPanes& PickupLayout() const { return m_pickup; }
    QWidget* pickupSplitter(int i) const { return m_splitImage[i]; }
    QWidget* pickupSplitterBar(int i) const { return m_splitBar[i]; }

    // --- Controls ---------------------------------------------------------------------------
    ctlEditGrid* grdShoppingListSelect() const { return m_grdSelect; }
    ctlEditGrid* grdShoppingListAll() const { return m_grdAll; }
    ctlEditGrid* grdUsageHistory() const { return grdItem(); }
    ctlFlexGrid* grdShoppingItemPickup() const { return m_grdPickup; }
    QTreeWidget* tvCategory() const { return m_tvCategory; }
    QTreeWidget* tvProductPickupList() const { return m_tvProducts; }
    QLabel* lblTotals(int i) const { return m_lblTotals[i]; }
    QLabel* lbBudget(int i) const { return m_lbBudget[i]; }

    // --- Pickup: trees, offers and adding items ---------------------------------------------
    // Adds an item to the list shown: on the Pickup List tab to its grid, on any other tab to the
    // full list (switching to it). A line already holding the item only grows by `sQty` (1 when
    // it is no number); else a new line is completed and written to the work table. A normal
    // price of 0 takes the last one paid at the shop; a blank shop is the default shop.
    Q_INVOKABLE void AddShoppingListDirectly(const QString& sProductName, const QString& sShopName,
                                             const QString& sCategoryName, const QString& sNormalPrice,
                                             const QString& sSpecialPrice, const QString& sQtyUnit,
                                             const QString& sQty);
    // Several items added in one send: between these the lines that grew are gathered, and the
    // status names them all at the end ("Quantity added to lines 1 and 4"), where each add's
    // word stood over the one before.
    Q_INVOKABLE void StartAdding() { m_addedLines.emplace(); }
    Q_INVOKABLE void EndAdding();
    // The name of the place of a category in a shop; empty when none is stored.
    Q_INVOKABLE QString GetCategoryLocation(const QString& sShop, const QString& sCategory) const;
    // Fills the full list's item editor once per value of "Show All Shopping Items".
    Q_INVOKABLE void FillProductShoppinglist();
    void FillCategoryTree();
    void FillProductPickupTree(qint32 subGroupID);
    // The products of the categories of a node of the category tree.
    void FillProductPickupTreeFor(const QTreeWidgetItem* groupNode);
    // The offers of an item: none takes the name as typed, one is picked at once, several open
    // the pick list under the current line of the pickup grid.
    void ShowOffers(const QString& sName, const QString& sShop);
    // The pick list's current row becomes a line of grid `iGrid` (0 pickup grid, 1 full list).
    void PickOfferLine(int iGrid);
    // True when the picked item is no line of the grid yet; false when a line took its quantity.
    bool MergePickedItem(int iGrid);
    // A pickup-grid line dropped on the product tree: off the list without a question.
    void RemoveLineByDrag(ctlEditGrid* grid);
    // A drag of ours dropped on the pickup grid or on the product tree; false when not taken.
    bool DropOnPickupGrid(const QMimeData* data);
    bool DropOnProductTree(const QMimeData* data);
    // The product tree's product names (the tree holds the products not on the pickup grid).
    QStringList PickupTreeProducts() const;

    // --- Grid actions, menus, printing and the tour ------------------------------------------
    void OrderPickupGrid(int choice);
    void OrderFullGrid(int choice);
    void MaximizeCategoryTree();
    void MaximizePickupTree();
    void SendLineToPurchase(ctlEditGrid* grid);
    // The focused list grid, usage history, summary grid or chart printed as its picture on one
    // page; any other focus prints the pickup grid. One attempt: a print that failed is not tried
    // on another grid. Nothing, and no box, without a printer.
    Q_INVOKABLE void FormPrint();
    Q_INVOKABLE void ZibbaAssistance(int iStep);

protected:
    clsTableClass* MainTable() override;
    void FillNameList() override;
    void ClearFields(int iStart) override;
    void SetEditButtonsEnabled(bool enabled) override;
    void NameChanged() override;
    // A name typed over the shown list is asked about before the record bar leaves the list.
    bool MoveAsksFirst() override;
    // Save and Refresh follow the frame's change rule alone: typing lights them, typing undone
    // puts them out again.
    void GridCellEdited(ctlEditGrid* grid) override;
    void GridTypingUndone(ctlEditGrid* grid) override;
    // Leaving the list, the frame's one road (a new list's lines are asked about before they go,
    // named or not): the question names the list being left (closing: "Shopping List"), and Yes
    // stores the whole list (its lines checked, its name checked, SaveAll).
    int AskSaveBeforeLeaving(const QString& occasion) override;
    bool SaveRecordCycle() override;
    // The list's lines as the record model's details, compared with how they were read: a line
    // added, struck, joined or removed since the list was shown, or one that reads otherwise than
    // it did then; a line on screen whose name the list cannot hold; a typed name kept after
    // Cancel on its question.
    bool DetailsChanged() const override;
    QStringList LinesNotStored() override;
    // No to leaving: what the lines changed is given up with them.
    void DiscardChanges() override;
    bool CanDeleteRecord() override;
    QVector<TriggerSlot> TriggerPlan() const override;
    void RunWindowStep(int k) override;
    void ApplyWindowSettings() override;
    void SizeTab(int tab) override;
    QStringList PopupItems(const QString& control) override;
    void PopupAction(const QString& control, int index) override;
    void RefreshItemTab() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void PrepareToClose() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void tellQuantityAdded(int line);
    std::optional<QList<int>> m_addedLines;
    // A name typed into the name box that is not the shown list's.
    bool typedNameOverShownList() const;
    void buildListControls();
    void rewireFrame();
    void SetupListGrid(ctlEditGrid* grid, bool full);
    void SetupUsageHistoryGrid();
    void FillGridComboLists();
    void StartUp();
    void SelectDefaultList();
    void selectEntry(int index);
    void onListSelected();
    void onRecordMoved(int value);
    void onNewClick();
    void onRefreshClick();
    void onTabChanged(int tab);
    void onGridRowColChange(int iGrid);
    void onListKey(int iGrid, int& keyCode, int& shift);
    void onFullListMouseDown(int button, int shift);
    void onFullListMouseUp(int button, int shift);
    void onFullListLostFocus();
    void onPickupGridLostFocus();
    void loadEntry(int index);
    // The frame's LeaveRecord, with the occasion's "... cancelled." in the status bar after
    // Cancel; true when the caller may go on.
    bool LeaveListCheck(const QString& occasion);
    // The name box on entry `index` reading `text`, with no selection event.
    void showBoxText(int index, const QString& text);
    void restoreShownEntry();
    void SetButtonsForTab();
    void SetSaveCaption();
    bool IsListDeletable();
    void WriteBackupFile();
    void ShowNotes(qint32 listID);
    QString PickupCategory() const;
    ctlEditGrid* listGrid(int iGrid) const;
    void setRecordPosition(int value);
    void placePickupPanes();
    bool splitterEvent(int index, QEvent* event);
    // Pickup, line editing and menus (frmShoppingListPickup.cpp, frmShoppingListMenus.cpp).
    void wirePickup();
    void onCategoryNodeClick(QTreeWidgetItem* node);
    void onCategoryNodeCheck(QTreeWidgetItem* node);
    void onProductNodeClick(QTreeWidgetItem* node);
    bool productTreeEvent(QEvent* event);
    bool pickupGridEvent(QEvent* event);
    bool offerListEvent(QEvent* event);
    void PreparePickupGrid();
    void HighlightPickupRow(int row);
    void AppendPickedLine(int iGrid);
    void RemoveListItemsFromPickupTree();
    // A product listed leaves the product tree; it comes back when its line leaves the list.
    void RemovePickupNode(const QString& item);
    void RemovePickupNodes(const QSet<QString>& items);
    void ReturnItemToPickup(const QString& item, const QString& category);
    // The items of the list being left offered again, in the product tree and the item drop-down.
    void ReturnAllItemsToPickup();
    // The items of the list now in the work table taken out of both offers.
    void TakeListItemsFromOffers();
    void OfferInPickupTree(const QString& item, const QString& category);
    void OfferInItemCombo(const QStringList& items);
    void TakeFromItemCombo(const QSet<QString>& items);
    // Deletes the work-table line a grid row shows and offers its item in the product tree again
    // when no other line holds it; false when there was no such line.
    bool RemoveBufferLine(ctlEditGrid* grid, int row);
    void onListGridDoubleClick(int iGrid);
    void onListGridMouseMove(int iGrid, int button, int shift, float x, float y);
    void onFullListLeaveCell();
    void UseCalculator(ctlEditGrid* grid, int col);
    void RunLineMenuItem(int index, int base, ctlEditGrid* grid);
    void SplitArrangement(int left, int top);
    QStringList ListGridMenu(ctlEditGrid* grid, bool full, bool categoryColumn);
    // Several files stored as one list each; "Yes to All" on a replace question holds for the rest.
    void ImportFilesAsLists(const QStringList& files);
    bool StoreFileAsList(const QString& file, bool& replaceAll);
    // The lines of a file read, made the list's lines and written to the work table at once, with
    // progress and Cancel; the window shows them as a new list named `name`. False, with the
    // window and the work table as they were, when the person cancelled or the write failed.
    bool importLines(const QString& file, const QString& name, const QList<mduShoppingListFile::ImportedLine>& lines);
    // The chooser of Import and of Import > Shopping List (`asNewList`: a cancelled chooser leaves
    // an empty list of the import's own name).
    // `changeGivenUp`: the list shown was changed and No answered to saving it before the import.
    bool importChosenFiles(bool asNewList, bool changeGivenUp);
    // The answer to the last question whether to save the list before leaving it; 0 when none
    // was asked since it was reset.
    int m_leaveAnswer = 0;
    // Reads a list file and checks it whole; false after one box when it cannot be imported (the
    // window and the catalogue stay as they were).
    bool readImportFile(const QString& file, QList<mduShoppingListFile::ImportedLine>& lines);

    std::unique_ptr<clsShoppinglist> m_lists;
    ShoppingListBuffer m_buffer;
    LineDefaults m_lineDefaults;

    ctlEditGrid* m_grdSelect = nullptr;
    ctlEditGrid* m_grdAll = nullptr;
    ctlFlexGrid* m_grdPickup = nullptr;
    QTreeWidget* m_tvCategory = nullptr;
    QTreeWidget* m_tvProducts = nullptr;
    QLabel* m_lblTotals[2] = {nullptr, nullptr};
    QLabel* m_lbBudget[4] = {nullptr, nullptr, nullptr, nullptr};
    // The Pickup List tab's panes in twips, as the layout and the splitters last left them: the
    // splitters' places live here for the run, so a resize keeps what the user dragged.
    mduShoppingListLayout::PickupPanes m_pickup;
    QWidget* m_splitImage[2] = {nullptr, nullptr};
    QWidget* m_splitBar[2] = {nullptr, nullptr};

    int m_shownIndex = -1;        // name-box entry whose list the work table holds
    int m_previousGridRow[2] = {0, 0};
    // The work-table line (item, shop and unit) each grid line showed when it was filled or last
    // written, by grid row, with the line's number and product in the table: a row written again
    // keeps both, a row whose item was typed over keeps its place and finds its product anew.
    struct ShownLine {
        QString item;
        QString shop;
        QString unit;
        QString no;
        QString productID;   // empty: no product yet
    };
    QHash<int, ShownLine> m_rowLines[2];
    // The grid rows whose last write to the work table failed or was refused: the work table
    // holds the line as before, the row what was typed. The list's save writes them first, so a
    // cell the disk refused is written once it takes writes again. A refill from the work
    // table forgets them: the rows then show what it holds.
    QSet<int> m_unwrittenRows[2];
    // The lines the last save could not store (unknown product or shop), told with its status.
    QList<mduShoppingListSave::UnstoredLine> m_notStoredAtSave;
    // The line `previous` that a grid row showed and gave up, out of the work table unless a row
    // of the grid other than `exceptRow` shows it still.
    void GiveUpShownLine(int iGrid, const ShownLine& previous, int exceptRow = -1);
    // The choices made on lines since the list was shown or last saved, in the order the lines
    // were left.
    QList<mduShoppingListSave::LineLesson> m_lessons;
    // The work table's lines as the list was shown or saved, by item, shop and unit; nothing
    // when they could not be read (every line then counts as changed).
    std::optional<QHash<QString, QVariantList>> m_linesAsRead;
    void ForgetListChanges();
    bool LinesDifferFromRead() const;
    // A line of the grid shown whose name the list cannot hold: not written, yet on screen.
    bool RefusedLineShown() const;
    // The stored list `listID`'s row read into the record model (its name and notes as stored).
    void TakeListRow(qint32 listID);
    int m_strikeAnchor = 0;
    int m_lastTab = 0;
    bool m_inStepOne = false;
    // The first step is showing the default list: the second step waits for its own turn.
    bool m_startingUp = false;
    bool m_recovered = false;
    bool m_inSelection = false;
    bool m_keepBufferOnClear = false;   // the work table holds the lines about to show: clearing keeps them
    bool m_importCancelled = false;     // Cancel was pressed on an import's progress: no further file is read
    // The name box's text, and its text before its last change: a choice from the list that is
    // cancelled puts back what the box read, a name typed over the shown list included.
    QString m_boxText;
    QString m_boxTextBefore;
    // The last question about a typed name was answered Cancel.
    bool m_typedNameCancelled = false;
    bool m_inMove = false;
    bool m_showAllShoppingItems = false;
    double m_amount = 0;
    double m_budgetAmount = 0;
    QString m_budgetLine;
    // Pickup state.
    bool m_pickupDragArmed = false;
    QPoint m_dragStart;
    int m_productComboFillMode = 0;
    bool m_categoryBoxes = true;       // the category tree shows check boxes ("Show Category Group")
    int m_menuRow = 0;                 // the list-grid row a popup was built for
    bool m_menuCategoryColumn = false;
    int m_budgetLeft[4] = {0, 0, 0, 0};
};

} // namespace cw
