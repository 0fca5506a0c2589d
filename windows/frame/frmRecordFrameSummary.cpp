// The summary and graph tabs, the tab switching and the popups of the record windows.

#include "windows/frame/frmRecordFrame.h"

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLib.h"
#include "platform/Printing.h"
#include "shell/MainWindowApi.h"
#include "shell/WindowRegistry.h"
#include "shell/services/mduBalloons.h"
#include "shell/services/mduCharts.h"
#include "shell/services/mduGridServices.h"
#include "shell/services/mduHistory.h"
#include "shell/services/mduPopup.h"
#include "shell/services/mduStatus.h"
#include "tables/common/clsSummary.h"
#include "tables/common/clsqryGeneral.h"
#include "windows/ledgershared/mduLedgerWindow.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QLabel>
#include <QLegend>
#include <QPieSeries>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

namespace cw {

namespace {

// Reduces each row of the statement to a name and a count, the pair that both the grid and the
// chart are filled from. A statement without rows gives an empty list, on which ShowSummaryGraph
// hides the chart.
QList<mduFormLib::SummaryPair> readPairs(clsDatabase* db, const QString& sql)
{
    clsqryGeneral query;
    query.SetDatabase(db);
    QList<mduFormLib::SummaryPair> pairs;
    for (const clsTable::SummaryRow& row : query.GetSummaryRows(sql))
        pairs.append({row.name, row.count});
    return pairs;
}

} // namespace

// --- Filling the lists ---------------------------------------------------------------------------

void frmRecordFrame::FillSummaryList()
{
    clsSummary summary;
    summary.SetDatabase(RecordPart().FrameDatabase());
    {
        // Silent while the list is filled and set to no entry, so that choosing entry 0 below is a
        // real change from -1 and is signalled just once, with the list complete.
        const QSignalBlocker block(m_cboSummaryName);
        summary.FillList(m_cboSummaryName, clsSummary::ListSql(FormName()), QStringLiteral("SummaryID"),
                         QStringLiteral("Name"));
        m_cboSummaryName->setCurrentIndex(-1);
    }
    // Choosing the first entry raises the list's click.
    if (m_cboSummaryName->count() > 0)
        m_cboSummaryName->setCurrentIndex(0);
    const QSignalBlocker block(m_sclSummary);
    // The range ends one past the last entry: three entries give 0 to 3, and onSummaryScroll
    // ignores the 3.
    m_sclSummary->setRange(0, m_cboSummaryName->count());
    // An empty list has index -1, which is raised to 0 to stay within the range.
    m_sclSummary->setValue(qMax(0, m_cboSummaryName->currentIndex()));
}

void frmRecordFrame::FillGraphNameTree()
{
    clsSummary summary;
    summary.SetDatabase(RecordPart().FrameDatabase());
    summary.TableObject().FillTreeView(m_tvGraphName, {QString(), QStringLiteral("SummaryID")},
                                       {QString(), QStringLiteral("Name")}, clsSummary::ListSql(FormName()));
    // An empty tree keeps no current item, and RefreshGraphFromNode then hides the chart.
    if (m_tvGraphName->topLevelItemCount() > 0)
        m_tvGraphName->setCurrentItem(m_tvGraphName->topLevelItem(0));
}

// --- The summary tab -----------------------------------------------------------------------------

void frmRecordFrame::onSummaryNameClick()
{
    // Behind another tab the summary is made when its tab is shown (RefreshCurrentTab): the first
    // entry, chosen as the window loads, reads nothing for a tab nobody sees yet.
    if (m_sstDetails->currentIndex() != 2) {
        const QSignalBlocker block(m_sclSummary);
        m_sclSummary->setValue(qMax(0, m_cboSummaryName->currentIndex()));
        return;
    }
    // A choice in the list asks for the flow "V", a tab being shown passes an empty one; either
    // goes through to FillGrid as it is.
    RefreshSummary(QStringLiteral("V"));
}

// Only moves the list: the list's own signal then leads to onSummaryNameClick, so the summary is
// not refreshed here a second time.
void frmRecordFrame::onSummaryScroll(int value)
{
    if (value < m_cboSummaryName->count())
        m_cboSummaryName->setCurrentIndex(value);
}





// Reads the chosen summary's definition by the ID kept with the list entry, lets the window turn
// the stored statement into one for its own subject, and fills the grid from that. An empty
// statement from the window means there is nothing to run, and the grid keeps its rows.
void frmRecordFrame::RefreshSummary(const QString& sFlowDir)
{
    const int entry = m_cboSummaryName->currentIndex();
    if (!TabsPart().HasSummarySubject() || entry < 0)
        return;
    clsSummary summary;
    summary.SetDatabase(RecordPart().FrameDatabase());
    if (!summary.ReadSummary(m_cboSummaryName->ItemData(entry)))
        return;
    m_lblSummaryDesc->setText(TabsPart().SummaryCaptionFor(summary.GetDescription(), summary.GetSql()));
    const QString sql = TabsPart().SummarySql(summary.GetSql());
    if (sql.isEmpty())
        return;
    // Must stay ahead of ShowSummaryGrid, which runs the statement: what the window prepares for
    // this summary has to be in place by then.
    TabsPart().PrepareSummary(m_cboSummaryName->currentText());
    ShowSummaryGrid(sql, summary.GetHeaderString(), summary.GetDataformat(), sFlowDir);
    if (m_cboSummaryName->currentIndex() >= 0) {
        // Blocked because the bar is only following the list; its signal would come back through
        // onSummaryScroll.
        const QSignalBlocker block(m_sclSummary);
        m_sclSummary->setValue(m_cboSummaryName->currentIndex());
    }
}

void frmRecordFrame::ShowSummaryGrid(const QString& sql, const QString& header, const QString& format,
                                     const QString& flow)
{
    mduFormLib::FillGrid(m_grdSummary, header, readPairs(RecordPart().FrameDatabase(), sql), format, flow);
    // The layout runs after the fill, so it works on the new rows and headings.
    ArrangeCurrentTab();
}

// --- The graph tab -------------------------------------------------------------------------------

int frmRecordFrame::SelectedChartType() const
{
    const QTreeWidgetItem* node = m_tvGraphTypes->currentItem();
    // With no type chosen the chart is drawn as type 1.
    if (!node)
        return 1;
    // The number follows a two-character prefix in the node's key, so a key of two letters and
    // "12" gives 12. A key with no valid number after the prefix gives 0.
    return node->data(0, Qt::UserRole).toString().mid(2).trimmed().toInt();
}

// The graph's counterpart of RefreshSummary. It finds the definition by form name and node text,
// not by ID, and hides the chart when there is no subject, node or definition, so that no earlier
// picture stands for the wrong choice.
void frmRecordFrame::RefreshGraphFromNode()
{
    const QTreeWidgetItem* node = m_tvGraphName->currentItem();
    if (!TabsPart().HasSummarySubject() || !node) {
        m_chaGraph->hide();
        return;
    }
    // The window's own row of that name: another window's summary of the same name is not drawn.
    clsSummary summary;
    summary.SetDatabase(RecordPart().FrameDatabase());
    if (!summary.ReadGraph(FormName(), node->text(0))) {
        m_chaGraph->hide();
        return;
    }
    const QString sql = TabsPart().SummarySql(summary.GetSql());
    if (sql.isEmpty())
        return;
    TabsPart().PrepareSummary(node->text(0));
    const QString title = TabsPart().SummaryCaptionFor(summary.GetDescription(), summary.GetSql());
    ShowSummaryGraph(sql, title, summary.GetHeaderString(), summary.GetDataformat());
}

void frmRecordFrame::ShowSummaryGraph(const QString& sql, const QString& title, const QString& header,
                                      const QString& format)
{
    const QList<mduFormLib::SummaryPair> pairs = readPairs(RecordPart().FrameDatabase(), sql);
    if (!pairs.isEmpty()) {
        m_chaGraph->show();
        mduFormLib::DrawSummaryChart(m_chaGraph->chart(), pairs, title, SelectedChartType(), header, format);
        // Has to follow the drawing, since it connects the series the chart holds at that moment.
        // It relies on each drawing bringing new series: one connected twice would answer every
        // click twice.
        connectChartSeries();
    } else {
        m_chaGraph->hide();
    }
    // Set last, so the legend ends hidden whatever the drawing did; one switched on since the
    // previous drawing is hidden again too.
    m_chaGraph->chart()->legend()->setVisible(false);
}

// Turns hovering and clicking on a bar or slice into the point number, counted from 1, that
// onChartPoint takes. The series is the sender of each connection, so the pointer a handler
// captured cannot be used after that series is destroyed. Series of other kinds get no handlers.
void frmRecordFrame::connectChartSeries()
{
    for (QAbstractSeries* series : m_chaGraph->chart()->series()) {
        if (auto* bars = qobject_cast<QBarSeries*>(series)) {
            // A summary's bars are one set over their names: a bar is told by its place in the set.
            const auto point = [bars](int index, QBarSet* set) {
                // With one set, the bar at index 2 is point 3. With several sets the set's place
                // counts instead: any bar of the second set is point 2.
                return bars->count() == 1 ? index + 1 : int(bars->barSets().indexOf(set)) + 1;
            };
            // Hovering reports both entering and leaving; only entering asks for a balloon.
            connect(bars, &QBarSeries::hovered, this, [this, point](bool status, int index, QBarSet* set) {
                if (status)
                    onChartPoint(point(index, set), false);
            });
            connect(bars, &QBarSeries::clicked, this,
                    [this, point](int index, QBarSet* set) { onChartPoint(point(index, set), true); });
        } else if (auto* pie = qobject_cast<QPieSeries*>(series)) {
            connect(pie, &QPieSeries::hovered, this, [this, pie](QPieSlice* slice, bool state) {
                if (state)
                    onChartPoint(int(pie->slices().indexOf(slice)) + 1, false);
            });
            connect(pie, &QPieSeries::clicked, this,
                    [this, pie](QPieSlice* slice) { onChartPoint(int(pie->slices().indexOf(slice)) + 1, true); });
        }
    }
}

void frmRecordFrame::onGraphNameClick(QTreeWidgetItem* node)
{
    // RefreshGraphFromNode reads the tree's current item, so the clicked node has to become
    // current first.
    m_tvGraphName->setCurrentItem(node);
    RefreshGraphFromNode();
}

void frmRecordFrame::onGraphTypeClick(QTreeWidgetItem* node)
{
    // Comes first because SelectedChartType, used for the property and again while drawing, reads
    // the current item.
    m_tvGraphTypes->setCurrentItem(node);
    m_chaGraph->chart()->setProperty("ChartType", SelectedChartType());
    RefreshGraphFromNode();
}

void frmRecordFrame::onChartPress(Qt::MouseButton button, const QPoint& at, Qt::KeyboardModifiers keys)
{
    // Left counts 1, right 2, Shift 4 and Control 8. Left with Shift makes 5, while Control held
    // as well makes 13 and so fails the test for 5 in onChartPoint.
    m_chartPressFlags = (button == Qt::LeftButton ? 1 : 0) | (button == Qt::RightButton ? 2 : 0)
                        | (keys.testFlag(Qt::ShiftModifier) ? 4 : 0) | (keys.testFlag(Qt::ControlModifier) ? 8 : 0);
    if (button == Qt::RightButton) {
        // With the focus on the chart, PrintFocusedControl can find it as the control to print.
        m_chaGraph->setFocus();
        ShowControlPopup(QStringLiteral("chaGraph"));
    }
    // The press position is kept in twips as "x,y". A click leaves it as it is, so its balloon
    // goes by where the button went down.
    m_chaGraph->setProperty("Tag", QStringLiteral("%1,%2")
                                       .arg(mduFormLib::PixelsToTwips(at.x()))
                                       .arg(mduFormLib::PixelsToTwips(at.y())));
    closeBalloon();
}

void frmRecordFrame::onChartPoint(int series, bool clicked)
{
    // The point's balloon shows while the window's "Auto Show Balloon Tips" is on (resting on a
    // point or clicking it); with the setting off only a click made with the left button and
    // Shift alone (mouse flags 5) asks for it.
    const bool asked = clicked && m_chartPressFlags == 5;
    if (!asked && !mduFormLib::AutoShowBalloonTips(WindowSettings()))
        return;
    // Hovering has no press to supply a position, so the cursor's place now, in the viewport's
    // coordinates, replaces the one kept from the last press.
    if (!clicked) {
        const QPoint at = m_chaGraph->viewport()->mapFromGlobal(QCursor::pos());
        m_chaGraph->setProperty("Tag", QStringLiteral("%1,%2")
                                           .arg(mduFormLib::PixelsToTwips(at.x()))
                                           .arg(mduFormLib::PixelsToTwips(at.y())));
    }
    mduFormLib::ShowChartValueBalloon(this, m_chaGraph, series);
}

// --- Tabs ----------------------------------------------------------------------------------------

void frmRecordFrame::onTabChanged(int tab)
{
    closeBalloon();
    // Tab changes made while the window is still loading read no data.
    if (!m_loaded)
        return;
    // A pending trigger runs before the refresh, so the tab is filled from the state it leaves.
    // The details tab passes 1, the others 0.
    RunTriggerIfPending(tab == 0 ? 1 : 0);
    RefreshCurrentTab();
}

// Refills the tab in front from the database. Tabs 0 and 1 have nothing to read here; a window
// that needs more overrides this and calls it, as frmGLAccount does.
void frmRecordFrame::RefreshCurrentTab()
{
    switch (m_sstDetails->currentIndex()) {
    case 2: RefreshSummary(QString()); break;
    case 3: RefreshGraphFromNode(); break;
    case 4: TabsPart().RefreshItemTab(); break;
    default: break;
    }
    // Needed although ShowSummaryGrid arranges too: RefreshSummary can return before reaching it,
    // and the other tabs rely on this call.
    ArrangeCurrentTab();
}

// --- Popups --------------------------------------------------------------------------------------

bool frmRecordFrame::PrepareShoppingList(QWidget* list, qint32 listID)
{
    // Stays false when there is no list window or it has no invokable Prepare with these argument
    // types. The direct connection makes the call finish before its answer is returned.
    bool prepared = false;
    if (list)
        QMetaObject::invokeMethod(list, "Prepare", Qt::DirectConnection, Q_RETURN_ARG(bool, prepared),
                                  Q_ARG(qint32, listID));
    return prepared;
}

void frmRecordFrame::FindIn(QObject* control)
{
    // The method is looked up by name at run time, so its name and argument types must match
    // frmFind's exactly; the compiler does not check them.
    if (QWidget* find = WindowRegistry::instance().openForm(QStringLiteral("frmFind")))
        QMetaObject::invokeMethod(find, "FindText", Qt::DirectConnection, Q_ARG(QObject*, control), Q_ARG(int, 0),
                                  Q_ARG(int, 0));
}

void frmRecordFrame::TakeFocusAfterMenu()
{
    // The window in front of the frame now, whether or not the desktop has handed the main window
    // the keyboard back after the menu: another one there (a helper the command opened) keeps it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(mduFormLib::PlacedWindow(this)); sub && sub->mdiArea()
        && sub->mdiArea()->currentSubWindow() && sub->mdiArea()->currentSubWindow() != sub)
        return;
    // The frame takes the focus when nobody has it or when it is already inside the frame; a
    // widget elsewhere keeps it.
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == this || isAncestorOf(focus))
        setFocus();
}

void frmRecordFrame::ShowControlPopup(const QString& control)
{
    // The window's own items come first. The standard menus serve only the three shared controls,
    // and only where the window gives none.
    QStringList items = TabsPart().PopupItems(control);
    if (items.isEmpty()) {
        if (control == QLatin1String("rtbNotes"))
            items = mduFormLib::TextEditMenuItems();
        else if (control == QLatin1String("grdSummary"))
            items = mduFormLib::FlowChartMenuItems();
        else if (control == QLatin1String("chaGraph"))
            items = mduFormLib::ChartMenuItems(m_chaGraph->chart()->legend()->isVisible());
    }
    if (items.isEmpty())
        return;
    activateWindow();
    if (MainWindowApi* main = mainWindow())
        main->ShowPopupMenu(items, control, 0, 0, 0, QString());
}

// Chooses the handler by the control name that ShowControlPopup passed with the menu. The three
// shared controls go to the standard handlers even if the window supplied their items, so such
// items must keep the standard order.
void frmRecordFrame::PopupMenuAction(const QString& ActiveBy, int Index)
{
    if (ActiveBy == QLatin1String("rtbNotes"))
        mduFormLib::DoTextEditMenuItem(Index, m_rtbNotes);
    else if (ActiveBy == QLatin1String("grdSummary"))
        mduFormLib::DoFlowChartMenuItem(Index, m_grdSummary);
    else if (ActiveBy == QLatin1String("chaGraph"))
        mduFormLib::DoChartMenuItem(Index, m_chaGraph);
    else
        TabsPart().PopupAction(ActiveBy, Index);
}

void frmRecordFrame::FormPrint()
{
    if (PrintWidget(this))
        mduLib::ShowStatusMessage(PrintedNote());
}

bool frmRecordFrame::PrintFocusedControl(std::initializer_list<QWidget*> controls)
{
    // Checked first, so nothing is rendered without a printer.
    if (!printing().printerInstalled())
        return false;
    QWidget* control = FocusedControl(controls);
    return control && PrintControl(control);
}

// Returns the listed control that has the focus or contains the focused widget, so an open cell
// editor yields its grid. Null entries are skipped, and where listed controls are nested the
// earlier one wins.
QWidget* frmRecordFrame::FocusedControl(std::initializer_list<QWidget*> controls) const
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return nullptr;
    for (QWidget* control : controls)
        if (control && (focus == control || control->isAncestorOf(focus)))
            return control;
    return nullptr;
}

bool frmRecordFrame::PrintControl(QWidget* control, const QString& title)
{
    const QString heading = title.isEmpty() ? windowTitle() : title;
    // A grid prints every row over as many pages as they need, not its picture: that held the
    // rows in view, the scroll bar and an open cell editor.
    ctlFlexGrid* grid = qobject_cast<ctlFlexGrid*>(control);
    // A ctlEditGrid is not itself a ctlFlexGrid but holds one, which is the grid to print.
    // Anything that is neither leaves this null and is printed as a picture.
    if (auto* edit = qobject_cast<ctlEditGrid*>(control))
        grid = edit->Grid();
    const bool printed = grid ? printing().printTable(grid->printedTable(), heading)
                              : printing().printImage(control->grab().toImage(), heading);
    if (printed)
        mduLib::ShowStatusMessage(PrintedNote());
    return printed;
}

// Adds a separator and an item for each kind of open window, and records in m_sendTo what the item
// stands for, keyed by its position in the menu. The positions hold only if nothing is later
// inserted ahead of them. Entries already in m_sendTo are not cleared here.
void frmRecordFrame::AddSendToOpenWindowsItems(QStringList& items, bool withRecipe)
{
    const QString purchase = mduFormLib::OpenPurchaseNames();
    if (!purchase.isEmpty()) {
        items << QStringLiteral("-") << QStringLiteral("Send selected items to Purchase ") + purchase;
        // The key is the index of the item just added: after four items the separator is 4 and
        // this one 5.
        m_sendTo.insert(int(items.size()) - 1, {SendToTarget::Purchase, {}});
    }
    if (!withRecipe)
        return;
    const QString recipe = mduFormLib::OpenRecipeNames();
    if (!recipe.isEmpty()) {
        items << QStringLiteral("-") << QStringLiteral("Send selected items to Recipe ") + recipe;
        m_sendTo.insert(int(items.size()) - 1, {SendToTarget::Recipe, {}});
    }
}

void frmRecordFrame::AddSendToShoppingListItems(QStringList& items)
{
    const mduFormLib::EntryList lists = mduFormLib::ShoppingListNames();
    // Entry 0 is never offered, so a single entry adds nothing, not even the separator.
    if (lists.size() <= 1)
        return;
    items << QStringLiteral("-");
    // With two items already there and three entries, the separator is at 2 and entries 1 and 2
    // get the keys 3 and 4.
    for (int i = 1; i < lists.size(); ++i) {
        items << mduFormLib::SendToShoppingListCaption(lists[i]);
        m_sendTo.insert(int(items.size()) - 1, {SendToTarget::ShoppingList, lists[i]});
    }
}

} // namespace cw
