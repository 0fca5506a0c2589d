/*
 * Checks how the rows of a purchase grid become a rich-text list and one comma-separated line.
 * Rows are built as lists of cell texts indexed by the PCol constants, and RenderList puts them
 * into an RTF template under the titles of a named layout. The result is turned back into plain
 * text, so the checks compare what a reader sees rather than RTF codes. Amounts travel as text in
 * the current locale, so tests that depend on their form set a LocaleScope before formatting or
 * rendering anything. The later tests cover unit prices and the comma-separated line, made either
 * from shown text or straight from rows and column widths.
 */
#include "tables/shopping/mduPurchaseList.h"

#include "lib/mduLibDates.h"
#include "lib/mduRtf.h"
#include "platform/VbValue.h"
#include "tables/shopping/PurchaseBuffer.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace cw;
using namespace cw::mduPurchaseList;
using cw::test::LocaleScope;

namespace {

// ListName, Header, Separator, Body, AllTotal and Bank are the words the rendering replaces. A raw
// newline is no line break in RTF, only \par is, so in the template the first Separator and Body
// share one paragraph.
const QString kTemplate = QStringLiteral(
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}\\pard\\f0 ListName\\par\n"
    "Header\\par\nSeparator\nBody\\par\nSeparator\\par\nAllTotal\\par\nBank\\par\n}");

// Cells that are not set here stay empty. Quantity, unit, location and shop are filled even when
// every argument is empty, so a "blank" row in these tests is one without number, item and
// amounts, not one with nothing in it.
QStringList line(const QString& no, const QString& item, const QString& normal, const QString& special,
                 const QString& total, const QString& status = QStringLiteral("N"))
{
    QStringList cells(PurchaseColumnCount);
    cells[PColNo] = no;
    cells[PColItem] = item;
    cells[PColQty] = QStringLiteral("1");
    cells[PColUnit] = QStringLiteral("each");
    cells[PColNormal] = normal;
    cells[PColSpecial] = special;
    cells[PColTotal] = total;
    cells[PColLocation] = QStringLiteral("Aisle 3");
    cells[PColShop] = QStringLiteral("Corner Shop");
    cells[PColStatus] = status;
    return cells;
}

} // namespace

// Names that broke the list: cut by their column, holding another column's title, RTF's own
// characters; a purchase name holding two placeholder words.
TEST(PurchaseList, EveryLayoutListsEveryLineOnceWhateverTheNames)
{
    const LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString longName = QStringLiteral("Extra Large Family Pack Of Wholegrain Breakfast Cereal 750g");
    // The last row has status "P", which marks it as struck, so four rows remain. Their totals
    // give 3.50 + 5.00 + 2.00 + 0.20 = 10.70. Only the first has a special price above zero, so
    // the saving is 4.00 - 3.50 = 0.50; a special price of $0.00 must not count as a saving of the
    // whole price.
    const QList<QStringList> rows{
        line("1", longName, "$4.00", "$3.50", "$3.50"),
        line("2", "Special K", "$5.00", "$0.00", "$5.00"),
        line("3", QStringLiteral("Cr\u00e8me {br\u00fbl\u00e9e} \\ mix"), "$2.00", "$0.00", "$2.00"),
        line("4", "Shopping Bag", "$0.20", "$0.00", "$0.20"),
        line("5", "Struck Tea", "$1.00", "$0.00", "$1.00", "P"),
    };
    for (const QString& layout : LayoutNames()) {
        for (bool unitPrice : {false, true}) {
            SCOPED_TRACE(layout.toStdString() + (unitPrice ? " with unit prices" : ""));
            // The list name is made of two template words. If the name were put in first and the
            // template then searched again for Bank or Body, the name itself would be replaced and
            // the startsWith check below would fail.
            ListValues values{QStringLiteral("Bank Body"), QStringLiteral("Everyday"), QStringLiteral("20"), unitPrice};
            const RenderedList list = RenderList(kTemplate, layout, rows, values);
            ASSERT_TRUE(mduRtf::LooksLikeRtf(list.rtf));
            const QString text = mduRtf::RtfToPlainText(list.rtf);
            EXPECT_TRUE(text.startsWith(QStringLiteral("Bank Body\n"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("Header")));
            EXPECT_FALSE(text.contains(QStringLiteral("Struck Tea")));
            EXPECT_EQ(list.count, 4);
            // These are indexes into rows, counted from 0, not the numbers in the No column; index
            // 4, the struck row, is missing.
            EXPECT_EQ(list.listedRows, (QList<int>{0, 1, 2, 3}));
            for (const QString& item : list.listedItems)
                EXPECT_EQ(text.count(item), 1) << item.toStdString();
            EXPECT_TRUE(text.contains(longName));
            EXPECT_TRUE(text.contains(QStringLiteral("Cr\u00e8me {br\u00fbl\u00e9e} \\ mix")));
            EXPECT_TRUE(text.contains(QStringLiteral("Total Items:   4   Total Cost:  $10.70   Total Saving:  $0.50")));
            EXPECT_TRUE(text.contains(QStringLiteral("Withdraw from  Everyday   Amount:  $20.00")));
            // The lines keep the header's columns: each is as wide as every other.
            const QStringList lines = text.split(QLatin1Char('\n'));
            // QStringList::indexOf matches the expression against the whole string, so the
            // trailing .* is needed to find a line that merely starts with the number 1.
            const qsizetype first = lines.indexOf(QRegularExpression(QStringLiteral("^1  .*")));
            // This must be an ASSERT: with -1 the loop below would read outside the list.
            ASSERT_GE(first, 0);
            for (int i = 1; i < 4; ++i)
                EXPECT_EQ(lines.at(first + i).size(), lines.at(first).size()) << lines.at(first + i).toStdString();
        }
    }
}

TEST(PurchaseList, ColumnsSitUnderTheirTitlesAndTotalsUseTheShownValues)
{
    const LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    QString header;
    QString font;
    // Header and font are output parameters, overwritten by each successful call. RTF counts font
    // sizes in half points, so \fs14 is 7 point.
    ASSERT_TRUE(LayoutHeader(QStringLiteral("Full List"), true, header, font));
    EXPECT_EQ(font, QStringLiteral("\\fs14"));
    EXPECT_FALSE(header.contains(QStringLiteral("Price/U")));
    // A line is the header with each title replaced at its place: a value shorter than its
    // column is padded, a longer one widens its column, never cut; "Shop" inside an item name is
    // no column.
    const QString filled = ListLine(header, line("12", "Shopping Bag", "$1234.50", "$0.00", "$12.00"), false);
    // The amount goes in as "$1234.50" and comes out as "$1,234.50", so money cells are formatted
    // anew and not copied. At nine characters it is wider than its title and pushes the rest of
    // the line to the right.
    EXPECT_EQ(filled, QStringLiteral("12  Shopping Bag") + QString(33, ' ') + QStringLiteral(" 1   each   $1,234.50 $0.00   $12.00       Aisle 3     Corner Shop"));

    ASSERT_TRUE(LayoutHeader(QStringLiteral("Name Qty Price List"), true, header, font));
    EXPECT_TRUE(header.endsWith(QStringLiteral("Normal Price/U  Total")));
    // Layout names are matched with their case: "Name List" is rendered below, but this spelling
    // is refused.
    EXPECT_FALSE(LayoutHeader(QStringLiteral("name list"), false, header, font));

    // "Name List" has no price columns, yet its totals come from the values as the columns
    // would show them; savings count from special prices also where no layout shows them.
    const RenderedList list = RenderList(kTemplate, QStringLiteral("Name List"),
                                         {line("1", "Tea", "$3.00", "$2.50", "$2.50"), line("", "", "", "", ""),
                                          line("3", "After the blank", "$1.00", "", "$1.00")},
                                         {});
    const QString text = mduRtf::RtfToPlainText(list.rtf);
    // The blank second row ends the list, so the third row is neither shown nor counted. Its $1.00
    // stays out of the total too: the cost is 2.50, not 3.50, and the saving is 3.00 - 2.50 =
    // 0.50.
    EXPECT_EQ(list.count, 1);
    EXPECT_FALSE(text.contains(QStringLiteral("After the blank")));
    // The separator must end with at least 17 dashes; a longer run would match as well.
    EXPECT_TRUE(text.contains(QString(17, '-') + QLatin1Char('\n')));
    EXPECT_TRUE(text.contains(QStringLiteral("Total Cost:  $2.50   Total Saving:  $0.50")));
}

// An amount keeps its currency in every locale: German "10,47 €" is seven characters against
// the Normal column's six and lost its "€"; the totals count the amounts whole.
TEST(PurchaseList, AnAmountIsNeverCutByItsColumn)
{
    struct Case { const char* name; QLocale locale; };
    const Case cases[] = {
        {"German", QLocale(QLocale::German, QLocale::Germany)},
        {"English", QLocale(QLocale::English, QLocale::UnitedStates)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocaleScope locale(c.locale);
        // Formatted only after the locale is set, so the cells hold the text that the same locale
        // must read back for the totals.
        const QString normal = vb::CurrencyText(10.47);
        const QString special = vb::CurrencyText(2.88);
        const QString total = vb::CurrencyText(1234.56);
        const QList<QStringList> rows{line("1", "Tea", normal, special, total)};
        const RenderedList list = RenderList(kTemplate, QStringLiteral("Name Price Location List"), rows, {});
        const QString text = mduRtf::RtfToPlainText(list.rtf);
        for (const QString& amount : {normal, special, total})
            EXPECT_TRUE(text.contains(amount)) << amount.toStdString() << " in " << text.toStdString();
        // The cost comes from the Total cell, not from quantity times price: the row has quantity
        // 1 and a normal price of 10.47. In German the text "1.234,56 €" must be read with the
        // point as group separator and the comma as decimal sign.
        EXPECT_DOUBLE_EQ(list.cost, 1234.56);
        EXPECT_DOUBLE_EQ(list.saving, 10.47 - 2.88);
    }
}

// No value of a list is cut, figure or name: line 1000 read "100", a quantity of 1,25 "1,2" and
// a shop "Corner Sho". A column is as wide as its widest value, in every line, so the lines keep
// their columns under one another and under the header's titles.
TEST(PurchaseList, NoValueIsCutAndTheLinesKeepTheirColumns)
{
    const LocaleScope locale(QLocale(QLocale::German, QLocale::Germany));
    // Normal price and total differ on purpose of the search below: each value is looked up by its
    // first occurrence in the line, so equal amounts would both be found in the Normal column.
    QStringList thousandth = line("1000", "Tea", vb::CurrencyText(1234.56), vb::CurrencyText(0), vb::CurrencyText(1543.20));
    thousandth[PColQty] = QStringLiteral("1,25");
    thousandth[PColUnit] = QStringLiteral("bottle");
    thousandth[PColLocation] = QStringLiteral("Back of the store");
    thousandth[PColShop] = QStringLiteral("Corner Shop Westfield");
    const QList<QStringList> rows{line("999", "Milk", vb::CurrencyText(2), vb::CurrencyText(0), vb::CurrencyText(2)), thousandth};
    for (const QString& layout : LayoutNames()) {
        SCOPED_TRACE(layout.toStdString());
        const RenderedList list = RenderList(kTemplate, layout, rows, {QStringLiteral("Weekly"), {}, QStringLiteral("0"), true});
        const QString text = mduRtf::RtfToPlainText(list.rtf);
        QString header;
        QString font;
        ASSERT_TRUE(LayoutHeader(layout, true, header, font));
        const QStringList lines = text.split(QLatin1Char('\n'));
        // The space after 999 fits both a column of the usual width and one widened for the four
        // digits of 1000.
        const qsizetype first = lines.indexOf(QRegularExpression(QStringLiteral("^999 .*")));
        ASSERT_GE(first, 0) << text.toStdString();
        const QString last = lines.at(first + 1);
        EXPECT_TRUE(last.startsWith(QStringLiteral("1000 Tea"))) << last.toStdString();
        for (const char* title : {"Qty", "Unit", "Normal", "Total", "Location", "Shop"}) {
            // Not every layout has every column. The header from LayoutHeader only tells which
            // titles exist; their positions are taken from the rendered header, whose columns may
            // be wider.
            if (!header.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(title)))))
                continue;
            SCOPED_TRACE(title);
            // The place of the title in this text is the index into cells, so both must keep the
            // same order: "Total" is at 3, and cells[3] is PColTotal.
            const int col = QStringLiteral("Qty,Unit,Normal,Total,Location,Shop").split(',').indexOf(QLatin1String(title));
            const int cells[] = {PColQty, PColUnit, PColNormal, PColTotal, PColLocation, PColShop};
            // Money is searched for in the form the list shows, the other cells as they were
            // entered.
            const QString value = cells[col] == PColNormal || cells[col] == PColTotal ? mduLib::FormatMoney(thousandth[cells[col]])
                                                                                      : thousandth[cells[col]];
            const qsizetype at = last.indexOf(value);
            ASSERT_GE(at, 0) << value.toStdString() << " in " << last.toStdString();
            // The line above has its value of this column where this one's starts, and the header
            // its title.
            const QString above = lines.at(first);
            EXPECT_NE(above.at(at), QLatin1Char(' ')) << "the column moved: " << above.toStdString() << " over " << last.toStdString();
            // The header is two lines above the first item, with the separator between them. Here
            // indexOf works on one string, not on a list, so it gives the character position of
            // the title.
            EXPECT_EQ(lines.at(first - 2).indexOf(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(title)))), at)
                << lines.at(first - 2).toStdString() << " over " << last.toStdString();
        }
        EXPECT_EQ(lines.at(first).size(), last.size());
    }
}

// With an unknown view name the row still counts, but its entry in listedItems is empty. Comparing
// with QString() does not tell a null string from an empty one.
TEST(PurchaseList, AViewThatIsNoLayoutKeepsItsHeaderWordAndShowsNoItems)
{
    const RenderedList list = RenderList(kTemplate, QStringLiteral("1"), {line("1", "Tea", "$1.00", "", "$1.00")}, {});
    const QString text = mduRtf::RtfToPlainText(list.rtf);
    EXPECT_TRUE(text.contains(QStringLiteral("Header")));
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.listedItems, QStringList{QString()});
}

TEST(PurchaseList, UnitPriceFromTheLastWordsOfTheName)
{
    const LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* name;
        const char* price;
        const char* expected;
    };
    // The price is divided by the number at the end of the name: 3.00 / 2 = 1.50 per L, and 2.00 /
    // 500 = 0.004, which shows as $0.00. A number without a unit gives a bare amount, 6.00 / 12 =
    // 0.50. Without a number, or with zero, the result is empty, so nothing is divided by zero.
    const Case cases[] = {
        {"Orange Juice 2 L", "$3.00", "$1.50/L"},
        {"Bread 500g", "$2.00", "$0.00/g"},
        {"Eggs 12", "$6.00", "$0.50"},
        {"Milk", "$2.00", ""},
        {"Rice 0 kg", "$2.00", ""},
        {"Flour 2.5kg", "$5.00", "$2.00/kg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetUnitPrice(QString::fromUtf8(c.name), QString::fromLatin1(c.price)), QString::fromUtf8(c.expected))
            << c.name;
}

TEST(PurchaseList, MobileLineFromTheShownList)
{
    struct Case {
        const char* name;
        QString text;
        QString expected;
    };
    // A comma separates the fields, so commas inside the text have to go or they would split a
    // name or an amount. Runs of spaces are shortened, not all made single: three become one, two
    // stay two and ten become two. A line end after the last line leaves a closing comma.
    const Case cases[] = {
        {"lines become fields", "Weekly\nNo. Item\n1   Tea", "Weekly,No. Item,1 Tea"},
        {"commas in names and amounts are dropped", "Tea, green  $1,234.00\nMilk", "Tea green  $1234.00,Milk"},
        {"empty lines leave no empty field", "Weekly\n\n\nTea\n", "Weekly,Tea,"},
        {"padding before a line end is cut", "Tea      \nMilk", "Tea,Milk"},
        {"long runs of spaces shrink", "Tea" + QString(10, ' ') + "$1.00", "Tea  $1.00"},
        {"CR LF line ends", "Tea\r\nMilk", "Tea,Milk"},
        {"paragraph separators of a rich-text box", QStringLiteral("Tea") + QChar::ParagraphSeparator + "Milk",
         "Tea,Milk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MobileLineFromList(c.text), c.expected);
    }
}

TEST(PurchaseList, MobileLineFromTheGridStopsAtAStruckOrBlankLine)
{
    // The purchase grid's widths: special price, detail key and status are hidden.
    const QList<int> widths = {400, 3370, 400, 800, 750, 0, 750, 1000, 2000, 1500, 0, 0, 0, 0};
    // The spaces around the name must be trimmed in the result. The number 2 also shows that the
    // line number is left out, since the expected text has only the quantity 1 after Milk.
    QStringList noLocation = line("2", " Milk ", "$2.00", "$1.50", "$1.50");
    // A cell of spaces counts as empty and is dropped together with its separator, so the total is
    // followed directly by the shop.
    noLocation[PColLocation] = QStringLiteral("  ");
    QList<int> narrowShop = widths;
    // One below the limit of 100, so the shop is left out although its width is not zero.
    narrowShop[PColShop] = 99;
    struct Case {
        const char* name;
        QList<QStringList> rows;
        QList<int> widths;
        QString expected;
    };
    // Cells are joined by two spaces and rows by a comma. A struck or blank row stops the reading
    // instead of being skipped: Bread after the struck Milk is missing, and a blank first row
    // gives an empty result although Milk follows.
    const Case cases[] = {
        {"every shown column but the hidden ones",
         {line("1", "Tea", "$3.00", "$2.50", "$2.50"), noLocation},
         widths,
         "Tea  1  each  $3.00  $2.50  Aisle 3  Corner Shop,Milk  1  each  $2.00  $1.50  Corner Shop"},
        {"a struck line ends the list",
         {line("1", "Tea", "$3.00", "", "$3.00"), line("2", "Milk", "$2.00", "", "$2.00", "P"),
          line("3", "Bread", "$1.00", "", "$1.00")},
         widths,
         "Tea  1  each  $3.00  $3.00  Aisle 3  Corner Shop"},
        {"a first line without an item gives an empty line",
         {line("", "", "", "", ""), line("2", "Milk", "$2.00", "", "$2.00")},
         widths,
         ""},
        {"a column narrowed below 100 twips drops out",
         {line("1", "Tea", "$3.00", "", "$3.00")},
         narrowShop,
         "Tea  1  each  $3.00  $3.00  Aisle 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MobileLineFromRows(c.rows, c.widths), c.expected);
    }
}
