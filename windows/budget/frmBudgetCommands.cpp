// The budget window's popup menus and their commands: history, the budget files, copying to
// another budget, the office exports, the ledger account of a line and the actual figures.

#include "windows/budget/frmBudget.h"

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlRichText.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/Globals.h"
#include "lib/MduAppMsgBox.h"
#include "lib/TextFileIo.h"
#include "lib/mduConstant.h"
#include "lib/mduFiles.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "lib/mduLibSettings.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/services/mduGridServices.h"
#include "shell/services/mduPopup.h"
#include "shell/services/mduStatus.h"
#include "tables/ledger/clsBudgetDetail.h"
#include "tables/ledger/clsGLAccount.h"
#include "tables/ledger/mduBudgetHistory.h"
#include "tables/ledger/mduBudgetQueries.h"
#include "tables/ledger/mduLedgerReport.h"
#include "windows/budget/mduBudgetFile.h"
#include "windows/ledgershared/mduLedgerWindow.h"

#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cmath>

namespace cw {

using namespace mduBudgetSheet;

namespace {

// The answer messages().show gives when Yes is chosen in a Yes/No box. ExportBudget goes on only
// for this value, so closing the box in another way keeps the existing file.
constexpr int kYes = 6;

// The folder name is joined on without a separator, so gDocFolder must already end in a slash.
// Import starts its file dialog here, and the Text File command writes here without a dialog.
QString tallybookFolder()
{
    return gDocFolder + QStringLiteral("Tallybook/");
}

// For messages that need no decision: what the user answers is dropped. A question has to build
// its own MessageBox, as ExportBudget does.
void tell(const QString& title, const QString& text, MsgIcon icon = MsgIcon::Exclamation)
{
    MessageBox box;
    box.title = title;
    box.text = text;
    box.icon = icon;
    messages().show(box);
}

} // namespace

// Turns the QObject of a call made by name into a grid. A null object or one that is not a
// ctlEditGrid gives nullptr, which the two file writers test before they use the result.
ctlEditGrid* frmBudget::gridOf(QObject* object) const
{
    if (object == m_grdBudget)
        return m_grdBudget;
    if (object == grdItem())
        return grdItem();
    return qobject_cast<ctlEditGrid*>(object);
}

int frmBudget::firstAmountColOf(const ctlEditGrid* grid) const
{
    // The grid written decides, never the focus: a backup of the budget grid carries no
    // Estimate or Freq Type in front of its amounts.
    return grid == grdItem() ? HistoryFirstPeriodCol : FirstPeriodCol;
}

// Returns false in every case, so that a reader can show its problem and fail in one statement, as
// in "return tellRefused(path, problem)".
bool frmBudget::tellRefused(const QString& path, const QString& problem)
{
    tell(QStringLiteral("Import Budget"), QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), problem));
    return false;
}

// Starts at 225 and lets each of the two name fields only lower it: widths of 100 and 255 give
// 100. With no ledger database, or when the first width can't be read, 225 stands; a field missing
// from the result changes nothing.
int frmBudget::budgetItemLimit() const
{
    // A budget line's item becomes the name of its ledger account and of its budget line.
    int limit = 225;
    if (gLedgerDatabase) {
        try {
            for (const QString& table : {QStringLiteral("GLAccount"), QStringLiteral("BudgetDetail")})
                limit = qMin(limit, gLedgerDatabase->TextFieldSizes(table).value(QStringLiteral("name"), limit));
        } catch (const DataError&) {
        }
    }
    return limit;
}

// --- Files ---------------------------------------------------------------------------------------

bool frmBudget::WriteBudgettoFile(const QString& sFile, QObject* ctlGrid)
{
    ctlEditGrid* grid = gridOf(ctlGrid);
    // With an empty name box there is no budget to write: the call counts as a success though no
    // file is made. A true answer therefore doesn't prove that the file exists.
    if (cboName()->currentText().isEmpty())
        return true;
    if (!grid)
        return false;
    mduLib::ShowStatusMessage(QStringLiteral("Exporting budget items to %1 ...").arg(sFile));
    // A failed write shows no box here. Each caller words its own message, because the same writer
    // serves the export dialog, the Text File command and the restore of a snapshot.
    if (!textio::WriteLinesAtomically(sFile, mduBudgetFile::TextLines(*grid, firstAmountColOf(grid))))
        return false;
    mduLib::ShowStatusMessage(QStringLiteral("Exporting budget items to %1 is completed.").arg(sFile));
    return true;
}

// Writes the form that ReadCopyLines reads back in CopyBudgetTo, not the text form of
// WriteBudgettoFile. It follows the same rules for an empty name box and for an object that is no
// grid.
bool frmBudget::CopyBudgettoFile(const QString& sFile, QObject* ctlGrid)
{
    ctlEditGrid* grid = gridOf(ctlGrid);
    if (cboName()->currentText().isEmpty())
        return true;
    if (!grid)
        return false;
    const PeriodType* type = FindPeriodType(m_periodTypes, periodText());
    mduLib::ShowStatusMessage(QStringLiteral("Exporting budget items to %1 ...").arg(sFile));
    // The column and divider of the shown budget's period type go into the conversion, so this
    // must run while the source budget is still selected. An unknown period type falls back to 1
    // and 1.
    if (!textio::WriteLinesAtomically(sFile, mduBudgetFile::CopyLines(*grid, type ? type->column : 1, type ? type->dividValue : 1)))
        return false;
    mduLib::ShowStatusMessage(QStringLiteral("Exporting budget items to %1 is completed.").arg(sFile));
    return true;
}

// Returns 0 on every path, whether cancelled, failed or written, so a caller can't tell the
// outcome from the result. A failed write is reported in a box.
int frmBudget::ExportBudget(QObject* cltGrid)
{
    FileRequest request;
    request.title = QStringLiteral("Export Budget");
    request.folder = gDocFolder;
    request.filter = QStringLiteral("Text files (*.txt);;All files (*)");
    request.save = true;
    const QString chosen = messages().chooseFile(request).trimmed();
    if (chosen.isEmpty())
        return 0;
    // The overwrite question is asked here, before anything is written. Refusing it leaves the
    // chosen file untouched and ends the export without a further message.
    if (QFileInfo::exists(chosen)) {
        MessageBox box;
        box.title = QStringLiteral("Export Shopping List");
        box.text = chosen + QStringLiteral(" file has existed. Do you want to overwrite it?");
        box.icon = MsgIcon::Question;
        box.buttons = MsgButtons::YesNo;
        if (messages().show(box) != kYes)
            return 0;
    }
    if (!WriteBudgettoFile(chosen, cltGrid))
        tell(QStringLiteral("Exporting Budget"), QStringLiteral("Exporting ") + chosen + QStringLiteral(" file failed."),
             MsgIcon::Critical);
    return 0;
}

QString frmBudget::BudgetMappingFilePath(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // Swaps the last three characters of the file name for "ini": "bank.csv" keeps "bank." and
    // becomes "bank.ini" in the mapping folder. The dot is kept from the name, so this counts on a
    // three-letter extension. qMax keeps the length from going negative for names of one or two
    // characters.
    return gIniFolder + QStringLiteral("TallybookMapping/") + name.left(qMax<qsizetype>(0, name.size() - 3))
           + QStringLiteral("ini");
}

// Checks the lines, picks the budget they belong to, fills the grid and then rebuilds headers and
// totals. Nothing is stored: the lines replace what the grid shows, and saving stays a separate
// step.
bool frmBudget::ReadBudgetFile(const QString& path)
{
    QStringList lines;
    if (!textio::ReadLines(path, lines))
        return tellRefused(path, QStringLiteral("the file could not be read."));
    // Refused before another budget is chosen for it, so a refused file leaves the window as it was.
    if (const QString problem = mduBudgetFile::TextLinesProblem(lines, budgetItemLimit()); !problem.isEmpty())
        return tellRefused(path, problem);
    // A file named "<budget> <anything>" belongs to the first budget whose name holds that head.
    const QString name = QFileInfo(path).fileName();
    // The split is at the last blank of the file name, without its folders: "My Home 2020.txt"
    // gives the head "My Home". A name with no blank gives an empty head and the selected budget
    // stays, which the transfer file "Budget" of a restore relies on.
    const qsizetype blank = name.lastIndexOf(QLatin1Char(' '));
    const QString head = blank < 0 ? QString() : name.left(blank).trimmed();
    if (!head.isEmpty()) {
        for (int i = 0; i < cboName()->count(); ++i) {
            if (!cboName()->itemText(i).contains(head))
                continue;
            if (i != cboName()->ListIndex()) {
                // The record being left may hold edits, so LeaveRecord has to agree before the
                // list moves. If it declines, the import ends quietly with the current budget
                // still shown. When the matching budget is already selected, this step is skipped.
                if (!LeaveRecord(QStringLiteral("switching budgets")))
                    return false;
                cboName()->setListIndex(i);
            }
            break;
        }
    }
    // The load state is raised while the reader fills the grid, and the earlier value is put back
    // rather than 0, so a call made during another load doesn't end that load's state. It is
    // restored before the result is tested, so a refusal can't leave it raised.
    const qint16 state = m_loadState;
    m_loadState = 1;
    mduLib::ShowStatusMessage(QStringLiteral("Loading budget items from %1 ...").arg(path));
    const mduBudgetFile::ReadResult result = mduBudgetFile::ReadTextLines(
        *m_grdBudget, lines, [this](int cols) { SetupBudgetColumns(cols); }, budgetItemLimit());
    m_loadState = state;
    if (!result.ok())
        return tellRefused(path, result.problem);
    // Headers and totals come after the reader, because it may have changed the number of columns
    // through SetupBudgetColumns, and the totals are worked out from the lines it put in.
    SetupBudgetHeaders();
    mduLib::ShowStatusMessage(QStringLiteral("Loading budget items from %1 is completed.").arg(path));
    RefreshTotals();
    return true;
}

// Reads a foreign file by the rules of its mapping file. Unlike ReadBudgetFile it never switches
// budgets by the file's name: the lines go into the budget now shown.
bool frmBudget::ReadMappedBudgetFile(const QString& path)
{
    QStringList source;
    QStringList mapping;
    if (!textio::ReadLines(path, source) || !textio::ReadLines(BudgetMappingFilePath(path), mapping))
        return tellRefused(path, QStringLiteral("the file or its mapping file could not be read."));
    if (const QString problem = mduBudgetFile::TextLinesProblem(source, 0); !problem.isEmpty())
        return tellRefused(path, problem);
    const qint16 state = m_loadState;
    m_loadState = 1;
    mduLib::ShowStatusMessage(QStringLiteral("Loading budget items from %1 ...").arg(path));
    const mduBudgetFile::ReadResult result = mduBudgetFile::ReadMappedLines(
        *m_grdBudget, source, mduBudgetFile::ParseMapping(mapping), [this](int cols) { SetupBudgetColumns(cols); });
    m_loadState = state;
    // The box names the file that has to be corrected: the source when the fault lies in its
    // lines, otherwise the mapping file.
    if (!result.ok())
        return tellRefused(result.sourceAtFault ? path : BudgetMappingFilePath(path), result.problem);
    SetupBudgetHeaders();
    mduLib::ShowStatusMessage(QStringLiteral("Loading budget items from %1 is completed.").arg(path));
    RefreshTotals();
    return true;
}

int frmBudget::ImportBudget()
{
    FileRequest request;
    request.title = QStringLiteral("Import Budget");
    request.folder = tallybookFolder();
    request.filter = QStringLiteral("Text files (*.txt);;All files (*)");
    const QString chosen = messages().chooseFile(request);
    if (chosen.isEmpty())
        return 0;
    // The presence of a mapping file alone decides how the chosen file is read. A plain budget
    // file whose name matches a mapping file is therefore read through that mapping.
    const bool read = QFileInfo::exists(BudgetMappingFilePath(chosen)) ? ReadMappedBudgetFile(chosen) : ReadBudgetFile(chosen);
    // Only a successful read moves to the first line's item and has the record compared for
    // changes, which makes the imported lines count as unsaved edits.
    if (read) {
        m_grdBudget->setRow(1);
        m_grdBudget->setCol(ColItem);
        UpdateRecordChanged();
    }
    return 0;
}

// --- History -------------------------------------------------------------------------------------

qint32 frmBudget::SaveBudgetHistory()
{
    const int index = cboName()->ListIndex();
    if (!gLedgerDatabase || index < 0)
        return 0;
    // One reading of the clock serves both the snapshot's name and its stored time, so the two
    // can't differ. The snapshot is taken by the budget's key from the database; edits still in
    // the grid are not part of it.
    const QDateTime now = appClock().now();
    const QString name = mduBudgetHistory::SnapshotName(now, cboName()->itemText(index));
    return mduBudgetHistory::TakeSnapshot(*gLedgerDatabase, cboName()->ItemData(index), name, now).value_or(0);
}

void frmBudget::FillHistoryTree()
{
    if (!gLedgerDatabase)
        return;
    clsBudget lookup;
    lookup.SetDatabase(gLedgerDatabase);
    // The budget is looked up by the text in the name box, not by the list index. An empty box or
    // an unknown name returns before the tree is cleared, so the nodes shown so far stay.
    const qint32 id = cboName()->currentText().isEmpty() ? -1 : lookup.GetIDByName(cboName()->currentText());
    if (id < 0)
        return;
    m_tvHistory->clear();
    for (const mduBudgetHistory::Snapshot& s : mduBudgetHistory::Snapshots(*gLedgerDatabase, id)) {
        auto* node = new QTreeWidgetItem(m_tvHistory, QStringList{s.name});
        // The key is stored behind the name and read back from after the last colon. A name with
        // colons of its own does no harm: "10:30 Home:42" still gives 42.
        node->setData(0, Qt::UserRole, QStringLiteral("%1:%2").arg(s.name).arg(s.id));
    }
    if (m_tvHistory->topLevelItemCount() > 0)
        m_tvHistory->setCurrentItem(m_tvHistory->topLevelItem(0));
}

// Shows the lines of the tree's current snapshot, laid out by the period type stored with that
// snapshot. The period box may hold another type by now, and following it would give the amounts
// the wrong columns.
void frmBudget::ShowHistoryLines()
{
    ctlEditGrid* grid = grdItem();
    QTreeWidgetItem* node = m_tvHistory->currentItem();
    grid->Clear();
    // Without a current node or a database the grid keeps its column count and shows headers only.
    // This is also how it looks once the last snapshot has been deleted.
    if (!node || !gLedgerDatabase) {
        const QStringList headers = HistoryHeaders(grid->Cols(), QString());
        grid->SetupColHeaders(headers, headers);
        return;
    }
    const qint32 id = mduFormLib::IdAfterLastColon(node->data(0, Qt::UserRole).toString());
    qint16 periodTypeID = 0;
    for (const mduBudgetHistory::Snapshot& s : mduBudgetHistory::Snapshots(*gLedgerDatabase, selectedBudgetID()))
        if (s.id == id)
            periodTypeID = s.periodTypeID;
    const PeriodType* type = FindPeriodType(m_periodTypes, periodTypeID);
    // A period type that can't be found, including the 0 left when no snapshot matches the node,
    // gives a single amount column.
    const int periods = type ? PeriodColumnsOf(type->column) : 1;
    const int cols = HistoryFirstPeriodCol + periods;
    grid->setCols(cols);
    grid->setRows(qMax(grid->Rows(), 50));
    grid->setFixedCols(1);
    grid->setColWidth(0, 400);
    for (int c = HistoryFirstPeriodCol; c < cols; ++c)
        grid->setColWidth(c, 1500);
    grid->Setup();
    // The two empty entries leave the number and item columns unformatted. Twelve Currency entries
    // follow, enough for the widest layout; a yearly or quarterly snapshot uses only the first one
    // or four.
    grid->SetColFormat(QStringLiteral(",,Currency,Currency,Currency,Currency,Currency,Currency,Currency,Currency,Currency,Currency,Currency,Currency"));
    const QStringList headers = HistoryHeaders(cols, type ? type->name : QString());
    grid->SetupColHeaders(headers, headers);
    const QList<mduBudgetQueries::StoredLine> lines = mduBudgetQueries::SnapshotLines(*gLedgerDatabase, id);
    if (lines.isEmpty())
        return;
    int row = 0;
    for (const mduBudgetQueries::StoredLine& line : lines) {
        ++row;
        // Row 0 holds the headers, so a grid of 50 rows takes 49 lines. The 50th line finds row
        // equal to Rows() and grows the grid to 70 before its cells are written.
        if (row >= grid->Rows())
            grid->setRows(grid->Rows() + 20);
        grid->setTextMatrix(row, ColNo, mduLib::NumberText(row));
        grid->setTextMatrix(row, ColItem, line.name);
        for (int p = 0; p < periods; ++p)
            grid->setTextMatrix(row, HistoryFirstPeriodCol + p, mduLib::NumberText(line.amounts[p]));
        grid->setRowData(row, line.id);
    }
    grid->setTopRow(1);
}

void frmBudget::DeleteBudgetHistory(qint32 snapshotID)
{
    // When the delete fails, the tree and the grid stay as they are, so they keep showing a
    // snapshot that is still stored.
    if (!gLedgerDatabase || !mduBudgetHistory::DeleteSnapshot(*gLedgerDatabase, snapshotID))
        return;
    // The node goes only with the snapshot it stands for.
    for (int i = 0; i < m_tvHistory->topLevelItemCount(); ++i)
        if (mduFormLib::IdAfterLastColon(m_tvHistory->topLevelItem(i)->data(0, Qt::UserRole).toString()) == snapshotID) {
            // takeTopLevelItem hands the node over to the caller, so it has to be deleted here.
            // The loop stops straight after, as the later nodes have moved up by one.
            delete m_tvHistory->takeTopLevelItem(i);
            break;
        }
    ShowHistoryLines();
}

// Passes the snapshot through a temporary text file, so the restored lines undergo the same checks
// as an import. The folder and its file vanish when the method returns. The budget's stored lines
// are untouched until it is saved.
bool frmBudget::RestoreBudgetHistory()
{
    QTemporaryDir transfer;
    const QString file = transfer.filePath(QStringLiteral("Budget"));
    // Passing the history grid makes the writer start at that grid's first period column; the
    // budget grid's start would skip the leading amounts.
    if (!transfer.isValid() || !WriteBudgettoFile(file, grdItem()))
        return tellRefused(file, QStringLiteral("the snapshot could not be written for the restore."));
    if (!ReadBudgetFile(file))
        return false;
    sstDetails()->setCurrentIndex(1);
    RefreshButtonsOnChange();
    UpdateRecordChanged();
    return true;
}

// The order matters: the source grid is written and read back into memory first, then the record
// is left, and only then is the target selected, because selecting it replaces the source lines in
// the grid. Edits not yet saved in the source are copied too, as the grid is what gets written.
bool frmBudget::CopyBudgetTo(int index)
{
    if (index < 0 || index >= cboName()->count())
        return false;
    // A fresh transfer file each time: a failed write never lets an older copy be read back.
    QTemporaryDir transfer;
    const QString file = transfer.filePath(QStringLiteral("Budget"));
    if (!transfer.isValid() || !CopyBudgettoFile(file, m_grdBudget))
        return tellRefused(file, QStringLiteral("the budget could not be written for the copy."));
    QStringList lines;
    if (!textio::ReadLines(file, lines))
        return tellRefused(file, QStringLiteral("the copy could not be read back."));
    // A refusal here comes before the list moves, so the source budget stays selected and the
    // target is not touched.
    if (!LeaveRecord(QStringLiteral("switching budgets")))
        return false;
    cboName()->setListIndex(index);
    const qint16 state = m_loadState;
    m_loadState = 1;
    // periodText() is read after the switch and so gives the target's period type. The amounts are
    // thus spread over the target's periods, whatever type the source had.
    const mduBudgetFile::ReadResult read = mduBudgetFile::ReadCopyLines(*m_grdBudget, lines, m_periodTypes, periodText());
    m_loadState = state;
    if (!read.ok())
        return tellRefused(file, read.problem);
    SetupBudgetHeaders();
    RefreshTotals();
    UpdateRecordChanged();
    return true;
}

// --- Menus ---------------------------------------------------------------------------------------

QList<mduFormLib::PopupGroup> frmBudget::BudgetGridMenu() const
{
    using mduLedgerWindow::SetPopupSubMenuItem;
    const ctlEditGrid* grid = m_grdBudget;
    const int cur = grid->Row();
    const bool overRow = cur > 0 && cur < grid->Rows();
    const bool numbered = IsNumbered(*grid, cur);
    const bool lineKind = overRow && KindOf(*grid, cur) == mduBudget::LineKind::Item;
    QList<mduFormLib::PopupGroup> m;
    // The first recalculation entry bears the name of the current line. On a section or total row,
    // or with no row current, the caption is empty, since only item lines have an estimate to
    // recalculate.
    SetPopupSubMenuItem(m, 1, 1, lineKind ? grid->TextMatrix(cur, ColItem) : QString(), 1, false, false);
    SetPopupSubMenuItem(m, 1, 2, QStringLiteral("All"), 2, false, false);
    SetPopupSubMenuItem(m, 1, 3, QStringLiteral("All Zero"), 3, false, false);
    // In this list a group's position equals its group number. Indexing a QList needs an existing
    // element, so a caption can be set only after the group's items have been added.
    m[1].caption = QStringLiteral("Recalc Amount");
    SetPopupSubMenuItem(m, 2, 1, QStringLiteral("Row Delete"), 6, !numbered, false);
    SetPopupSubMenuItem(m, 3, 1, QStringLiteral("Row Insert"), 26, !numbered, false);
    // An empty first period is what marks a header line, so the entry offers the opposite of what
    // the row is now. PopupSubMenuAction makes the same test when it is chosen.
    const bool periodEmpty = overRow && grid->TextMatrix(cur, FirstPeriodCol).isEmpty();
    SetPopupSubMenuItem(m, 4, 1, periodEmpty ? QStringLiteral("Set Detail Line") : QStringLiteral("Set Header Line"), 8,
                        false, false);
    SetPopupSubMenuItem(m, 5, 1,
                        grid->FixedCols() == 1 ? QStringLiteral("Fixed Budget Item Column")
                                               : QStringLiteral("Release Budget Item Column"),
                        9, false, false);
    SetPopupSubMenuItem(m, 6, 1, QStringLiteral("-"), 7, false, false);
    SetPopupSubMenuItem(m, 7, 1, QStringLiteral("Print"), 10, false, false);
    SetPopupSubMenuItem(m, 8, 1, QStringLiteral("-"), 7, false, false);
    SetPopupSubMenuItem(m, 9, 1, QStringLiteral("Find"), 11, false, false);
    SetPopupSubMenuItem(m, 10, 1, QStringLiteral("Goto Top"), 12, false, false);
    SetPopupSubMenuItem(m, 11, 1, QStringLiteral("Goto Middle"), 13, false, false);
    SetPopupSubMenuItem(m, 12, 1, QStringLiteral("Goto Bottom"), 14, false, false);
    SetPopupSubMenuItem(m, 13, 1, QStringLiteral("-"), 7, false, false);
    // The ledger account window answers only once it is registered.
    const bool ledgerWindow = WindowRegistry::instance().hasForm(QStringLiteral("frmGLAccount"));
    SetPopupSubMenuItem(m, 14, 1, QStringLiteral("Jump to GLAccount"), 19, !overRow || !ledgerWindow, false);
    SetPopupSubMenuItem(m, 15, 1, QStringLiteral("-"), 7, false, false);
    SetPopupSubMenuItem(m, 16, 1, QStringLiteral("Estimate"), 15, false, false);
    SetPopupSubMenuItem(m, 16, 2, QStringLiteral("Amount"), 16, false, false);
    m[16].caption = QStringLiteral("Calculator");
    SetPopupSubMenuItem(m, 17, 1, QStringLiteral("-"), 7, false, false);
    SetPopupSubMenuItem(m, 18, 1, QStringLiteral("Import Budget"), 18, false, false);
    SetPopupSubMenuItem(m, 19, 1, QStringLiteral("-"), 7, false, false);
    const int budgets = cboName()->count();
    int sub = 0;
    // Budgets take the ids from 100 on, and the four fixed targets start at 101 plus their count.
    // With three budgets these are 100 to 102, then 104 for History, 105 for the text file, 106
    // for Word and 107 for Excel. A single budget has no other to be copied to, so none is listed.
    if (budgets >= 2)
        for (int i = 0; i < budgets; ++i)
            SetPopupSubMenuItem(m, 20, ++sub, cboName()->itemText(i), 100 + i,
                                cboName()->itemText(i) == cboName()->currentText(), false);
    const bool selected = cboName()->ListIndex() >= 0;
    SetPopupSubMenuItem(m, 20, ++sub, QStringLiteral("History"), budgets + 101, !selected, false);
    SetPopupSubMenuItem(m, 20, ++sub, QStringLiteral("Text File"), budgets + 102, !selected, false);
    // The exports write files of our own and open them on the desktop: always offered.
    SetPopupSubMenuItem(m, 20, ++sub, QStringLiteral("MS Word"), budgets + 103, !selected, false);
    SetPopupSubMenuItem(m, 20, ++sub, QStringLiteral("MS Excel"), budgets + 104, !selected, false);
    m[20].caption = QStringLiteral("Copy Budget To");
    return m;
}

QList<mduFormLib::PopupGroup> frmBudget::HistoryGridMenu() const
{
    using mduLedgerWindow::SetPopupSubMenuItem;
    QList<mduFormLib::PopupGroup> m;
    // With no snapshot in the tree the menu is empty, and ShowGridPopup then shows nothing.
    if (m_tvHistory->topLevelItemCount() == 0)
        return m;
    // A null caption marks the entry whose text depends on the grid's fixed columns. These ids are
    // the history grid's own: 16 restores a snapshot here but opens the calculator in the budget
    // grid's menu.
    const struct {
        const char* caption;
        int id;
    } items[] = {{"Print", 10},      {"Find", 11}, {"Goto Top", 12}, {"Goto Middle", 13}, {"Goto Bottom", 14},
                 {"-", 7},           {nullptr, 15}, {"-", 7},        {"Restore This Budget History", 16},
                 {"Delete This Budget History", 17}};
    // The bound repeats the number of rows in the table above, so an added entry needs it raised
    // too.
    for (int i = 0; i < 10; ++i) {
        const QString caption = items[i].caption ? QString::fromLatin1(items[i].caption)
                                : grdItem()->FixedCols() == 1 ? QStringLiteral("Fixed Budget Item Column")
                                                              : QStringLiteral("Release Budget Item Column");
        SetPopupSubMenuItem(m, i + 1, 1, caption, qint16(items[i].id), false, false);
    }
    return m;
}

void frmBudget::ShowGridPopup(const QString& control)
{
    // Every control name other than the budget grid's gets the history menu. The name is passed on
    // with the menu, as the ids alone don't tell which grid a command is for.
    const QList<mduFormLib::PopupGroup> menu = control == m_grdBudget->objectName() ? BudgetGridMenu() : HistoryGridMenu();
    if (menu.isEmpty())
        return;
    mduFormLib::ShowApiPopupMenu(menu, this, control);
    TakeFocusAfterMenu();
}

// Carries out a menu choice. The grid's name is tested before the number, because both menus use
// some of the same ids for different commands; a name that belongs to neither grid does nothing.
void frmBudget::PopupSubMenuAction(const QString& ActiveBy, int Index)
{
    // 7 is the id both menus give their separators, so it never stands for a command.
    if (Index == 0 || Index == 7)
        return;
    if (ActiveBy == grdItem()->objectName()) {
        ctlEditGrid* grid = grdItem();
        switch (Index) {
        case 10: FormPrint(); break;
        case 11: FindIn(grid); break;
        case 12:
        case 13:
        // The ids 12, 13 and 14 become 1, 2 and 3, for top, middle and bottom. The budget grid's
        // branch uses the same numbers.
        case 14: mduFormLib::MoveGridRow(grid, Index - 11); break;
        case 15: grid->setFixedCols(grid->FixedCols() == 1 ? 2 : 1); break;
        case 16: RestoreBudgetHistory(); break;
        case 17:
            if (QTreeWidgetItem* node = m_tvHistory->currentItem())
                DeleteBudgetHistory(mduFormLib::IdAfterLastColon(node->data(0, Qt::UserRole).toString()));
            break;
        default: break;
        }
        return;
    }
    if (ActiveBy != m_grdBudget->objectName())
        return;
    ctlEditGrid* grid = m_grdBudget;
    const int cur = grid->Row();
    const int budgets = cboName()->count();
    switch (Index) {
    case 1:
        // Forced, so periods already filled in are worked out again from the Estimate. The totals
        // add up those periods and are refreshed afterwards.
        RecalcLine(true);
        RefreshTotals();
        return;
    case 2: RecalcAllLines(false); return;
    case 3: RecalcAllLines(true); return;
    case 6: DeleteBudgetLine(); return;
    case 26: InsertBudgetLine(); return;
    case 8:
        // A written 0 is enough to turn a header line into a detail line, since only an empty
        // first period makes it a header; the bold style goes with it.
        if (grid->TextMatrix(cur, FirstPeriodCol).isEmpty()) {
            grid->setTextMatrix(cur, FirstPeriodCol, QStringLiteral("0"));
            grid->SetRowStyle(cur, QStringLiteral("Bold"), false);
        } else {
            ClearLineAmounts(cur);
            grid->SetRowStyle(cur, QStringLiteral("Bold"), true);
        }
        UpdateRecordChanged();
        return;
    case 9: grid->setFixedCols(grid->FixedCols() == 1 ? 2 : 1); return;
    case 10: FormPrint(); return;
    case 11: FindIn(grid); return;
    case 12:
    case 13:
    case 14: mduFormLib::MoveGridRow(grid, Index - 11); return;
    case 15:
    case 16:
        MoveOffTotalRow();
        mduLedgerWindow::UseBulkCalculator(grid, Index == 15 ? ColEstimate : FirstPeriodCol);
        return;
    case 18: ImportBudget(); return;
    case 19: JumpToGLAccount(); return;
    default: break;
    }
    // Low numbers without a case end here; the ids from 100 on depend on how many budgets the list
    // holds.
    if (Index < 100)
        return;
    const QString name = cboName()->currentText();
    // The count is read anew from the list, so these ids match the menu only while the list stays
    // as it was when the menu was built.
    if (Index == budgets + 101) {
        SaveBudgetHistory();
    } else if (Index == budgets + 102) {
        const QString file = tallybookFolder() + mduBudgetHistory::FileNameComponent(name) + QStringLiteral(".txt");
        if (!WriteBudgettoFile(file, grid))
            tell(QStringLiteral("Exporting Budget"), QStringLiteral("Exporting ") + file + QStringLiteral(" file failed."),
                 MsgIcon::Critical);
    } else if (Index == budgets + 103 || Index == budgets + 104) {
        // The item and every period, the grid's last columns included.
        QList<int> columns = {ColItem};
        // Runs to the grid's present column count, so a yearly budget exports one period column
        // and a monthly one twelve. Estimate and frequency lie before FirstPeriodCol and are left
        // out.
        for (int c = FirstPeriodCol; c < grid->Cols(); ++c)
            columns << c;
        if (Index == budgets + 103)
            mduFormLib::ExportGridToWord(grid, name, columns);
        else
            mduFormLib::ExportGridToExcel(grid, name, columns);
    } else {
        // 102 becomes list index 2, the third budget. The id between the last budget and History
        // is given to no entry, and CopyBudgetTo rejects it as out of range.
        CopyBudgetTo(Index - 100);
    }
}

QStringList frmBudget::PopupItems(const QString& control)
{
    // The empty first entry puts Find at index 1, the number PopupAction tests for.
    if (control == QLatin1String("tvHistory"))
        return {QString(), QStringLiteral("Find")};
    return {};
}

void frmBudget::PopupAction(const QString& control, int index)
{
    if (control == QLatin1String("tvHistory") && index == 1)
        FindIn(m_tvHistory);
}

// Opens the ledger account window and asks it for the account behind the current line. The method
// is called by name, so this window needs no header of the other one.
void frmBudget::JumpToGLAccount()
{
    WindowRegistry& registry = WindowRegistry::instance();
    if (!registry.hasForm(QStringLiteral("frmGLAccount")) || !gLedgerDatabase)
        return;
    const int row = m_grdBudget->Row();
    qint32 account = -1;
    clsBudgetDetail detail;
    detail.SetDatabase(gLedgerDatabase);
    // The row's own stored line names its account; a line not stored yet has none.
    if (const qint32 key = m_grdBudget->RowData(row); key > 0 && !detail.GetNameByID(key).isEmpty())
        account = detail.GetGLAccountID();
    // The window opens even for a line without an account and is then given -1. The direct
    // connection runs the call before this method returns.
    if (QWidget* ledger = registry.openForm(QStringLiteral("frmGLAccount")))
        QMetaObject::invokeMethod(ledger, "ShowGLAccount", Qt::DirectConnection, Q_ARG(qint32, account > 0 ? account : -1));
}

void frmBudget::ClearLineAmounts(int row)
{
    for (int c = ColEstimate; c < m_grdBudget->Cols(); ++c)
        m_grdBudget->setTextMatrix(row, c, QStringLiteral("//"));
}

// Makes sure the calculator starts on an item line: from a section or total row it moves to the
// first item line from the top. If the grid has no such line, the current row stays.
void frmBudget::MoveOffTotalRow()
{
    ctlEditGrid* grid = m_grdBudget;
    if (KindOf(*grid, grid->Row()) == mduBudget::LineKind::Item)
        return;
    for (int r = 1; r < grid->Rows(); ++r)
        if (KindOf(*grid, r) == mduBudget::LineKind::Item) {
            grid->setRow(r);
            return;
        }
}

// --- Actual figures ------------------------------------------------------------------------------

std::optional<frmBudget::ActualsTip> frmBudget::ActualsAt(int row, int col) const
{
    const ctlEditGrid* grid = m_grdBudget;
    if (!gLedgerDatabase || row <= 0 || row >= grid->Rows())
        return std::nullopt;
    const QString itemText = grid->TextMatrix(row, ColItem);
    const PeriodType* type = selectedPeriodType();
    if (itemText.isEmpty() || !type)
        return std::nullopt;
    // The row's own stored line, not the first line of that name in any budget.
    clsBudgetDetail detail;
    detail.SetDatabase(gLedgerDatabase);
    const qint32 key = grid->RowData(row);
    if (key <= 0 || detail.GetNameByID(key).isEmpty())
        return std::nullopt;
    clsGLAccount account;
    account.SetDatabase(gLedgerDatabase);
    const qint32 accountID = detail.GetGLAccountID();
    const QString accountName = account.GetNameByID(accountID);
    if (accountName.isEmpty() || account.GetGLAccountTypeID() != 0)
        return std::nullopt;
    // The first period column gives 1. In a monthly budget the column two further right gives 3,
    // so the label names March. Columns left of the periods give 0 or less.
    const int period = col - FirstPeriodCol + 1;
    // The figures are those of the current calendar year, taken from today's date and not from the
    // budget.
    const std::optional<double> sum = mduLedgerReport::ActualAmount(*gLedgerDatabase, accountID, today().year(), type->id, period);
    if (!sum)
        return std::nullopt;
    const QString label = type->id == 2   ? QStringLiteral("Quarter %1 Total: ").arg(period)
                          : type->id == 3 ? QStringLiteral("The Total of %1: ")
                                                .arg(QLocale().standaloneMonthName(period, QLocale::LongFormat))
                                          : QStringLiteral("This Year Total: ");
    return ActualsTip{itemText, QStringLiteral("GL Account: ") + accountName + QStringLiteral("\r\n") + label
                                    + mduConstant::FormatValue(*sum, QStringLiteral("$0.00"))};
}

// Follows the pointer over the budget grid and shows the actual figures of the cell under it. It
// does nothing while the general ledger is switched off.
void frmBudget::onGridMouseMove(int shift)
{
    if (!gGeneralLedgerEnabled)
        return;
    const auto removeTip = [] {
        if (gBalloonToolTip)
            gBalloonToolTip->Destroy();
    };
    // With the automatic tips switched off, a shift value of 1 still brings the balloon up;
    // otherwise one that is still showing is taken away.
    if (!mduLib::YesNoToBool(mduLib::GetProperty(QStringLiteral("Auto Show Balloon Tips"), WindowSettings())) && shift != 1) {
        removeTip();
        return;
    }
    const int row = m_grdBudget->MouseRow();
    const int col = m_grdBudget->MouseCol();
    // Mouse moves come many times within one cell, and ActualsAt queries the database. The cell is
    // remembered before the lookup, so one without a tip isn't queried again on each move either.
    if (row == m_lastTipRow && col == m_lastTipCol)
        return;
    m_lastTipRow = row;
    m_lastTipCol = col;
    const std::optional<ActualsTip> tip = ActualsAt(row, col);
    if (!tip || !gBalloonToolTip) {
        removeTip();
        return;
    }
    const QRect twips = TwipsRect(m_grdBudget);
    const int x = twips.left() + m_grdBudget->ColPos(col) + 170;
    // Places the balloon at the lower edge of the row. With TopRow 3, row 5 gives 5 - 3 + 2 = 4
    // row heights: the header and rows 3, 4 and 5. This counts on one header row and on all rows
    // being as high as row 1.
    const int y = twips.top() + (row - m_grdBudget->TopRow() + 2) * m_grdBudget->RowHeight(1);
    gBalloonToolTip->ShowBalloonInfo(this, tip->title, tip->message, x, y, 10000);
}

} // namespace cw
