// Saving, naming and deleting shopping lists, and the members other windows call to choose a list
// (Prepare) or take back the lines of a purchase (Repick).

#include "windows/shoppinglist/frmShoppingList.h"
#include "windows/shoppinglist/frmShoppingListPrivate.h"

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"
#include "data/DataError.h"
#include "data/DatabaseGlobals.h"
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
#include "shell/mduYearDatabases.h"
#include "shell/services/mduGridServices.h"
#include "shell/services/mduStatus.h"
#include "shell/services/mduTranslate.h"
#include "tables/catalogue/clsCategory.h"
#include "tables/catalogue/clsQtyUnit.h"
#include "tables/catalogue/clsShop.h"
#include "tables/shopping/clsShoppinglist.h"
#include "tables/shopping/mduShoppingCatalogue.h"
#include "tables/shopping/mduShoppingListFile.h"
#include "tables/shopping/mduShoppingListSave.h"
#include "tables/shopping/mduLineValues.h"
#include "tables/shopping/mduShoppingListTotals.h"
#include "tables/shopping/mduPurchasePeriods.h"
#include "windows/shoppinglist/mduShoppingListLayout.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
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

// --- Saving, naming, deleting --------------------------------------------------------------------

bool frmShoppingList::CheckListName()
{
    if (!m_lists->TableObject().IsValidString(cboName()->currentText(), 50, QStringLiteral("Name"), false)) {
        cboName()->setFocus();
        return false;
    }
    return true;
}

// The lines a save writes are the one being edited and the last one typed: a name among them the
// list cannot hold is said before the save is asked for, so one press of Save brings one box.
bool frmShoppingList::CheckLinesToSave()
{
    const QString refusal = RefusalOfLinesToSave();
    if (refusal.isEmpty())
        return true;
    MduAppMsgBox::ShowError(std::nullopt, GetFormCaption(), refusal);
    return false;
}

QString frmShoppingList::RefusalOfLinesToSave()
{
    const int tab = sstDetails()->currentIndex();
    if (tab != 0 && tab != 1)
        return QString();
    ctlEditGrid* grid = listGrid(tab);
    for (int row : {grid->Row(), grid->LastEditRow()}) {
        if (row < 1 || row >= grid->Rows())
            continue;
        const QString item = grid->TextMatrix(row, ColItem).trimmed();
        if (const QString refusal = item.isEmpty() ? QString() : m_buffer.ItemNameRefusal(item); !refusal.isEmpty())
            return refusal;
    }
    return QString();
}

bool frmShoppingList::ConfirmAndSaveList()
{
    if (!CheckLinesToSave())
        return false;
    if (MduAppMsgBox::AskRecordAction(windowTitle(), cmdSave()->text().mid(1)) != kOk)
        return true;
    if (!CheckListName())
        return false;
    SaveAndReadBack();
    WriteBackupFile();
    return true;
}

void frmShoppingList::WriteBackupFile()
{
    if (gShoppingListFolder.isEmpty())
        return;
    // Beside a year's working copies while a year is open: its saves are not the household's.
    const QString folder = mduCartwise::TextBackupFolder(gShoppingListFolder);
    QDir().mkpath(folder + QStringLiteral("backup"));
    const QString path = mduShoppingListSave::BackupFilePath(folder, QDateTime::currentDateTime());
    QList<QStringList> rows = m_buffer.lines();
    mduShoppingListFile::WriteShoppingListFile(path, rows, 0);
}

bool frmShoppingList::SaveAll()
{
    // A line that could not reach the work table would be left out of the list: nothing is saved.
    const bool linesWritten = SaveLastEditedRow();
    const QString name = cboName()->currentText();
    mduShoppingListSave::ListRow row{name, rtbNotes()->TextRTF()};
    // A rename answered Cancel leaves the list shown and chosen under the name typed over it:
    // Update stores that list under the typed name, never a copy of it beside the original.
    const bool renamesShown = m_shownIndex >= 0 && cmdSave()->text() == mduConstant::CaptionUpdate()
                              && cboName()->itemText(m_shownIndex).trimmed() != name.trimmed();
    if (renamesShown)
        row.listID = cboName()->ItemData(m_shownIndex);
    mduShoppingListSave::SaveResult result;
    if (linesWritten)
        result = mduShoppingListSave::SaveList(*gProductDatabase, row, m_lessons);
    if (!result.ofDeletedProducts.isEmpty()) {
        // Made again under its old name, a deleted product would come back unasked; left out,
        // its line would be lost without a word. The person decides, then saves again.
        QStringList names;
        for (const mduShoppingListSave::UnstoredLine& line : result.ofDeletedProducts)
            names.append(line.shop.isEmpty() ? line.item : line.item + QStringLiteral(" (") + line.shop + u')');
        MessageBox box;
        box.title = GetFormCaption();
        box.text = QStringLiteral("The list was not saved. The product of these lines was deleted from the catalogue "
                                  "while the list showed it:\n\n%1\n\nDelete these lines, or type the items on new "
                                  "lines to add them to the catalogue again, then save.")
                       .arg(names.join(QStringLiteral("\n")));
        box.icon = MsgIcon::Exclamation;
        messages().show(box);
    }
    if (!result.saved) {
        // The list and the user's lines stay as they are, still marked as changed; the figures
        // beside them are the household's, which the refused save left as they were.
        ShowStoredTotals();
        ShowMessage(103);
        return false;
    }
    m_lessons.clear();
    if (renamesShown && result.listID == cboName()->ItemData(m_shownIndex)) {
        const QSignalBlocker block(cboName());
        cboName()->setItemText(m_shownIndex, name.trimmed());
    }
    if (mduFormLib::SelectListItemByText(cboName()) < 0) {
        FlagScope scope(m_inSelection);
        const QSignalBlocker block(cboName());
        cboName()->AddItem(name);
        const int index = cboName()->count() - 1;
        cboName()->setItemData(index, result.listID);
        cboName()->setCurrentIndex(index);
    }
    m_shownIndex = cboName()->ListIndex();
    if (m_loadState == 4)
        m_loadState = 2;
    // The list shown is the list as stored now: the model reads its row again, and the lines
    // start afresh from what the work table holds.
    TakeListRow(result.listID);
    TakeListAsShown();
    SetEditButtonsEnabled(false);
    setRecordPosition(m_shownIndex + 1);
    SetButtonsForTab();
    // The figures beside the lines are those of the lines as stored now, whatever the grid
    // showed while a refused write kept a line from the work table.
    ShowStoredTotals();
    QString more;
    if (!result.notStored.isEmpty()) {
        QStringList names;
        for (const mduShoppingListSave::UnstoredLine& line : result.notStored)
            names.append(line.shop.isEmpty() ? line.item : line.item + QStringLiteral(" (") + line.shop + u')');
        more = QStringLiteral("Not stored (unknown product or shop): ") + names.join(QStringLiteral(", "));
    }
    m_notStoredAtSave = result.notStored;
    ShowSavedMessage(more);
    return true;
}

QStringList frmShoppingList::LinesNotStored()
{
    const qint32 listID = ShownListID();
    if (listID < 0 || !gProductDatabase)
        return {};
    // The lines of the tab shown, as shown; on another tab the work table's, which the list grids
    // are filled from. The pickup view shows one category: its lines are compared, not the list.
    const int tab = sstDetails()->currentIndex();
    QList<QStringList> rows;
    if (tab == 0 || tab == 1) {
        const ctlEditGrid* grid = listGrid(tab);
        for (int r = 1; r < grid->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < ListColumnCount; ++c)
                cells.append(grid->TextMatrix(r, c));
            rows.append(cells);
        }
    } else {
        rows = m_buffer.lines();
    }
    QList<mduShoppingListSave::ShownLine> shown;
    for (const QStringList& cells : std::as_const(rows)) {
        const QString item = cells.value(ColItem).trimmed();
        if (item.isEmpty() || cells.value(ColStatus) == QLatin1String("S"))
            continue;
        // A line the save could not store (its product or shop unknown) was told with the save.
        bool told = false;
        for (const mduShoppingListSave::UnstoredLine& line : std::as_const(m_notStoredAtSave))
            told = told || (line.item.trimmed().compare(item, Qt::CaseInsensitive) == 0 &&
                            line.shop.trimmed().compare(cells.value(ColShop).trimmed(), Qt::CaseInsensitive) == 0);
        if (!told)
            shown.append({item, cells.value(ColShop), cells.value(ColUnit), mduLineValues::ReadNumber(cells.value(ColQty))});
    }
    return mduShoppingListSave::LinesNotAsShown(*gProductDatabase, listID, shown, tab != 0);
}

bool frmShoppingList::ConfirmTypedListName()
{
    const QString text = cboName()->currentText().trimmed();
    if (text != cboName()->currentText()) {
        const QSignalBlocker block(cboName());
        cboName()->setEditText(text);
    }
    if (text.isEmpty())
        return true;
    // A list is found by its name as the database finds it, in any letter case, and listed once.
    const qint32 stored = m_lists->GetIDByName(text);
    int listed = ListedNameIndex(text);
    for (int i = 0; i < cboName()->count() && listed < 0 && stored != -1; ++i)
        if (cboName()->ItemData(i) == stored)
            listed = i;
    if (listed >= 0) {
        if (cboName()->itemText(listed) != text) {
            const QSignalBlocker block(cboName());
            cboName()->setEditText(cboName()->itemText(listed));
        }
        if (listed != m_shownIndex || cboName()->ListIndex() != listed)
            selectEntry(listed);
        return true;
    }
    if (stored != -1 && m_loadState != 4) {
        cboName()->AddItem(text);
        const int index = cboName()->count() - 1;
        cboName()->setItemData(index, stored);
        SetRecordCount(cboName()->count());
        selectEntry(index);
        return true;
    }
    if (cmdSave()->text() == mduConstant::CaptionAdd())
        return true;
    // The question box takes the focus from the name box, whose leaving comes back here while it
    // is asked; and the first answer to a typed name stands, whichever road brings it back.
    if (TypedNameAsked(text))
        return !m_typedNameCancelled;
    const auto asking = AskingAboutTypedName(text);
    m_typedNameCancelled = false;
    ShowMessage(104);
    const int position = sclRecordMove()->value();
    const int answer = position <= 0 || m_shownIndex < 0
                           ? MduAppMsgBox::AskAddNewRecord(text)
                           : MduAppMsgBox::AskRename(cboName()->itemText(m_shownIndex), text);
    if (answer == kYes) {
        // Yes stores the list under the typed name: a new list, or the list shown renamed (the
        // save writes its row under the name box's text). Either is a save by the frame's one
        // road, so a refused write is told once, nothing is said saved, and the typed name stays
        // a change for the next Update. The save checks the name first.
        SaveAndReadBack();
        if (m_loadState == 2) {
            UpdateRecordChanged();
            SetEditButtonsEnabled(m_recordChanged);
        }
    } else if (answer == kNo) {
        if (m_shownIndex >= 0) {
            // The list shown keeps its name and its lines; only the typed name is dropped.
            restoreShownEntry();
        } else {
            ClearAllFields(1);
            RefreshTotals();
        }
    } else {
        // Cancel keeps the typed name as a change of the list shown: Update stores the list
        // under it, and closing asks before it is dropped.
        m_typedNameCancelled = true;
        if (m_shownIndex >= 0) {
            LinesEdited();
        }
        cboName()->setSelStart(0);
        cboName()->setSelLength(int(cboName()->currentText().size()));
        cboName()->setFocus();
    }
    SetCaptionName(cboName()->currentText());
    return answer == kYes || answer == kNo;
}

void frmShoppingList::DeleteCurrentList()
{
    const qint32 id = m_lists->GetIDByName(cboName()->currentText());
    if (MduAppMsgBox::AskRecordAction(windowTitle(), cmdDelete()->text().mid(1)) != kOk)
        return;
    if (id == -1) {
        if (m_buffer.deleteAll()) {
            TakeListAsShown();
            RefreshCurrentTab();
            ShowMessage(109);
        } else {
            MduAppMsgBox::ShowError(std::nullopt, windowTitle(), Message(106));
        }
        return;
    }
    if (!mduShoppingListSave::DeleteList(*gProductDatabase, id)) {
        MduAppMsgBox::ShowError(std::nullopt, windowTitle(), Message(106));
        return;
    }
    TakeListAsShown();
    const int removed = m_shownIndex;
    {
        FlagScope scope(m_inSelection);
        const QSignalBlocker block(cboName());
        if (removed >= 0)
            cboName()->removeItem(removed);
        ClearAllFields(1);
    }
    SetEditButtonsEnabled(false);
    SetRecordCount(cboName()->count());
    const int next = qMin(removed, cboName()->count() - 1);
    if (next >= 0)
        selectEntry(next);
    else
        setRecordPosition(0);
    ShowMessage(105);
    RefreshCurrentTab();
}

// --- Other windows -------------------------------------------------------------------------------

bool frmShoppingList::Prepare(qint32 lkey)
{
    if (QWidget* host = mduFormLib::PlacedWindow(this))
        host->show();
    show();
    Load();
    RunTriggerIfPending(1);
    int index = -1;
    for (int i = 0; i < cboName()->count(); ++i)
        if (cboName()->ItemData(i) == lkey)
            index = i;
    if (index < 0)
        return ShownListID() == lkey && lkey >= 0;
    if (index == m_shownIndex)
        return true;
    selectEntry(index);
    return m_shownIndex == index;
}

void frmShoppingList::Repick(const QString& sListName, bool iUnconfirmed)
{
    m_loadState = 1;
    RunTriggerIfPending(1);
    m_loadState = 1;
    ShowMessage(107);
    bool replace = iUnconfirmed || m_buffer.countRows() == 0;
    if (!replace)
        replace = !MduAppMsgBox::AskMergeList(cboName()->currentText());
    m_buffer.repick(replace);
    SetButtonsForTab();
    {
        const QSignalBlocker block(cboName());
        cboName()->setEditText(sListName);
        const int found = mduFormLib::SelectListItemByText(cboName());
        m_shownIndex = found;
    }
    setRecordPosition(m_shownIndex + 1);
    SetCaptionName(sListName);
    RefreshCurrentTab();
    m_loadState = 2;
}

} // namespace cw
