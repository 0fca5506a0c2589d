/*
 * Runs a modal pick of one ledger account from a two-column grid. The constructor builds the
 * controls and lays out the grid once; GetGLAccountID then checks the class list, has FillList
 * load the rows and waits in exec until the dialog ends. The button handlers hand the answer back
 * through m_selected, not through the dialog's result code. The account id travels as the row data
 * of its grid row, so it is not read from the visible text.
 */
#include "windows/glaccount/frmGLAccountSelection.h"

#include "controls/ctlEditGrid.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduFormSettings.h"
#include "platform/MessageService.h"
#include "tables/ledger/mduLedgerLists.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace cw {

namespace {

int px(int twips)
{
    return mduFormLib::TwipsToPixels(twips);
}

} // namespace

frmGLAccountSelection::frmGLAccountSelection(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGLAccountSelection"));
    setWindowTitle(QStringLiteral("GL Accounts"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(px(3780), px(5640));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 192));
    setPalette(palette);

    m_label = new QLabel(QStringLiteral("General Ledger Account Selection:"), this);
    m_label->setObjectName(QStringLiteral("Label1_0"));
    m_label->setGeometry(px(120), px(120), px(3500), px(255));
    m_grid = new ctlEditGrid(this);
    m_grid->setObjectName(QStringLiteral("grdGLaccounts"));
    m_grid->setGeometry(px(120), px(420), px(3400), px(4200));
    // The buttons' own face; where the script font is missing the italic of the default face stands in.
    QFont face(QStringLiteral("Monotype Corsiva"));
    face.setPointSizeF(9.75);
    face.setBold(true);
    face.setItalic(true);
    m_cmdOpen = new QPushButton(QStringLiteral("&Open"), this);
    m_cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    m_cmdOpen->setFont(face);
    m_cmdOpen->setGeometry(px(480), px(4800), px(1200), px(375));
    m_cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setFont(face);
    m_cmdCancel->setGeometry(px(2040), px(4800), px(1200), px(375));
    connect(m_cmdOpen, &QPushButton::clicked, this, [this] {
        const int row = m_grid->Row();
        // Row 0 holds the headings, and a row with a blank first column holds no account, so both
        // answer 0 instead of their row data.
        m_selected = row > 0 && row < m_grid->Rows() && !m_grid->TextMatrix(row, 0).trimmed().isEmpty() ? m_grid->RowData(row) : 0;
        done(QDialog::Accepted);
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
        m_selected = 0;
        done(QDialog::Rejected);
    });
    ShowGeneralLedgerSelections();
}

frmGLAccountSelection::~frmGLAccountSelection() = default;

bool frmGLAccountSelection::IsClassList(const QString& classes)
{
    // Five digits at most keep a number within 99999, so toInt in FillList can't overflow. "(1,
    // 2)" passes; "1,2", "(1,)" and a blank text fail, which is why GetGLAccountID lets blanks
    // through with a test of its own.
    static const QRegularExpression list(QStringLiteral("^\\(\\s*\\d{1,5}(\\s*,\\s*\\d{1,5})*\\s*\\)$"));
    return list.match(classes.trimmed()).hasMatch();
}

void frmGLAccountSelection::ShowGeneralLedgerSelections()
{
    m_grid->setRows(20);
    m_grid->setCols(2);
    m_grid->setFixedCols(1);
    m_grid->Setup();
    m_grid->setColWidth(0, 400);
    m_grid->setColWidth(1, 2740);
    m_grid->SetEditableRow(false);
    const QStringList headers = {QStringLiteral("No"), QStringLiteral("Account")};
    m_grid->SetupColHeaders(headers, headers);
}

void frmGLAccountSelection::ShowReset()
{
    m_grid->Clear();
    for (int c = 0; c < m_grid->Cols(); ++c)
        m_grid->setTextMatrix(0, c, QString());
}

void frmGLAccountSelection::FillList(const QString& classes)
{
    // Without a ledger database the grid keeps the rows it had, and the dialog is still shown.
    if (!gLedgerDatabase)
        return;
    // The list was checked to be numbers in parentheses; the classes go on as numbers.
    QList<int> numbers;
    static const QRegularExpression number(QStringLiteral("\\d+"));
    for (auto it = number.globalMatch(classes); it.hasNext();)
        numbers << it.next().captured().toInt();
    // A blank text gives no matches above, so the default classes fill a list that would otherwise
    // be empty.
    if (classes.trimmed().isEmpty())
        numbers = {2, 4};
    m_grid->Clear();
    mduLedgerLists::FillAccountsOfClasses(*gLedgerDatabase, m_grid, numbers);
}

qint32 frmGLAccountSelection::GetGLAccountID(const QString& sClassIn)
{
    // Only the two button handlers overwrite this, so closing by the title bar returns -1.
    m_selected = -1;
    if (!sClassIn.trimmed().isEmpty() && !IsClassList(sClassIn)) {
        MessageBox box;
        box.title = windowTitle();
        box.text = QStringLiteral("\"%1\" is not a list of account classes such as (1,2).").arg(sClassIn);
        box.icon = MsgIcon::Exclamation;
        messages().show(box);
        return -1;
    }
    FillList(sClassIn);
    exec();
    return m_selected;
}

void frmGLAccountSelection::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_grid->Row() < 1)
        m_grid->setRow(1);
    // The rows are loaded before exec shows the dialog, so a blank first column here means there
    // is nothing to open. A later move to a blank row is left to the Open handler, which answers
    // 0.
    m_cmdOpen->setEnabled(!m_grid->TextMatrix(m_grid->Row(), 0).trimmed().isEmpty());
}

} // namespace cw
