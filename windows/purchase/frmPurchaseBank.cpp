// The purchase window's bank fields (bank, account, payment method and the amount withdrawn) and
// its budget check beside the total.

#include "windows/purchase/frmPurchase.h"
#include "windows/purchase/frmPurchaseParts.h"

#include "controls/ctlComboBox.h"
#include "controls/ctlNumericText.h"
#include "data/DataMessages.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduConstant.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "platform/Clock.h"
#include "platform/VbValue.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "shell/services/mduStatus.h"
#include "tables/shopping/PurchasePaymentQueries.h"
#include "tables/shopping/mduShoppingListTotals.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

namespace cw {

using namespace frmPurchaseParts;

namespace {

// Tooltip LoadBankFields puts on the bank, account, payment and withdraw controls while it has
// them disabled.
const QString kStatementTip = QStringLiteral("It is not allowed to change this reconcilled bank account transaction.");

} // namespace

// --- Bank fields ---------------------------------------------------------------------------------

void frmPurchase::FillBankList()
{
    // Signals stay blocked while the list is rebuilt, so nothing connected to the combo runs on a
    // half-filled list. The accounts are refilled explicitly at the end instead, even when the
    // query failed.
    const QSignalBlocker block(m_cboBank);
    m_cboBank->Clear();
    try {
        for (const PurchasePaymentQueries::Choice& bank : PurchasePaymentQueries::Banks(*gBankDatabase)) {
            m_cboBank->AddItem(bank.name);
            m_cboBank->setItemData(m_cboBank->NewIndex(), bank.id);
        }
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("FillBankList"), QString());
    }
    if (m_cboBank->count() > 0)
        m_cboBank->setListIndex(0);
    FillBankAccountList();
}

// Lists the accounts of the bank now chosen in the combo, so the bank has to be selected first. No
// row is made current here: ResetBankFields takes the first one, LoadBankFields the purchase's
// own.
void frmPurchase::FillBankAccountList()
{
    const QSignalBlocker block(m_lstBankAccounts);
    m_lstBankAccounts->clear();
    const int bank = m_cboBank->ListIndex();
    if (bank >= 0) {
        try {
            for (const PurchasePaymentQueries::Choice& account :
                 PurchasePaymentQueries::AccountsOfBank(*gBankDatabase, m_cboBank->ItemData(bank))) {
                const QString text = account.name;
                // Such accounts cannot be picked. A purchase stored on one finds no row in the
                // list, and LoadBankFields then falls back to the first account.
                if (text.contains(QLatin1String("Unknown")))
                    continue;
                auto* item = new QListWidgetItem(text, m_lstBankAccounts);
                // The account ID travels with the row; selectedBankAccountID reads it back from
                // the same role.
                item->setData(Qt::UserRole, account.id);
            }
        } catch (const DataError& e) {
            data::ShowError(&e, QStringLiteral("FillBankAccountList"), QString());
        }
    }
    // Reached for an empty bank list and after a failed query too, not only for a bank without
    // accounts.
    if (m_lstBankAccounts->count() == 0)
        mduLib::ShowStatusMessage(QStringLiteral("No bank account for the selected bank. "));
}

void frmPurchase::FillPayByList()
{
    const QSignalBlocker block(m_cboPayBy);
    m_cboPayBy->Clear();
    try {
        for (const PurchasePaymentQueries::Choice& method : PurchasePaymentQueries::PayByMethods(*gBankDatabase)) {
            m_cboPayBy->AddItem(method.name);
            m_cboPayBy->setItemData(m_cboPayBy->NewIndex(), method.id);
        }
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("FillPayByList"), QString());
    }
    if (m_cboPayBy->count() > 0)
        m_cboPayBy->setListIndex(0);
}

// Undoes the lock and tooltip LoadBankFields may have left on these three controls, then selects
// the first account and the payment method named in the settings.
void frmPurchase::ResetBankFields()
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_cboBank, m_lstBankAccounts, m_cboPayBy}) {
        w->setEnabled(true);
        w->setToolTip(QString());
    }
    if (m_lstBankAccounts->count() > 0)
        m_lstBankAccounts->setCurrentRow(0);
    const QString payBy = mduLib::GetProperty(QStringLiteral("Pay By"), WindowSettings());
    // A setting of "0" counts as unset, like an empty one; the combo then keeps the method it
    // already shows.
    if (!payBy.isEmpty() && payBy != QLatin1String("0"))
        mduFormLib::SelectComboText(m_cboPayBy, payBy);
}

// Picks the payment method last used with the selected account. Method ID 1 stands in when the
// account has no earlier one or the query fails.
void frmPurchase::SelectAccountPayBy()
{
    const qint32 account = selectedBankAccountID();
    qint32 method = 1;
    try {
        if (const qint32 last = PurchasePaymentQueries::LastPayByOfAccount(*gBankDatabase, account); last > 0)
            method = last;
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("SelectAccountPayBy"), QString());
    }
    mduFormLib::SelectListItemByData(m_cboPayBy, method);
}

// Shows the bank side of a stored purchase, from its bank posting if there is one and otherwise
// from the purchase's own row. The work table, the delivery cost box and the total label must
// already hold this purchase, because the usual withdraw amount is worked out from them.
void frmPurchase::LoadBankFields(qint32 purchaseID)
{
    if (purchaseID <= 0)
        return;
    qint32 account = 0;
    qint32 method = 0;
    double withdraw = 0;
    bool posted = false;
    try {
        if (const auto posting = PurchasePaymentQueries::PostingOfPurchase(*gBankDatabase, purchaseID)) {
            posted = true;
            account = posting->accountID;
            method = posting->payByID;
            // The box shows the amount without its sign: a posting of -45.20 reads 45.20.
            withdraw = qAbs(posting->amount);
        }
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("LoadBankFields"), QString());
    }
    // Also taken when the posting query failed, since posted is still false then. The name lookup
    // comes before the field reads because they use the same table object.
    if (!posted && !m_purchase.GetNameByID(purchaseID).isEmpty()) {
        clsTable& row = m_purchase.TableObject();
        account = vb::CLng(row.GetField(QStringLiteral("BankAccountID")));
        method = vb::CLng(row.GetField(QStringLiteral("PayByID")));
        withdraw = qAbs(row.GetField(QStringLiteral("WithdrawAmount")).toDouble());
    }
    try {
        if (const auto bank = PurchasePaymentQueries::BankOfAccount(*gBankDatabase, account)) {
            // The bank must be set before the account list is filled, and the account can be
            // selected only after that. With the combo's signals blocked, the refill happens just
            // once, below.
            const QSignalBlocker block(m_cboBank);
            mduFormLib::SelectListItemByData(m_cboBank, *bank);
        }
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("LoadBankFields"), QString());
    }
    FillBankAccountList();
    mduFormLib::SelectListItemByData(m_lstBankAccounts, account);
    // The stored account may be missing from the list, for example when there is none yet; the
    // first account is selected rather than leaving no row current.
    if (m_lstBankAccounts->currentRow() < 0 && m_lstBankAccounts->count() > 0)
        m_lstBankAccounts->setCurrentRow(0);
    mduFormLib::SelectListItemByData(m_cboPayBy, method);
    m_txtWithdrawAmt->setText(mduLib::AmountText(withdraw));
    // A stored amount that is the one the window would choose for these lines goes on following
    // them; any other is the user's.
    m_defaultWithdraw.reset();
    const double usual = mduPurchaseConfirm::DefaultWithdrawAmount(m_buffer.totalCost(), moneyOf(m_txtDeliveryCost->Text()));
    // Zero is not taken as a stored choice: SetDefaultWithdrawAmount, called last, replaces it
    // with the usual amount and remembers that one.
    if (withdraw != 0 && mduLib::SameCents(withdraw, usual))
        m_defaultWithdraw = withdraw;
    // Decided afresh for every purchase shown: a lock left by a reconciled purchase shown before
    // must not carry over to the next one. The withdraw box's own state follows the purchase's
    // status once the caption is set.
    const bool reconciled = posted && mduPurchaseConfirm::IsPostingInStatement(*gBankDatabase, purchaseID);
    for (QWidget* w : std::initializer_list<QWidget*>{m_cboBank, m_lstBankAccounts, m_cboPayBy, m_txtWithdrawAmt}) {
        w->setEnabled(!reconciled);
        w->setToolTip(reconciled ? kStatementTip : QString());
    }
    SetDefaultWithdrawAmount();
}

// Fills the box only while it reads zero, so an amount already there is kept. The cost comes from
// the total label, which must be up to date before this is called.
void frmPurchase::SetDefaultWithdrawAmount()
{
    if (moneyOf(m_txtWithdrawAmt->Text()) != 0)
        return;
    const double amount =
        mduPurchaseConfirm::DefaultWithdrawAmount(moneyOf(m_lblTotalCost[0]->text()), moneyOf(m_txtDeliveryCost->Text()));
    m_txtWithdrawAmt->setText(mduLib::AmountText(amount));
    m_defaultWithdraw = amount;
}

// Called with the new cost of the lines. If the window had put in 40.00 and the usual amount is
// now 45.00, the box changes to 45.00. If the user typed 50.00 meanwhile, the remembered default
// is dropped and 50.00 stays through later cost changes too.
void frmPurchase::FollowCostWithWithdraw(double totalCost)
{
    if (!m_defaultWithdraw || !m_txtWithdrawAmt->isEnabled() || !PurchaseEditable())
        return;
    // A box the user has typed in keeps the user's amount.
    if (!mduLib::SameCents(moneyOf(m_txtWithdrawAmt->Text()), *m_defaultWithdraw)) {
        m_defaultWithdraw.reset();
        return;
    }
    const double amount = mduPurchaseConfirm::DefaultWithdrawAmount(totalCost, moneyOf(m_txtDeliveryCost->Text()));
    if (mduLib::SameCents(amount, *m_defaultWithdraw))
        return;
    m_txtWithdrawAmt->setText(mduLib::AmountText(amount));
    m_defaultWithdraw = amount;
}

// Works from the Save button's present caption and enabled state, so the buttons must be set
// before it is asked. A budget hold is reported ahead of a withdraw difference.
QString frmPurchase::ConfirmNote()
{
    if (cmdSave()->text() != mduConstant::CaptionConfirm())
        return QString();
    if (!cmdSave()->isEnabled())
        return QStringLiteral("Confirm is held back: the cost of the purchase is over the budget, and the window's "
                              "Budget Control is on.");
    const double cost = m_buffer.totalCost();
    const double withdraw = moneyOf(m_txtWithdrawAmt->Text());
    const double usual = mduPurchaseConfirm::DefaultWithdrawAmount(cost, moneyOf(m_txtDeliveryCost->Text()));
    if (mduLib::SameCents(withdraw, usual))
        return QString();
    // The test above compares with the usual amount, which takes in the delivery cost, but the
    // difference shown is against the work table's total alone: 45.50 withdrawn on a cost of 40.00
    // gives 5.50, and 38.00 gives -2.00.
    return QStringLiteral("The withdraw amount %1 differs from the cost %2: Confirm posts the difference %3 as "
                          "Other Cost.")
        .arg(mduLib::FormatMoney(withdraw), mduLib::FormatMoney(cost), mduLib::FormatMoney(withdraw - cost));
}

// With no current row the first account counts as selected; 0 means the list is empty.
qint32 frmPurchase::selectedBankAccountID() const
{
    const QListWidgetItem* item = m_lstBankAccounts->currentItem();
    if (!item && m_lstBankAccounts->count() > 0)
        item = m_lstBankAccounts->item(0);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

qint32 frmPurchase::selectedPayByID() const
{
    const int index = m_cboPayBy->ListIndex();
    return index >= 0 ? m_cboPayBy->ItemData(index) : 0;
}

void frmPurchase::onWithdrawLeft()
{
    // Read in the user's locale and shown again through the box's mask, so "12.345,60" in a
    // decimal-comma locale keeps its value.
    for (ctlNumericText* box : {m_txtWithdrawAmt, m_txtDeliveryCost}) {
        const double amount = moneyOf(box->Text());
        // Rewriting the text is not an edit by the user, so the box's signals are held back.
        const QSignalBlocker block(box);
        box->setText(mduLib::AmountText(amount));
    }
}

// --- Budget --------------------------------------------------------------------------------------

void frmPurchase::ShowPurchaseBudget(const QString& periodType)
{
    QString name = periodType;
    if (name.isEmpty())
        name = mduLib::GetProperty(QStringLiteral("Period Type"), WindowSettings()).trimmed();
    // The last fallback: with no period type passed in and a setting that is empty or "0", the
    // label reads "Weekly Budget:".
    if (name.isEmpty() || name == QLatin1String("0"))
        name = QStringLiteral("Weekly");
    // This caption is also where the period type is kept. ShowBudgetDifference and
    // OpenBudgetWindow cut the name off again at " Budget:", so the suffix has to be the same in
    // all three places.
    m_label1[0]->setText(name + QStringLiteral(" Budget:"));
    QDate on = dateOf(m_txtPurchaseDate->text());
    if (!on.isValid())
        on = cw::today();
    // A period type without a budget line has no budget, not the figures last shown.
    m_budget = gLedgerDatabase ? mduShoppingListTotals::ReadBudget(*gLedgerDatabase, name,
                                                                  mduCartwise::GetDefaultID(QStringLiteral("Grocery Shopping Acc")), on)
                               : std::nullopt;
    // Kept for OpenBudgetWindow, which passes it on as the line to show; empty when the period has
    // no budget.
    m_budgetLineName = m_budget ? m_budget->lineName : QString();
    m_label1[0]->setProperty("Tag", m_budgetLineName);
    ShowBudgetDifference();
}

// Compares the budget last read with the total label, without going back to the database. Set the
// label first when the cost has changed.
void frmPurchase::ShowBudgetDifference()
{
    const mduShoppingListTotals::BudgetStanding standing =
        mduShoppingListTotals::StandingAgainst(m_budget, moneyOf(m_lblTotalCost[0]->text()));
    m_lblTotalItem[1]->setText(standing.amountText);
    // Red marks a cost over the budget; any other standing is green.
    QPalette palette = m_lblTotalCost[1]->palette();
    palette.setColor(QPalette::WindowText, standing.kind == mduShoppingListTotals::BudgetStanding::Kind::Over ? QColor(255, 0, 0)
                                                                                                           : QColor(0, 192, 0));
    m_label1[1]->setText(standing.caption);
    m_lblTotalCost[1]->setPalette(palette);
    m_lblTotalCost[1]->setText(standing.differenceText);
    // Said on every look while it holds; the word goes once the cost is within a budget again.
    const QString caption = m_label1[0]->text();
    const QString note = mduShoppingListTotals::StandingNote(standing, caption.left(caption.indexOf(QStringLiteral(" Budget:"))));
    if (!note.isEmpty())
        mduLib::ShowStatusMessage(note);
    else if (m_budgetNoteShown)
        mduLib::ShowStatusMessage(QString());
    // Remembered so that the next call clears the status line only if this note was put there, and
    // leaves other messages alone.
    m_budgetNoteShown = !note.isEmpty();
}

// Reads the caption ShowBudgetDifference wrote, so it must run after it, and the text compared
// here has to stay equal to the caption given for an overspent budget.
void frmPurchase::ApplyBudgetControl()
{
    // Only a budget the cost is over holds Confirm back; with none for the period there is
    // nothing to be over.
    if (mduLib::YesNoToBool(mduLib::GetProperty(QStringLiteral("Budget Control"), WindowSettings())))
        cmdSave()->setEnabled(m_label1[1]->text() != QLatin1String("Over Spending"));
    else
        cmdSave()->setEnabled(true);
}

void frmPurchase::OpenBudgetWindow()
{
    const QString caption = m_label1[0]->text();
    const QString period = caption.left(caption.indexOf(QStringLiteral(" Budget:")));
    // The budget window is reached by name through the meta-object system, so ShowBudget must stay
    // invokable with two QString arguments. Nothing happens when the window does not open.
    if (QWidget* budget = WindowRegistry::instance().openForm(QStringLiteral("frmBudget")))
        QMetaObject::invokeMethod(budget, "ShowBudget", Qt::DirectConnection, Q_ARG(QString, period),
                                  Q_ARG(QString, m_budgetLineName));
}

void frmPurchase::CycleBudgetPeriod()
{
    ShowPurchaseBudget(mduCartwise::NextPeriodTypeName());
    // The new period can change whether the cost is over budget, so the gate is decided again, but
    // only for Confirm: adding and updating are not held back here.
    if (cmdSave()->text() == mduConstant::CaptionConfirm())
        ApplyBudgetControl();
}

} // namespace cw
