#pragma once

#include "tables/shopping/clsMeal.h"
#include "tables/shopping/mduMealPlan.h"
#include "windows/frame/frmRecordFrame.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;

namespace cw {

class ctlEditGrid;

// The meal organizer: named meal lists (Meal), each planning recipes of any recipe book by date
// and meal type (MealItem), the shopping items of those recipes gathered across the books, and
// the summaries and graphs over them. A list and its meal rows are saved in one transaction of
// the product database; what it reads and writes lives in tables/shopping/mduMealPlan.h. Other
// books are read through links of the product database, never by moving the open recipe book.
class frmMealOrganizer : public frmRecordFrame, public FrameRecord, public FrameTabs, public FrameLayout {
    Q_OBJECT

public:
    enum MealColumn { ColNo = 0, ColDate = 1, ColType = 2, ColRecipe = 3, ColNotes = 4, ColBook = 5, ColRecipeID = 6 };
    enum ItemColumn { ItemNo = 0, ItemProduct = 1, ItemQty = 2, ItemUnit = 3, ItemCategory = 4, ItemProductID = 5, ItemPick = 6 };

    explicit frmMealOrganizer(QWidget* parent = nullptr);
    ~frmMealOrganizer() override;

    // --- Members other windows call by name --------------------------------------------------
    // Shows the named list; unsaved edits of the shown one are offered for saving first.
    Q_INVOKABLE void SetCurrentMealList(const QString& sMealList);
    // Shows the named list and appends a row for the recipe of the open recipe book.
    Q_INVOKABLE void AddRecipeToMeal(const QString& sRecipe, int lRecipeID, const QString& sMealList);
    // The picked shopping items to the shopping list window (which shows the chosen list) and to
    // the open purchase.
    Q_INVOKABLE void AddSelectedShoppingItemToShoppingList();
    Q_INVOKABLE void AddSelectedShoppingItemToPurchase();
    Q_INVOKABLE void ZibbaAssistance(int iStep);
    Q_INVOKABLE void PopupSubMenuAction(const QString& ActiveBy, int Index);
    // File > Print: the focused meal, item or summary grid, or the chart; elsewhere nothing is
    // printed and the shopping items are brought to the front.
    Q_INVOKABLE void FormPrint();

    // --- Pieces a test drives ------------------------------------------------------------------
    ctlEditGrid* grdMeal() const { return m_grdMeal; }
    QLineEdit* txtDescription() const { return m_txtDescription; }
    QLineEdit* txtStartDate() const { return m_txtStartDate; }
    QLabel* lblLastModified() const { return m_lblLastModified; }
    // The meal grid's rows 1 to the last, as texts.
    QList<mduMealPlan::MealRow> GridRows() const;
    // Fills the meal grid with the stored rows of the named list in `order` (blank: by date).
    void FillMealGrid(const QString& sName, const QString& order);
    // The stored rows again in another order; unsaved edits are offered for saving first and
    // stay when the question is cancelled.
    void OrderMealGrid(const QString& order);
    void FillMealShoppingItems();
    void SetNewRowDefaults();
    void SetItemPick(int row, bool pick);
    bool ValidateAllFields() override;
    void ToggleItemPick();
    void PickAllItems(bool pick);

protected:
    // Delete follows the name box too: a typed name can be deleted, an empty box not.
    void SetEditButtonsEnabled(bool enabled) override;
    clsTableClass* MainTable() override { return &m_meal; }
    QString NameListSql() const override;
    void ShowRecord() override;
    void ClearFields(int iStart) override;
    bool PutAllFields() override;
    bool DetailsChanged() const override;
    QList<QPair<QString, QVariant>> OwnColumns() const override;
    bool SaveDetails(qint32 key) override;
    void AfterSave() override;
    bool SaveRecordCycle() override;
    void DeleteRecord() override;
    void RunWindowStep(int k) override;
    void SizeTab(int tab) override;
    QStringList PopupItems(const QString& control) override;
    void PopupAction(const QString& control, int index) override;
    QString SummarySql(const QString& sql) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMealControls();
    void SetupMealGrid();
    void SetupItemGrid();
    void FillMealTypeCombo();
    void onMealKeyDown(int& keyCode, int& shift);
    void onMealDblClick();
    void onMealRowColChange();
    // The last-purchase balloon of the item under the pointer, shown whatever Shift says.
    void onItemMouseMove(float x);
    // False, with the first bad row named, when a row to be saved has no date.
    bool CheckStartDate();
    bool CheckMealDates();
    // The rows a save would write, as the grid shows them now.
    QList<mduMealPlan::MealRow> RowsShownNow() const;
    // What the grid shows now counts as the list as stored.
    void TakeRowsAsShown();
    // Walks the item grid to its first row without a product and hands each picked row (marked
    // "X" exactly, or with any mark) to `send` with the open window of that form.
    void SendPickedItems(const QString& form, bool markedX, const std::function<void(QWidget*, int)>& send);
    // The item rows picked: marked "X" (`markedX`), or marked at all.
    QList<int> PickedItemRows(bool markedX) const;
    QString openBook() const;
    // The books this window reads, each opened once for the window's life.
    mduMealPlan::RecipeBooks& books() const;

    clsMeal m_meal;
    mutable std::unique_ptr<mduMealPlan::RecipeBooks> m_books;
    QLineEdit* m_txtDescription = nullptr;
    QLineEdit* m_txtStartDate = nullptr;
    QLabel* m_lblLastModified = nullptr;
    QLabel* m_lblDescription = nullptr;
    QLabel* m_lblStartDate = nullptr;
    QLabel* m_lblLastModifiedCaption = nullptr;
    ctlEditGrid* m_grdMeal = nullptr;
    bool m_fillingGrid = false;
    // The grid rows a save wrote and their keys, given to the rows once it is committed.
    QList<QPair<int, qint32>> m_savedRowKeys;
    // The meal rows as the list was shown or last saved (those a save writes), by key: a row
    // added, removed or showing other than this is a change of the list.
    QHash<qint32, mduMealPlan::MealRow> m_rowsShown;
    // The list's Status when shown: a save takes a mark set elsewhere away.
    QString m_statusShown;
    // The shopping list last chosen as a send-to target from the item grid's menu (empty name
    // until the first send); kept for the window's life.
    mduFormLib::NameIdEntry m_lastShoppingList;
};

} // namespace cw
