// The purchase window's purchased list: the print preview and its layouts, printing, the list as
// a file, by mail and to the mobile file, the summaries and the popup menus.

#include "windows/purchase/frmPurchase.h"
#include "windows/purchase/frmPurchaseParts.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlNumericText.h"
#include "controls/ctlRichText.h"
#include "data/DatabaseGlobals.h"
#include "lib/Globals.h"
#include "lib/MduAppMsgBox.h"
#include "lib/TextFileIo.h"
#include "lib/mduExport.h"
#include "lib/mduFiles.h"
#include "lib/mduDesktop.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "platform/MessageService.h"
#include "shell/MainWindowApi.h"
#include "shell/WindowRegistry.h"
#include "shell/services/mduGridServices.h"
#include "shell/services/mduHistory.h"
#include "shell/services/mduPopup.h"
#include "shell/services/mduStatus.h"
#include "platform/Printing.h"
#include "shell/ShellGlobals.h"
#include "tables/common/clsSummary.h"
#include "tables/shopping/PurchaseQueries.h"
#include "tables/shopping/mduPurchaseList.h"

#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QHash>
#include <QTabWidget>

#include <cmath>

namespace cw {

using namespace frmPurchaseParts;

// --- The purchased list ------------------------------------------------------------------------

void frmPurchase::RefreshCurrentTab()
{
    if (sstDetails()->currentIndex() == 0) {
        LoadStateScope scope(m_loadState, 1);
        // The current row may hold typing that no row change has committed yet. It is written
        // before the totals, which read their cost from the buffer.
        UpdatePurchaseLine(m_grdPurchase->Row());
        RefreshPurchaseTotals();
    } else if (sstDetails()->currentIndex() == 1) {
        // The fill loads under its own state, then marks the window changed when the preview
        // struck a line.
        FillPurchaseGrid();
    } else if (sstDetails()->currentIndex() == 2 || sstDetails()->currentIndex() == 3) {
        // The summaries and chart types are listed by the second deferred step: a user who turns
        // to them before its tick sees them at once.
        RunTriggerIfPending(2);
    }
    frmRecordFrame::RefreshCurrentTab();
}

void frmPurchase::RefreshItemTab()
{
    // Renders the list again in the layout kept in the settings, which replaces whatever the user
    // edited in the preview.
    ShowListView(GetListView());
}

QString frmPurchase::GetListView() const
{
    return mduLib::GetProperty(QStringLiteral("Shopping List View"), WindowSettings());
}

// Renders the grid's lines through the RTF template in the layout sView, and remembers the text
// each line was listed with. PreviewDropped later compares those texts with the preview to find
// the lines the user removed.
void frmPurchase::ShowListView(const QString& sView)
{
    m_rtbPrintPreview->clear();
    // Cleared together with the preview. If the template can't be opened, the preview is empty and
    // no line is remembered, so the next grid fill strikes nothing.
    m_previewItems.clear();
    const QString path = gDocFolder + QStringLiteral("ShoppingList.rtf");
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        MduAppMsgBox::ShowError(std::nullopt, QString(), path + QStringLiteral(" is not found"));
        return;
    }
    // The template is 7-bit RTF: whatever is not ASCII in it is escaped.
    const QString templ = QString::fromLatin1(file.readAll());

    QList<QStringList> rows;
    // Blank rows are passed on too, which keeps the index in rows equal to the grid row minus one.
    // The mapping back from listedRows depends on that.
    for (int r = 1; r < m_grdPurchase->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c <= PColStatus; ++c)
            cells << m_grdPurchase->TextMatrix(r, c);
        rows << cells;
    }
    mduPurchaseList::ListValues values;
    values.purchaseName = cboName()->currentText();
    values.bankName = m_cboBank->currentText();
    values.withdrawAmount = m_txtWithdrawAmt->Text();
    values.showUnitPrice = mduLib::YesNoToBool(mduLib::GetProperty(QStringLiteral("Price List Show Unit Price"), WindowSettings()));
    const mduPurchaseList::RenderedList list = mduPurchaseList::RenderList(templ, sView, rows, values);
    // Set only once a list has been rendered. The popup's default item stores this layout, so it
    // saves what the user is looking at and not the one in the settings.
    m_previewLayout = sView;
    m_rtbPrintPreview->setTextRTF(list.rtf);
    for (int i = 0; i < list.listedRows.size(); ++i) {
        // listedRows counts from 0 and the grid's lines from 1, so index 0 is grid row 1.
        const int row = list.listedRows.at(i) + 1;
        // The key joins detail ID and item, for example 12|Milk, because row numbers change when
        // the grid is sorted. If the item of a line is changed after rendering, its key no longer
        // matches and the line is not taken as dropped.
        m_previewItems.insert(m_grdPurchase->TextMatrix(row, PColDetailID) + QLatin1Char('|')
                                  + m_grdPurchase->TextMatrix(row, PColItem),
                              list.listedItems.at(i));
    }
}

bool frmPurchase::PreviewDropped(int row, const QString& previewText) const
{
    // Only a line the preview was rendered with and that the user then took out of it counts:
    // a line added since, or one whose layout shows no item, keeps its status.
    const auto it = m_previewItems.constFind(m_grdPurchase->TextMatrix(row, PColDetailID) + QLatin1Char('|')
                                             + m_grdPurchase->TextMatrix(row, PColItem));
    // Three things must hold: the line was rendered, it was listed with some text, and that text
    // is no longer in the preview. The check for empty text covers layouts that show no item.
    return it != m_previewItems.constEnd() && !it->isEmpty() && !previewText.contains(*it);
}

void frmPurchase::FormPrint()
{
    // Without a printer nothing happens and no message is shown here.
    if (!printing().printerInstalled())
        return;
    // The line grid, summary grid or chart with the focus prints as its picture; anything else
    // prints the list as the preview shows it.
    QWidget* focus = QApplication::focusWidget();
    // The focus often sits in a child such as a cell editor, so a control also counts when it
    // contains the focused widget. Controls that don't exist are passed over.
    for (QWidget* control : std::initializer_list<QWidget*>{m_grdPurchase, grdSummary(), chaGraph()})
        if (focus && control && (focus == control || control->isAncestorOf(focus))) {
            PrintFocusedControl({control});
            return;
        }
    // Showing the preview renders it; when it shows already, what the user edited in it prints.
    sstDetails()->setCurrentIndex(4);
    PrintList();
}

void frmPurchase::PrintList()
{
    PrintTextBox(m_rtbPrintPreview, QStringLiteral("Print Shopping List"), QStringLiteral("Shopping List"));
}

namespace {

const QString kMobileFileName = QStringLiteral("cartwiselist.csv");
const QString kMailSubject = QStringLiteral("Shopping List");

} // namespace

bool frmPurchase::ExportListToWord()
{
    // An empty path means that the document was not written. That case and a document that won't
    // open both end in message 5 and false.
    const QString path = mduFormLib::WriteTextDocument(*m_rtbPrintPreview->document(), cboName()->currentText());
    if (!path.isEmpty() && mduLib::OpenDocument(path))
        return true;
    ShowMessage(5);
    return false;
}

bool frmPurchase::SaveListToTextFile()
{
    // The helper's result is empty when no file was saved, so only a non-empty one counts as
    // success. The text is the preview's, including what the user edited in it.
    return !mduLib::SaveTextToChosenFile(QStringLiteral("Save Shopping List"), gUserFolder + QStringLiteral("Shopping List.txt"),
                                         m_rtbPrintPreview->toPlainText(), QStringLiteral("The list"))
                .isEmpty();
}

bool frmPurchase::MailUsable() const
{
    // Stays false when there is no main window or the call can't be made, and the popup then
    // leaves out its mail items. The direct connection is needed because the answer is read as
    // soon as the call returns.
    bool usable = false;
    if (MainWindowApi* main = mainWindow())
        QMetaObject::invokeMethod(main->window(), "EMainInstall", Qt::DirectConnection, Q_RETURN_ARG(bool, usable));
    return usable;
}

void frmPurchase::SendListAsText()
{
    if (MainWindowApi* main = mainWindow())
        QMetaObject::invokeMethod(main->window(), "SendEmail", Qt::DirectConnection, Q_ARG(QString, kMailSubject),
                                  Q_ARG(QString, m_rtbPrintPreview->toPlainText()));
}

void frmPurchase::SendListWithAttachment()
{
    const QString file = gDocFolder + QStringLiteral("shoppinglist.txt");
    // The attachment has to exist before the mail is made. If writing fails, the user is told and
    // no mail is started. The file name is fixed, so each sending replaces the file of the one
    // before.
    if (!textio::WriteLinesAtomically(file, m_rtbPrintPreview->toPlainText().split(QLatin1Char('\n')))) {
        tellUser(QStringLiteral("The list could not be written to %1.").arg(QDir::toNativeSeparators(file)));
        return;
    }
    if (MainWindowApi* main = mainWindow())
        QMetaObject::invokeMethod(main->window(), "SendEmailWithFile", Qt::DirectConnection, Q_ARG(QString, kMailSubject),
                                  Q_ARG(QString, file));
}

// Builds the mobile line from the preview text, so edits made there go along.
// WriteCustomShoppingListtoMobile takes a grid's cells instead, and both hand their one line to
// WriteMobileLine.
bool frmPurchase::WriteShoppingListtoMobile(const QString& sFile)
{
    return WriteMobileLine(sFile, mduPurchaseList::MobileLineFromList(m_rtbPrintPreview->toPlainText()));
}

bool frmPurchase::WriteCustomShoppingListtoMobile(const QString& sFile, ctlEditGrid* ctlGrid)
{
    if (!ctlGrid)
        return false;
    QList<QStringList> rows;
    for (int r = 1; r < ctlGrid->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < ctlGrid->Cols(); ++c)
            cells << ctlGrid->TextMatrix(r, c);
        rows << cells;
    }
    QList<int> widths;
    // The widths are collected in the same column order as the cells above, so both lists share
    // one index.
    for (int c = 0; c < ctlGrid->Cols(); ++c)
        widths << ctlGrid->ColWidth(c);
    return WriteMobileLine(sFile, mduPurchaseList::MobileLineFromRows(rows, widths));
}

// Writes the line to sFile first and then copies that file to the mobile folder. CopyMobileFile
// returns true on each of its paths, so false from here means that sFile itself could not be
// written. True does not tell whether a copy was made.
bool frmPurchase::WriteMobileLine(const QString& sFile, const QString& line)
{
    mduLib::ShowStatusMessage(QStringLiteral("Exporting shopping items to ") + sFile + QStringLiteral(" ..."));
    if (!textio::WriteLinesAtomically(sFile, {line}))
        return false;
    mduLib::ShowStatusMessage(QStringLiteral("Saving shopping items to ") + sFile + QStringLiteral(" is completed."));
    return CopyMobileFile(sFile);
}

// Copies straight into the folder from the settings when it exists. If there is none, or that copy
// was not made, the user chooses a place, which is then kept for next time.
bool frmPurchase::CopyMobileFile(const QString& sFile)
{
    const QString location = mduLib::GetProperty(QStringLiteral("Mobile Location"), WindowSettings()).trimmed();
    // A folder counts as soon as it exists, also while it holds no file yet.
    if (!location.isEmpty() && QFileInfo(location).isDir()
        && mduLib::CopyFileConfirm(sFile, QDir(location).filePath(kMobileFileName), true))
        return true;
    // An empty choice means the dialog was left without a file. The export still counts as done,
    // since sFile has been written.
    const QString chosen = GetMobileLocation(location);
    if (chosen.isEmpty())
        return true;
    // The save dialog has asked before replacing a file already.
    mduLib::CopyFileConfirm(sFile, chosen, false);
    // The folder of the file picked, whatever its name: the next export copies into it.
    SettingsArray settings = WindowSettings();
    // Only the folder is kept, with a closing slash because GetMobileLocation puts the file name
    // directly behind it. Choosing D:/lists/may.csv stores D:/lists/, and the next export goes to
    // D:/lists/cartwiselist.csv.
    mduLib::SetProperty(QStringLiteral("Mobile Location"), QFileInfo(chosen).absolutePath() + QLatin1Char('/'), settings);
    if (mduLib::SavePropertyFile(settings, mduFormLib::UserSettingsPath(FormName())))
        SetProperties(0);
    return true;
}

QString frmPurchase::GetMobileLocation(const QString& Location)
{
    activateWindow();
    FileRequest request;
    request.title = QStringLiteral("Mobile Location");
    // Folder and file name are joined as they are, so Location must end in a slash when it is not
    // empty.
    request.folder = (Location.isEmpty() ? gMobileFolder : Location) + kMobileFileName;
    request.filter = QStringLiteral("Shopping lists (*.csv)");
    request.save = true;
    QString path = messages().chooseFile(request);
    // A name typed without an extension gets .csv: weekly becomes weekly.csv, while weekly.txt
    // stays. The check for an empty path keeps a cancelled dialog from returning just .csv, which
    // the caller would take for a choice.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    update();
    return path;
}

QString frmPurchase::SummarySql(const QString& sql) const
{
    // Summaries with a double question mark are filled with the purchase ID, the others with its
    // name. The double mark is tested first because such a text also contains a single one. The
    // const_cast is there because CurrentPurchaseID is not a const method.
    if (sql.contains(QLatin1String("??")))
        return clsSummary::FillSql(sql, const_cast<frmPurchase*>(this)->CurrentPurchaseID(), clsSummary::Placeholder::Double);
    return clsSummary::FillSql(sql, cboName()->currentText());
}

QString frmPurchase::SummaryCaption(const QString& description) const
{
    return clsSummary::FillCaption(description, cboName()->currentText(), clsSummary::Placeholder::Double);
}

// --- Popups ------------------------------------------------------------------------------------

QStringList frmPurchase::PopupItems(const QString& control)
{
    if (control == QLatin1String("grdPurchase")) {
        // PopupAction knows the items by their position alone, counted from 0. An item added,
        // removed or moved here needs the same change in the numbers there.
        QStringList items{QString(),
                          QStringLiteral("Order by shopping item"),
                          QStringLiteral("Order by quantity"),
                          QStringLiteral("Order by location"),
                          QStringLiteral("Order by shop"),
                          QStringLiteral("Order by normal price"),
                          QStringLiteral("Order by category"),
                          QStringLiteral("-"),
                          QStringLiteral("Copy"),
                          QStringLiteral("Delete"),
                          QStringLiteral("Print"),
                          QStringLiteral("Find"),
                          QStringLiteral("-"),
                          QStringLiteral("Set Quantity"),
                          QStringLiteral("Set Normal Price")};
        const bool excel = mduLib::ClassKeyExists(QStringLiteral("Excel.Sheet\\CurVer"), QString());
        // Without Excel, two empty strings hold places 15 and 16, so Send to Mobile stays at 17.
        items << (excel ? QStringLiteral("-") : QString()) << (excel ? QStringLiteral("Export to Excel") : QString());
        items << QStringLiteral("Send to Mobile");
        // The map ties menu positions to shopping lists and holds only for the menu being built,
        // so entries from an earlier one must go.
        m_sendToLists.clear();
        QString itemText;
        const qsizetype before = items.size();
        mduFormLib::GridRowPopupItems(items, m_grdPurchase, PColItem, true, itemText);
        // No row items were added, so the items for sending a line to a shopping list are left out
        // as well.
        if (items.size() == before)
            return items;
        const mduFormLib::EntryList lists = mduFormLib::ShoppingListNames();
        if (lists.size() > 1) {
            items << QStringLiteral("-");
            // Begins at 1, so the first entry gets no menu item, and a result with one entry adds
            // no separator either.
            for (int i = 1; i < lists.size(); ++i) {
                items << QStringLiteral("Send item %1 to Shopping list: %2").arg(m_grdPurchase->Row()).arg(lists[i].name);
                // The position of the item just added. If two row items took 18 and 19, the
                // separator is 20 and the first list is 21.
                m_sendToLists.insert(int(items.size()) - 1, lists[i].id);
            }
        }
        return items;
    }
    if (control == QLatin1String("rtbPrintPreview")) {
        QStringList items = mduFormLib::TextEditMenuItems();
        // The edit items are padded or cut to exactly ten, which puts the separator at 10 and
        // Print at 11 however many the helper returns. Seven items, for example, get three empty
        // ones.
        while (items.size() < 10)
            items << QString();
        items = items.mid(0, 10);
        const bool word = mduLib::ClassKeyExists(QStringLiteral("Word.Document\\CurVer"), QString());
        const bool mail = MailUsable();
        items << QStringLiteral("-") << QStringLiteral("Print") << (word ? QStringLiteral("Export to MS Word") : QString())
              << QStringLiteral("Send to Mobile") << QStringLiteral("Save to a File")
              << (mail ? QStringLiteral("Send to eMail") : QString())
              << (mail ? QStringLiteral("Send to eMail with attachment") : QString());
        items << QStringLiteral("-");
        // The layouts on offer come from the settings, so their number varies. PopupAction splits
        // the same property in the same way, and the two must agree for the positions to match.
        const QStringList options = mduLib::GetPropertyTail(QStringLiteral("Shopping List View"), WindowSettings())
                                        .split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& option : options)
            items << QStringLiteral("View ") + option.trimmed();
        // The default item follows the view items wherever their number puts it.
        items << QString() << QStringLiteral("-") << QStringLiteral("Set shopping list view default");
        return items;
    }
    return {};
}

void frmPurchase::PopupAction(const QString& control, int index)
{
    if (control == QLatin1String("rtbPrintPreview")) {
        const QStringList options = mduLib::GetPropertyTail(QStringLiteral("Shopping List View"), WindowSettings())
                                        .split(QLatin1Char(','), Qt::SkipEmptyParts);
        // The layouts start at 18 and are followed by an empty item and a separator. With three
        // layouts they take 18 to 20, the empty item 21 and the separator 22, which leaves 23 for
        // the default item.
        const int setDefaultAt = 18 + int(options.size()) + 2;
        if (index >= 1 && index <= 9)
            mduFormLib::DoTextEditMenuItem(index, m_rtbPrintPreview);
        else if (index == 11)
            FormPrint();
        else if (index == 12)
            ExportListToWord();
        else if (index == 13)
            WriteShoppingListtoMobile(gMobileFolder + kMobileFileName);
        else if (index == 14)
            SaveListToTextFile();
        else if (index == 15)
            SendListAsText();
        else if (index == 16)
            SendListWithAttachment();
        else if (index == setDefaultAt) {
            SettingsArray settings = WindowSettings();
            mduLib::SetProperty(QStringLiteral("Shopping List View"), m_previewLayout, settings);
            // SetProperties runs only after the settings file has been saved, so a failed save
            // does not reach it.
            if (mduLib::SavePropertyFile(settings, mduFormLib::UserSettingsPath(FormName())))
                SetProperties(0);
        } else if (index >= 18 && index < 18 + options.size()) {
            // A layout chosen here is shown but not stored. It becomes the default only through
            // the separate menu item.
            ShowListView(options.value(index - 18).trimmed());
        }
        return;
    }
    if (control != QLatin1String("grdPurchase"))
        return;
    // The menu's order items by the column each orders by.
    static const QHash<int, int> orderColumns = {{1, PColItem}, {2, PColQty},    {3, PColLocation},
                                                 {4, PColShop}, {5, PColNormal}, {6, PColCategory}};
    // The order items need no check of PurchaseEditable, because they only refill the grid in
    // another order.
    if (orderColumns.contains(index)) {
        FillPurchaseGrid(PurchaseBuffer::OrderByColumn(orderColumns.value(index)));
        return;
    }
    switch (index) {
    case 8: QApplication::clipboard()->setText(m_grdPurchase->GetGridClip()); return;
    case 9:
        // The check belongs here because DeletePurchaseLines has none of its own. On a confirmed
        // purchase the menu item does nothing.
        if (PurchaseEditable())
            DeletePurchaseLines();
        return;
    case 10: FormPrint(); return;
    case 11: FindIn(m_grdPurchase); return;
    case 13: SetLineColumnByCalculator(PColQty); return;
    case 14: SetLineColumnByCalculator(PColNormal); return;
    case 16: mduFormLib::ExportGridToExcel(m_grdPurchase, cboName()->currentText()); return;
    // This exports the grid's own cells, while Send to Mobile in the preview's menu exports the
    // preview text. Both write the same file in gMobileFolder, so the later one replaces the
    // earlier.
    case 17: WriteCustomShoppingListtoMobile(gMobileFolder + kMobileFileName, m_grdPurchase); return;
    case 19: {
        const QString product = m_grdPurchase->TextMatrix(m_grdPurchase->Row(), PColItem);
        // A refused write has told itself in the data layer's box, and nothing here says it took.
        if (!product.trimmed().isEmpty())
            (void)PurchaseQueries::SetBasicItem(*gProductDatabase, product);
        return;
    }
    default: break;
    }
    // Positions beyond the fixed items vary with the row items and the shopping lists, so they are
    // looked up in the map PopupItems filled. An unknown position does nothing.
    if (m_sendToLists.contains(index)) {
        SendLineToShoppingList(m_sendToLists.value(index));
        setFocus();
    }
}

void frmPurchase::SetLineColumnByCalculator(int column)
{
    // Lines of a confirmed purchase were posted as they stand: as double-click and Delete, the
    // bulk entry leaves them alone.
    if (!PurchaseEditable()) {
        ShowMessage(111);
        return;
    }
    // The calculator gets the grid and the column and works on them directly. If its window can't
    // be opened, nothing changes.
    if (QWidget* calculator = WindowRegistry::instance().openForm(QStringLiteral("frmCalculator")))
        QMetaObject::invokeMethod(calculator, "UseCalculatorForBulkEntry", Qt::DirectConnection,
                                  Q_ARG(QObject*, m_grdPurchase), Q_ARG(int, column));
}

void frmPurchase::SendLineToShoppingList(qint32 listID)
{
    QWidget* list = WindowRegistry::instance().openForm(QStringLiteral("frmShoppingList"));
    // The list window must be ready for this list ID before the line is added, so a failed
    // preparation ends here with nothing sent.
    if (!PrepareShoppingList(list, listID))
        return;
    const int row = m_grdPurchase->RowSel();
    const auto cell = [this, row](int c) { return m_grdPurchase->TextMatrix(row, c); };
    // Row 0 is the heading and a row without an item has nothing to send. The line itself stays in
    // the purchase, as its cells are only read.
    if (row < 1 || cell(PColItem).isEmpty())
        return;
    // The quantity stays empty: the list writes none into the new line.
    QMetaObject::invokeMethod(list, "AddShoppingListDirectly", Qt::DirectConnection, Q_ARG(QString, cell(PColItem)),
                              Q_ARG(QString, cell(PColShop)), Q_ARG(QString, cell(PColCategory)),
                              Q_ARG(QString, cell(PColNormal)), Q_ARG(QString, cell(PColSpecial)),
                              Q_ARG(QString, cell(PColUnit)), Q_ARG(QString, QString()));
}

} // namespace cw
