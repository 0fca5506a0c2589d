#include "tables/shopping/mduShoppingListFile.h"
#include "tests/support/WrittenFile.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"
#include "cw_test_paths.h"
#include "tests/support/LocaleScope.h"
#include "lib/Money.h"
#include "lib/mduLibDates.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace cw;
using cw::test::writeBytes;
using namespace cw::mduShoppingListFile;

namespace cw::mduShoppingListFile {
static void PrintTo(const ImportedLine& l, std::ostream* os)
{
    *os << "{" << l.item.toStdString() << "|" << l.category.toStdString() << "|" << l.qty.toStdString() << "|"
        << l.unit.toStdString() << "|" << l.shop.toStdString() << "|" << l.normal.toStdString() << "}";
}
} // namespace cw::mduShoppingListFile

TEST(ShoppingListFileRead, LayoutsByTheFileEndingInAnyCase)
{
    struct Case {
        const char* name;
        ReadLayout layout;
    } cases[] = {{"list.txt", ReadLayout::Written}, {"LIST.CSV", ReadLayout::Columns}, {"list.Xls", ReadLayout::Columns},
                 {"names.OUT", ReadLayout::Names},  {"list", ReadLayout::Written},     {"list.xlsx", ReadLayout::Written}};
    for (const Case& c : cases)
        EXPECT_EQ(LayoutOfFile(QString::fromUtf8(c.name)), c.layout) << c.name;
}

TEST(ShoppingListFileRead, FieldsByLayout)
{
    struct Case {
        const char* name;
        ReadLayout layout;
        QList<QStringList> rows;
        QList<ImportedLine> lines;
    } cases[] = {
        {"written layout", ReadLayout::Written, {{"Milk", "Dairy", "2", "L", "$2.50"}}, {{"Milk", "Dairy", "2", "L", "", "$2.50"}}},
        {"columns layout",
         ReadLayout::Columns,
         {{"Apples", "3", "kg", "Corner Shop", "", "$1.20", "", "", "Fruit", "ignored"}},
         {{"Apples", "Fruit", "3", "kg", "Corner Shop", "$1.20"}}},
        {"missing positions are empty", ReadLayout::Written, {{"bread", "Bakery"}}, {{"bread", "Bakery", "", "", "", ""}}},
        {"one field is the whole line, blanks kept", ReadLayout::Columns, {{" milk "}}, {{" milk "}}},
        {"blank lines and only the first heading left out",
         ReadLayout::Written,
         {{"Name: Weekly"}, {"  "}, {"", "", ""}, {"tea"}, {"Name: again"}},
         {{"tea"}, {"Name: again"}}},
        {"names layout: every field an item", ReadLayout::Names, {{"milk", "bread", " "}, {"eggs"}}, {{"milk"}, {"bread"}, {"eggs"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseFields(c.rows, c.layout), c.lines) << c.name;
}

TEST(ShoppingListFileRead, TextFilesAreReadInMemoryWhateverTheirEncoding)
{
    QTemporaryDir dir;
    // Names on one line: split in memory, the user's file keeps its bytes.
    const QByteArray names = "milk,bread,eggs\r\n";
    const QString out = writeBytes(dir, "party.out", names);
    QList<ImportedLine> lines;
    ASSERT_EQ(ReadShoppingListFile(out, lines), ReadOutcome::Read);
    EXPECT_EQ(lines, (QList<ImportedLine>{{"milk"}, {"bread"}, {"eggs"}}));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), names);

    // A Windows-1252 line, a UTF-8 line and a line ended by a lone CR.
    const QString mixed = writeBytes(dir, "mixed.txt", "Caf\xe9 Noir,Drinks\r\nCr\xc3\xa8me,Dairy\rtea\n");
    ASSERT_EQ(ReadShoppingListFile(mixed, lines), ReadOutcome::Read);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].item, QString::fromUtf8("Café Noir"));
    EXPECT_EQ(lines[1].item, QString::fromUtf8("Crème"));
    EXPECT_EQ(lines[2].item, QString("tea"));

    EXPECT_EQ(ReadShoppingListFile(dir.filePath("nothing.txt"), lines), ReadOutcome::Missing);
    EXPECT_EQ(ReadShoppingListFile(writeBytes(dir, "fake.xls", "not a workbook"), lines), ReadOutcome::Unreadable);
}

// A workbook's figure cells read as the user's locale writes them, so that German reads the
// price 1.2 as 1,2 and the file is not refused for a figure that is no number.
TEST(ShoppingListFileRead, FirstSheetOfAWorkbookInTheColumnsLayout)
{
    struct Case {
        const char* locale;
        const char* apples;
        const char* oatMilk;
    };
    const Case cases[] = {{"en_US", "1.2", "2.5"}, {"de_DE", "1,2", "2,5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const cw::test::LocaleScope locale{QLocale(QString::fromLatin1(c.locale))};
        QList<ImportedLine> lines;
        QList<int> numbers;
        ASSERT_EQ(ReadShoppingListFile(QStringLiteral(CW_TEST_DATA "/shopping/Weekly Shop.XLS"), lines, &numbers), ReadOutcome::Read);
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[0], (ImportedLine{"Apples", "Fruit", "3", "kg", "Corner Grocer", c.apples}));
        EXPECT_EQ(lines[1], (ImportedLine{"Oat Milk", "Dairy", "2", "L", "FreshMart", c.oatMilk}));
        EXPECT_EQ(lines[2].item, QString::fromUtf8("Café Beans"));
        EXPECT_TRUE(lines[2].category.isEmpty());
        EXPECT_EQ(ImportProblem(lines, numbers, FieldLimits{}), QString());
    }
}

// A .csv of another tool quotes what holds a comma; a file of an earlier version quotes nothing.
TEST(ShoppingListFileRead, QuotedAndUnquotedCommaSeparatedColumns)
{
    QTemporaryDir dir;
    const QString csv = writeBytes(dir, "Party.csv",
                                   "\"Crisps, salted\",3,bag,Corner Grocer,,$1.20,,,Snacks\r\n"
                                   "\"Dip\nsour cream\",1,tub,,,$2.00,,,\"Dairy, chilled\"\r\n");
    QList<ImportedLine> lines;
    ASSERT_EQ(ReadShoppingListFile(csv, lines), ReadOutcome::Read);
    EXPECT_EQ(lines, (QList<ImportedLine>{{"Crisps, salted", "Snacks", "3", "bag", "Corner Grocer", "$1.20"},
                                          {"Dip\nsour cream", "Dairy, chilled", "1", "tub", "", "$2.00"}}));
    const QString old = writeBytes(dir, "Old.txt", "Bob's 5\" tart,Bakery,1,,$4.00\r\n");
    ASSERT_EQ(ReadShoppingListFile(old, lines), ReadOutcome::Read);
    EXPECT_EQ(lines, (QList<ImportedLine>{{"Bob's 5\" tart", "Bakery", "1", "", "", "$4.00"}}));
}

TEST(ShoppingListFileRead, WrittenLinesReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Weekly.txt");
    // A comma or quote in an item or category comes back inside its field.
    const QList<QStringList> rows = {{"1", "Milk", "2", "L", "FreshMart", "", "$2.50", "", "", "Dairy", "N", ""},
                                     {"2", "Tomatoes, canned", "4", "tin", "", "", "$1,000.00", "", "", "Tins, \"dry\"", "N", ""},
                                     {"3", " ", "9"}};
    ASSERT_TRUE(WriteShoppingListFile(path, rows, 0));
    QList<ImportedLine> lines;
    ASSERT_EQ(ReadShoppingListFile(path, lines), ReadOutcome::Read);
    // The shop comes back too, so a list exported and imported again is the same list.
    EXPECT_EQ(lines, (QList<ImportedLine>{{"Milk", "Dairy", "2", "L", "FreshMart", "$2.50"},
                                          {"Tomatoes, canned", "Tins, \"dry\"", "4", "tin", "", "$1,000.00"}}));
    // So do the short layouts, whose fields stand after ", ".
    const QString shortPath = dir.filePath("Short.txt");
    ASSERT_TRUE(WriteShoppingListFile(shortPath, rows, 2));
    ASSERT_EQ(ReadShoppingListFile(shortPath, lines), ReadOutcome::Read);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].item, QStringLiteral("Tomatoes, canned"));
    EXPECT_EQ(lines[1].category, QStringLiteral("Tins, \"dry\""));
    EXPECT_EQ(lines[1].qty.trimmed(), QStringLiteral("4"));
    EXPECT_EQ(ListNameOfFile(path), QString("Weekly"));
    EXPECT_EQ(ListNameOfFile(QString("C:\\Lists\\Weekly shop.v2.txt")), QString("Weekly shop.v2"));
    EXPECT_EQ(ListNameOfFile(QString("/lists/Party")), QString("Party"));
}

// A list the program wrote reads back as the same list whatever its name says, in English and in
// German (whose prices hold a comma); a file of another tool keeps the layout of its ending.
TEST(ShoppingListFileRead, AWrittenListReadsBackWhateverItsEnding)
{
    struct Locale { const char* name; const char* price; };
    const Locale locales[] = {{"en_US", "$2.50"}, {"de_DE", "2,50 \u20ac"}};
    for (const Locale& l : locales) {
        SCOPED_TRACE(l.name);
        const cw::test::LocaleScope locale{QLocale(QString::fromLatin1(l.name))};
        QTemporaryDir dir;
        const QList<QStringList> rows = {{"1", "Milk", "2", "L", "FreshMart", "", QString::fromUtf8(l.price), "", "", "Dairy", "N", ""},
                                         {"2", "Bread", "1", "loaf", "", "", "", "", "", "Bakery", "N", ""}};
        const QList<ImportedLine> list = {{"Milk", "Dairy", "2", "L", "FreshMart", QString::fromUtf8(l.price)},
                                          {"Bread", "Bakery", "1", "loaf", "", ""}};
        for (const char* name : {"Weekly.csv", "WEEKLY.CSV", "Weekly.txt", "Weekly", "Weekly.out", "Weekly.xls"}) {
            SCOPED_TRACE(name);
            const QString path = dir.filePath(QString::fromLatin1(name));
            ASSERT_TRUE(WriteShoppingListFile(path, rows, 0));
            QList<ImportedLine> lines;
            QList<int> numbers;
            ASSERT_EQ(ReadShoppingListFile(path, lines, &numbers), ReadOutcome::Read);
            EXPECT_EQ(lines, list);
            EXPECT_EQ(ImportProblem(lines, numbers, FieldLimits{}), QString());
        }
    }

    QTemporaryDir dir;
    QList<ImportedLine> lines;
    struct Foreign { const char* name; const char* file; QByteArray bytes; QList<ImportedLine> lines; };
    const Foreign foreign[] = {
        {"six columns that read either way keep the .csv layout", "Tool.csv", "Apples,3,,Corner Shop,,1.20\r\n",
         {{"Apples", "", "3", "", "Corner Shop", "1.20"}}},
        {"an earlier version's file of five fields", "Old.csv", "Milk,Dairy,2,L,$2.50\r\nTea,Drinks,1,box,$3.00\r\n",
         {{"Milk", "Dairy", "2", "L", "", "$2.50"}, {"Tea", "Drinks", "1", "box", "", "$3.00"}}},
        {"names of an .out file, five to a line", "Party.out", "milk,bread,eggs,flour,sugar\r\n",
         {{"milk"}, {"bread"}, {"eggs"}, {"flour"}, {"sugar"}}},
        {"another tool's columns that read as a list in neither layout stay as read", "Shirts.csv",
         "Shirt,red,large,Corner Grocer,,cheap\r\n", {{"Shirt", "", "red", "large", "Corner Grocer", "cheap"}}},
    };
    for (const Foreign& f : foreign) {
        SCOPED_TRACE(f.name);
        ASSERT_EQ(ReadShoppingListFile(writeBytes(dir, QString::fromLatin1(f.file), f.bytes), lines), ReadOutcome::Read);
        EXPECT_EQ(lines, f.lines);
    }
    // A text file named ".xls" that is no list of ours is no workbook either.
    EXPECT_EQ(ReadShoppingListFile(writeBytes(dir, "Tool.xls", "Apples,3,,Corner Shop,,1.20\r\n"), lines), ReadOutcome::Unreadable);
}

// A figure of a list file read in the form it was written in, whatever locale reads it: its
// decimal sign, the other signs grouping by three, a currency sign or code around it.
TEST(ShoppingListFileRead, FiguresInTheFormTheyWereWrittenIn)
{
    struct Case { const char* name; QString text; char mark; bool reads; double value; };
    const Case cases[] = {
        {"pounds", QString::fromUtf8("£1.20"), '.', true, 1.2},
        {"dollars with a group", "$1,000.00", '.', true, 1000},
        {"euros, German", QString::fromUtf8("1.234,50 €"), ',', true, 1234.5},
        {"Swiss francs", QString::fromUtf8("CHF 1’234.50"), '.', true, 1234.5},
        {"euros, French, narrow no-break space", QString::fromUtf8("1\u202f234,50\u00a0€"), ',', true, 1234.5},
        {"a quantity with a point", "1.5", '.', true, 1.5},
        {"a quantity with a comma", "1,5", ',', true, 1.5},
        {"a group, read with a comma", "1.200", ',', true, 1200},
        {"a minus", "-2.50", '.', true, -2.5},
        {"a comma where the point is the sign", "1,5", '.', false, 0},
        {"a group of two", "12,34.00", '.', false, 0},
        {"two signs", "1.2.3", '.', false, 0},
        {"a word", "two", '.', false, 0},
        {"a number and a unit", "2 kg", '.', false, 0},
        {"a sign alone", QString::fromUtf8("£"), '.', false, 0},
        {"nothing", "", '.', false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double value = -99;
        EXPECT_EQ(ReadFileFigure(c.text, QLatin1Char(c.mark), value), c.reads);
        EXPECT_DOUBLE_EQ(value, c.reads ? c.value : -99);
    }
}

// The decimal sign of a file is told by its prices, else by its quantities, else it is the
// reader's; figures of another form are given in the reader's, a figure of neither stays as it is.
TEST(ShoppingListFileRead, AListWrittenInOneLocaleTakesTheReadersForm)
{
    const cw::test::LocaleScope german{QLocale(QStringLiteral("de_DE"))};
    // "1,20 €" as the German reader shows money, its blank a no-break one.
    const QString euro120 = mduLib::FormatCurrencyText(1.2);
    struct Case { const char* name; QList<ImportedLine> lines; QChar mark; QStringList figures; };
    const Case cases[] = {
        {"English prices and quantities",
         {{"Milk", "", "1.5", "", "", QString::fromUtf8("£1.20")}, {"Tea", "", "2", "", "", QString::fromUtf8("£1,234.50")}},
         u'.', {"1,5", euro120, "2", mduLib::FormatCurrencyText(1234.5)}},
        {"German figures stay as they are", {{"Milk", "", "1,5", "", "", QString::fromUtf8("1,20 €")}}, u',',
         {"1,5", QString::fromUtf8("1,20 €")}},
        {"quantities alone tell", {{"Milk", "", "0.25", "", "", ""}, {"Tea", "", "3", "", "", ""}}, u'.', {"0,25", "", "3", ""}},
        {"nothing tells: the reader's", {{"Milk", "", "2", "", "", "3"}}, u',', {"2", "3"}},
        {"a word stays for the check to name", {{"Milk", "", "two", "", "", QString::fromUtf8("£1.20")}}, u'.',
         {"two", euro120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<ImportedLine> lines = c.lines;
        EXPECT_EQ(DecimalMarkOfLines(lines), c.mark);
        TakeFiguresAsWritten(lines);
        QStringList figures;
        for (const ImportedLine& line : lines)
            figures << line.qty << line.normal;
        EXPECT_EQ(figures, c.figures);
    }
}

// A file that ends inside a quoted field was cut short: it is refused whole, with the line the
// field opened on, whatever its ending, and a file whose quotes close is read.
TEST(ShoppingListFileRead, AFileEndingInsideAQuotedFieldIsCutShort)
{
    QTemporaryDir dir;
    struct Case { const char* name; const char* file; QByteArray bytes; int line; };
    const Case cases[] = {
        {"cut inside the last item's name", "Cut.txt", "Milk,Dairy,2,L,$2.00\r\n\"Cheese, mature", 2},
        {"cut inside a .csv's quoted price", "Cut.csv", "Apples,3,kg,,,\"$1,20", 1},
        {"cut in a quoted line break", "Cut.out", "milk,\"bread\r\nrolls", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<ImportedLine> lines;
        int line = 0;
        EXPECT_EQ(ReadShoppingListFile(writeBytes(dir, QString::fromLatin1(c.file), c.bytes), lines, nullptr, &line),
                  ReadOutcome::CutShort);
        EXPECT_TRUE(lines.isEmpty());
        EXPECT_EQ(line, c.line);
    }
    QList<ImportedLine> lines;
    EXPECT_EQ(ReadShoppingListFile(writeBytes(dir, "Whole.txt", "Milk,Dairy,2,L,$2.00\r\n\"Cheese, mature\",Dairy"), lines),
              ReadOutcome::Read);
    EXPECT_EQ(lines.size(), 2);
}

// Every price of a list file goes through the one money reader: a price, or a line's total, the
// household cannot hold refuses the whole file, naming its line and the range, in whichever form
// the file wrote its figures and whatever the reader's locale.
TEST(ShoppingListFileRead, AnAmountTheHouseholdCannotHoldRefusesTheFileAtItsLine)
{
    struct Case { const char* name; const char* file; const char* locale; QString said; };
    const Case cases[] = {
        {"a price of twenty digits", "price-of-twenty-digits.txt", "en_US",
         "Line 2: the Normal \"99999999999999999999\" cannot be taken"},
        {"a price of twenty digits, read in German", "price-of-twenty-digits.txt", "de_DE",
         "Line 2: the Normal \"99999999999999999999\" cannot be taken"},
        {"a quantity whose total no amount holds", "line-total-beyond-range.csv", "en_US",
         "Line 2: the Qty \"2000000000\" at the Normal \"$1.00\" makes a line total that cannot be taken"},
        {"a quantity whose total no amount holds, read in German", "line-total-beyond-range.csv", "de_DE",
         "Line 2: the Qty \"2000000000\" at the Normal \"1,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cw::test::LocaleScope locale{QLocale(QString::fromLatin1(c.locale))};
        QList<ImportedLine> lines;
        QList<int> numbers;
        ASSERT_EQ(ReadShoppingListFile(QStringLiteral(CW_TEST_DATA "/shopping/") + QLatin1String(c.file), lines, &numbers),
                  ReadOutcome::Read);
        const QString said = ImportProblem(lines, numbers, FieldLimits());
        EXPECT_TRUE(said.startsWith(c.said)) << said.toStdString();
        EXPECT_TRUE(said.endsWith(QStringLiteral("an amount runs from ") + Money::RangeText() + u'.')) << said.toStdString();
    }
    // Written in one form and read in another, a price at the top of the range is taken, and one a
    // cent above it is refused.
    const cw::test::LocaleScope german{QLocale(QStringLiteral("de_DE"))};
    struct Edge { const char* name; QList<ImportedLine> lines; bool taken; };
    const Edge edges[] = {
        {"the top, written in English", {{"Yacht", "", "1", "", "", "$999,999,999.99"}}, true},
        {"a cent above it, written in English", {{"Yacht", "", "1", "", "", "$1,000,000,000.00"}}, false},
        {"the top as a line's total", {{"Rice", "", "99999999.999", "", "", "$10.00"}}, true},
        {"a cent above it as a line's total", {{"Rice", "", "100000000", "", "", "$10.00"}}, false},
        {"a quantity with no price", {{"Rice", "", "99999999999999999999", "", "", ""}}, true},
    };
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.name);
        QList<ImportedLine> lines = e.lines;
        TakeFiguresAsWritten(lines);
        EXPECT_EQ(ImportProblem(lines, {1}, FieldLimits()).isEmpty(), e.taken) << ImportProblem(lines, {1}, FieldLimits()).toStdString();
    }
}

// Every list file the program writes ends each line with CR LF: a text file whose last line lacks
// its line end may have been cut in it, and names that line for the person to decide on. A last
// line with its end, a blank one, or an empty file asks nothing.
TEST(ShoppingListFileRead, ALastLineWithoutItsLineEndIsNamed)
{
    QTemporaryDir dir;
    struct Case { const char* name; QByteArray bytes; int line; QString text; };
    const Case cases[] = {
        {"ended by CR LF", "Milk,Dairy,2,L,$2.00\r\n", 0, ""},
        {"ended by a lone CR", "Milk,Dairy,2,L,$2.00\r", 0, ""},
        {"a blank last line", "Milk,Dairy,2,L,$2.00\r\n   ", 0, ""},
        {"an empty file", "", 0, ""},
        {"cut in the last price", "Milk,Dairy,2,L,$2.00\r\nTea,Drinks,1,box,$10", 2, "Tea,Drinks,1,box,$10"},
        {"one line, never ended", "Milk", 1, "Milk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<ImportedLine> lines;
        UnendedLine unended{99, "stale"};
        EXPECT_EQ(ReadShoppingListFile(writeBytes(dir, "List.txt", c.bytes), lines, nullptr, nullptr, &unended), ReadOutcome::Read);
        EXPECT_EQ(unended.line, c.line);
        EXPECT_EQ(unended.text, c.text);
    }
    QList<ImportedLine> lines;
    UnendedLine unended;
    ASSERT_EQ(ReadShoppingListFile(QStringLiteral(CW_TEST_DATA "/shopping/cut-in-last-price.txt"), lines, nullptr, nullptr, &unended),
              ReadOutcome::Read);
    EXPECT_EQ(unended.line, 2);
    EXPECT_EQ(unended.text, QString::fromUtf8("Bulk Item 000499,Bakery,5,each,£10"));
    // A workbook has no line ends to lack.
    ASSERT_EQ(ReadShoppingListFile(QStringLiteral(CW_TEST_DATA "/shopping/Weekly Shop.XLS"), lines, nullptr, nullptr, &unended),
              ReadOutcome::Read);
    EXPECT_EQ(unended.line, 0);
}
