/*
 * Checks the grid services against real grid widgets: laying out summary pairs, moving to and
 * clearing rows, extending a row's popup menu, edit commands and export to office files. The
 * summary tests fill a bare ctlFlexGrid. The fixture tests call open() first, which shows a
 * LinesWindow and makes it the active child of the FakeMainWindow, the route by which commands
 * that take no grid find their target. Row 0 holds the headings throughout, so data starts at row
 * 1.
 */
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "lib/Globals.h"
#include "shell/services/mduGridServices.h"
#include "shell/services/mduPopup.h"
#include "tests/shell/services/FakeMainWindow.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/ScriptedMessageService.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace cw;

// Sits in the global namespace beside QString so that googletest finds it by argument-dependent
// lookup and prints readable text when a comparison fails.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Reads the full width of the grid, so an expected list needs one entry per column, blanks
// included.
QStringList gridRow(ctlFlexGrid& grid, int row)
{
    QStringList out;
    for (int c = 0; c < grid.Cols(); ++c)
        out << grid.TextMatrix(row, c);
    return out;
}

// A record window holding one line grid, shown and active, as the windows build it.
class LinesWindow : public QWidget {
    Q_OBJECT
public:
    explicit LinesWindow(int rows, int cols)
    {
        setObjectName("frmShoppingList");
        resize(700, 400);
        grid = new ctlEditGrid(this);
        grid->setObjectName("grdItem");
        grid->setGeometry(0, 0, 680, 380);
        grid->setRows(rows);
        grid->setCols(cols);
        grid->Setup();
    }
    // Shifts rows by one but not columns: rows[0] lands in grid row 1 and leaves the heading row
    // alone. The grid must already have enough rows and columns.
    void fill(const QList<QStringList>& rows)
    {
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                grid->setTextMatrix(r + 1, c, rows[r][c]);
    }
    // Invokable by name through Qt's meta-object system, since the services hold the active window
    // as a plain QWidget.
    Q_INVOKABLE void RefreshSummary(const QString& flow) { refreshed << flow; }

    ctlEditGrid* grid = nullptr;
    QStringList refreshed;
};

} // namespace

TEST(SummaryGrid, HorizontalFlowRunsTwoPairsPerRow)
{
    ctlFlexGrid grid;
    grid.setCols(4);
    // Four columns hold two name and value pairs side by side, so the two headings repeat. Three
    // pairs fill row 1 with a and b, and leave the right half of row 2 blank after c. The grid
    // still keeps 50 rows.
    mduFormLib::FillGrid(&grid, "Shop,Total", "a,1,b,2,c,3", "0", "");
    EXPECT_EQ(gridRow(grid, 0), QStringList({"Shop", "Total", "Shop", "Total"}));
    EXPECT_EQ(gridRow(grid, 1), QStringList({"a", "1", "b", "2"}));
    EXPECT_EQ(gridRow(grid, 2), QStringList({"c", "3", "", ""}));
    EXPECT_EQ(grid.Rows(), 50);
    EXPECT_EQ(grid.ColWidth(0), 2850);
    EXPECT_EQ(grid.ColWidth(1), 1250);
    EXPECT_EQ(grid.ColAlignment(1), 4);
}

TEST(SummaryGrid, VerticalFlowFillsTheLeftHalfThenTheRight)
{
    ctlFlexGrid grid;
    grid.setCols(4);
    // The comma inside "Bread, white" splits four pairs into nine pieces, and the name has to come
    // back whole. Two pairs then go down the left half and two down the right, with values shown
    // in the given format, 1 as 1.00.
    mduFormLib::FillGrid(&grid, "Shop,Total", "a,1,Bread, white,2,c,3,d,4", "0.00", "V");
    EXPECT_EQ(gridRow(grid, 1), QStringList({"a", "1.00", "c", "3.00"}));
    EXPECT_EQ(gridRow(grid, 2), QStringList({"Bread, white", "2.00", "d", "4.00"}));
    EXPECT_EQ(gridRow(grid, 3), QStringList({"", "", "", ""}));

    QStringList many;
    for (int i = 1; i <= 60; ++i)
        many << QString("n%1").arg(i) << QString::number(i);
    // Sixty pairs laid two to a row would need 30 rows, yet 61 are expected: one for each pair
    // plus the heading row.
    mduFormLib::FillGrid(&grid, "Shop,Total", many.join(","), "0", "H");
    EXPECT_EQ(grid.Rows(), 61) << "pairs beyond fifty rows grow the grid";
}

TEST(SummaryGrid, PairsKeepNumericNamesInTheNameColumns)
{
    // Names such as 2021 look like values in a comma-joined text, so this overload takes name and
    // value already separated. With five pairs flowing down, the left half takes two and the right
    // half three.
    const QList<mduFormLib::SummaryPair> pairs = {
        {"2021", 1}, {"2022", 2}, {"2023", 3}, {"Bread, white", 4}, {"2025", 5}};
    ctlFlexGrid grid;
    grid.setCols(4);
    mduFormLib::FillGrid(&grid, "Year,Bought", pairs, "0", "V");
    EXPECT_EQ(gridRow(grid, 0), QStringList({"Year", "Bought", "Year", "Bought"}));
    EXPECT_EQ(gridRow(grid, 1), QStringList({"2021", "1", "2023", "3"}));
    EXPECT_EQ(gridRow(grid, 2), QStringList({"2022", "2", "Bread, white", "4"}));
    EXPECT_EQ(gridRow(grid, 3), QStringList({"", "", "2025", "5"}));

    // Refills the same grid across. The pair for 2025 moves from the right half of row 3 to the
    // left, so the blanks expected on the right also show that old cells are emptied.
    mduFormLib::FillGrid(&grid, "Year,Bought", pairs, "0", "");
    EXPECT_EQ(gridRow(grid, 1), QStringList({"2021", "1", "2022", "2"}));
    EXPECT_EQ(gridRow(grid, 3), QStringList({"2025", "5", "", ""}));
    EXPECT_EQ(grid.Rows(), 50);
}

class GridServices : public ::testing::Test {
protected:
    // Window activation is asynchronous, so the window becomes the main window's active child only
    // after the wait has succeeded.
    void open(int rows, int cols)
    {
        window = std::make_unique<LinesWindow>(rows, cols);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        main.active = window.get();
    }
    ctlEditGrid* grid() const { return window->grid; }

    // Declared before window, so it is destroyed after it and the main window outlives its child.
    test::FakeMainWindow main;
    std::unique_ptr<LinesWindow> window;
};

TEST_F(GridServices, MoveToTheMiddleRoundsHalfToEven)
{
    open(20, 4);
    window->fill({{"", "Milk"}, {"", "Bread"}, {"", "Eggs"}, {"", "Tea"}, {"", "Jam"}});
    // Command 2 goes to the middle of the filled lines, not of the 20 grid rows: 5 / 2 = 2.5,
    // which rounds to the even 2 where rounding half up would give 3.
    mduFormLib::MoveGridRow(grid(), 2);
    EXPECT_EQ(grid()->Row(), 2);
    mduFormLib::MoveGridRow(grid(), 1);
    EXPECT_EQ(grid()->Row(), 1);
    EXPECT_EQ(grid()->TopRow(), 1);
    const int before = grid()->Row();
    mduFormLib::MoveGridRow(grid(), 3);
    EXPECT_EQ(grid()->Row(), before) << "five lines fit in the grid: nothing to scroll to";
}

TEST_F(GridServices, ClearGridRowBlanksEveryCell)
{
    open(5, 4);
    window->fill({{"1", "Milk", "2", "x"}, {"2", "Bread", "1", "y"}});
    mduFormLib::ClearGridRow(grid(), 1);
    // Joining the four cells lets one comparison show that all of them are blank.
    EXPECT_EQ(grid()->TextMatrix(1, 0) + grid()->TextMatrix(1, 1) + grid()->TextMatrix(1, 2) + grid()->TextMatrix(1, 3), QString());
    EXPECT_EQ(grid()->TextMatrix(2, 1), QString("Bread"));
}

TEST_F(GridServices, RowPopupItemsOnlyOverAFilledCell)
{
    open(6, 4);
    window->fill({{"", "Milk"}, {"", ""}});
    // Sends real mouse events so that the grid's own MouseRow() finds the cell. The inner model
    // leaves out the heading row and column, so grid cell (1, 1) is model index (0, 0).
    auto pointAt = [&](int row, int col) {
        ctlFlexGrid* inner = grid()->Grid();
        const QRect r = inner->visualRect(inner->model()->index(row - 1, col - 1));
        QTest::mouseMove(inner->viewport(), r.center());
        QTest::mousePress(inner->viewport(), Qt::RightButton, Qt::NoModifier, r.center());
        QTest::mouseRelease(inner->viewport(), Qt::RightButton, Qt::NoModifier, r.center());
    };
    const QStringList base = {"", "Cut"};
    QString itemText;

    pointAt(2, 1);
    QStringList items = base;
    mduFormLib::GridRowPopupItems(items, grid(), 1, true, itemText);
    EXPECT_EQ(items, base) << "an empty cell adds nothing";

    pointAt(1, 1);
    ASSERT_EQ(grid()->MouseRow(), 1);
    // No name was passed in, so itemText comes back as one built from the row number and the menu
    // entry uses it. The flag true offers Basic Item and false Normal Item; a name supplied by the
    // caller, as with Milk below, is kept.
    mduFormLib::GridRowPopupItems(items, grid(), 1, true, itemText);
    EXPECT_EQ(itemText, QString("Item  1"));
    EXPECT_EQ(items, QStringList({"", "Cut", "-", "Set Item  1 to be Basic Item"}));
    EXPECT_EQ(grid()->Row(), 1);

    QStringList named = base;
    QString milk = "Milk";
    mduFormLib::GridRowPopupItems(named, grid(), 1, false, milk);
    EXPECT_EQ(named.back(), QString("Set Milk to be Normal Item"));
}

TEST_F(GridServices, EditCommandsOnAGridOnlyCopy)
{
    open(5, 4);
    window->fill({{"1", "Milk", "2"}, {"2", "Bread", "1"}});
    grid()->SetFocus();
    // Focus settles on a widget inside the grid, so the wait looks for a descendant instead of the
    // grid itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->focusWidget() && grid()->isAncestorOf(window->focusWidget()); }));
    // Row and RowSel, and Col and ColSel, are set equal so that the selection is the single cell
    // holding Milk.
    grid()->setRow(1);
    grid()->setCol(1);
    grid()->setRowSel(1);
    grid()->setColSel(1);
    // The known text exposes both refused commands: a cut by 1 would replace it, and a paste by 5
    // would write it into the cell.
    QApplication::clipboard()->setText("before");
    mduFormLib::DoEditCommand(1);
    mduFormLib::DoEditCommand(5);
    EXPECT_EQ(grid()->TextMatrix(1, 1), QString("Milk"));
    EXPECT_EQ(QApplication::clipboard()->text(), QString("before"));
    mduFormLib::DoEditCommand(4);
    EXPECT_EQ(QApplication::clipboard()->text(), QString("Milk"));
}

TEST_F(GridServices, SummaryGridCommandsReachTheActiveWindow)
{
    open(5, 4);
    // No grid is passed, so the command has to travel through main.active to RefreshSummary; 4
    // arrives as H and 5 as V.
    mduFormLib::DoFlowChartMenuItem(4, nullptr);
    mduFormLib::DoFlowChartMenuItem(5, nullptr);
    EXPECT_EQ(window->refreshed, QStringList({"H", "V"}));
}

TEST_F(GridServices, ExportedFiveColumnGridOpensAsAWorkbookOfColumnsOneAndTwo)
{
    QTemporaryDir user;
    // The trailing slash matters because file names are appended to this global directly. It is
    // cleared at the end so that later tests don't inherit a deleted folder.
    gUserFolder = user.path() + "/";
    test::ScriptedDesktop desktop;
    open(6, 5);
    window->fill({{"1", "Milk", "2", "17", "x"}, {"2", "Bread", "1", "18", "x"}});
    grid()->setTextMatrix(0, 1, "Item");
    grid()->setTextMatrix(0, 2, "Qty");
    const QString path = mduFormLib::ExportGridToExcel(grid(), "Weekly");
    ASSERT_FALSE(path.isEmpty());
    ASSERT_EQ(desktop.opened().size(), 1);
    EXPECT_EQ(desktop.opened()[0], QUrl::fromLocalFile(path));
    QProcess unzip;
    // A workbook is a zip archive, so the sheet's XML can be read from unzip's standard output.
    // A1:B3 means two columns by three rows: the headings and the two filled lines, without the
    // grid's three empty rows.
    unzip.start("unzip", {"-p", path, "xl/worksheets/sheet1.xml"});
    unzip.waitForFinished();
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(sheet.contains("<dimension ref=\"A1:B3\"/>")) << sheet.toStdString();
    EXPECT_EQ(main.statusText, QStringLiteral("Exported to %1.").arg(path));

    // No program for the file: a box names it and offers its folder.
    desktop.setOpenSucceeds(false);
    test::ScriptedMessageService boxes;
    // The answer is queued before the export, because the box is shown and answered inside that
    // call.
    boxes.answer(AnswerYes);
    const QString document = mduFormLib::ExportGridToWord(grid(), "Weekly");
    EXPECT_EQ(main.statusText, QStringLiteral("Word Application is not found: exported to %1.").arg(document));
    ASSERT_GE(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("The export was written to %1, but no program to open it was found.\n\n"
                                                    "Do you want to open its folder?").arg(document));
    EXPECT_EQ(desktop.opened().last(), QUrl::fromLocalFile(QFileInfo(document).absolutePath()));

    // Nothing written: said so.
    boxes.clear();
    // Linux lets nobody create files or folders under /proc, not even root, so the write fails
    // whichever user runs the test.
    gUserFolder = QStringLiteral("/proc/no-such-folder/");
    EXPECT_TRUE(mduFormLib::ExportGridToExcel(grid(), "Weekly").isEmpty());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.lastText().startsWith(QStringLiteral("Nothing was exported"))) << boxes.lastText().toStdString();
    gUserFolder.clear();
}

#include "GridServicesTest.moc"
