#pragma once

#include "platform/Media.h"
#include "tables/catalogue/clsCategory.h"
#include "tables/catalogue/clsProducer.h"
#include "tables/catalogue/clsProduct.h"
#include "tables/catalogue/clsQtyUnit.h"
#include "tables/catalogue/clsWeightUnit.h"
#include "tables/catalogue/mduProduct.h"
#include "tables/common/clsqryGeneral.h"
#include "windows/frame/frmRecordFrame.h"

#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace cw {

class ctlComboBox;
class ctlEditGrid;
class ctlNumericText;

// The product catalogue, one product at a time: description, producer, category, weight and
// quantity with their units, ingredients, nutrition values, a movie and notes, with the product's
// confirmed purchases on "Purch History". What it stores and deletes is mduProduct's.
class frmProduct : public frmRecordFrame, public FrameRecord, public FrameTabs, public FrameLayout {
    Q_OBJECT

public:
    explicit frmProduct(QWidget* parent = nullptr);
    ~frmProduct() override;

    // The tour: step 1 shows the category window and the "Other" tab, step 2 the category window
    // and "Purch History"; every step ends with this window in front.
    Q_INVOKABLE void ZibbaAssistance(int iStep);
    // File > Print: the focused purchase-history grid, summary grid or chart on one page; with any
    // other control focused the "Purch History" tab is shown and nothing is printed.
    Q_INVOKABLE void FormPrint();
    // Shows the product of that name as a name typed into the name box is shown.
    Q_INVOKABLE void ShowLinkProductDetails(const QString& sProductName);
    // A calculator's result for one of this window's boxes.
    Q_INVOKABLE void ReturnFromCalculator(QWidget* aControl, const QString& Value);
    Q_INVOKABLE bool ValidateAllFields() override;
    // The nutrition grid of the selected product, or the template of every fact when it has none.
    Q_INVOKABLE void FillNutritionGrid();

    // Pieces the window and tests drive.
    void ApplyCategoryKind();
    void RefreshIngredientButton();
    void ApplyIngredientButton();
    void ShowProductMovie();
    MediaPlayer* Movie() const { return m_movie.get(); }
    bool NutritionIsTemplate() const;

protected:
    clsTableClass* MainTable() override { return &m_product; }
    void ShowRecord() override;
    void ClearFields(int iStart) override;
    qint32 NewRecordKey() override;
    bool OpenRecordForUpdate(qint32 key, const QString& name) override;
    bool PutAllFields() override;
    bool SaveDetails(qint32 key) override;
    void AfterSave() override;
    void DeleteRecord() override;
    QList<QPair<QString, QVariant>> OwnColumns() const override;
    QVector<TriggerSlot> TriggerPlan() const override;
    void RunWindowStep(int k) override;
    void SizeTab(int tab) override;
    void RefreshItemTab() override;

private:
    mduProduct::ProductFields fields() const;
    QList<mduProduct::NutritionRow> nutritionRows() const;
    // False, with a box naming the line, when a nutrition quantity is a text that is no number.
    bool ValidateNutritionRows();
    static std::optional<qint32> chosenKey(const ctlComboBox* list);
    void selectByData(ctlComboBox* list, qint32 key);
    void limitDescription(const QString& text);
    void openCalculator(QWidget* target);
    void movieFailed(const QString& file, const QString& reason);
    bool eventFilter(QObject* watched, QEvent* event) override;

    clsProduct m_product;
    clsProducer m_producer;
    clsCategory m_category;
    clsQtyUnit m_qtyUnit;
    clsWeightUnit m_weightUnit;
    clsqryGeneral m_query;
    qint32 m_newKey = -1;
    QString m_shownDescription;

    QLineEdit* m_txtDescription = nullptr;
    ctlComboBox* m_cboProducer = nullptr;
    ctlComboBox* m_cboCategory = nullptr;
    ctlComboBox* m_cboFavourite = nullptr;
    ctlNumericText* m_txtWeight = nullptr;
    ctlComboBox* m_cboWeightUnit = nullptr;
    ctlNumericText* m_txtQty = nullptr;
    ctlComboBox* m_cboQtyUnit = nullptr;
    QLabel* m_lblWeight = nullptr;
    QLabel* m_lblQty = nullptr;
    ctlComboBox* m_cboIngredients = nullptr;
    QPushButton* m_cmdAddIngredient = nullptr;
    QLineEdit* m_txtIngredients = nullptr;
    QLabel* m_lblMadeOf = nullptr;
    QGroupBox* m_fraNutrition = nullptr;
    ctlEditGrid* m_grdNutrition = nullptr;
    QLabel* m_lblLastModified = nullptr;
    std::unique_ptr<MediaPlayer> m_movie;
};

} // namespace cw
