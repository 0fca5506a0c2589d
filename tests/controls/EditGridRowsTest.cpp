/*
 * Runs the edit grid's row work end to end: writing and masking texts, heading and growing the
 * grid, inserting, cutting, pasting, deleting, sorting, packing, styling and storing settings.
 * Each test builds its own grid with makeGrid, whose counts include heading row 0 and column 0 for
 * line numbers, so records start at row 1, column 1. Many tests load records under known keys, act
 * through the current row and column, then compare texts and keys read back. Since those
 * operations work on the current cell or selection, the setRow, setCol and setRowSel calls before
 * them are part of the input.
 */
#include "EditGridFixture.h"
#include "tests/support/LocaleScope.h"

#include <QLocale>

namespace cw::test {
namespace {

// Loads and reads back whole columns, so one comparison shows the order of all rows at once. The
// lists start at row 1: entry 0 is row 1, and the heading is left out.
class EditGridRows : public EditGridFixture {
protected:
    // Rows 1.. hold the names with keys 101, 102, ... and line numbers.
    void fill(const QStringList& names)
    {
        // The last argument names the row, so a fill starts at row 1 again and does not append.
        // fill({"A", "B", "C"}) puts C, "q3" and key 103 in row 3.
        for (int i = 0; i < names.size(); ++i)
            grid->AddRowDetail({QString(), names[i], QStringLiteral("q%1").arg(i + 1)}, 101 + i, true, i + 1);
    }
    // Asking for more rows than are filled is useful: the blank ones come back as "", which shows
    // that nothing was left behind there.
    QStringList column(int col, int rows) const
    {
        QStringList out;
        for (int r = 1; r <= rows; ++r)
            out << grid->TextMatrix(r, col);
        return out;
    }
    // A row that was given no key reads 0, and a pasted new record reads -1, so the list tells
    // blank, new and loaded rows apart.
    QList<qint32> keys(int rows) const
    {
        QList<qint32> out;
        for (int r = 1; r <= rows; ++r)
            out << grid->RowData(r);
        return out;
    }
};

TEST_F(EditGridRows, TextMatrixFormatsByTheColumnMask)
{
    makeGrid(5, 5);
    // The masks go by position from column 0, so the leading comma leaves the line-number column
    // without one.
    grid->SetColFormat(QStringLiteral(",0.00, 0.00 ,$0.00,"));
    struct Case { const char* name; int col; QString in; QString stored; };
    // The money case asks QLocale() for its expected text, so it follows the default locale. The
    // last two cases show that a mask formats numbers only: "//" is stored as empty and a word
    // stays as it came.
    const Case cases[] = {
        {"two decimals", 1, QStringLiteral("12.5"), QStringLiteral("12.50")},
        {"mask with blanks", 2, QStringLiteral("12.5"), QStringLiteral("12.50")},
        {"money", 3, QStringLiteral("12.5"), QLocale().toCurrencyString(12.5)},
        {"empty mask", 4, QStringLiteral("12.5"), QStringLiteral("12.5")},
        {"slashes only", 1, QStringLiteral("//"), QString()},
        {"word under a number mask", 1, QStringLiteral("abc"), QStringLiteral("abc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->setTextMatrix(1, c.col, c.in);
        EXPECT_EQ(grid->TextMatrix(1, c.col), c.stored);
    }
    // The blanks around the mask were dropped when it was set, so it reads back as "0.00" and not
    // " 0.00 ".
    EXPECT_EQ(grid->ColumnFormat(2), QStringLiteral("0.00"));
    // The longest text counts as passed, not as shown.
    grid->setTextMatrix(2, 3, QStringLiteral("5"));
    // "12.5" has 4 characters; its money text, "$12.50" in US form, would count 6.
    EXPECT_EQ(grid->ColumnTextLength(3), 4);   // "12.5" earlier
    // Beyond the last row nothing is written and "" is read.
    grid->setTextMatrix(5, 1, QStringLiteral("x"));
    // The grid has 5 rows, 0 to 4, so row 5 is the first one outside. Writing there does not make
    // the grid grow.
    EXPECT_EQ(grid->TextMatrix(5, 1), QString());
}

// A mask with "$" anywhere gives the user's own money text, as "Currency" does: a window that
// writes "$0.00" shows euros to a German user, not dollars.
TEST_F(EditGridRows, DollarMaskGivesTheLocalesMoneyText)
{
    makeGrid(3, 6);
    // The mask for column 5 asks for no decimals, yet 7,25 keeps both of its own: the "$" alone
    // picks the locale's money text.
    grid->SetColFormat(QStringLiteral(",$0.00,Currency,0.00,0.00$,$#,##0"));
    struct Case { const char* name; QLocale locale; int col; QString in; QString stored; };
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const Case cases[] = {
        {"dollar mask, US", us, 1, QStringLiteral("12.5"), QStringLiteral("$12.50")},
        {"dollar mask, German", german, 1, QStringLiteral("12,5"), QStringLiteral("12,50\u00a0\u20ac")},
        {"Currency, German", german, 2, QStringLiteral("12,5"), QStringLiteral("12,50\u00a0\u20ac")},
        {"number mask, German", german, 3, QStringLiteral("12,5"), QStringLiteral("12,50")},
        {"dollar at the end of the mask", german, 4, QStringLiteral("3"), QStringLiteral("3,00\u00a0\u20ac")},
        {"negative amount, German", german, 1, QStringLiteral("-1234,5"), QStringLiteral("-1.234,50\u00a0\u20ac")},
        {"the mask itself is not applied", german, 5, QStringLiteral("7,25"), QStringLiteral("7,25\u00a0\u20ac")},
        {"a dollar text read in German", german, 1, QStringLiteral("$4,10"), QStringLiteral("4,10\u00a0\u20ac")},
        {"money text written again", german, 1, QStringLiteral("12,50\u00a0\u20ac"), QStringLiteral("12,50\u00a0\u20ac")},
        {"a heading stays a heading", german, 1, QStringLiteral("Price"), QStringLiteral("Price")},
        {"empty stays empty", german, 1, QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The locale has to be in force for both the write and the read, since the typed text is
        // parsed and the money text made by it. The object therefore lives for one whole pass.
        LocaleScope locale(c.locale);
        grid->setTextMatrix(1, c.col, c.in);
        EXPECT_EQ(grid->TextMatrix(1, c.col), c.stored);
    }
}

// A long fill keeps what it wrote and makes the texts of the rows looked at: a masked column's
// texts and a value column's numbers read, sort, copy, find and paint as the texts they stand
// for, and a row's styles never lose them.
TEST_F(EditGridRows, MaskedAndValueCellsReadAsTheirTextsWhereverTheGridIsRead)
{
    makeGrid(301, 4);
    grid->SetColFormat(QStringLiteral(",,0.00,"));
    // Counts how often a value is turned into text. The formatter holds a reference to it, so the
    // count also rises for reads made later in the test.
    int made = 0;
    grid->SetColValueFormat(3, [&made](double value) {
        ++made;
        return QString::number(value, 'f', 2) + (value < 0 ? QStringLiteral("DR") : QStringLiteral("CR"));
    });
    // Even rows are positive and odd ones negative, so the expected texts follow from the row
    // number: row 150 holds 150 and 225, row 299 holds -299 and -448.5.
    for (int r = 1; r <= 300; ++r) {
        grid->setTextMatrix(r, 1, QStringLiteral("Line %1").arg(r, 3, 10, QLatin1Char('0')));
        grid->setTextMatrix(r, 2, QString::number(r % 2 == 0 ? r : -r));
        grid->setValueMatrix(r, 3, r % 2 == 0 ? r * 1.5 : -r * 1.5);
    }
    QApplication::processEvents();
    // Grabbing the viewport forces a paint, so the count below includes the texts that the visible
    // rows need.
    inner()->viewport()->grab();
    // With 300 values written, a text made at each write would give at least 300. The bound is
    // loose because the number of visible rows depends on the window's height.
    EXPECT_LT(made, 100) << "the values of rows out of view were made text";

    struct Case { const char* name; int row; int col; QString text; };
    const Case cases[] = {
        {"masked, from the top", 1, 2, QStringLiteral("-1.00")},
        {"masked, far below the view", 298, 2, QStringLiteral("298.00")},
        {"value, in view", 2, 3, QStringLiteral("3.00CR")},
        {"value, far below the view", 299, 3, QStringLiteral("-448.50DR")},
    };
    // Each cell is read by both routes. The model leaves out the heading row and the line-number
    // column, so grid cell (298, 2) is model index (297, 1).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(grid->TextMatrix(c.row, c.col), c.text);
        EXPECT_EQ(inner()->model()->index(c.row - 1, c.col - 1).data().toString(), c.text);
    }
    // The search compares the shown text, not the number written: row 150 is found as "150.00" in
    // column 2 and, from 150 * 1.5, as "225.00CR" in column 3.
    EXPECT_EQ(grid->GetSelRow(QStringLiteral("150.00"), 2), 150);
    EXPECT_EQ(grid->GetSelRow(QStringLiteral("225.00CR"), 3), 150);
    EXPECT_EQ(grid->RowToStr(4, QStringLiteral("0")), QStringLiteral(",Line 004,4.00,6.00CR"));
    EXPECT_EQ(grid->ColumnTextLength(3), 9);   // "-448.50DR", made for the length

    // The style of a row keeps its waiting texts; a text written over a value replaces it.
    grid->setRow(297);
    // Row 297 is far below the view, so its styles are set on cells that were never painted.
    grid->SetRowStrikeThrough(true);
    grid->SetRowStyle(297, QStringLiteral("Bold"), true);
    EXPECT_EQ(grid->RowToStr(297, QStringLiteral("0")), QStringLiteral(",Line 297,-297.00,-445.50DR"));
    grid->setTextMatrix(296, 3, QStringLiteral("typed"));
    EXPECT_EQ(grid->TextMatrix(296, 3), QStringLiteral("typed"));

    // Sorting by the value column orders by the texts made of them, rows travelling whole.
    grid->setRow(1);
    grid->setCol(3);
    // The texts are ordered by the number they begin with: "450.00CR" from row 300 comes first,
    // then "447.00CR" from row 298. The negative "DR" amounts sink to the end.
    grid->Sort(ctlFlexGrid::NumericDescending);
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("Line 300"));
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("300.00"));
    EXPECT_EQ(grid->TextMatrix(1, 3), QStringLiteral("450.00CR"));

    // A change of masks leaves a waiting text with the mask it was written under.
    grid->setTextMatrix(1, 2, QStringLiteral("2"));
    // Row 1 was written under "0.00" and row 2 is written after this change, so the same "2" reads
    // "2.00" in one and "2.000" in the other.
    grid->SetColFormat(QStringLiteral(",,0.000,"));
    grid->setTextMatrix(2, 2, QStringLiteral("2"));
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("2.00"));
    EXPECT_EQ(grid->TextMatrix(2, 2), QStringLiteral("2.000"));
    // A block copied off the grid carries the texts.
    grid->setRow(1);
    grid->setCol(2);
    grid->setRowSel(2);
    grid->setColSel(3);
    // Tabs part the cells and a carriage return parts the rows, with none after the last. Row 2
    // carries 447.00CR because the sort above brought old row 298 there.
    EXPECT_EQ(grid->Clip(), QStringLiteral("2.00\t450.00CR\r2.000\t447.00CR"));
}

TEST_F(EditGridRows, HeaderRowFromCaptionsElseNamesElseHidden)
{
    makeGrid(5, 4);
    // Columns 0 and 1 take the first list's text, since an empty or blank entry in the second
    // counts as none. Column 2 has neither and is hidden by width 0. Column 3, the last, stays
    // visible with an empty heading although both lists hold a text for it.
    grid->SetupColHeaders({QStringLiteral("Item"), QStringLiteral("Qty"), QString(), QStringLiteral("Spare")},
                          {QString(), QStringLiteral(" "), QString(), QStringLiteral("Last")});
    EXPECT_EQ(grid->TextMatrix(0, 0), QStringLiteral("Item"));
    EXPECT_EQ(grid->TextMatrix(0, 1), QStringLiteral("Qty"));
    EXPECT_EQ(grid->TextMatrix(0, 2), QString());
    EXPECT_EQ(grid->ColWidth(2), 0);
    EXPECT_EQ(grid->TextMatrix(0, 3), QString());   // the last name is never used
    EXPECT_NE(grid->ColWidth(3), 0);
}

TEST_F(EditGridRows, AddRowDetailWritesTheNextFreeRowAndGrowsByTwenty)
{
    makeGrid(5, 3);
    // Fills rows 1 to 3 and leaves row 4, the last, free, so the grid has not grown yet.
    fill({QStringLiteral("Milk"), QStringLiteral("Eggs"), QStringLiteral("Salt")});
    EXPECT_EQ(grid->Rows(), 5);
    // No line given: the row after the filled ones, here the last row, so the grid grows.
    grid->AddRowDetail({QString(), QStringLiteral("Rice"), QString()}, 7, false, 0);
    EXPECT_EQ(grid->TextMatrix(4, 1), QStringLiteral("Rice"));
    EXPECT_EQ(grid->RowData(4), 7);
    EXPECT_EQ(grid->GetLastEditRow(), 4);
    // Filling row 4 used up the last row, so 20 were added: 5 + 20 = 25, the last being row 24. A
    // free row is thus still there for the next entry.
    EXPECT_EQ(grid->Rows(), 25);
    EXPECT_EQ(grid->RowHeight(24), 285);
    EXPECT_EQ(grid->LastEditRow(), 4);
    EXPECT_EQ(grid->TextMatrix(4, 0), QStringLiteral("4"));
}

TEST_F(EditGridRows, LineNumbersStopAtTheFirstEmptyRow)
{
    makeGrid(6, 3);
    grid->setTextMatrix(1, 1, QStringLiteral("a"));
    grid->setTextMatrix(3, 2, QStringLiteral("c"));
    // Row 2 is blank, so the run of lines ends at row 1 although row 3 holds a text. Row 3
    // therefore gets no number.
    EXPECT_EQ(grid->LastEditRow(), 1);
    EXPECT_EQ(grid->TextMatrix(3, 0), QString());
    // "Not found" is Rows(), here 6, which is one past the last row. A caller has to compare with
    // Rows() before using the result as a row.
    EXPECT_EQ(grid->GetSelRow(QStringLiteral("A"), 1), 6);   // case counts; none gives Rows
    EXPECT_EQ(grid->GetSelRow(QStringLiteral("a"), 1), 1);
}

TEST_F(EditGridRows, InsertOneLineShiftsEveryRowBelowBlankOnesToo)
{
    makeGrid(8, 3);
    fill({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // A gap at row 4, then a row with only a quantity, then D.
    grid->setTextMatrix(5, 2, QStringLiteral("loose"));
    // D goes to row 6 of a grid whose last row is 7, so the insert below pushes it exactly into
    // the last row.
    grid->AddRowDetail({QString(), QStringLiteral("D"), QString()}, 104, false, 6);
    grid->setRow(2);
    grid->InsertOneLine(0);
    // The shift does not stop at the gap: "loose" moves from row 5 to 6 and D with its key from 6
    // to 7. The new row 2 has key 0 and is numbered although it is blank.
    EXPECT_EQ(column(1, 7), (QStringList{"A", "", "B", "C", "", "", "D"}));
    EXPECT_EQ(column(2, 6), (QStringList{"q1", "", "q2", "q3", "", "loose"}));
    EXPECT_EQ(keys(7), (QList<qint32>{101, 0, 102, 103, 0, 0, 104}));
    EXPECT_EQ(column(0, 4), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(grid->Row(), 2);

    // Keeping the old line leaves it standing twice until overwritten.
    grid->setRow(1);
    // With -1 the current row is not emptied, so text and key 101 stand in rows 1 and 2. Until the
    // caller overwrites one of them, two rows claim the same record.
    grid->InsertOneLine(-1);
    EXPECT_EQ(column(1, 3), (QStringList{"A", "A", ""}));
    EXPECT_EQ(keys(2), (QList<qint32>{101, 101}));
}

TEST_F(EditGridRows, InsertOneLineGrowsAFullGrid)
{
    makeGrid(4, 3);
    grid->setTextMatrix(1, 1, QStringLiteral("A"));
    grid->setTextMatrix(2, 1, QStringLiteral("B"));
    grid->setTextMatrix(3, 1, QStringLiteral("C"));
    grid->setRow(1);
    grid->InsertOneLine(0);
    // Rows 1 to 3 were all in use, so C had no row to move into; the grid grows by 20, from 4 to
    // 24, and C lands in row 4.
    EXPECT_EQ(grid->Rows(), 24);
    EXPECT_EQ(column(1, 4), (QStringList{"", "A", "B", "C"}));
}

TEST_F(EditGridRows, CutAndPasteMovesTheRowWithItsKey)
{
    makeGrid(8, 3);
    fill({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")});
    const int rows = grid->Rows();
    grid->setRow(2);
    grid->SelectOneRow();
    grid->RowOperation(ctlEditGrid::OpCut);
    EXPECT_EQ(grid->TextMatrix(2, 1), QStringLiteral("B"));   // a cut leaves the row until the paste
    // The answer is -1 for yes and 0 for no, so test it against 0 and not against 1.
    EXPECT_EQ(grid->RowOperation(ctlEditGrid::OpHasContent), -1);

    grid->setRow(4);   // D
    grid->SelectOneRow();
    grid->RowOperation(ctlEditGrid::OpPaste);
    // B lands directly above D, the row chosen for the paste. Taking B out of row 2 moves C up to
    // it, so B ends in row 3 and D stays in row 4. One row leaves and one enters, which keeps the
    // row count.
    EXPECT_EQ(column(1, 5), (QStringList{"A", "C", "B", "D", "E"}));
    EXPECT_EQ(keys(5), (QList<qint32>{101, 103, 102, 104, 105}));
    EXPECT_EQ(column(0, 5), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(grid->Rows(), rows);

    // The cut is spent: another paste writes a copy with the new-record key.
    grid->setRow(6);
    grid->SelectOneRow();
    grid->RowOperation(ctlEditGrid::OpPaste);
    EXPECT_EQ(grid->TextMatrix(6, 1), QStringLiteral("B"));
    // A copy must not carry key 102, or two rows would stand for one record.
    EXPECT_EQ(grid->RowData(6), -1);
}

TEST_F(EditGridRows, CopyPastesNewRecordsAndEmptyClipboardPastesNothing)
{
    makeGrid(8, 3);
    grid->setRow(3);
    grid->SelectOneRow();
    // Comes before any copy in this test, so there is nothing to paste. The key stays 0: a paste
    // without content must not mark the row as a new record (-1).
    grid->RowOperation(ctlEditGrid::OpPaste);
    EXPECT_EQ(grid->TextMatrix(3, 1), QString());
    EXPECT_EQ(grid->RowData(3), 0);

    fill({QStringLiteral("A"), QStringLiteral("B")});
    grid->setRow(1);
    grid->SelectOneRow();
    grid->RowOperation(ctlEditGrid::OpCopy);
    // One copy serves several pastes, and each becomes a new record while the source row keeps key
    // 101.
    for (int row : {3, 4}) {
        grid->setRow(row);
        grid->SelectOneRow();
        grid->RowOperation(ctlEditGrid::OpPaste);
        EXPECT_EQ(grid->TextMatrix(row, 1), QStringLiteral("A"));
        EXPECT_EQ(grid->RowData(row), -1);
    }
    EXPECT_EQ(grid->RowData(1), 101);
    EXPECT_EQ(grid->RowOperation(ctlEditGrid::OpEmpty), -1);
    EXPECT_EQ(grid->RowOperation(ctlEditGrid::OpHasContent), 0);
    // Codes that stand for no row operation answer 0, the same as "no".
    for (int code : {0, 2, 3})
        EXPECT_EQ(grid->RowOperation(code), 0);
}

TEST_F(EditGridRows, ClearingTheGridEndsAPendingCut)
{
    makeGrid(8, 3);
    fill({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    grid->setRow(2);
    grid->SelectOneRow();
    grid->RowOperation(ctlEditGrid::OpCut);
    // A reload puts other records in the rows.
    grid->Clear();
    fill({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")});
    grid->setRow(3);
    grid->SelectOneRow();
    grid->RowOperation(ctlEditGrid::OpPaste);
    // Y is still there; the paste wrote the clipboard text as a new record instead.
    EXPECT_EQ(column(1, 3), (QStringList{"X", "Y", "B"}));
    EXPECT_EQ(grid->RowData(3), -1);
}

TEST_F(EditGridRows, DeleteKeepsTheRowCount)
{
    makeGrid(6, 3);
    fill({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    const int rows = grid->Rows();
    grid->setRow(1);
    grid->RowOperation(ctlEditGrid::OpDelete);
    // The rows below move up with their keys and a blank one fills the end, so the count holds.
    EXPECT_EQ(column(1, 3), (QStringList{"B", "C", ""}));
    EXPECT_EQ(keys(2), (QList<qint32>{102, 103}));
    EXPECT_EQ(grid->Rows(), rows);

    grid->setRow(1);
    // Row and RowSel mark rows 1 and 2, which by now hold B and C; both go in one call.
    grid->setRowSel(2);
    grid->DeleteGridRows();
    EXPECT_EQ(column(1, 2), (QStringList{"", ""}));
    EXPECT_EQ(grid->Rows(), rows);
}

TEST_F(EditGridRows, SortAndPackMoveKeysAndStylesWithTheirTexts)
{
    makeGrid(7, 3);
    grid->AddRowDetail({QString(), QStringLiteral("Pear"), QString()}, 1, false, 1);
    // Row 2 is left blank to show where an empty row goes: the ascending sort puts it below the
    // filled ones.
    grid->AddRowDetail({QString(), QStringLiteral("apple"), QString()}, 2, false, 3);
    grid->AddRowDetail({QString(), QStringLiteral("Fig"), QString()}, 3, false, 4);
    grid->setRow(3);
    grid->SetRowStrikeThrough(true);   // apple is struck through
    grid->setRow(1);
    grid->setCol(1);
    grid->Sort(ctlFlexGrid::GenericAscending);
    // The generic sort ignores case: by character code "apple" would come after "Pear".
    EXPECT_EQ(column(1, 4), (QStringList{"apple", "Fig", "Pear", ""}));
    EXPECT_EQ(keys(4), (QList<qint32>{2, 3, 1, 0}));
    // The strike-through went with apple from row 3 to row 1, and Pear, now in row 3, did not
    // inherit it.
    grid->setRow(1);
    EXPECT_TRUE(grid->IsRowStrikeThrough());
    grid->setRow(3);
    EXPECT_FALSE(grid->IsRowStrikeThrough());

    grid->setCol(1);
    grid->Sort(ctlFlexGrid::StringDescending);
    // Here case counts: small "a" has a higher code than "P" and "F", so descending order starts
    // with apple.
    EXPECT_EQ(column(1, 3), (QStringList{"apple", "Pear", "Fig"}));
    EXPECT_EQ(keys(3), (QList<qint32>{2, 1, 3}));
}

TEST_F(EditGridRows, CustomSortAsksTheWindowForEachPair)
{
    makeGrid(5, 3);
    const QStringList lengths = {QStringLiteral("ccc"), QStringLiteral("a"), QStringLiteral("bb"), QStringLiteral("dddd")};
    for (int i = 0; i < lengths.size(); ++i)
        grid->AddRowDetail({QString(), lengths[i], QString()}, i + 1, false, i + 1);
    // Longest text first, by the window's own rule.
    QObject::connect(grid, &ctlEditGrid::Compare, grid, [this](int row1, int row2, int& cmp) {
        const auto a = grid->TextMatrix(row1, 1).size();
        const auto b = grid->TextMatrix(row2, 1).size();
        cmp = a > b ? -1 : (a < b ? 1 : 0);
    });
    grid->setRow(1);
    grid->setRowSel(4);
    grid->setCol(1);
    grid->Sort(ctlFlexGrid::SortCustom);
    EXPECT_EQ(column(1, 4), (QStringList{"dddd", "ccc", "bb", "a"}));
    EXPECT_EQ(keys(4), (QList<qint32>{4, 1, 3, 2}));
}

TEST_F(EditGridRows, PackGathersKeyedRowsAtTheTop)
{
    makeGrid(5, 3);
    grid->AddRowDetail({QString(), QString(), QStringLiteral("x1")}, 0, false, 1);
    grid->AddRowDetail({QString(), QStringLiteral("B"), QStringLiteral("b")}, 12, false, 2);
    grid->AddRowDetail({QString(), QString(), QStringLiteral("x3")}, 0, false, 3);
    grid->AddRowDetail({QString(), QStringLiteral("D"), QStringLiteral("d")}, 14, false, 4);
    // Filling the last row can make the grid grow, so the count is set back to rows 0 to 4 before
    // packing.
    grid->setRows(5);
    grid->setRow(1);
    grid->setCol(1);
    grid->PackGrid();
    // B moves from row 2 to 1 over x1, and D from row 4 to 2. Row 4, which D left, is emptied, but
    // row 3 is neither source nor target and keeps its "x3".
    EXPECT_EQ(column(1, 4), (QStringList{"B", "D", "", ""}));
    EXPECT_EQ(keys(4), (QList<qint32>{12, 14, 0, 0}));
    EXPECT_EQ(grid->TextMatrix(3, 2), QStringLiteral("x3"));   // nothing moved into it
    EXPECT_EQ(grid->TextMatrix(4, 2), QString());
}

TEST_F(EditGridRows, RowStylesByName)
{
    makeGrid(4, 4);
    struct Case { const char* name; QString style; bool bold; bool italic; bool underline; bool strike; };
    // Names must match exactly, letter case included. A name that is not known, the empty one too,
    // stands for all four styles, so a misspelling does not fail but sets everything.
    const Case cases[] = {
        {"bold alone", QStringLiteral("Bold"), true, false, false, false},
        {"strike spelled the stored way", QStringLiteral("StrickThrough"), false, false, false, true},
        {"usual spelling sets all", QStringLiteral("StrikeThrough"), true, true, true, true},
        {"small letters set all", QStringLiteral("bold"), true, true, true, true},
        {"empty sets all", QString(), true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "all" is itself such an unknown name, so with false it clears the four styles and no
        // case inherits from the one before.
        grid->SetRowStyle(2, QStringLiteral("all"), false);
        grid->SetRowStyle(2, c.style, true);
        // Columns 0 and 3 are the row's two ends. Only the column is set, so the reads rely on row
        // 2 being the current one after SetRowStyle.
        for (int col : {0, 3}) {
            grid->setCol(col);
            EXPECT_EQ(grid->CellFontBold(), c.bold);
            EXPECT_EQ(grid->CellFontItalic(), c.italic);
            EXPECT_EQ(grid->CellFontUnderline(), c.underline);
            EXPECT_EQ(grid->CellFontStrikeThrough(), c.strike);
        }
    }
}

TEST_F(EditGridRows, ToggleStrikesTheWholeRowFromColumnZero)
{
    makeGrid(4, 4);
    grid->setRow(2);
    grid->setCol(3);
    // Strikes one cell in column 3 and leaves column 0 plain. The toggle goes by column 0, so it
    // strikes the whole row; going by the current cell it would have cleared it.
    grid->setCellFontStrikeThrough(true);
    grid->ToggleRowStrikeThrough();
    for (int col = 0; col < 4; ++col) {
        grid->setCol(col);
        EXPECT_TRUE(grid->CellFontStrikeThrough()) << col;
    }
    grid->SetRowForeColor(2, vbRgb(255, 0, 0));
    grid->setCol(0);
    // The line-number column is left out of the colouring and keeps its default 0.
    EXPECT_EQ(grid->CellForeColor(), 0);
    grid->setCol(2);
    EXPECT_EQ(grid->CellForeColor(), vbRgb(255, 0, 0));

    // Painting colours the same cells but leaves the current cell where it was.
    grid->setRow(1);
    grid->setCol(3);
    grid->PaintRowForeColor(3, vbRgb(0, 128, 0));
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 3);
    grid->setRow(3);
    grid->setCol(0);
    EXPECT_EQ(grid->CellForeColor(), 0);
    grid->setCol(grid->Cols() - 1);
    EXPECT_EQ(grid->CellForeColor(), vbRgb(0, 128, 0));
}

TEST_F(EditGridRows, ColumnTotalAddsTheLeadingNumbersOfNumericCells)
{
    makeGrid(7, 3);
    const QStringList cells = {QStringLiteral("2"), QStringLiteral("3.5"), QString(), QStringLiteral("salt"),
                               QStringLiteral("1,234.50")};
    // The column has no mask, so the texts stay as written. The empty cell and "salt" add nothing.
    for (int i = 0; i < cells.size(); ++i)
        grid->setTextMatrix(i + 1, 2, cells[i]);
    EXPECT_DOUBLE_EQ(grid->ColTotal(2), 6.5);   // 2 + 3.5 + 1: a group separator ends the number
}

TEST_F(EditGridRows, RowTextsRoundTrip)
{
    makeGrid(4, 4);
    grid->AddRowDetail({QString(), QStringLiteral("Milk"), QStringLiteral("2"), QStringLiteral("1.50")}, 5, true, 1);
    // "0" asks for all columns, and any other number here counts columns from the left: "3" gives
    // 0 to 2.
    EXPECT_EQ(grid->RowToStr(1, QStringLiteral("0")), QStringLiteral("1,Milk,2,1.50"));
    EXPECT_EQ(grid->RowToStr(1, QStringLiteral("3")), QStringLiteral("1,Milk,2"));
    // The first field belongs to the line-number column and is not taken over, so "9" does not
    // show up when the row is read back.
    grid->StrToRow(QStringLiteral("9,Eggs,12,3.00"), 2);
    EXPECT_EQ(grid->RowToStr(2, QStringLiteral("0")), QStringLiteral(",Eggs,12,3.00"));
    // Fewer fields than columns: the missing ones read as empty.
    grid->StrToRow(QStringLiteral("9,Salt"), 2);
    EXPECT_EQ(grid->RowToStr(2, QStringLiteral("0")), QStringLiteral(",Salt,,"));

    QString separator = QStringLiteral(" ; ");
    // The separator is passed by reference and comes back trimmed, so the caller can split with
    // exactly what was written. Rows 1 to 3 are each closed by it, the blank row too, and the
    // heading row is left out.
    const QString all = grid->Grid2Str(separator);
    EXPECT_EQ(separator, QStringLiteral(";"));
    EXPECT_EQ(all, QStringLiteral("1\tMilk\t2\t1.50;\tSalt\t\t;\t\t\t;"));
}

TEST_F(EditGridRows, AutoColFitIsBoundedForLongTexts)
{
    makeGrid(4, 4);
    grid->setTextMatrix(1, 1, QString(400, QLatin1Char('x')));
    grid->setTextMatrix(1, 2, QStringLiteral("abc"));
    grid->setCol(1);
    grid->setColSel(3);
    // Fits columns 1 to 3, from Col to ColSel. "abc" gets 300, which is 100 a character; at that
    // rate 400 characters would need 40000, so the bound of 32700 applies. Column 3 holds no text
    // and shrinks to 0, which hides it.
    grid->AutoColFit();
    EXPECT_EQ(grid->ColWidth(1), 32700);
    EXPECT_EQ(grid->ColWidth(2), 300);
    EXPECT_EQ(grid->ColWidth(3), 0);
}

TEST_F(EditGridRows, GridSizeFollowsTheColumnsAndTheCaller)
{
    makeGrid(4, 3);
    grid->resize(twipsToPixelsX(3000), twipsToPixelsY(3000));
    for (int c = 0; c < 3; ++c)
        grid->setColWidth(c, 1000);
    grid->SetGridSize();
    EXPECT_EQ(grid->Grid()->width(), grid->width());
    // Bit 1 is the horizontal scroll bar and bit 2 the vertical one, so the 2 expected at the end
    // means vertical alone.
    EXPECT_EQ(grid->ScrollBars() & 1, 1);
    // A grid that grows past its control's height fits again by itself.
    grid->setRows(200);
    // The new fit comes through the event loop and not within setRows, hence the wait.
    EXPECT_TRUE(waitFor([&] { return grid->Grid()->height() == grid->height(); }));
    grid->SetGridWidthByCaller(2000);
    // The caller's 2000 twips get 290 more before they are turned into pixels.
    EXPECT_EQ(grid->Grid()->width(), twipsToPixelsX(2290));
    EXPECT_EQ(grid->ScrollBars(), 2);
}

TEST_F(EditGridRows, StoredSettingsReadWithDefaults)
{
    makeGrid(4, 3);
    // A setting that is missing goes back to its default and does not keep the grid's present
    // value: the 4 by 3 grid becomes 2 by 2.
    grid->ReadProperties({{QStringLiteral("forecolorsel"), 12345}});
    EXPECT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->Cols(), 2);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->FixedCols(), 1);
    EXPECT_EQ(grid->RowHeightMin(), 285);
    EXPECT_NE(grid->ForeColorSel(), 12345);
    const QVariantMap bag = grid->WriteProperties();
    EXPECT_TRUE(bag.contains(QStringLiteral("ForeColorSel")));
    // Rows stands at its default of 2 here and is not written out.
    EXPECT_FALSE(bag.contains(QStringLiteral("Rows")));

    // Setting names are matched whatever their letter case, and a column's width carries the
    // column number in its name.
    grid->ReadProperties({{QStringLiteral("rows"), 30}, {QStringLiteral("COLS"), 6}, {QStringLiteral("ColWidth0"), 400}});
    EXPECT_EQ(grid->Rows(), 30);
    EXPECT_EQ(grid->Cols(), 6);
    EXPECT_EQ(grid->ColWidth(0), 400);
}

} // namespace
} // namespace cw::test
