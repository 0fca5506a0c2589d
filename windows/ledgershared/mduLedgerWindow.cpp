/*
 * Helpers shared by the ledger windows, which pass in their own buttons, grid or frame; the
 * functions keep no state of their own between calls. The button functions set captions and
 * enabled states and then let the window's delete rule have its say. GridOperation carries out
 * cut, copy and paste under the window's line bounds, and FixPastedLineDate suits its after-paste
 * hook. The layout functions work in twips and read the frame's present geometry, so the tab
 * control must have its new size before they run. The settings helpers read the program-wide
 * defaults, and RenameDefaultsKeys also changes and saves them.
 */
#include "windows/ledgershared/mduLedgerWindow.h"

#include "controls/ctlEditGrid.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduConstant.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSql.h"
#include "lib/mduLibSettings.h"
#include "lib/mduLibText.h"
#include "platform/MessageService.h"
#include "platform/Clock.h"
#include "platform/VbValue.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "tables/ledger/mduLedgerLists.h"
#include "windows/frame/frmRecordFrame.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QTabWidget>
#include <QTreeWidget>

#include <cmath>

namespace cw::mduLedgerWindow {
namespace {

// A window without a name box counts as having no name, just as the helpers below pass over
// buttons a window does not have.
bool hasName(const RecordButtons& b)
{
    return b.cboName && !b.cboName->currentText().trimmed().isEmpty();
}

void setEnabled(QAbstractButton* button, bool flag)
{
    if (button)
        button->setEnabled(flag);
}

void setCaption(QAbstractButton* button, const QString& caption)
{
    if (button)
        button->setText(caption);
}

void refreshDelete(const RecordButtons& b)
{
    if (b.refreshDeleteButton)
        b.refreshDeleteButton();
}

QDate dateOrToday(const QString& text, const QDate& today)
{
    const QString t = text.trimmed();
    return !t.isEmpty() && vb::IsDate(t) ? vb::CDate(t).date() : today;
}

} // namespace

void EnableEditButtons(const RecordButtons& buttons, bool flag)
{
    setEnabled(buttons.cmdSave, flag);
    setEnabled(buttons.cmdNew, flag);
    setEnabled(buttons.cmdDelete, hasName(buttons));
}

void SetButtonsForName(const RecordButtons& buttons)
{
    const bool flag = hasName(buttons);
    if (flag)
        setCaption(buttons.cmdDelete, mduConstant::CaptionDelete());
    EnableEditButtons(buttons, flag);
    setEnabled(buttons.cmdRefresh, flag);
    // Comes last so that the window's own rule can overrule the Delete state set just above.
    refreshDelete(buttons);
}

void SetButtonsAddMode(const RecordButtons& buttons)
{
    setCaption(buttons.cmdNew, mduConstant::CaptionClear());
    setCaption(buttons.cmdSave, mduConstant::CaptionAdd());
    refreshDelete(buttons);
}

void SetButtonsUpdateMode(const RecordButtons& buttons)
{
    setCaption(buttons.cmdNew, mduConstant::CaptionNew());
    setCaption(buttons.cmdSave, mduConstant::CaptionUpdate());
    refreshDelete(buttons);
}

void SetSaveCaptionUpdate(const RecordButtons& buttons)
{
    setCaption(buttons.cmdSave, mduConstant::CaptionUpdate());
}

void SetPopupSubMenuItem(QList<mduFormLib::PopupGroup>& entries, int index, int subIndex, const QString& caption,
                         qint16 commandId, bool grayed, bool checked)
{
    // A negative position is ignored, since it would index outside the lists. For index 2 on an
    // empty menu, the loop below first adds entries 0, 1 and 2.
    if (index < 0 || subIndex < 0)
        return;
    while (entries.size() <= index)
        entries.append(mduFormLib::PopupGroup{});
    QList<mduFormLib::PopupSubItem>& items = entries[index].items;
    items.resize(subIndex + 1);
    items[subIndex] = mduFormLib::PopupSubItem{caption, static_cast<qint32>(commandId), grayed, checked};
}

void EnsureGridRow(ctlEditGrid& grid)
{
    if (grid.Row() == 0)
        grid.setRow(1);
}

LineBounds GridBounds()
{
    LineBounds bounds;
    // The row count is read at the time of the test, so a line inserted meanwhile is taken into
    // account. The after-paste hook stays unset, and GridOperation then skips it.
    bounds.isFirstLine = [](const ctlEditGrid&, int row) { return row == 1; };
    bounds.isLastLine = [](const ctlEditGrid& grid, int row) { return row == grid.Rows() - 1; };
    return bounds;
}

int CollapseToOneRow(ctlEditGrid& grid)
{
    // The selection's end is read before anything moves. With rows 3 to 7 selected, the current
    // row becomes 7 and the end is then set to match it.
    grid.setRow(grid.RowSel());
    grid.setRowSel(grid.Row());
    return grid.Row();
}

void UseBulkCalculator(ctlEditGrid* grid, int col)
{
    if (QWidget* calculator = WindowRegistry::instance().openForm(QStringLiteral("frmCalculator")))
        QMetaObject::invokeMethod(calculator, "UseCalculatorForBulkEntry", Qt::DirectConnection, Q_ARG(QObject*, grid),
                                  Q_ARG(int, col));
}

void GridOperation(ctlEditGrid& grid, int index, const LineBounds& bounds)
{
    switch (index) {
    case ctlEditGrid::OpCut:
    case ctlEditGrid::OpCopy:
        grid.RowOperation(index);
        return;
    case ctlEditGrid::OpPaste:
        // A paste aimed at the first line moves to row 2 and gets a new line there. The last-line
        // test follows this step because it must judge the row that is current after the move.
        if (bounds.isFirstLine && bounds.isFirstLine(grid, grid.Row())) {
            grid.setRow(2);
            grid.InsertOneLine(-1);
        }
        if (bounds.isLastLine && bounds.isLastLine(grid, grid.Row()))
            grid.InsertOneLine(0);
        // Cut and copy take a whole line from column 1 on; the paste fills the same cells, not
        // only the one the pointer happened to rest on.
        grid.setCol(1);
        grid.setColSel(grid.Cols() - 1);
        grid.RowOperation(ctlEditGrid::OpPaste);
        // The hook needs the cells already filled: FixPastedLineDate reads the pasted date from
        // the current row.
        if (bounds.afterPaste)
            bounds.afterPaste(grid);
        return;
    default:
        return;
    }
}

void FixPastedLineDate(ctlEditGrid& grid, const QDate& today)
{
    const int row = grid.Row();
    if (row < 1)
        return;
    // Where the row above is the header, its caption is no date and today stands in; below the
    // last row today stands in as well. Between 10 May and 20 May, a pasted 3 May or 25 May
    // becomes 10 May, while a date equal to either neighbour stays.
    const QDate prev = dateOrToday(grid.TextMatrix(row - 1, 1), today);
    const QDate next = dateOrToday(row + 1 < grid.Rows() ? grid.TextMatrix(row + 1, 1) : QString(), today);
    const QDate cur = dateOrToday(grid.TextMatrix(row, 1), today);
    if (cur < prev || cur > next)
        grid.setTextMatrix(row, 1, vb::ShortDateText(prev));
}

QString SummarySqlForName(const QString& sql, const QString& name)
{
    const QString literal = mduLib::SqlTextLiteral(name);
    // The double mark is looked for first, because a search for a single "?" would also match half
    // of it.
    if (sql.contains(QLatin1String("??")))
        return mduLib::ReplaceDoubleQuestionMark(sql, literal);
    return mduLib::ReplaceQuestionMark(sql, literal);
}

QString SummaryCaptionForName(const QString& description, const QString& sql, const QString& name)
{
    if (sql.contains(QLatin1String("??")))
        return mduLib::ReplaceDoubleQuestionMark(description, name);
    return mduLib::ReplaceQuestionMark(description, name);
}

int DropSplitterLeft(int left, int tabLeft, int tabWidth)
{
    const int right = tabLeft + tabWidth;
    // The right edge is tested first and wins on a narrow tab. On a tab at 0 and 6000 wide, a drop
    // at 5900 gives 5600 and one at 100 gives 400.
    if (left + 400 > right)
        return right - 400;
    return left > 400 ? left : 400;
}

void SetGridRowStyle(ctlEditGrid& grid, int row, const QString& style, bool on, bool apply)
{
    if (apply)
        grid.SetRowStyle(row, style, on);
}

void SetGridRowColor(ctlEditGrid& grid, int row, qint32 colour, bool apply)
{
    if (apply)
        grid.SetRowForeColor(row, VbColor(colour));
}

double GridMoney(QString text)
{
    // The sign goes before the trim, so "$ 12.50" leaves no leading blank and a cell holding just
    // "$" reads as 0.
    text.remove(QLatin1Char('$'));
    text = text.trimmed();
    return text.isEmpty() ? 0.0 : mduLib::MoneyTextToDouble(text);
}

mduLedgerAccount::Context LedgerContext(const QString& source)
{
    mduLedgerAccount::Context context;
    context.source = source;
    // The defaults are searched when the function is called, not when the context is made, so
    // later changes to them are seen. The date below is fixed at creation. Values compare as
    // trimmed text.
    context.defaultsKeysOf = [](qint32 id) {
        // Every entry naming the account: a household's file may hold fewer program keys before
        // its account entries than the six a look-up from the seventh entry assumes.
        QStringList keys;
        const QString value = mduLib::CNumberText(id);
        for (const SettingRecord& r : gDefaults)
            if (r.value.trimmed() == value)
                keys << r.key;
        return keys;
    };
    context.fiscalStartMonth = mduCartwise::GLPeriodStartOn();
    context.today = today();
    return context;
}

QList<QPair<QString, QVariant>> SaveStamp(const QString& table, qint32 key)
{
    qint32 usage = 0;
    // A stored count of 4 gives 5. Without an open database, a positive key or a stored count, the
    // stamp stays 0.
    if (gLedgerDatabase && key > 0)
        if (const std::optional<qint32> stored = mduLedgerLists::StoredUsageCount(*gLedgerDatabase, table, key))
            usage = *stored + 1;
    return {{QStringLiteral("UsageCount"), usage}, {QStringLiteral("LastModified"), QDateTime(today(), QTime::currentTime())}};
}

QString RenameDefaultsKeys(const mduLedgerAccount::KeyRenames& renames)
{
    // This copy serves twice: the clash test reads it, and a failed save is undone from it.
    const SettingsArray before = gDefaults;
    const auto renamedFrom = [&renames](const QString& key) {
        for (const auto& [from, to] : renames)
            if (from == key)
                return true;
        return false;
    };
    // A new name may equal a key that is itself being renamed, so A to B and B to C can go
    // together. Other entries clash even if they differ just in case or outer blanks. All pairs
    // are tested before any entry changes.
    for (const auto& [from, to] : renames)
        for (const SettingRecord& r : before)
            if (r.key.trimmed().compare(to, Qt::CaseInsensitive) == 0 && !renamedFrom(r.key))
                return QStringLiteral("The defaults file already has an entry \"%1\".").arg(to);
    for (SettingRecord& r : gDefaults)
        for (const auto& [from, to] : renames)
            if (r.key == from) {
                r.key = to;
                // One rename per entry: with A to B and B to C, going on would carry the entry
                // from A through B to C.
                break;
            }
    // An empty answer means the renames are saved; otherwise the text gives the reason.
    if (mduCartwise::SaveDefaults())
        return QString();
    gDefaults = before;
    return QStringLiteral("The defaults file could not be written.");
}

int SizeDetailsFields(frmRecordFrame& window, std::initializer_list<QWidget*> fields)
{
    // The fields' frame starts where the design put it, 120 twips inside the tab.
    constexpr int frameLeft = 120;
    // With a tab control 10000 twips wide the frame gets 5900, the fields get 4200, and the answer
    // is 120 + 5900 + 200 = 6220.
    const int frameWidth = int(mduFormLib::FitSize(frmRecordFrame::TwipsRect(window.sstDetails()).width(), 4100, 0));
    const int fieldWidth = int(mduFormLib::FitSize(frameWidth, 1700, 0));
    for (QWidget* field : fields) {
        const QRect r = frmRecordFrame::TwipsRect(field);
        window.PlaceTwips(field, r.left(), r.top(), fieldWidth, r.height());
    }
    return frameLeft + frameWidth + 200;
}

int MoveGroupTo(frmRecordFrame& window, const QList<QWidget*>& controls, int from, int to)
{
    for (QWidget* control : controls) {
        // Each control shifts by the same distance: from 6000 to 6220 moves them all 220 twips
        // right. The answer can serve as the next call's starting left.
        const QRect r = frmRecordFrame::TwipsRect(control);
        window.PlaceTwips(control, r.left() + to - from, r.top(), r.width(), r.height());
    }
    return to;
}

void SizeGridTab(frmRecordFrame& window, ctlEditGrid* grid)
{
    const QRect sst = frmRecordFrame::TwipsRect(window.sstDetails());
    const QRect r = frmRecordFrame::TwipsRect(grid);
    window.PlaceTwips(grid, r.left(), r.top(), int(mduFormLib::FitSize(sst.width(), 200, 0)),
                      int(mduFormLib::FitSize(sst.height(), 640, 0)));
    grid->SetGridSize();
}

void PlaceSplitterBetween(frmRecordFrame& window, QTreeWidget* tree, ctlEditGrid* grid)
{
    const QRect t = frmRecordFrame::TwipsRect(tree);
    const QRect g = frmRecordFrame::TwipsRect(grid);
    for (QWidget* part : {window.picSplitter(0), window.imgSplitter(0)}) {
        // Qt hides a widget and resets its position when its parent changes, so the placing and
        // the show below must come after this.
        part->setParent(tree->parentWidget());
        window.PlaceTwips(part, g.left() - 80, t.top(), 60, t.height());
    }
    window.picSplitter(0)->hide();
    window.imgSplitter(0)->show();
}

void SizeTreeAndGridTab(frmRecordFrame& window, QTreeWidget* tree, ctlEditGrid* grid, int rightMargin)
{
    const QRect sst = frmRecordFrame::TwipsRect(window.sstDetails());
    const int splitterHeight = int(mduFormLib::FitSize(sst.height(), 150, 0));
    for (QWidget* part : {window.picSplitter(0), window.imgSplitter(0)}) {
        const QRect r = frmRecordFrame::TwipsRect(part);
        window.PlaceTwips(part, r.left(), r.top(), r.width(), splitterHeight);
    }
    const QRect t = frmRecordFrame::TwipsRect(tree);
    window.PlaceTwips(tree, t.left(), t.top(), t.width(), int(mduFormLib::FitSize(sst.height(), 840, 0)));
    const QRect g = frmRecordFrame::TwipsRect(grid);
    // The border is taken from where the splitter stands now. With it at 3000 on a tab control at
    // 0 and 10000 wide, a margin of 250 gives a grid from 3080, 6750 wide, ending at 9830.
    const int splitter = frmRecordFrame::TwipsRect(window.imgSplitter(0)).left();
    window.PlaceTwips(grid, splitter + 80, g.top(),
                      int(mduFormLib::FitSize(sst.left() + sst.width(), splitter + rightMargin, 0)),
                      int(mduFormLib::FitSize(sst.height(), 610, 0)));
    grid->SetGridSize();
}

void SendNodeToEditor(frmRecordFrame& window, const QTreeWidget* tree)
{
    const QTreeWidgetItem* node = tree ? tree->currentItem() : nullptr;
    if (!node)
        return;
    window.sstDetails()->setTabText(1, node->text(0));
    // Qt signals no tab change when tab 1 is already current, so the refresh is then asked for
    // directly.
    if (window.sstDetails()->currentIndex() == 1)
        window.RefreshCurrentTab();
    else
        window.sstDetails()->setCurrentIndex(1);
}

void ApplyGridTypeAhead(ctlEditGrid& grid, const SettingsArray& settings)
{
    const QString delay = mduLib::GetProperty(QStringLiteral("Type Ahead in Seconds"), settings);
    const double ms = std::round(mduLib::CNumberOf(delay) * 1000.0);
    // Bounded before the conversion to int, so a huge setting cannot overflow: 1.5 seconds gives
    // 1500, 40 seconds gives 32767 and a negative value gives 0.
    grid.SetTypeCheckingTime(int(qBound(0.0, ms, 32767.0)));
}

void TellUser(const QString& title, const QString& text)
{
    MessageBox box;
    box.title = title;
    box.text = text;
    box.icon = MsgIcon::Exclamation;
    messages().show(box);
}

bool AskDeleteGridRow(const QString& description)
{
    if (description.trimmed().isEmpty())
        return true;
    MessageBox box;
    box.title = QStringLiteral("Delete GLAccount Item");
    box.text = QStringLiteral("Do you want to delete ") + description;
    box.icon = MsgIcon::Question;
    box.buttons = MsgButtons::YesNo;
    // Any answer other than Yes keeps the row.
    return messages().show(box) == AnswerYes;
}

} // namespace cw::mduLedgerWindow
