// The bank account window: its controls, the account shown and saved, its buttons and settings.

#include "windows/bank/frmBankAccount.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlNumericText.h"
#include "controls/ctlRichText.h"
#include "data/DataError.h"
#include "data/DataMessages.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduConstant.h"
#include "lib/mduDesktop.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "lib/mduLibDates.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/Printing.h"
#include "platform/VbValue.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "shell/services/mduStatus.h"
#include "tables/bank/mduBankAccount.h"
#include "tables/bank/mduBankAccountQueries.h"
#include "tables/bank/mduRepeatingTransactions.h"
#include "tables/bank/mduStatement.h"
#include "windows/ledgershared/mduLedgerWindow.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QChartView>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>
#include <optional>

namespace cw {

namespace {

constexpr int kOk = 1;

const char* const kCheckIn = "&Check In";
const char* const kReconcile = "&Reconcil";

// The terms boxes show their figures in the user's locale ("3,75" in German); read with a point
// as the only decimal mark, the fee would be stored as 3 while "Record saved." shows.
double boxNumber(const QString& text)
{
    double value = 0;
    if (mduLib::ReadNumber(text.trimmed(), value))
        return value;
    QString money = text;
    return mduLib::MoneyTextToDouble(money);
}

} // namespace

frmBankAccount::frmBankAccount(QWidget* parent) : frmRecordFrame(parent)
{
    setObjectName(QStringLiteral("frmBankAccount"));
    setWindowTitle(QStringLiteral("Bank Account"));
    m_account.SetDatabase(gBankDatabase);
    sstDetails()->setTabText(1, QStringLiteral("Current"));
    sstDetails()->setTabText(4, QStringLiteral("Statement"));
    buildDetailsTab();
    buildRegisterTab();
    buildStatementTab();
    wireWindow();
    // The account's fields, each bound to its column: a change is what differs from the row as it
    // was read, and the save of a stored account writes only that, where the row still holds it.
    BindField(m_txtDescription, QStringLiteral("Description"));
    BindField(m_txtConditions, QStringLiteral("Conditions"));
    BindField(m_cboAccountNumber, QStringLiteral("AccountNumber"), RecordModel::Kind::ListText);
    BindField(m_cboAccountType, QStringLiteral("AccountTypeID"), RecordModel::Kind::ListData);
    BindField(m_cboBank, QStringLiteral("BankID"), RecordModel::Kind::ListData, [this] { return ShownBankID(); });
    BindField(m_txtOpeningDate, QStringLiteral("OpeningDate"), RecordModel::Kind::Date, [this]() -> std::optional<QVariant> {
        // A date being typed that reads as none yet keeps what the row holds.
        const QString text = m_txtOpeningDate->text().trimmed();
        if (text.isEmpty() || !vb::IsDate(text))
            return std::nullopt;
        return QVariant(vb::CDate(text).date().startOfDay());
    });
    const char* const terms[3] = {"OpeningBalance", "AccountFee", "InterestRate"};
    for (int i = 0; i < 3; ++i) {
        ctlNumericText* box = TermsBox(i);
        BindField(box, QString::fromLatin1(terms[i]), RecordModel::Kind::Number, [box]() -> std::optional<QVariant> {
            const QString text = box->Text().trimmed();
            return text.isEmpty() ? QVariant() : QVariant(boxNumber(text));
        });
    }
    BindField(m_cboStatementPeriod, QStringLiteral("StatementPeriodID"), RecordModel::Kind::ListData);
    BindField(rtbNotes(), QStringLiteral("Notes"));
    // The register's lines are compared with how they were read: a stored line by its key (its
    // cells the frame follows as they are typed), a line not stored yet by what it holds. A
    // register not filled for its tab shows nothing to compare.
    WatchLines(m_grdBATrans, [this]() -> std::optional<QList<ShownLine>> {
        if (m_registerStale)
            return std::nullopt;
        QList<ShownLine> lines;
        for (int r = 1; r < m_grdBATrans->Rows(); ++r) {
            if (!IsTransactionRow(m_grdBATrans, r) || m_grdBATrans->RowProposed(r))
                continue;
            const qint32 key = m_grdBATrans->RowData(r);
            if (key > 0) {
                lines.append({key, QString()});
                continue;
            }
            QStringList cells;
            for (const int c : {1, 2, 3, 4, 5, 7})
                cells << m_grdBATrans->TextMatrix(r, c);
            lines.append({0, cells.join(QLatin1Char('\t'))});
        }
        return lines;
    });
    BindRegisterLines(m_grdBATrans, Buffer::Register);
    BindRegisterLines(grdItem(), Buffer::Statement);
    // "Reconcil" is the longest of the Save button's captions: a touch smaller, it fits the button.
    QFont saveFont = cmdSave()->font();
    saveFont.setPointSizeF(saveFont.pointSizeF() - 0.75);
    cmdSave()->setFont(saveFont);
}

frmBankAccount::~frmBankAccount() = default;

// The register's lines are the account's transactions; the statement's are its statement lines,
// each showing its transaction. The cells show what the work table copies from the same query, so
// the lines are read back through it: a debit or a credit by the amount's sign, the pay-by method
// and the frequency by name.
void frmBankAccount::BindRegisterLines(ctlEditGrid* grid, Buffer buffer)
{
    const bool isRegister = buffer == Buffer::Register;
    LineBinding lines;
    lines.database = &gBankDatabase;
    lines.table = isRegister ? QStringLiteral("BankAccountTransaction") : QStringLiteral("StatementAccountTransaction");
    lines.keyColumn = isRegister ? QStringLiteral("BankAccountTransactionID") : QStringLiteral("StatementAccountTransactionID");
    // A statement line shows the columns of its transaction.
    const QString shownFrom = isRegister ? QString() : QStringLiteral("BankAccountTransaction");
    lines.columns = {{1, QStringLiteral("TransactionDate"), {}, shownFrom},
                     {2, QStringLiteral("Description"), {}, shownFrom},
                     {4, QStringLiteral("Amount"), {}, shownFrom},
                     {5, QStringLiteral("Amount"), {}, shownFrom}};
    if (isRegister)
        lines.columns += {{3, QStringLiteral("PayByID"), {}}, {7, QStringLiteral("PeriodTypeID"), {}}};
    lines.isLine = [this, grid](int row) { return IsTransactionRow(grid, row); };
    lines.readShown = [buffer](const QList<qint64>& keys) -> std::optional<QHash<qint64, QHash<int, QString>>> {
        QList<qint32> asked;
        for (const qint64 k : keys)
            asked << qint32(k);
        QHash<qint64, QHash<int, QString>> shown;
        for (const Line& line : mduRegister::ReadStoredLines(*gBankDatabase, buffer, asked))
            shown.insert(line.key, {{1, line.date}, {2, line.description}, {3, line.payBy}, {4, line.debit},
                                    {5, line.credit}, {7, line.frequency}});
        return shown;
    };
    BindLines(grid, std::move(lines));
}

clsDatabase* frmBankAccount::FrameDatabase() const
{
    return gBankDatabase;
}

// --- Lists ---------------------------------------------------------------------------------------

QString frmBankAccount::NameListSql() const
{
    return m_nameListSql.isEmpty() ? mduBankAccountQueries::NameListSql() : m_nameListSql;
}

void frmBankAccount::FillNameList()
{
    // The lists the shown account's fields choose from are there before the first account shows.
    FillAccountLists();
    FillTransactionEditors();
    if (m_descriptionsFilled)
        FillDescriptionEditor();
    frmRecordFrame::FillNameList();
}

void frmBankAccount::RunWindowStep(int k)
{
    if (k != 2)
        return;
    // The used descriptions are sorted out of every line the household has (20,000 over ten
    // years): read before the first account showed, they made up half of the window's opening.
    // The first step shows the account; this one follows at the next turn of the event loop.
    if (!m_descriptionsFilled)
        FillDescriptionEditor();
    CatchUpDueRepeats();
}

void frmBankAccount::CatchUpDueRepeats()
{
    // Rules that fell due while the program was closed make their rows once the window shows its
    // first account: on a household closed for long this takes seconds, so the window paints
    // first and then says in the status bar how far the catch-up has come.
    if (!gBankDatabase)
        return;
    const QDate day = today();
    int made = 0;
    {
        const mduLib::BusyPointer busy;
        showStatus(QStringLiteral("Adding the repeating transactions that fell due..."));
        while (mduRepeatingTransactions::GenerateDueRepeats(*gBankDatabase, day, &made))
            showStatus(QStringLiteral("Adding the repeating transactions that fell due: %1 added...").arg(made));
    }
    showStatus(made > 0 ? QStringLiteral("%1 repeating transactions added").arg(made) : QString());
    if (made > 0 && cboName()->ListIndex() >= 0)
        ReloadRecordDetails();
}

void frmBankAccount::FillAccountLists()
{
    if (!gBankDatabase)
        return;
    const qint16 state = m_loadState;
    m_loadState = 1;
    const QString keptType = m_cboAccountType->currentText();
    mduBankAccountQueries::FillAccountTypes(*gBankDatabase, m_cboAccountType);
    m_cboAccountType->setText(keptType);
    const QString keptBank = m_cboBank->currentText();
    mduBankAccountQueries::FillBanks(*gBankDatabase, m_cboBank);
    m_cboBank->setEditText(keptBank);
    const QString keptNumber = m_cboAccountNumber->currentText();
    mduBankAccountQueries::FillAccountNumbers(*gBankDatabase, m_cboAccountNumber);
    m_cboAccountNumber->setEditText(keptNumber);
    mduBankAccountQueries::FillStatementPeriods(*gBankDatabase, m_cboStatementPeriod);
    if (gLedgerDatabase)
        mduBankAccountQueries::FillBankLedgerAccounts(*gLedgerDatabase, m_cboGLAccounts);
    m_cboGLAccounts->setListIndex(-1);
    // The ledger account box follows whether the household keeps a ledger.
    // Its label opens the ledger account window, when the program has one.
    const bool ledgerWindow = WindowRegistry::instance().hasForm(QStringLiteral("frmGLAccount"));
    m_label3[9]->setEnabled(gGeneralLedgerEnabled && ledgerWindow);
    m_label3[9]->setCursor(ledgerWindow ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_cboGLAccounts->setEnabled(gGeneralLedgerEnabled);
    m_loadState = state;
}

void frmBankAccount::FillTransactionEditors()
{
    if (!gBankDatabase)
        return;
    QStringList payBys;
    for (const mduBankAccountQueries::Choice& method : mduBankAccountQueries::PayByMethods(*gBankDatabase)) {
        payBys << method.name;
        if (method.id == 1)
            m_payByOneName = payBys.back();
    }
    QStringList periods;
    for (const mduBankAccountQueries::Choice& period : mduBankAccountQueries::PeriodTypes(*gBankDatabase)) {
        periods << period.name;
        if (period.id == 6)
            m_oneOffName = periods.back();
    }
    for (ctlEditGrid* grid : {m_grdBATrans, grdItem()}) {
        grid->ClearCellCombo(3);
        for (const QString& p : payBys)
            grid->AddCellComboItem(3, p);
    }
    m_grdBATrans->ClearCellCombo(7);
    for (const QString& p : periods)
        m_grdBATrans->AddCellComboItem(7, p);
    // Method 1 is the household's default: a new account, or one without lines, proposes it.
    if (m_payByOneName.isEmpty() && !payBys.isEmpty())
        m_payByOneName = payBys.front();
    if (m_payByAccount <= 0)
        m_defaultPayBy = m_payByOneName;
}

void frmBankAccount::FillDescriptionEditor()
{
    if (!gBankDatabase)
        return;
    m_descriptionsFilled = true;
    // A line's description is typed or taken from those the household has used.
    m_grdBATrans->ClearCellComboEdit(2);
    ctlComboBox* editor = m_grdBATrans->GetCellComboEdit(2);
    if (!editor)
        return;
    const QStringList descriptions = mduBankAccountQueries::UsedDescriptions(*gBankDatabase);
    editor->AddItems(descriptions, QList<qint32>(descriptions.size(), 0));
}

QList<TypeCombo*> frmBankAccount::TypeAheadBoxes() const
{
    return {m_cboAccountNumber, m_cboAccountType, m_cboBank};
}

void frmBankAccount::ApplyWindowSettings()
{
    mduLedgerWindow::ApplyGridTypeAhead(*m_grdBATrans, WindowSettings());
    const QString period = mduLib::GetProperty(QStringLiteral("Statement Period"), WindowSettings());
    if (period.contains(QLatin1String("Month")))
        m_statementPeriod = QStringLiteral("m") + period.left(period.indexOf(QLatin1String("Month"))).trimmed();
    else if (period.contains(QLatin1String("Day")))
        m_statementPeriod = QStringLiteral("d") + period.left(period.indexOf(QLatin1String("Day"))).trimmed();
    else
        m_statementPeriod = period;
}

// --- The account ---------------------------------------------------------------------------------

qint32 frmBankAccount::accountID() const
{
    clsTable lookup;
    lookup.SetDatabase(gBankDatabase);
    return gBankDatabase ? lookup.GetIDByName(QStringLiteral("BankAccount"), cboName()->currentText()) : -1;
}

// The statement postings find the account's own ledger account under "<name> Link" in the
// defaults, and that ledger account's postings find this account under "<name>": a renamed
// account takes both keys along, or keeps its name.
bool frmBankAccount::OpenRecordForUpdate(qint32 key, const QString& name)
{
    clsTable lookup;
    lookup.SetDatabase(gBankDatabase);
    const QString old = gBankDatabase ? lookup.GetNameByID(QStringLiteral("BankAccount"), key) : QString();
    const QString oldKey = old + QStringLiteral(" Link");
    const qint32 ledgerID = old.isEmpty() ? 0 : mduCartwise::GetDefaultID(oldKey);
    mduLedgerAccount::KeyRenames renames;
    if (ledgerID != 0 && old != name) {
        renames << qMakePair(oldKey, name + QStringLiteral(" Link"));
        if (mduCartwise::GetDefaultID(old) == ledgerID)
            renames << qMakePair(old, name);
    }
    if (!renames.isEmpty()) {
        const QString problem = mduLedgerWindow::RenameDefaultsKeys(renames);
        if (!problem.isEmpty()) {
            tellUser(problem);
            return false;
        }
    }
    if (frmRecordFrame::OpenRecordForUpdate(key, name))
        return true;
    mduLedgerAccount::KeyRenames back;
    for (const auto& [from, to] : renames)
        back << qMakePair(to, from);
    if (!back.isEmpty())
        mduLedgerWindow::RenameDefaultsKeys(back);
    return false;
}

void frmBankAccount::ShowRecord()
{
    rtbNotes()->setTextRTF(m_account.GetNotes());
    m_txtDescription->setPlainText(m_account.GetDescription());
    m_txtConditions->setPlainText(m_account.GetConditions());
    mduFormLib::SelectListItemByData(m_cboAccountType, int(m_account.GetAccountTypeID()));
    m_cboAccountNumber->setEditText(m_account.GetAccountNumber());
    const QDate opening = m_account.GetOpeningDate().date();
    m_txtOpeningDate->setText(opening.isValid() ? vb::ShortDateText(opening) : vb::ShortDateText(today()));
    const double terms[3] = {m_account.GetOpeningBalance(), m_account.GetAccountFee(), m_account.GetInterestRate()};
    for (int i = 0; i < 3; ++i)
        TermsBox(i)->setText(mduLib::NumberText(terms[i]));
    RememberShownTerms(terms);
    clsTable bank;
    bank.SetDatabase(gBankDatabase);
    m_cboBank->setEditText(bank.GetNameByID(QStringLiteral("Bank"), m_account.GetBankID()));
    mduFormLib::SelectListItemByData(m_cboStatementPeriod, int(m_account.GetStatementPeriodID()));
    const qint32 link = mduBankAccount::LinkedLedgerAccount(*gBankDatabase, m_account.GetBankAccountID());
    m_shownLink = link;
    if (link > 0)
        mduFormLib::SelectListItemByData(m_cboGLAccounts, link);
    else
        m_cboGLAccounts->setListIndex(-1);
    // The account's newest line names the pay-by method a new line takes: looked up when a line
    // first needs it, as finding the newest sorts every line of the account by date.
    m_payByAccount = m_account.GetBankAccountID();
    m_defaultPayBy = m_payByOneName;
    FillStatementTree();
}

const QString& frmBankAccount::defaultPayBy()
{
    if (m_payByAccount <= 0 || !gBankDatabase)
        return m_defaultPayBy;
    const qint32 account = m_payByAccount;
    m_payByAccount = 0;
    if (const std::optional<QString> newest = mduBankAccountQueries::NewestPayBy(*gBankDatabase, account))
        m_defaultPayBy = *newest;
    return m_defaultPayBy;
}

ctlNumericText* frmBankAccount::TermsBox(int i) const
{
    return i == 0 ? m_ctlOpeningBal : i == 1 ? m_ctlBankFee : m_ctlInterestRate;
}

void frmBankAccount::RememberShownTerms(const double stored[3])
{
    for (int i = 0; i < 3; ++i)
        m_shownTerms[i] = {TermsBox(i)->Text(), stored[i]};
}

double frmBankAccount::TermValue(int i) const
{
    const QString text = TermsBox(i)->Text();
    return text == m_shownTerms[i].text ? m_shownTerms[i].stored : boxNumber(text);
}

void frmBankAccount::ClearFields(int iStart)
{
    Q_UNUSED(iStart);
    grdItem()->Clear();
    m_txtDescription->clear();
    m_txtConditions->clear();
    mduFormLib::SelectListItemByData(m_cboAccountType, 1);
    m_txtOpeningDate->setText(vb::ShortDateText(today()));
    const double none[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
        TermsBox(i)->setText(QStringLiteral("0"));
    RememberShownTerms(none);
    cancelRegisterFill();
    m_registerToBuild = 0;
    m_payByAccount = 0;
    m_defaultPayBy = m_payByOneName;
    if (gBankDatabase) {
        mduRegister::EmptyWorkTable(*gBankDatabase, Buffer::Register);
        mduRegister::EmptyWorkTable(*gBankDatabase, Buffer::Statement);
    }
    m_grdBATrans->Clear();
    m_tvStatement->clear();
    m_cboGLAccounts->setListIndex(-1);
    m_shownLink = 0;
    m_currentStatement = 0;
    m_lastRegisterRow = 0;
    m_lastStatementRow = 0;
}

void frmBankAccount::AfterRecordSelected()
{
    // The refresh of the tab that follows a chosen record builds and fills the register when the
    // Current tab shows, and showing that tab later does it then: doing it here as well drew the
    // account's longest grid twice, or once for nobody on another tab. The grid is emptied so
    // that no line of the account shown before stays in it.
    MarkRegisterStale();
    LoadStatementLines();
    // The account just chosen is shown as stored: the record bar's move that chose it enabled
    // Update with nothing to update.
    if (!RecordChanged())
        cmdSave()->setEnabled(false);
}

void frmBankAccount::ReloadRecordDetails()
{
    RefreshRegister();
    LoadStatementLines();
    // Refreshed, the account shows as stored: Update waits for the next change, and the Save
    // button offers what the tab shown offers.
    setRecordChanged(false);
    SetEditButtonsEnabled(false);
    switch (sstDetails()->currentIndex()) {
    case 1:
        SetSaveCaptionCheckIn();
        break;
    case 4:
        SetSaveCaptionReconcile();
        break;
    default:
        SetSaveCaptionUpdate();
        break;
    }
}

bool frmBankAccount::CanDeleteRecord()
{
    // The only account cannot go.
    return HasName() && cboName()->count() > 1;
}

bool frmBankAccount::ValidateAllFields()
{
    if (!HasName())
        return false;
    const QString number = m_cboAccountNumber->currentText();
    QString problem;
    // A new account's number must be free; a stored account may take any. The Add caption marks
    // the new account also while the scroll bar is already on its way to another account.
    const bool newAccount = sclRecordMove()->value() == 0 || cmdSave()->text() == mduConstant::CaptionAdd();
    if (number.isEmpty())
        problem = QStringLiteral("Account Number is blank");
    else if (newAccount && mduBankAccount::AccountNumberExists(*gBankDatabase, number))
        problem = QStringLiteral("Account Number exists");
    if (problem.isEmpty())
        return true;
    MessageBox box;
    box.title = QStringLiteral("Invalid Account Number");
    box.text = problem;
    box.icon = MsgIcon::Critical;
    messages().show(box);
    m_cboAccountNumber->setFocus();
    return false;
}

bool frmBankAccount::SaveRecordCycle()
{
    if (m_savePress == SavePress::CheckIn)
        return CheckIn();
    if (m_savePress == SavePress::Reconcile)
        return ReconcileStatement();
    FinishRegisterFill();
    if (!gBankDatabase)
        return false;
    // The line the user is on counts as left: its rules apply before anything is checked (the
    // save itself writes the work table, inside its transaction).
    for (ctlEditGrid* grid : {m_grdBATrans, grdItem()})
        if (IsTransactionRow(grid, grid->Row())) {
            ApplyLineDefaults(grid, grid->Row());
        }
    {
        // Chosen for the save, the type leaves the name as the user typed it.
        const QSignalBlocker quiet(m_cboAccountType);
        ChooseAccountTypeIfNone();
    }
    ChooseStatementPeriodIfNone();
    // Both grids show the lines of the newest statement, each from its own fill: the grid typed
    // in last is written last, so that what the user typed last is what stays.
    for (ctlEditGrid* grid : {m_grdBATrans, grdItem()})
        if (grid->isAncestorOf(QApplication::focusWidget()))
            m_lastEditedGrid = grid;
    m_lineSave = mduRegister::SaveResult();
    m_lineSaveGrid = nullptr;

    std::optional<qint32> key;
    if (Model().isStored()) {
        // The account shown: its changed columns, where the row still holds what was read, then
        // its details (SaveDetails), in one transaction; the frame tells of a row another window
        // changed meanwhile.
        const qint32 shown = Model().key().toInt();
        const bool saved = frmRecordFrame::SaveRecordCycle();
        if (!saved) {
            showLineSaveProblem();
            ShowMessage(103);
            return false;
        }
        key = shown;
        ListSavedBank(shown);
        // Saved on the way to another account (Yes to the question asked on a name chosen in the
        // list): that account is shown next, and this one's screen is not built again.
        if (CurrentRecordID() != shown)
            return true;
    } else {
        key = SaveNewAccount();
        if (!key) {
            showLineSaveProblem();
            ShowMessage(103);
            return false;
        }
        m_shownLink = ChosenLedgerAccount();
        ListSavedBank(*key);
    }
    if (!m_lineSave.skippedLines.isEmpty()) {
        QStringList rows;
        for (int row : m_lineSave.skippedLines)
            rows << mduLib::NumberText(row);
        tellUser(QStringLiteral("Statement line %1 no longer belongs to a statement and was not saved.")
                     .arg(rows.join(QStringLiteral(", "))));
    }

    m_lastEditedGrid = nullptr;
    double written[3];
    for (int i = 0; i < 3; ++i)
        written[i] = TermValue(i);
    RememberShownTerms(written);
    SetCaptionName(cboName()->currentText());
    if (mduFormLib::SelectListItemByText(cboName()) < 0) {
        {
            const QSignalBlocker block(cboName());
            cboName()->AddItem(cboName()->currentText().trimmed());
            cboName()->setItemData(cboName()->count() - 1, *key);
            cboName()->setCurrentIndex(-1);
        }
        // The account added is shown from its row: the record the window knows from now on, so
        // choosing it asks nothing and its next save writes only what changes.
        setRecordChanged(false);
        cboName()->setListIndex(cboName()->count() - 1);
        SyncRecordScroll();
    }
    SetButtonsEditMode();
    FillStatementTree();
    RefreshRegister();
    LoadStatementLines();
    // What is on the screen is now what is stored: Update waits for the next change.
    setRecordChanged(false);
    SetEditButtonsEnabled(false);
    ShowMessage(102);
    return true;
}

std::optional<qint32> frmBankAccount::SaveNewAccount()
{
    mduBankAccount::AccountFields fields;
    fields.name = cboName()->currentText().trimmed();
    fields.description = m_txtDescription->toPlainText();
    fields.notes = rtbNotes()->TextRTF();
    fields.bankName = m_cboBank->currentText();
    fields.conditions = m_txtConditions->toPlainText();
    fields.accountNumber = m_cboAccountNumber->currentText();
    const int type = m_cboAccountType->ListIndex();
    fields.accountTypeID = qint16(type >= 0 ? m_cboAccountType->ItemData(type) : 1);
    fields.openingBalance = TermValue(0);
    const QString openingText = m_txtOpeningDate->text().trimmed();
    fields.openingDate = vb::IsDate(openingText) ? vb::CDate(openingText).date() : today();
    fields.accountFee = TermValue(1);
    fields.interestRate = TermValue(2);
    const int period = m_cboStatementPeriod->ListIndex();
    fields.statementPeriodID = qint16(period >= 0 ? m_cboStatementPeriod->ItemData(period) : 0);
    fields.glAccountID = ChosenLedgerAccount();
    std::optional<qint32> key;
    try {
        // The account, its register and its statement lines stand or fall together: a line that
        // cannot be written leaves no new account behind, and a new account no half its lines.
        Transaction transaction({gBankDatabase}, Transaction::Report);
        if (transaction.begun()) {
            key = mduBankAccount::SaveAccount(*gBankDatabase, fields);
            if (key && !mduStatement::FollowOpeningDate(*gBankDatabase, *key, fields.openingDate, statementStep()))
                key.reset();
            std::optional<mduStatement::Statement> newest;
            if (key)
                newest = mduStatement::EnsureLatestStatement(*gBankDatabase, *key, fields.openingDate, statementStep());
            if (!key || !newest || !SaveLines(*key, newest->statementID) || !transaction.commit())
                key.reset();
        }
    } catch (const DataError& e) {
        data::ShowError(&e, QStringLiteral("SaveBankAccount"), QStringLiteral("BankAccount"));
        key.reset();
    }
    return key;
}

bool frmBankAccount::SaveDetails(qint32 key)
{
    // A bank name no bank has yet is added, and the account takes it.
    if (const std::optional<QVariant> bank = ShownBankID(); bank && bank->toInt() < 0) {
        const std::optional<qint32> bankID = mduBankAccount::BankIDFor(*gBankDatabase, m_cboBank->currentText().trimmed());
        if (!bankID || gBankDatabase->UpdateRowWhere(QStringLiteral("BankAccount"), {{QStringLiteral("BankID"), *bankID}},
                                                     {{QStringLiteral("BankAccountID"), key}}) <= 0)
            return false;
    }
    const qint32 gl = ChosenLedgerAccount();
    if (gl > 0 && gl != m_shownLink && !mduBankAccount::SaveLedgerLink(*gBankDatabase, key, gl))
        return false;
    const QString openingText = m_txtOpeningDate->text().trimmed();
    const QDate opening = vb::IsDate(openingText) ? vb::CDate(openingText).date() : today();
    if (!mduStatement::FollowOpeningDate(*gBankDatabase, key, opening, statementStep()))
        return false;
    const std::optional<mduStatement::Statement> newest =
        mduStatement::EnsureLatestStatement(*gBankDatabase, key, opening, statementStep());
    if (!newest || !SaveLines(key, newest->statementID))
        return false;
    m_shownLink = gl > 0 ? gl : m_shownLink;
    return true;
}

bool frmBankAccount::SaveLines(qint32 key, qint32 newestStatement)
{
    QList<Line> register_ = GridLines(m_grdBATrans);
    QList<Line> statementLines = GridLines(grdItem());
    const bool statementLast = m_lastEditedGrid == grdItem();
    mduRegister::SaveRequest registerRequest{key, Buffer::Register, newestStatement};
    mduRegister::SaveRequest statementRequest{key, Buffer::Statement, newestStatement};
    // Each grid writes only the lines that differ from what it read, and of them only the
    // columns changed, where the transaction still holds what was read; a line not read from a
    // transaction is written when it differs from the one stored.
    registerRequest.rows = mduRegister::ChangedRows(*gBankDatabase, register_, registerRequest);
    registerRequest.asRead = m_registerAsRead;
    const bool withStatement = statementLines.size() > 1;
    if (withStatement) {
        statementRequest.rows = mduRegister::ChangedRows(*gBankDatabase, statementLines, statementRequest);
        statementRequest.asRead = m_statementAsRead;
    }
    mduRegister::SaveResult& result = m_lineSave;
    QList<int> skipped;
    const auto saveRegister = [&] {
        result = mduRegister::SaveGridLines(*gBankDatabase, register_, registerRequest);
        if (!result.ok)
            m_lineSaveGrid = m_grdBATrans;
    };
    const auto saveStatement = [&] {
        if (!withStatement)
            return;
        result = mduRegister::SaveGridLines(*gBankDatabase, statementLines, statementRequest);
        skipped = result.skippedLines;
        if (!result.ok)
            m_lineSaveGrid = grdItem();
    };
    result.ok = true;
    if (statementLast) {
        saveRegister();
        if (result.ok)
            saveStatement();
    } else {
        saveStatement();
        if (result.ok)
            saveRegister();
    }
    if (result.ok)
        result.skippedLines = skipped;
    return result.ok;
}

void frmBankAccount::showLineSaveProblem()
{
    const mduRegister::SaveResult& failed = m_lineSave;
    if (failed.ok || failed.failedLine <= 0)
        return;
    // The screen keeps what the user typed; the status bar names the line that stopped it.
    if (!failed.reason.isEmpty())
        showStatus(failed.reason);
    if (failed.moved.isEmpty() && !failed.gone)
        return;
    const QString line = QStringLiteral("Line %1 of the %2")
                             .arg(failed.failedLine)
                             .arg(m_lineSaveGrid == grdItem() ? QStringLiteral("statement") : QStringLiteral("register"));
    MessageBox box;
    box.title = GetFormCaption();
    box.text = mduRecordSave::MovedMessage(line, failed.moved, [](const QString& column) {
        return mduRegister::LineColumnCaption(column);
    });
    box.icon = MsgIcon::Exclamation;
    messages().show(box);
}

void frmBankAccount::NameChanged()
{
    // An account put in by a choice from the list is shown as it is stored: the frame compares
    // the name box with the shown account's name, so only a typed name is a change.
    frmRecordFrame::NameChanged();
}

void frmBankAccount::SaveButtonClick()
{
    const QString caption = cmdSave()->text();
    // Check In and Reconcile are saves too: the frame's, which reads back what they stored and
    // says so only then; a write that fails is told once and nothing is said done.
    if (caption == QLatin1String(kCheckIn) || caption == QLatin1String(kReconcile)) {
        const bool checkIn = caption == QLatin1String(kCheckIn);
        {
            const QScopedValueRollback<SavePress> press(m_savePress, checkIn ? SavePress::CheckIn : SavePress::Reconcile);
            SaveAndReadBack();
        }
        if (checkIn)
            LoadStatementLines();
        return;
    }
    frmRecordFrame::SaveButtonClick();
    if (sstDetails()->currentIndex() == 4 && !RecordChanged())
        SetSaveCaptionReconcile();
    else if (sstDetails()->currentIndex() == 1)
        SetSaveCaptionCheckIn();
}

void frmBankAccount::DeleteRecord()
{
    const QString action = cmdDelete()->text().mid(1);
    const qint32 id = accountID();
    if (MduAppMsgBox::AskRecordAction(windowTitle(), action) != kOk || id == -1) {
        ShowMessage(106);
        return;
    }
    if (!mduBankAccount::DeleteAccount(*gBankDatabase, id)) {
        ShowMessage(106);
        return;
    }
    ShowNextAfterDelete();
}

// --- Buttons and captions ------------------------------------------------------------------------

bool frmBankAccount::DetailsChanged() const
{
    // A cell typed at is the frame's to compare (typed back, it is none again), and so are the
    // register's lines; the ledger account linked is the window's.
    const qint32 gl = ChosenLedgerAccount();
    return gl > 0 && gl != m_shownLink;
}

std::optional<QVariant> frmBankAccount::ShownBankID() const
{
    const QString name = m_cboBank->currentText().trimmed();
    if (name.isEmpty())
        return std::nullopt;
    for (int i = 0; i < m_cboBank->count(); ++i)
        if (m_cboBank->itemText(i).trimmed() == name)
            return QVariant(m_cboBank->ItemData(i));
    return QVariant(-1);
}

void frmBankAccount::ListSavedBank(qint32 account)
{
    const std::optional<QVariant> shown = ShownBankID();
    if (!shown || shown->toInt() >= 0 || !gBankDatabase)
        return;
    try {
        const std::unique_ptr<Recordset> row =
            gBankDatabase->OpenLookup(QStringLiteral("BankAccount"), QStringLiteral("BankAccountID"), account);
        if (!row || row->IsEOF() || row->Field(QStringLiteral("BankID")).toInt() <= 0)
            return;
        m_cboBank->AddItem(m_cboBank->currentText().trimmed());
        m_cboBank->setItemData(m_cboBank->count() - 1, row->Field(QStringLiteral("BankID")).toInt());
    } catch (const DataError&) {
        // Not listed: the read-back names the bank as not stored, and the next save adds it.
    }
}

qint32 frmBankAccount::ChosenLedgerAccount() const
{
    const int gl = m_cboGLAccounts->ListIndex();
    return gl >= 0 ? m_cboGLAccounts->ItemData(gl) : 0;
}

void frmBankAccount::SetEditButtonsEnabled(bool enabled)
{
    frmRecordFrame::SetEditButtonsEnabled(enabled);
    if (LoadState() != 2)
        return;
    if (RecordChanged()) {
        // The Save button stores the change: it reads Update, never Check In or Reconcile,
        // which would act on the lines as they were before the typing.
        if (enabled)
            SetSaveCaptionUpdate();
        return;
    }
    if (enabled)
        return;
    if (sstDetails()->currentIndex() == 4)
        SetSaveCaptionReconcile();
    else if (sstDetails()->currentIndex() == 1 && CountPickedLines(m_grdBATrans) > 0)
        SetSaveCaptionCheckIn();
}

void frmBankAccount::SetSaveCaptionUpdate()
{
    if (cmdSave()->text() != QLatin1String(kCheckIn) && cmdSave()->text() != QLatin1String(kReconcile))
        return;
    cmdSave()->setText(cboName()->ListIndex() >= 0 ? mduConstant::CaptionUpdate() : mduConstant::CaptionAdd());
    // Check In and Reconcile are lit by the lines they act on; Update only by a change. Coming
    // back from the statement, Update lit as Reconcile had been, with nothing to store.
    cmdSave()->setEnabled(RecordChanged() && HasName());
}

void frmBankAccount::SetSaveCaptionCheckIn()
{
    if (CountPickedLines(m_grdBATrans) > 0 && !RecordChanged()) {
        cmdSave()->setText(QString::fromLatin1(kCheckIn));
        cmdSave()->setEnabled(true);
    } else {
        SetSaveCaptionUpdate();
    }
}

void frmBankAccount::SetSaveCaptionReconcile()
{
    if (RecordChanged())
        return;
    cmdSave()->setText(QString::fromLatin1(kReconcile));
    cmdSave()->setEnabled(IsLatestStatementSelected());
}

void frmBankAccount::RefreshCurrentTab()
{
    const qint16 state = m_loadState;
    m_loadState = 1;
    // The register's current line goes back to its work table before any tab is filled again.
    const int row = m_grdBATrans->Row();
    const qint32 key = row > 0 && row < m_grdBATrans->Rows() ? m_grdBATrans->RowData(row) : 0;
    if (key != 0 && key != mduRegister::ClosingKey && IsTransactionRow(m_grdBATrans, row)) {
        m_loadState = 2;
        UpdateBufferRow(m_grdBATrans, row);
        m_loadState = 1;
    }
    switch (sstDetails()->currentIndex()) {
    case 1:
        if (m_registerStale)
            BuildRegister();
        FillTransactionGrid(m_grdBATrans, QString(), 0, true);
        m_loadState = state;
        SetSaveCaptionCheckIn();
        break;
    case 4:
        m_loadState = state;
        SetSaveCaptionReconcile();
        SyncClosingDate();
        break;
    default:
        m_loadState = state;
        SetSaveCaptionUpdate();
        break;
    }
    m_loadState = 1;
    frmRecordFrame::RefreshCurrentTab();
    m_loadState = state;
}

void frmBankAccount::ShowBankAccount(qint32 lBankAccountID)
{
    Load();
    RunTriggerIfPending(1);
    for (int i = 0; i < cboName()->count(); ++i)
        if (cboName()->ItemData(i) == lBankAccountID) {
            cboName()->setListIndex(i);
            break;
        }
    RefreshCurrentTab();
    activateWindow();
}

void frmBankAccount::ZibbaAssistance(int iStep)
{
    FinishRegisterFill();
    if (iStep < 1 || iStep > 5)
        return;
    WindowRegistry& registry = WindowRegistry::instance();
    if (iStep == 4)
        if (QWidget* calculator = registry.findForm(QStringLiteral("frmCalculator")))
            mduFormLib::PlacedWindow(calculator)->close();
    if (iStep == 2)
        if (QWidget* calendar = registry.findForm(QStringLiteral("frmCalendar")))
            mduFormLib::PlacedWindow(calendar)->close();
    registry.runCommand(1, 16);
    activateWindow();
    switch (iStep) {
    case 1:
        SetProperties(0);
        sstDetails()->setCurrentIndex(1);
        if (m_grdBATrans->Row() == 0)
            m_grdBATrans->setRow(1);
        if (QWidget* calendar = registry.openForm(QStringLiteral("frmCalendar")))
            QMetaObject::invokeMethod(calendar, "UseCalendarForBulkEntry", Qt::DirectConnection,
                                      Q_ARG(QObject*, m_grdBATrans), Q_ARG(int, 1));
        break;
    case 2:
    case 3:
        sstDetails()->setCurrentIndex(1);
        if (m_grdBATrans->Row() == 0)
            m_grdBATrans->setRow(1);
        if (QWidget* calculator = registry.openForm(QStringLiteral("frmCalculator")))
            QMetaObject::invokeMethod(calculator, "UseCalculatorForBulkEntry", Qt::DirectConnection,
                                      Q_ARG(QObject*, m_grdBATrans), Q_ARG(int, iStep == 2 ? 5 : 4));
        break;
    case 4:
        sstDetails()->setCurrentIndex(1);
        break;
    case 5: {
        sstDetails()->setCurrentIndex(4);
        QList<Line> lines = GridLines(grdItem());
        const qint32 id = accountID();
        if (id > 0 && lines.size() > 1) {
            const mduRegister::SaveResult result = mduRegister::SaveGridLines(
                *gBankDatabase, lines, {id, Buffer::Statement, newestStatementID()});
            if (!result.ok)
                showStatus(result.reason);
        }
        LoadStatementLines();
        break;
    }
    default:
        break;
    }
    activateWindow();
}

void frmBankAccount::FormPrint()
{
    FinishRegisterFill();
    if (!printing().printerInstalled())
        return;
    QWidget* control = FocusedControl({m_grdBATrans, grdItem(), grdSummary(), chaGraph()});
    if (!control) {
        // The focus in a box or a tree: File > Print did nothing and said nothing.
        tellUser(QStringLiteral("File > Print prints the register, the statement lines, the summary or the graph: "
                                "click in the one to print, then choose File > Print again."));
        return;
    }
    QString title;
    if (control == grdItem()) {
        // A printed statement is known by its date and the days it covers, as the statement tree
        // and its opening and closing lines name them.
        const QTreeWidgetItem* node = m_tvStatement->currentItem();
        const int closing = closingRow(grdItem());
        const QString from = grdItem()->TextMatrix(1, 1).trimmed();
        const QString to = closing > 0 ? grdItem()->TextMatrix(closing, 1).trimmed() : QString();
        title = windowTitle() + QStringLiteral(" - Statement");
        if (node)
            title += QLatin1Char(' ') + node->text(0);
        if (!from.isEmpty() && !to.isEmpty())
            title += QStringLiteral(" (%1 to %2)").arg(from, to);
    }
    PrintControl(control, title);
}

// --- Field tools ---------------------------------------------------------------------------------

void frmBankAccount::ChooseAccountTypeIfNone()
{
    // The second entry, as the type box has always chosen; a list of one offers its only entry.
    if (m_cboAccountType->ListIndex() < 0 && m_cboAccountType->count() > 0)
        m_cboAccountType->setListIndex(std::min(1, m_cboAccountType->count() - 1));
}

void frmBankAccount::ChooseStatementPeriodIfNone()
{
    // The fourth entry is the household's usual period; a shorter list offers its last entry, so
    // no account is ever stored with period 0, which names no period.
    if (m_cboStatementPeriod->ListIndex() < 0 && m_cboStatementPeriod->count() > 0)
        m_cboStatementPeriod->setListIndex(std::min(3, m_cboStatementPeriod->count() - 1));
}

void frmBankAccount::UseFieldHelper(int index)
{
    WindowRegistry& registry = WindowRegistry::instance();
    // The opening values belong to the first statement: once a second one exists they stay.
    const bool openingLocked = m_tvStatement->topLevelItemCount() > 1;
    QObject* box = nullptr;
    switch (index) {
    case 4:
        if (openingLocked)
            return;
        if (QWidget* calendar = registry.openForm(QStringLiteral("frmCalendar")))
            QMetaObject::invokeMethod(calendar, "UseCalendar", Qt::DirectConnection, Q_ARG(QObject*, m_txtOpeningDate));
        return;
    case 5:
        if (openingLocked)
            return;
        box = m_ctlOpeningBal;
        break;
    case 6: box = m_ctlBankFee; break;
    case 7: box = m_ctlInterestRate; break;
    case 9: {
        if (!registry.hasForm(QStringLiteral("frmGLAccount")))
            return;
        const int gl = m_cboGLAccounts->ListIndex();
        if (QWidget* ledger = registry.openForm(QStringLiteral("frmGLAccount")))
            QMetaObject::invokeMethod(ledger, "ShowGLAccount", Qt::DirectConnection,
                                      Q_ARG(qint32, gl >= 0 ? m_cboGLAccounts->ItemData(gl) : -1));
        return;
    }
    default: return;
    }
    if (QWidget* calculator = registry.openForm(QStringLiteral("frmCalculator")))
        QMetaObject::invokeMethod(calculator, "UseCalculator", Qt::DirectConnection, Q_ARG(QObject*, box),
                                  Q_ARG(QString, FormName()), Q_ARG(double, 0), Q_ARG(double, 0), Q_ARG(int, 0));
}

void frmBankAccount::showStatus(const QString& text) const
{
    mduLib::ShowStatusMessage(text);
}

void frmBankAccount::tellUser(const QString& text) const
{
    mduLedgerWindow::TellUser(windowTitle(), text);
}

} // namespace cw
