// Lists made from purchase history by purchase period, and shopping-list files: import, export and
// the lists kept as files in a folder.

#include "windows/shoppinglist/frmShoppingList.h"
#include "windows/shoppinglist/frmShoppingListPrivate.h"

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"
#include "data/DataError.h"
#include "data/DatabaseGlobals.h"
#include "data/StoredNumber.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduConstant.h"
#include "lib/mduDesktop.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "platform/MessageService.h"
#include "platform/Progress.h"
#include "platform/VbValue.h"
#include "shell/MainWindowApi.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "shell/services/mduGridServices.h"
#include "shell/services/mduStatus.h"
#include "shell/services/mduTranslate.h"
#include "tables/catalogue/clsCategory.h"
#include "tables/catalogue/clsQtyUnit.h"
#include "tables/catalogue/clsShop.h"
#include "tables/shopping/clsShoppinglist.h"
#include "tables/shopping/mduShoppingCatalogue.h"
#include "tables/shopping/mduShoppingListFile.h"
#include "tables/shopping/mduShoppingListImport.h"
#include "tables/shopping/mduShoppingListSave.h"
#include "tables/shopping/mduShoppingListTotals.h"
#include "tables/shopping/mduPurchasePeriods.h"
#include "windows/shoppinglist/mduShoppingListLayout.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace cw {

using namespace shoppinglist_detail;

// --- Lists by purchase period --------------------------------------------------------------------

void frmShoppingList::GenerateShoppingListByPurchaseDays()
{
    if (!gProductDatabase)
        return;
    const QList<mduPurchasePeriods::DueProduct> due = mduPurchasePeriods::DueProducts(*gProductDatabase, today());
    if (due.isEmpty()) {
        mduLib::ShowStatusMessage(QStringLiteral("No cartwise items need to be purchased."));
        return;
    }
    ctlEditGrid* grid = m_grdAll;
    // The lines are filled with the grid's change handling quiet and written to the work table in
    // one transaction: written one at a time, each with its own commit and the totals read again
    // after it, 3 803 lines of a large household took five and a half minutes.
    QList<QStringList> lines;
    const int first = grid->LastEditRow() + 1;
    {
        // Filling the grid is the long part, and the part that can stop: nothing is written yet,
        // so Cancel only empties the rows it filled. The lines then go to the work table in one
        // transaction that is not interrupted.
        const auto task = progress().start({.title = QStringLiteral("Generate Shopping List"),
                                            .label = QStringLiteral("Adding the items due to be bought..."),
                                            .total = int(due.size()),
                                            .cancellable = true});
        const qint16 state = m_loadState;
        m_loadState = 1;
        // The grid grows by 5 whenever a new line comes within 5 rows of its end.
        const int rowsBefore = grid->Rows();
        int rowCount = rowsBefore;
        for (int row = first; row < first + int(due.size()); ++row)
            if (row + 5 >= rowCount)
                rowCount += 5;
        if (rowCount != grid->Rows())
            grid->setRows(rowCount);
        int row = first;
        for (const mduPurchasePeriods::DueProduct& p : due) {
            if (!task->step(row - first)) {
                for (int r = first; r < row; ++r)
                    grid->ClearRow(r);
                grid->setRows(rowsBefore);
                m_loadState = state;
                mduLib::ShowStatusMessage(QStringLiteral("The shopping list was not generated: cancelled."));
                return;
            }
            grid->setTextMatrix(row, ColItem, p.name);
            grid->setTextMatrix(row, ColQty, p.qty.isNull() ? QString() : mduLib::NumberText(StoredNumber(p.qty)));
            grid->setTextMatrix(row, ColUnit, p.unit);
            grid->setTextMatrix(row, ColNormal, p.normalPrice.isNull() ? QString() : mduLib::NumberText(StoredNumber(p.normalPrice)));
            grid->setTextMatrix(row, ColCategory, p.category);
            CompleteGridLine(1, row, !p.category.isEmpty(), true);
            ++row;
        }
        // Numbers the new rows too. In the work table the lines come after its last line, in this
        // order, each with the product it was found as.
        grid->LastEditRow();
        for (int r = first; r < row; ++r) {
            QStringList cells;
            for (int c = 0; c < ListColumnCount; ++c)
                cells.append(grid->TextMatrix(r, c));
            cells[ColNo].clear();
            cells[ColProductID] = mduLib::CNumberText(due[r - first].productId);
            lines.append(cells);
        }
        m_loadState = state;
    }
    // A row that showed a line gives it up when the line it now writes is another: asked before
    // the lines are written, only of the rows that showed one.
    QHash<int, ShownLine> left;
    for (int i = 0; i < lines.size(); ++i)
        if (LeavesShownLine(1, first + i, lines[i]))
            left.insert(first + i, m_rowLines[1].value(first + i));
    const QList<ShoppingListBuffer::WriteResult> results = m_buffer.writeLines(lines, GetFormCaption());
    // The written cells go back to the grid with its change handling quiet as well: in the
    // ready state each cell set would read the totals again.
    QSet<QString> written;
    bool changed = false;
    int joinedRows = 0;
    {
        const qint16 state = m_loadState;
        m_loadState = 1;
        // A row that showed another item before gives its old row up: those deletes share one
        // commit too.
        Transaction transaction({gProductDatabase}, Transaction::Report);
        // A due product whose line the list holds went to that line: the row above shows it
        // with its new quantity, and the new rows below close up over the row it took.
        int to = first;
        for (int i = 0; i < results.size(); ++i) {
            const int from = first + i;
            if (results[i].outcome == ShoppingListBuffer::WriteOutcome::Written && results[i].joined) {
                changed = changed || results[i].changed;
                for (auto it = m_rowLines[1].cbegin(); it != m_rowLines[1].cend(); ++it)
                    if (it.key() < first && it.value().no.trimmed() == lines[i].at(ColNo).trimmed()) {
                        grid->setTextMatrix(it.key(), ColQty, lines[i].at(ColQty));
                        SetLineTotal(it.key());
                        mduLib::ShowStatusMessage(Message(313) + lines[i].at(ColNo).trimmed());
                        break;
                    }
                continue;
            }
            if (to != from)
                for (int c = 1; c < ListColumnCount; ++c)
                    grid->setTextMatrix(to, c, grid->TextMatrix(from, c));
            if (results[i].outcome == ShoppingListBuffer::WriteOutcome::Written) {
                written.insert(lines[i].at(ColItem));
                changed = changed || results[i].changed;
                NoteLineWritten(1, to, lines[i], results[i].changed, true);
            }
            ++to;
        }
        for (int r = to; r < first + int(results.size()); ++r)
            grid->ClearRow(r);
        joinedRows = first + int(results.size()) - to;
        // Once every new row shows its line: one of them may show a line another row gave up.
        for (auto it = left.cbegin(); it != left.cend(); ++it)
            GiveUpShownLine(1, it.value());
        transaction.commit();
        m_loadState = state;
    }
    if (changed && m_loadState == 2) {
        LinesEdited();
    }
    RemovePickupNodes(written);
    // The lines above the new ones keep their totals.
    if (!written.isEmpty())
        RefreshTotalsFrom(first);
    // The current line goes below the new lines. Left from one of them (the empty line the new
    // lines filled), the row change would only write again what was just written and read the
    // totals again: the move is quiet. A line above them is left as any row change leaves it.
    const int next = first + int(due.size()) - joinedRows;
    if (m_previousGridRow[1] >= first) {
        const qint16 state = m_loadState;
        m_loadState = 1;
        grid->setRow(next);
        m_loadState = state;
        m_previousGridRow[1] = grid->RowSel();
        grid->SetEditableRow(true);
    } else {
        grid->setRow(next);
    }
}

// --- List files ----------------------------------------------------------------------------------

namespace {

void showFileError(const QString& text)
{
    MessageBox box;
    box.title = QStringLiteral("Loading Shopping List");
    box.text = text;
    box.icon = MsgIcon::Critical;
    messages().show(box);
}

// The box for a list file that could not be read; false. A read the person cancelled says so in
// the status bar only.
bool reportUnread(const QString& file, mduShoppingListFile::ReadOutcome outcome, int cutLine,
                  const mduShoppingListFile::ReadStop& stop)
{
    using mduShoppingListFile::ReadOutcome;
    const QString notImported = QDir::toNativeSeparators(file) + QStringLiteral(" was not imported.\n\n");
    switch (outcome) {
    case ReadOutcome::Missing:
        showFileError(file + QStringLiteral("\r is not found."));
        break;
    case ReadOutcome::CutShort:
        showFileError(notImported
                      + QStringLiteral("Line %1 opens a quoted field that the file never closes: the file ends in the "
                                       "middle of it, so it was cut short or damaged. Export the list again, or close "
                                       "the quote where the field ends.")
                            .arg(cutLine));
        break;
    case ReadOutcome::TooLarge:
        showFileError(notImported
                      + QStringLiteral("The file is %1, and a shopping list file is never larger than %2: it is no "
                                       "shopping list.")
                            .arg(QLocale().formattedDataSize(stop.size), QLocale().formattedDataSize(mduShoppingListFile::kLargestFile)));
        break;
    case ReadOutcome::TooManyLines:
        showFileError(notImported
                      + QStringLiteral("The file has more than %L1 lines, and a shopping list holds at most %L1. Split "
                                       "it into lists of fewer lines.")
                            .arg(mduShoppingListFile::kMostLines));
        break;
    case ReadOutcome::LineTooLong:
        showFileError(notImported
                      + QStringLiteral("Line %L1 runs on past %L2 characters without ending: the file is no shopping list.")
                            .arg(stop.line)
                            .arg(mduShoppingListFile::kLongestLine));
        break;
    case ReadOutcome::NoText:
        showFileError(notImported
                      + QStringLiteral("Line %1 holds characters that are no text: the file is no shopping list.").arg(stop.line));
        break;
    case ReadOutcome::Cancelled:
        mduLib::ShowStatusMessage(QStringLiteral("The shopping list was not imported: cancelled. The list shown is as it was."));
        break;
    default:
        showFileError(file + QStringLiteral("\r could not be read as a shopping list."));
        break;
    }
    return false;
}

// A last line without its line break: every list file the program writes ends each line, so the
// file may have been cut in that line ("£10" of what read "£102.56"). The person decides; No
// imports nothing.
bool takesUnendedLine(const QString& file, const mduShoppingListFile::UnendedLine& unended)
{
    constexpr int kLongest = 80;   // a line is shown by its start
    const QString text = unended.text.size() > kLongest ? unended.text.left(kLongest) + QStringLiteral("...") : unended.text;
    MessageBox box;
    box.title = QStringLiteral("Import Shopping List");
    box.text = QStringLiteral("Line %1 of %2 is its last and has no line end:\n\n%3\n\nA list file ends every line, so this "
                              "one may have been cut short, and its figures may not be what was written. Import the "
                              "list with this line as it stands?")
                   .arg(unended.line)
                   .arg(QDir::toNativeSeparators(file), text);
    box.icon = MsgIcon::Question;
    box.buttons = MsgButtons::YesNo;
    box.defaultButton = 2;
    return messages().show(box) == AnswerYes;
}

} // namespace

bool frmShoppingList::ImportNewShoppingList()
{
    RunTriggerIfPending(1);
    m_leaveAnswer = 0;
    if (!LeaveListCheck(QStringLiteral("importing a list")))
        return false;
    m_loadState = 4;
    importChosenFiles(true, m_leaveAnswer == kNo);
    return false;
}

bool frmShoppingList::ImportShoppinglist()
{
    setFocus();
    m_leaveAnswer = 0;
    if (!LeaveListCheck(QStringLiteral("importing a list"))) {
        m_loadState = 2;
        return false;
    }
    return importChosenFiles(false, m_leaveAnswer == kNo);
}

bool frmShoppingList::importChosenFiles(bool asNewList, bool changeGivenUp)
{
    bool asItWas = false;
    bool answer = false;
    FileRequest request;
    request.title = QStringLiteral("Import Shopping List");
    request.folder = gShoppingListFolder;
    request.filter = QStringLiteral("Shopping lists (*.txt *.csv *.out *.xls);;All files (*)");
    request.orWholeFolder = true;
    const QStringList chosen = messages().chooseFiles(request);
    repaint();
    if (chosen.isEmpty() && asNewList) {
        // The new list stays, empty, under the import's own name, with the emptied list's totals.
        {
            FlagScope scope(m_inSelection);
            ClearAllFields(1);
            cboName()->setEditText(QStringLiteral("Imported Shopping List"));
        }
        RefreshTotals();
        setRecordPosition(0);
        SetButtonsForTab();
    } else if (!chosen.isEmpty()) {
        // The lines go to a list grid: from any other tab the full list is shown first, so the
        // catalogue is never changed for lines that then reach no list.
        if (sstDetails()->currentIndex() != 0 && sstDetails()->currentIndex() != 1)
            sstDetails()->setCurrentIndex(1);
        if (chosen.size() == 1 && QFileInfo(chosen.front()).isDir()) {
            UpdateShoppingListFromFolder(chosen.front());
            answer = true;
        } else if (chosen.size() == 1) {
            answer = LoadListFromFile(chosen.front().trimmed());
            asItWas = !answer;
        } else {
            ImportFilesAsLists(chosen);
        }
    } else {
        asItWas = true;
    }
    m_loadState = 2;
    // No to the question gave up the change for the import, not the lines: an import that brought
    // nothing leaves them on screen, still unsaved, and leaving them must ask again.
    if (asItWas && changeGivenUp) {
        LinesEdited();
    }
    return answer;
}

void frmShoppingList::UpdateShoppingListFromFolder(const QString& folderspec)
{
    if (folderspec.trimmed().isEmpty())
        return;
    const QDir folder(folderspec);
    QStringList files;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
        files.append(folder.filePath(name));
    mduLib::ShowStatusMessage(QStringLiteral("Start loading shopping lists"));
    ImportFilesAsLists(files);
    mduLib::ShowStatusMessage(QStringLiteral("Loading shopping lists is completed"));
}

void frmShoppingList::ImportFilesAsLists(const QStringList& files)
{
    bool replaceAll = false;
    int lastStored = -1;
    m_importCancelled = false;
    for (const QString& file : files) {
        if (StoreFileAsList(file.trimmed(), replaceAll))
            lastStored = cboName()->ListIndex();
        // Cancel stops the import at the file being read; the lists stored before it stay.
        if (m_importCancelled)
            break;
    }
    // The window shows the last list stored, as stored.
    if (lastStored >= 0) {
        FlagScope scope(m_inSelection);
        cboName()->setListIndex(lastStored);
        loadEntry(lastStored);
    } else if (!m_importCancelled) {
        FlagScope scope(m_inSelection);
        ClearAllFields(1);
        setRecordPosition(0);
    }
}

bool frmShoppingList::readImportFile(const QString& file, QList<mduShoppingListFile::ImportedLine>& lines)
{
    QList<int> lineNumbers;
    int cutLine = 0;
    mduShoppingListFile::UnendedLine unended;
    mduShoppingListFile::ReadStop stop;
    mduShoppingListFile::ReadOutcome outcome;
    {
        // The file is read as a stream with its own progress from the first block: a file of
        // hundreds of megabytes is seen going, and Cancel stops it before the window changes.
        // Steps count kilobytes, so a file of the largest size still counts in whole steps.
        const qint64 size = QFileInfo(file).size();
        const auto task = progress().start({.title = QStringLiteral("Import Shopping List"),
                                            .label = QStringLiteral("Reading %1...").arg(QDir::toNativeSeparators(file)),
                                            .total = int(qMin<qint64>(size, mduShoppingListFile::kLargestFile) / 1024),
                                            .cancellable = true});
        outcome = mduShoppingListFile::ReadShoppingListFile(
            file, lines, &lineNumbers, &cutLine, &unended,
            [&task](qint64 read, qint64) { return task->step(int(qMin<qint64>(read, mduShoppingListFile::kLargestFile) / 1024)); },
            &stop);
    }
    if (outcome == mduShoppingListFile::ReadOutcome::Cancelled)
        m_importCancelled = true;
    if (outcome != mduShoppingListFile::ReadOutcome::Read)
        return reportUnread(file, outcome, cutLine, stop);
    mduShoppingListFile::FieldLimits limits;
    try {
        const QHash<QString, int> sizes = gProductDatabase->TextFieldSizes(QStringLiteral("ShoppingListBuffer"));
        limits = {sizes.value(QStringLiteral("shoppingitem"), limits.item), sizes.value(QStringLiteral("category"), limits.category),
                  sizes.value(QStringLiteral("unit"), limits.unit), sizes.value(QStringLiteral("shop"), limits.shop)};
    } catch (const DataError&) {
    }
    // One box for the whole file, naming its first bad line: a binary file read as text would
    // otherwise raise a box for each of its lines.
    if (const QString problem = mduShoppingListFile::ImportProblem(lines, lineNumbers, limits); !problem.isEmpty()) {
        showFileError(QDir::toNativeSeparators(file) + QStringLiteral(" was not imported.\n\n") + problem);
        return false;
    }
    return unended.line == 0 || takesUnendedLine(file, unended);
}

bool frmShoppingList::StoreFileAsList(const QString& file, bool& replaceAll)
{
    QList<mduShoppingListFile::ImportedLine> lines;
    // A file that is missing, unreadable or no shopping list stores nothing: a stored list of its
    // name keeps its lines.
    if (!readImportFile(file, lines))
        return false;
    const QString name = mduShoppingListFile::ListNameOfFile(file);
    if (!replaceAll && m_lists->GetIDByName(name) >= 0) {
        MessageBox box;
        box.title = QStringLiteral("Import Shopping List");
        box.text = QStringLiteral("The shopping list ") + name
            + QStringLiteral(" is stored already. Do you want to replace its lines with those of ") + file + u'?';
        box.icon = MsgIcon::Question;
        box.buttons = MsgButtons::YesYesToAllNo;
        const int answer = messages().show(box);
        if (answer == AnswerYesToAll)
            replaceAll = true;
        else if (answer != AnswerYes)
            return false;
    }
    if (!importLines(file, name, lines))
        return false;
    // A file name that makes no valid list name (its box was shown) stores nothing.
    return CheckListName() && SaveAndReadBack();
}

bool frmShoppingList::LoadListFromFile(const QString& sFile)
{
    QList<mduShoppingListFile::ImportedLine> lines;
    // Read and checked before the window changes: a refused file leaves the list it showed.
    if (!readImportFile(sFile, lines))
        return false;
    mduLib::ShowStatusMessage(QStringLiteral("Loading shopping items from ") + sFile + QStringLiteral(" ..."));
    if (!importLines(sFile, mduShoppingListFile::ListNameOfFile(sFile), lines))
        return false;
    // The list is not stored yet: leaving it asks.
    if (m_buffer.countRows() > 0) {
        setRecordChanged(true);
        SetEditButtonsEnabled(true);
    }
    mduLib::ShowStatusMessage(QStringLiteral("Loading shopping items from ") + sFile + QStringLiteral(" is completed."));
    return true;
}

bool frmShoppingList::importLines(const QString& file, const QString& name, const QList<mduShoppingListFile::ImportedLine>& lines)
{
    const int tab = sstDetails()->currentIndex();
    if (tab != 0 && tab != 1)
        return false;
    const int count = int(lines.size());
    mduShoppingListImport::PreparedList prepared;
    {
        // The lines are made and written while the window still shows the list it had: Cancel,
        // at any step, gives that list back as it was, work table and all. The two halves are
        // counted as one run.
        const auto task = progress().start({.title = QStringLiteral("Import Shopping List"),
                                            .label = QStringLiteral("Reading the lines of %1...").arg(QDir::toNativeSeparators(file)),
                                            .total = 2 * count,
                                            .cancellable = true});
        bool cancelled = false;
        prepared = mduShoppingListImport::PrepareLines(*gProductDatabase, lines, tab, m_lineDefaults,
                                                       [&task](int done) { return task->step(done); }, &cancelled);
        if (!cancelled) {
            task->setLabel(QStringLiteral("Writing %L1 %2 to the list...")
                               .arg(prepared.rows.size())
                               .arg(prepared.rows.size() == 1 ? QStringLiteral("line") : QStringLiteral("lines")));
            const auto end = m_buffer.replaceLines(prepared.rows, prepared.figures,
                                                   [&task, count](int done) { return task->step(count + done); }, GetFormCaption());
            if (end == ShoppingListBuffer::ReplaceEnd::Failed)
                return false;
            cancelled = end == ShoppingListBuffer::ReplaceEnd::Cancelled;
        }
        if (cancelled) {
            m_importCancelled = true;
            mduLib::ShowStatusMessage(QStringLiteral("The shopping list was not imported: cancelled. The list shown is as it was."));
            return false;
        }
    }
    if (prepared.refusedCount > 0) {
        QString text = prepared.refusal;
        if (prepared.refusedCount > 1)
            text += QStringLiteral("\n\n%L1 lines of the file were left out for a name the list cannot hold, the first \"%2\".")
                        .arg(prepared.refusedCount)
                        .arg(prepared.refusedItem);
        MduAppMsgBox::ShowError(std::nullopt, GetFormCaption(), text);
    }
    // The work table holds the file's lines now: the window drops the list it showed and shows them.
    {
        FlagScope scope(m_inSelection);
        FlagScope keep(m_keepBufferOnClear);
        ClearAllFields(1);
        cboName()->setEditText(name);
    }
    SetButtonsForTab();
    setRecordPosition(0);
    SetCaptionName(name);
    m_lessons = prepared.lessons;
    ctlEditGrid* grid = listGrid(tab);
    // The grid's change handling stays quiet while it is filled: the lines are written already.
    // It is repainted once when filled, not once per cell.
    m_loadState = 1;
    const bool redraw = grid->Redraw();
    grid->setRedraw(false);
    const int rows = int(prepared.rows.size());
    // Room for the lines and a few empty rows below them, as a grid grows while lines are typed.
    if (grid->Rows() < rows + 6)
        grid->setRows(rows + 6 + (rows + 6) % 5);
    m_rowLines[tab].reserve(rows);
    for (int r = 0; r < rows; ++r) {
        const QStringList& cells = prepared.rows[r];
        // Column 0 is numbered by LastEditRow below.
        for (int c = ColItem; c <= ColStatus; ++c)
            if (!cells[c].isEmpty())
                grid->setTextMatrix(r + 1, c, cells[c]);
        // The total's text is made by the grid's money form when the row is shown.
        if (tab == 1)
            grid->setValueMatrix(r + 1, ColTotal, prepared.totals[r]);
        m_rowLines[tab].insert(r + 1, {cells[ColItem], cells[ColShop], cells[ColUnit], cells[ColNo], cells[ColProductID]});
    }
    const int last = grid->LastEditRow();
    grid->setRedraw(redraw);
    grid->setRow(rows + 1);
    // The list is read from its first line: the row for the next line is current, out of view
    // below a long list.
    grid->setTopRow(1);
    m_previousGridRow[tab] = rows + 1;
    m_loadState = 2;
    // The totals as RefreshTotalsFrom(rows + 1) shows them, from what the fill knows: every row up
    // to the last it numbered holds a line, no line's total is to be worked out again, and the
    // work table holds just the prepared lines, so their cost needs no read of them.
    if (tab == 1) {
        ShowTotals(last, prepared.cost.Amount());
        ShowBudgetFigure(QString());
    }
    return true;
}

bool frmShoppingList::ExportShoppinglist(ctlEditGrid* grid)
{
    setFocus();
    FileRequest request;
    request.title = QStringLiteral("Export Shopping List");
    request.folder = gShoppingListFolder;
    request.filter = QStringLiteral("Text files (*.txt);;All files (*)");
    request.save = true;
    const QString name = messages().chooseFile(request).trimmed();
    if (!name.isEmpty() && grid) {
        bool write = true;
        if (QFileInfo::exists(name)) {
            MessageBox ask;
            ask.title = QStringLiteral("Export Shopping List");
            ask.text = name + QStringLiteral(" file has existed. Do you want to overwrite it?");
            ask.icon = MsgIcon::Question;
            ask.buttons = MsgButtons::YesNo;
            write = messages().show(ask) == AnswerYes;
        }
        if (write && !WriteShoppingListtoFile(name, grid, 0)) {
            MessageBox failed;
            failed.title = QStringLiteral("Exporting Shopping List");
            failed.text = QStringLiteral("Exporting ") + name + QStringLiteral(" file failed.");
            failed.icon = MsgIcon::Critical;
            messages().show(failed);
        }
    }
    m_loadState = 2;
    return false;
}

bool frmShoppingList::WriteShoppingListtoFile(const QString& sFile, ctlEditGrid* grid, int index)
{
    if (m_buffer.countRows() == 0 || cboName()->currentText().isEmpty() || !grid)
        return true;
    mduLib::ShowStatusMessage(QStringLiteral("Exporting shopping items to ") + sFile + QStringLiteral(" ..."));
    QList<QStringList> rows;
    for (int r = 1; r < grid->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < ListColumnCount; ++c)
            cells.append(grid->TextMatrix(r, c));
        rows.append(cells);
    }
    if (!mduShoppingListFile::WriteShoppingListFile(sFile, rows, index))
        return false;
    mduLib::ShowStatusMessage(QStringLiteral("Exporting shopping items to ") + sFile + QStringLiteral(" is completed."));
    return true;
}

} // namespace cw
