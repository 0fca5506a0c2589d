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
// stand before a quoted field.
TEST(Csv, ReadsUnquotedFieldsAndRecordEnds)
{
    struct Case { const char* name; QString text; QList<QStringList> records; };
    const Case cases[] = {
        {"quote inside an unquoted field", "Bob's 5\" tart,Bakery", {{"Bob's 5\" tart", "Bakery"}}},
        {"blank then quoted field", "Beans, \"Tins, dry\",   2", {{"Beans", "Tins, dry", "   2"}}},
        {"CR LF, LF and lone CR end records", "a,b\r\nc\nd\re", {{"a", "b"}, {"c"}, {"d"}, {"e"}}},
        {"empty line in between", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
        {"quoted line break and CR LF", "\"x\r\ny\",z\r\n", {{"x\r\ny", "z"}}},
        {"unterminated quote runs to the end", "\"open,field\nmore", {{"open,field\nmore"}}},
        {"text after a closing quote is kept", "\"a\"b,c", {{"ab", "c"}}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduCsv::ParseRecords(c.text), c.records);
    }
    EXPECT_EQ(mduCsv::ParseLine(QStringLiteral("\"a\nb\",c\nd")), (QStringList{"a\nb", "c\nd"}));
    EXPECT_EQ(mduCsv::ParseLine(QString()), QStringList{QString()});
}
