// The text rules of the common tables that need no database: the message catalogue's
// placeholders, the stored form of a search history and a summary's placeholder.

#include "tables/common/clsMessage.h"
#include "tables/common/clsSearchSql.h"
#include "tables/common/clsSummary.h"

#include <gtest/gtest.h>

namespace {

using namespace cw;

// The length of replace picks the rule. With nothing after element 0, each %s is removed; with one
// value, that value goes into every %s; with more, the values are used in order, surplus ones are
// ignored and a %s left over becomes empty, so a and b in "%s, %s and %s" give "a, b and ". Text
// that has been put in is not searched again, so a value holding %s comes out unchanged.
TEST(MessagePlaceholders, FillInOnePass)
{
    struct Case {
        const char* name;
        QString text;
        QStringList replace;   // element 0 is not used
        QString expected;
    };
    const Case cases[] = {
        {"one per placeholder", "Add %s to %s?", {"", "Milk", "Shop A"}, "Add Milk to Shop A?"},
        {"upper index 1 fills every placeholder", "Add %s to %s?", {"", "Milk"}, "Add Milk to Milk?"},
        {"more values than placeholders", "Remove %s", {"", "Milk", "Shop A", "x"}, "Remove Milk"},
        {"fewer values than placeholders", "%s, %s and %s", {"", "a", "b"}, "a, b and "},
        {"upper index 0 removes every placeholder", "Add %s to %s?", {""}, "Add  to ?"},
        {"no placeholder", "Nothing to fill", {"", "Milk", "Shop A"}, "Nothing to fill"},
        {"value holding the placeholder", "Add %s to %s?", {"", "%s", "x%sy"}, "Add %s to x%sy?"},
        {"single value holding the placeholder", "%s and %s", {"", "%s%s"}, "%s%s and %s%s"},
        {"empty text", "", {"", "Milk"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clsMessage::FillPlaceholders(c.text, c.replace), c.expected);
    }
}

// Each entry is written as its text, a semicolon, its code and a closing semicolon. No entries
// therefore give an empty text, which must read back as no entries and not as one blank entry.
TEST(SearchHistory, StoredFormIsTextCodePairs)
{
    const QList<clsSearchSql::HistoryEntry> entries = {
        {"Name Like '*milk*'", 0}, {"And", 1}, {"Price > 3", -2}};
    EXPECT_EQ(clsSearchSql::EncodeHistory(entries), QStringLiteral("Name Like '*milk*';0;And;1;Price > 3;-2;"));
    EXPECT_EQ(clsSearchSql::EncodeHistory({}), QString());
    EXPECT_EQ(clsSearchSql::DecodeHistory(QString()), QList<clsSearchSql::HistoryEntry>());
}

// Texts may hold the separator itself, so a semicolon inside one must not end it when read back.
// An entry with an empty text must survive too, and must not vanish or shift the pairs after it.
TEST(SearchHistory, EntriesComeBackAsSaved)
{
    struct Case {
        const char* name;
        QList<clsSearchSql::HistoryEntry> entries;
    };
    const Case cases[] = {
        {"three plain entries", {{"Name = 'Milk'", 0}, {"Or", 2}, {"Shop = 'A'", 0}}},
        {"semicolon inside", {{"a;b", 1}}},
        {"semicolon at both ends", {{";x;", 0}, {";", 3}}},
        {"doubled semicolons", {{"a;;b", 0}, {"", 0}}},
        {"negative code", {{"x", -7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clsSearchSql::DecodeHistory(clsSearchSql::EncodeHistory(c.entries)), c.entries);
    }
}

TEST(SearchHistory, ReadsTextsSavedBeforeSemicolonsWereKept)
{
    // In this form a blank stands before each code. It must neither spoil the number nor end up in
    // a text: "; 0;And" reads as code 0 followed by the text And.
    const QList<clsSearchSql::HistoryEntry> expected = {{"Name = 'Milk'", 0}, {"And", 1}};
    EXPECT_EQ(clsSearchSql::DecodeHistory(QStringLiteral("Name = 'Milk'; 0;And; 1;")), expected);
}

TEST(SummaryPlaceholder, FirstPlaceholderTakesKeyOrQuotedName)
{
    using P = clsSummary::Placeholder;
    struct Case {
        const char* name;
        QString sql;
        QVariant value;
        P kind;
        QString expected;
    };
    const Case cases[] = {
        {"key", "select Name, Count from q where ShopID = ?", 12, P::Single,
         "select Name, Count from q where ShopID = 12"},
        {"negative key", "where ShopID = ?", -3, P::Single, "where ShopID = -3"},
        {"name quoted", "where Name = ?", "O'Brien", P::Single, "where Name = 'O''Brien'"},
        {"name inside stored apostrophes", "where Name = '?'", "O'Brien", P::Single, "where Name = 'O''Brien'"},
        {"injection stays a value", "where Name = ?", "x' or 1=1 or Name='", P::Single,
         "where Name = 'x'' or 1=1 or Name='''"},
        {"only the first", "where A = ? and B = ?", 5, P::Single, "where A = 5 and B = ?"},
        {"double fills the first ??", "where A = ? and B = ??", 5, P::Double, "where A = ? and B = 5"},
        {"double falls back to ?", "where A = ?", 5, P::Double, "where A = 5"},
        {"no placeholder", "select 1", 5, P::Single, "select 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The variant's type picks the overload: 12 is stored as an Int and goes in bare, while a
        // text is put between apostrophes with its own ones doubled. Sent as text, a key would
        // take the quoting path.
        const QString filled = c.value.typeId() == QMetaType::Int ? clsSummary::FillSql(c.sql, c.value.toInt(), c.kind)
                                                                    : clsSummary::FillSql(c.sql, c.value.toString(), c.kind);
        EXPECT_EQ(filled, c.expected);
    }
    // A caption is shown, not run as SQL, so the name goes in without quotes and with its
    // apostrophe left single.
    EXPECT_EQ(clsSummary::FillCaption(QStringLiteral("Purchases of ?"), QStringLiteral("O'Brien"), P::Single),
              QStringLiteral("Purchases of O'Brien"));
}

} // namespace
