#pragma once

#include "controls/ctlRichText.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduFormSettings.h"
#include "windows/frame/frmRecordFrame.h"

#include "tables/catalogue/clsProduct.h"

#include <QLineEdit>
#include <QTabWidget>

namespace cw::test {

// The smallest record window: products by name, with a description on the Details tab and the
// notes. It counts what it reads so a test sees when the tables were first touched.
class frmTestRecord : public frmRecordFrame, public FrameRecord, public FrameTabs {
    Q_OBJECT
public:
    explicit frmTestRecord(const QString& formName = QStringLiteral("frmTestRecord"))
    {
        setObjectName(formName);
        setWindowTitle(QStringLiteral("Test Record"));
        product.SetDatabase(gProductDatabase);
        txtDescription = new QLineEdit(TabPage(0));
        txtDescription->setObjectName(QStringLiteral("txtDescription"));
        PlaceTwips(txtDescription, 1200, 900, 5000, 315);
        connect(txtDescription, &QLineEdit::textChanged, this, [this] { RefreshButtonsOnChange(); });
        sstDetails()->setTabText(1, QStringLiteral("Other"));
        sstDetails()->setTabText(4, QStringLiteral("Items"));
    }

    void setLoadStateForTest(qint16 state) { m_loadState = state; }
    void openPopup(const QString& control) { ShowControlPopup(control); }
    void setTabStops(bool flag) { SetTabStops(flag); }
    // The item grid as a line grid: products in column 1, quantities in column 2.
    void lineBalloon(int button, int pointerX)
    {
        ShowLineBalloon(grdItem(), 1,
                        {{1, "Show Last Purchase Details", 0, 30}, {2, "Show Last Purchase Quantity", 2, 0}}, button,
                        pointerX);
    }

    clsProduct product;
    QLineEdit* txtDescription = nullptr;
    SendToTarget lastSendTo;
    int namesFilled = 0;
    int recordsShown = 0;
    bool validationAnswer = true;
    QStringList summariesPrepared;
    bool fieldsValid = true;

    int fieldChecks = 0;          // how often the window's checks ran
    bool ledgerNames = false;     // the typed-name questions as the ledger windows answer them
    bool byName = false;          // summaries about the name in the name box

    bool Validation() override { return validationAnswer; }
    bool ValidateAllFields() override
    {
        ++fieldChecks;
        return fieldsValid;
    }

protected:
    clsTableClass* MainTable() override { return &product; }
    void FillNameList() override
    {
        ++namesFilled;
        frmRecordFrame::FillNameList();
    }
    void ShowRecord() override
    {
        ++recordsShown;
        txtDescription->setText(product.GetDescription());
        rtbNotes()->setTextRTF(product.GetNotes());
    }
    void ClearFields(int) override { txtDescription->clear(); }
    // Delete: the product goes, then the frame shows the record that takes its place.
    void DeleteRecord() override
    {
        if (gProductDatabase->ExecuteNoMsg(
                QStringLiteral("DELETE FROM Product WHERE ProductID = %1").arg(CurrentRecordID()), 128))
            ShowNextAfterDelete();
    }
    // The item grid's popup: four fixed items, then the send-to items.
    QStringList PopupItems(const QString& control) override
    {
        if (control != QLatin1String("grdItem"))
            return {};
        ClearSendToItems();
        QStringList items = {QString(), "Select All", "Select None", "-", "Find"};
        AddSendToOpenWindowsItems(items, true);
        AddSendToShoppingListItems(items);
        return items;
    }
    void PopupAction(const QString&, int index) override { lastSendTo = SendToTargetAt(index); }
    void PrepareSummary(const QString& summaryName) override { summariesPrepared << summaryName; }
    bool RenameSavesRecord() const override { return ledgerNames; }
    bool SummariesByName() const override { return byName; }
    bool PutAllFields() override
    {
        return product.PutDescription(txtDescription->text()) && product.PutNotes(rtbNotes()->TextRTF());
    }
};

} // namespace cw::test
