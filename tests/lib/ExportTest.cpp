/*
 * Exercises the export of a grid or a text document to a spreadsheet or text-document package on
 * disk. Each test builds its input in memory, and the ones that write first point the global user
 * folder at a temporary directory, then open the resulting zip package and search its XML parts.
 * Where a file name is checked, the clock is scripted beforehand, because the name carries the
 * date and time. Locale matters too: amounts are parsed under the current one but written in one
 * fixed number form.
 */
#include "lib/Globals.h"
#include "lib/mduExport.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextFrame>

using namespace cw;

// GoogleTest finds this printer by the argument's namespace. QString lives in the global one, so
// the function has to stay outside the unnamed namespace below.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Both export formats are zip archives, and "unzip -p" prints one member to standard output. The
// tool must be on the path. If it fails, the result is an empty string.
QString packagePart(const QString& file, const QString& part)
{
    QProcess unzip;
    unzip.start("unzip", {"-p", file, part});
    unzip.waitForFinished();
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// A shopping-list grid: line number, item, quantity, price, and two working columns.
mduFormLib::GridCells listGrid(const QList<QStringList>& cells)
{
    // The lambda holds its own copy of the cells, so the grid stays usable after the caller's list
    // is gone. The width is fixed at 5, and value() gives an empty string past the end, so a row
    // of two cells reads as three further empty ones.
    return {int(cells.size()), 5, [cells](int r, int c) { return cells.value(r).value(c); }};
}

// Create this before any export. The trailing slash is needed because "Export" is appended
// directly to the folder text. The global is cleared before the temporary directory is removed, as
// members are destroyed after the destructor's body.
struct UserFolder {
    QTemporaryDir dir;
    UserFolder() { gUserFolder = dir.path() + "/"; }
    ~UserFolder() { gUserFolder.clear(); }
};

} // namespace

TEST(Export, CellsStopAtTheFirstEmptyLineAndLeaveTheWorkingColumns)
{
    const auto grid = listGrid({{"#", "Item", "Qty", "Key", "Flag"},
                                {"1", "Milk", "2", "17", "x"},
                                {"2", "Bread", "1", "18", "x"},
                                {"3", "", "9", "", ""},
                                {"4", "Eggs", "6", "19", ""}});
    EXPECT_EQ(mduFormLib::ExportedCells(grid), QList<QStringList>({{"Milk", "2"}, {"Bread", "1"}}));
    // An empty first line ends the reading at once, although Milk follows it.
    EXPECT_TRUE(mduFormLib::ExportedCells(listGrid({{"#", "Item"}, {"1", ""}, {"2", "Milk"}})).isEmpty());
}

TEST(Export, AGridNamingItsColumnsKeepsItsLastAmounts)
{
    // A yearly budget: No., item, estimate, frequency and its one amount, the grid's last column.
    mduFormLib::GridCells budget = listGrid({{"No.", "Budget Item", "Estimate", "Freq Type", "Yearly Amount"},
                                             {"1", "Rates", "", "", "$2,400.00"}});
    // Named columns replace the default choice of columns 1 and 2. Without this the amount in
    // column 4 would be dropped as a working column.
    budget.columns = {1, 4};
    EXPECT_EQ(mduFormLib::ExportedCells(budget), QList<QStringList>({{"Rates", "$2,400.00"}}));
}

TEST(Export, FiveColumnGridGivesAWorkbookOfItsFirstTwoColumns)
{
    UserFolder user;
    test::ScriptedClock clock(QDateTime(QDate(2026, 5, 15), QTime(9, 30, 0)));
    const auto grid = listGrid({{"#", "Item", "Qty", "Key", "Flag"}, {"1", "Milk", "2", "17", "x"}, {"2", "Bread", "1", "18", "x"}});
    const QString path = mduFormLib::WriteGridWorkbook(grid, "../../Weekly: shop");
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(gUserFolder + "Export").absoluteFilePath())
        << "the record's name never chooses the file";
    EXPECT_EQ(QFileInfo(path).fileName(), QString("Sheet-20260515-093000.xlsx"));
    // The record's name becomes the sheet's name, with each slash and the colon turned into an
    // underscore, while dots and spaces stay.
    EXPECT_TRUE(packagePart(path, "xl/workbook.xml").contains("name=\".._.._Weekly_ shop\""));
    // A header row, then the lines.
    const QString sheet = packagePart(path, "xl/worksheets/sheet1.xml");
    // Two exported columns and three rows, the header plus two lines, give the range A1:B3.
    EXPECT_TRUE(sheet.contains("<dimension ref=\"A1:B3\"/>")) << sheet.toStdString();
    // The header takes row 1, so Milk's quantity is in B2. It is stored in place as a number,
    // while words go to the shared strings part.
    EXPECT_TRUE(sheet.contains("<c r=\"B2\"><v>2</v></c>")) << sheet.toStdString();
    const QString strings = packagePart(path, "xl/sharedStrings.xml");
    EXPECT_TRUE(strings.contains("<t>Item</t>"));
    EXPECT_TRUE(strings.contains("<t>Qty</t>"));
    EXPECT_TRUE(strings.contains("<t>Milk</t>"));
    EXPECT_TRUE(strings.contains("<t>Bread</t>"));

    const QString second = mduFormLib::WriteGridWorkbook(grid, "Weekly");
    EXPECT_NE(second, path) << "an export in the same second keeps the first file";
}

TEST(Export, DocumentHoldsATableAsLargeAsTheGrid)
{
    UserFolder user;
    test::ScriptedClock clock(QDateTime(QDate(2026, 5, 15), QTime(9, 30, 0)));
    const auto grid = listGrid({{"#", "Item", "Qty", "Key", "Flag"}, {"1", "Milk", "2", "17", "x"}, {"2", "Bread", "1", "18", "x"}});
    const QString path = mduFormLib::WriteGridDocument(grid, "Weekly");
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.endsWith("/Export/Document-20260515-093000.odt"));
    const QString content = packagePart(path, "content.xml");
    // Three rows of five columns make 15 cells: the table keeps the grid's full width, but the
    // working columns stay blank, so 17 must not appear.
    EXPECT_EQ(content.count("<table:table-row"), 3);
    EXPECT_EQ(content.count("<table:table-cell"), 15);
    EXPECT_LT(content.indexOf(">Milk<"), content.indexOf(">2<"));
    EXPECT_LT(content.indexOf(">2<"), content.indexOf(">Bread<"));
    EXPECT_FALSE(content.contains(">17<"));
}

TEST(Export, ATextDocumentIsWrittenAsACopyOnTheExportPage)
{
    UserFolder user;
    test::ScriptedClock clock(QDateTime(QDate(2026, 5, 15), QTime(9, 30, 0)));
    QTextDocument shown;
    shown.setHtml("<p><b>Weekly</b></p><pre>1   Milk &amp; {Cr\u00e8me}</pre>");
    // Read before the export, so that the check at the end can tell whether the page set up for
    // the file leaked into the caller's document.
    const qreal ownMargin = shown.rootFrame()->frameFormat().leftMargin();
    const QString path = mduFormLib::WriteTextDocument(shown, "../Weekly");
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.endsWith("/Export/Document-20260515-093000.odt")) << path.toStdString();
    const QString content = packagePart(path, "content.xml");
    // The parsed document holds a plain ampersand, which the XML has to escape again.
    EXPECT_LT(content.indexOf("Weekly"), content.indexOf("Milk &amp; {Cr\u00e8me}")) << content.toStdString();
    EXPECT_EQ(shown.rootFrame()->frameFormat().leftMargin(), ownMargin) << "the shown document keeps its page";
}

// Prices and totals go into the sheet as numbers, whatever the locale wrote them as, so a
// spreadsheet sums them; words, dates and item names stay text.
TEST(Export, AmountsGoToTheWorkbookAsNumbers)
{
    struct Case { const char* name; const char* locale; QString cell; QString written; };
    // An amount loses its currency sign and grouping and any trailing zero: "$1,234.50" gives
    // 1234.5. Brackets or a DR mark make it negative, CR leaves it positive. A mark counts when it
    // follows an amount, so "DR" and "CD-DR" pass through unchanged.
    const Case cases[] = {
        {"dollars", "en_US", "$7.54", "7.54"},
        {"thousands", "en_US", "$1,234.50", "1234.5"},
        {"negative in brackets", "en_US", "($12.00)", "-12"},
        {"plain quantity", "en_US", "2", "2"},
        {"euros in German", "de_DE", "1.234,50 \u20ac", "1234.5"},
        {"a debit balance", "en_US", "$2,034.68 DR", "-2034.68"},
        {"a credit balance", "en_US", "$15.00 CR", "15"},
        {"a debit balance in German", "de_DE", "2.034,68 \u20ac DR", "-2034.68"},
        {"a word ending in DR", "en_US", "CD-DR", "CD-DR"},
        {"a mark alone", "en_US", "DR", "DR"},
        {"item name", "en_US", "Milk", "Milk"},
        {"name with digits", "en_US", "7 Up", "7 Up"},
        {"date", "en_US", "12/16/2026", "12/16/2026"},
        {"empty", "en_US", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scope lasts for one pass, so each cell is read under its own locale. In German the
        // dot groups and the comma is the decimal sign.
        test::LocaleScope locale{QLocale(QLatin1String(c.locale))};
        EXPECT_EQ(mduFormLib::WorkbookCell(c.cell), c.written);
    }

    // The same conversion through the whole writer: the price arrives in B2 as a number without
    // its dollar sign.
    UserFolder user;
    test::LocaleScope locale{QLocale(QLatin1String("en_US"))};
    const auto grid = listGrid({{"#", "Item", "Price", "Key", "Flag"}, {"1", "Milk", "$7.54", "17", "x"}});
    const QString sheet = packagePart(mduFormLib::WriteGridWorkbook(grid, "Weekly"), "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheet.contains("<c r=\"B2\"><v>7.54</v></c>")) << sheet.toStdString();
}
