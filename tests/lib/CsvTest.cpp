#include "lib/mduCsv.h"

#include <gtest/gtest.h>

using namespace cw;

// What a field needs to come back as itself: quotes around a comma, a quote or a line break.
TEST(Csv, FieldsComeBackAsWritten)
{
    struct Case { const char* name; QStringList fields; QString line; };
    const Case cases[] = {
        {"plain", {"Milk", "Dairy", "2"}, "Milk,Dairy,2"},
        {"comma", {"Tomatoes, canned", "Tins"}, "\"Tomatoes, canned\",Tins"},
        {"quote", {"12\" pizza", "Frozen"}, "\"12\"\" pizza\",Frozen"},
        {"line break", {"Soup\nmix", ""}, "\"Soup\nmix\","},
        {"blanks kept", {" Bread ", "x"}, " Bread ,x"},
        {"empty fields", {"", "", ""}, ",,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduCsv::Line(c.fields), c.line);
        EXPECT_EQ(mduCsv::ParseRecords(c.line), QList<QStringList>{c.fields});
    }
}

// Files written before quoting was used read as they always did; the short layouts' ", " may
// stand before a quoted field. A quote the text never closes is told with the record it opened in:
// the file was cut short there.
TEST(Csv, ReadsUnquotedFieldsAndRecordEnds)
{
    struct Case { const char* name; QString text; QList<QStringList> records; qsizetype open; };
    const Case cases[] = {
        {"quote inside an unquoted field", "Bob's 5\" tart,Bakery", {{"Bob's 5\" tart", "Bakery"}}, -1},
        {"blank then quoted field", "Beans, \"Tins, dry\",   2", {{"Beans", "Tins, dry", "   2"}}, -1},
        {"CR LF, LF and lone CR end records", "a,b\r\nc\nd\re", {{"a", "b"}, {"c"}, {"d"}, {"e"}}, -1},
        {"empty line in between", "a\n\nb\n", {{"a"}, {""}, {"b"}}, -1},
        {"quoted line break and CR LF", "\"x\r\ny\",z\r\n", {{"x\r\ny", "z"}}, -1},
        {"unterminated quote runs to the end", "\"open,field\nmore", {{"open,field\nmore"}}, 0},
        {"cut inside the last line's quoted name", "Milk,Dairy\r\n\"Cheese, mature", {{"Milk", "Dairy"}, {"Cheese, mature"}}, 1},
        {"cut right after the opening quote", "a\nb,\"", {{"a"}, {"b", ""}}, 1},
        {"a doubled quote closes nothing", "a\n\"x\"\"", {{"a"}, {"x\""}}, 1},
        {"closed at the very end", "a,\"b\"", {{"a", "b"}}, -1},
        {"text after a closing quote is kept", "\"a\"b,c", {{"ab", "c"}}, -1},
        {"nothing", "", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qsizetype open = -2;
        EXPECT_EQ(mduCsv::ParseRecords(c.text, &open), c.records);
        EXPECT_EQ(open, c.open);
    }
    EXPECT_EQ(mduCsv::ParseLine(QStringLiteral("\"a\nb\",c\nd")), (QStringList{"a\nb", "c\nd"}));
    EXPECT_EQ(mduCsv::ParseLine(QString()), QStringList{QString()});
}
