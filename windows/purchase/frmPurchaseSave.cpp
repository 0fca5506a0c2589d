// The purchase window's Save and Cancel buttons, the repick, and the purchases other windows make:
// a shopping list turned into a purchase and single products sent to it.

#include "windows/purchase/frmPurchase.h"
#include "windows/purchase/frmPurchaseParts.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlNumericText.h"
#include "data/DatabaseGlobals.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduConstant.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "platform/Clock.h"
#include "platform/VbValue.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "shell/services/mduStatus.h"
#include "tables/catalogue/clsShop.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>

namespace cw {

using namespace frmPurchaseParts;

namespace {

constexpr int kOk = 1;
constexpr int kNameLength = 30;

} // namespace

// --- Buttons -------------------------------------------------------------------------------------

void frmPurchase::SetEditButtonsEnabled(bool enabled)
{
    // A purchase let past the budget gate keeps Save for Confirm while nothing is changed.
    m_saveEnabled = enabled || (m_loadState == 2 && (m_passedGate || m_reviewBeforeConfirm));
    cmdSave()->setEnabled(enabled && HasName());
    SetButtonStates();
}

void frmPurchase::EnableSaveButton()
{
    m_saveEnabled = true;
    m_passedGate = true;
    if (sclRecordMove()->value() != 0 && cboName()->currentText().size() > kNameLength)
        return;
    cmdSave()->setEnabled(HasName());
}

void frmPurchase::SetButtonStates()
{
    if (!m_cmdRepick)
        return;
    m_cmdPrint->setEnabled(true);
    if (sclRecordMove()->value() == 0) {
        cmdSave()->setText(mduConstant::CaptionAdd());
        m_cmdCancel->setEnabled(false);
        m_cmdRepick->setEnabled(false);
        return;
    }
    if (cboName()->currentText().size() > kNameLength) {
        cmdSave()->setEnabled(false);
        mduLib::ShowStatusMessage(QStringLiteral("The name should be less than 30 characters"));
        return;
    }
    cmdSave()->setEnabled(m_saveEnabled && HasName());
    if (cboName()->ListIndex() < 0) {
        if (RecordChanged())
            cmdSave()->setText(mduConstant::CaptionUpdate());
        m_cmdCancel->setEnabled(false);
        m_cmdRepick->setEnabled(false);
        return;
    }
    m_cmdRepick->setEnabled(true);
    if (PurchaseStatus(CurrentPurchaseID()) == QLatin1String("C")) {
        cmdSave()->setText(mduConstant::CaptionUpdate());
        ShowMessage(111);
        m_cmdCancel->setEnabled(false);
        return;
    }
    m_cmdCancel->setEnabled(true);
    // A list merged into a purchase, or stored under a numbered name, is saved before it can be
    // confirmed: the user sees what the list added before one press posts it.
    if (RecordChanged() || m_reviewBeforeConfirm) {
        cmdSave()->setText(mduConstant::CaptionUpdate());
        return;
    }
    cmdSave()->setText(mduConstant::CaptionConfirm());
    ApplyBudgetControl();
}

void frmPurchase::SaveButtonClick()
{
    PressSave();
}

void frmPurchase::PressSave()
{
    if (!HasName())
        return;
    QString action = cmdSave()->text();
    // The press does what its question named, whatever the button reads once the box is answered.
    const bool confirmPress = action == mduConstant::CaptionConfirm();
    action.remove(QLatin1Char('&'));
    // Cancel stores nothing and leaves the purchase as it stands: a change still on screen keeps
    // Save on Update, so the next press stores it instead of confirming past it.
    if (MduAppMsgBox::AskRecordAction(windowTitle(), action) != kOk)
        return;
    bool saved = false;
    {
        LoadStateScope scope(m_loadState, 1);
        const QScopedValueRollback<bool> confirming(m_confirmPress, confirmPress);
        saved = SaveAndReadBack();
    }
    if (saved)
        AfterOwnSave();
    UpdateCaption(cboName()->currentText());
    // A save that stored nothing (refused, or failed and rolled back) keeps what was typed as a
    // change, for the next press to store; what differs from the stored purchase says so.
    if (saved)
        setRecordChanged(false);
    else
        UpdateRecordChanged();
    SetButtonStates();
    // After a save the status bar says why Confirm is held back, or what it will post beyond the
    // lines, after the word that the save stored; a failed save's word stays.
    if (const QString note = saved ? ConfirmNote() : QString(); !note.isEmpty())
        mduLib::ShowStatusMessage(Message(102) + QLatin1Char(' ') + note);
}

bool frmPurchase::SaveRecordCycle()
{
    // Only the Save button's press that read "C&onfirm" confirms: a save on leaving the purchase
    // (a Yes to "Will you save ...?") stores it as it stands and posts nothing. The line the user
    // is on counts as left, and the totals and a withdraw amount that follows them take it in
    // before the header is read.
    const bool confirm = m_confirmPress;
    // Yes to the question asked on another name chosen in the list: the name box reads that
    // name, and the purchase stored is the one shown, under its own name.
    const bool leaving = Model().isStored() && cboName()->ListIndex() >= 0
                         && cboName()->ItemData(cboName()->ListIndex()) != Model().key().toInt();
    const QScopedValueRollback<qint32> shownPurchase(m_leavingID, leaving ? Model().key().toInt() : 0);
    // A line whose write the disk refused is written now; the purchase stores what the grid shows.
    const QList<int> unwritten(m_unwrittenRows.cbegin(), m_unwrittenRows.cend());
    for (int r : unwritten) {
        if (r >= m_grdPurchase->Rows() || m_grdPurchase->TextMatrix(r, PColItem).trimmed().isEmpty())
            m_unwrittenRows.remove(r);
        else if (r != m_grdPurchase->Row() && !UpdatePurchaseLine(r)) {
            ShowMessage(103);
            return false;
        }
    }
    const int row = m_grdPurchase->Row();
    if (row > 0 && !m_grdPurchase->TextMatrix(row, PColItem).trimmed().isEmpty() && UpdatePurchaseLine(row)) {
        const QString caption = cmdSave()->text();
        const bool enabled = cmdSave()->isEnabled();
        RefreshPurchaseTotals();
        cmdSave()->setText(caption);
        cmdSave()->setEnabled(enabled);
    }

    mduPurchaseConfirm::SaveRequest request;
    request.purchaseID = CurrentPurchaseID();
    request.header = ReadHeader();
    if (leaving)
        request.header.name = Model().name().trimmed();
    request.confirm = confirm;
    request.ledger.groceryAccountID = mduCartwise::GetDefaultID(QStringLiteral("Grocery Shopping Acc"));
    request.ledger.controlBankAccountID = mduCartwise::GetDefaultID(QStringLiteral("Control Bank Account"));
    request.ledger.fiscalStartMonth = mduCartwise::GLPeriodStartOn();
    request.today = cw::today();
    request.loaded = m_loaded;
    if (request.header.name.size() > kNameLength) {
        mduLib::ShowStatusMessage(QStringLiteral("The name should be less than 30 characters"));
        return false;
    }
    const mduPurchaseConfirm::SaveResult result =
        mduPurchaseConfirm::SavePurchase(*gProductDatabase, *gBankDatabase, *gLedgerDatabase, request);
    if (!result.saved) {
        if (!result.refusal.isEmpty())
            tellUser(result.refusal);
        // What another window stored meanwhile is what the purchase now holds: the typing stays
        // on screen, and a second save, told so, writes it over that.
        if (m_loaded) {
            for (const mduPurchaseConfirm::Conflict& c : result.conflicts) {
                if (c.column.isEmpty())
                    continue;
                QVariantHash& row = c.table == QLatin1String("Purchase") ? m_loaded->purchase : m_loaded->bank;
                row.insert(c.column, c.now);
            }
        }
        if (result.alreadyConfirmed) {
            // What the other confirmation stored is what holds: show it, locked as confirmed.
            setRecordChanged(false);
            m_saveEnabled = false;
            if (const int index = cboName()->currentIndex(); index >= 0)
                cboName()->setListIndex(index);
            return false;
        }
        // The window keeps what the user typed; the lines stay in the work table.
        ShowMessage(103);
        return false;
    }
    m_renamedFrom.clear();
    m_bankEdited = false;
    if (leaving) {
        // The purchase chosen is shown next: nothing of this one is shown again.
        setRecordChanged(false);
        m_saveEnabled = false;
        ShowMessage(102);
        return true;
    }
    setRecordChanged(false);
    m_saveEnabled = false;
    const QString name = request.header.name;
    int index = -1;
    for (int i = 0; i < cboName()->count(); ++i)
        if (cboName()->itemText(i) == name)
            index = i;
    {
        const QSignalBlocker block(cboName());
        if (index < 0) {
            cboName()->AddItem(name);
            index = cboName()->count() - 1;
        }
        cboName()->setItemData(index, result.purchaseID);
        cboName()->setCurrentIndex(-1);
    }
    SetRecordCount(cboName()->count());
    // Showing it again reads back what was stored: the lines as saved, a confirmation's lock.
    cboName()->setListIndex(index);
    SyncRecordScroll();
    // The figures beside the lines are the stored lines', also where a line written only now (its
    // first write refused) still showed the figures of before.
    ShowStoredTotals();
    ShowMessage(102);
    setRecordChanged(false);
    return true;
}

bool frmPurchase::CancelPurchase(bool keepBuffer)
{
    if (!UnconfirmedPurchase(cboName()->currentText()))
        return false;
    QString action = m_cmdCancel->text();
    action.remove(QLatin1Char('&'));
    const qint32 id = m_purchase.GetIDByName(cboName()->currentText());
    if (MduAppMsgBox::AskRecordAction(windowTitle(), action) != kOk || id == -1
        || !mduPurchaseConfirm::DeletePurchase(*gProductDatabase, id)) {
        ShowMessage(106);
        return false;
    }
    const int found = mduFormLib::SelectListItemByText(cboName());
    {
        const QSignalBlocker block(cboName());
        if (found >= 0)
            cboName()->RemoveItem(found);
        cboName()->setCurrentIndex(-1);
    }
    m_keepBuffer = keepBuffer;
    ClearAllFields(1);
    m_keepBuffer = false;
    m_saveEnabled = false;
    if (!keepBuffer) {
        // The purchase that takes its place is shown whole: a cleared window left under its name
        // would save empty lines over it.
        SyncRecordScroll();
        cboName()->setListIndex(sclRecordMove()->value() - 1);
        if (cboName()->ListIndex() < 0)
            sclRecordMove()->setValue(0);
    }
    ShowMessage(105);
    SetButtonStates();
    return true;
}

void frmPurchase::Repick()
{
    // The lines and the name are taken before a cancel could show another purchase.
    const QString name = cboName()->currentText();
    CancelPurchase(true);
    const bool unconfirmed = UnconfirmedPurchase(name);
    if (QWidget* list = WindowRegistry::instance().openForm(QStringLiteral("frmShoppingList")))
        QMetaObject::invokeMethod(list, "Repick", Qt::DirectConnection, Q_ARG(QString, name), Q_ARG(bool, unconfirmed));
    {
        const QSignalBlocker block(cboName());
        cboName()->setCurrentIndex(-1);
        cboName()->setEditText(QString());
    }
    ClearAllFields(1);
    sclRecordMove()->setValue(0);
    SyncRecordScroll();
    SetButtonStates();
}

// --- Purchases made from other windows -----------------------------------------------------------

void frmPurchase::MakePurchase(qint32 lShoppingListID, const QString& strShoppingListName)
{
    RunTriggerIfPending(1);
    // The purchase on show is left as every other way leaves it: a changed one is asked about,
    // and Cancel keeps it on screen with nothing made of the list.
    if (!LeaveRecord(QStringLiteral("opening another record")))
        return;
    LoadStateScope scope(m_loadState, 1);
    const QString today = vb::ShortDateText(cw::today());
    m_txtPurchaseDate->setText(today);
    m_purchaseDateTag = today;
    m_txtWithdrawAmt->setText(QStringLiteral("0"));
    const QString base = mduPurchaseConfirm::MakePurchaseName(*gProductDatabase, today, false);
    const qint32 existing = m_purchase.GetIDByName(base);

    mduPurchaseConfirm::ListPurchase request;
    request.header = ReadHeader();
    request.header.description =
        QStringLiteral("This purchase was prepared on ") + today + QStringLiteral(" by the shopping list - ") +
        strShoppingListName;
    request.header.purchaseDate = cw::today();
    if (!request.header.deliveryDate.isValid())
        request.header.deliveryDate = request.header.purchaseDate;
    request.header.withdrawAmount = 0;
    request.shoppingListID = lShoppingListID;
    // Only "No" turns it off: a household without the key stores the purchase confirmed.
    request.status = mduLib::YesNoToBool(mduLib::GetProperty(QStringLiteral("Auto Confirm"), WindowSettings()))
                         ? QStringLiteral("C")
                         : QStringLiteral("T");
    bool merged = false;
    QString target = base;
    if (existing > 0) {
        if (PurchaseStatus(existing) != QLatin1String("C") && MduAppMsgBox::AskMergeList(base)) {
            merged = true;
            request.mergeInto = existing;
        } else {
            target = mduPurchaseConfirm::MakePurchaseName(*gProductDatabase, today, true);
        }
    }
    request.header.name = target;
    const qint32 id = mduPurchaseConfirm::StorePurchaseFromList(*gProductDatabase, request);
    if (id <= 0) {
        ShowMessage(103);
        return;
    }
    int index = -1;
    for (int i = 0; i < cboName()->count(); ++i)
        if (cboName()->itemText(i) == target)
            index = i;
    {
        const QSignalBlocker block(cboName());
        if (index < 0) {
            cboName()->AddItem(target);
            index = cboName()->count() - 1;
        }
        cboName()->setItemData(index, id);
        cboName()->setCurrentIndex(-1);
    }
    SetRecordCount(cboName()->count());
    // The purchase left above was asked about; the fields written for the list's purchase since
    // are no change of it to ask about again when the new purchase is shown.
    setRecordChanged(false);
    m_loadState = 2;
    cboName()->setListIndex(index);
    SyncRecordScroll();
    if (existing > 0) {
        // Update stores the merged list before anything can confirm it.
        m_reviewBeforeConfirm = true;
        m_saveEnabled = true;
        SetButtonStates();
    }
    Q_UNUSED(merged);
    sstDetails()->setCurrentIndex(0);
}

void frmPurchase::AddShoppingItemToPurchase(const QString& sProduct, const QString& sShop, const QString& sQty,
                                            const QString& sQtyUnit, const QString& sNormalPrice,
                                            const QString& sSpecialPrice)
{
    RunTriggerIfPending(1);
    // A posted purchase keeps the lines it was posted with.
    if (!PurchaseEditable()) {
        ShowMessage(111);
        return;
    }
    QString shop = sShop.trimmed();
    const bool defaultShop = shop.isEmpty();
    if (defaultShop) {
        clsShop shops;
        shops.SetDatabase(gProductDatabase);
        shop = shops.GetNameByID(mduCartwise::GetDefaultID(QStringLiteral("Shop")));
    }
    for (int row = 1; row < m_grdPurchase->Rows(); ++row) {
        const QString item = m_grdPurchase->TextMatrix(row, PColItem);
        const QString at = m_grdPurchase->TextMatrix(row, PColShop);
        if (item.isEmpty() && at.isEmpty())
            break;
        if (item == sProduct && at == shop) {
            MduAppMsgBox::ShowWarning(QString(), sProduct + QStringLiteral(" is already in line") + mduLib::NumberText(row));
            return;
        }
    }
    // The sender's price becomes the item's normal price at the default shop; a sender that
    // knows no price (a recipe, a meal, a category) sends none, and a line refused above takes
    // nothing into the catalogue.
    // A shopping item that could not be made is met by the line's write below, which refuses the
    // line and says why.
    if (defaultShop)
        (void)m_buffer.ensureShoppingItem(sProduct, shop, moneyOf(sNormalPrice), true);
    const PurchaseBuffer::WriteResult r = m_buffer.insertLine(CurrentPurchaseID(), sProduct, shop, sQty, sQtyUnit,
                                                              sNormalPrice, sSpecialPrice);
    if (!r.written) {
        if (!r.refusal.isEmpty())
            tellUser(r.refusal);
        return;
    }
    FillPurchaseGrid();
    RefreshPurchaseTotals();
    LinesEdited();
    sstDetails()->setCurrentIndex(1);
}

} // namespace cw
