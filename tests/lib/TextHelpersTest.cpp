#include "lib/clsString.h"
#include "lib/mduLibText.h"

#include "tests/lib/PrintQt.h"

#include <QStandardItemModel>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace cw;
using namespace cw::mduLib;

TEST(TextHelpers, PlaceholdersAndLineBreaks)
{
    EXPECT_EQ(ReplaceQuestionMark("where ID = ?", "12"), QString("where ID = 12"));
    EXPECT_EQ(ReplaceQuestionMark("where Name = '??'", "x"), QString("where Name = 'x?'"));
    EXPECT_EQ(ReplaceDoubleQuestionMark("a ?? b ??", "N"), QString("a N b ??"));
    EXPECT_EQ(ReplaceFirst("no marks", "?", "1"), QString("no marks"));
    EXPECT_EQ(AppendNewLine("   "), QString("   "));
    EXPECT_EQ(AppendNewLine("Stir"), QString("Stir\r\n"));
    EXPECT_EQ(IntToText(7), QString("7"));
    EXPECT_EQ(IntToText(-5), QString("-5"));
    EXPECT_EQ(SignedNumberText(7), QString(" 7"));
    EXPECT_EQ(SignedNumberText(0), QString(" 0"));
    EXPECT_EQ(SignedNumberText(-3), QString("-3"));
    EXPECT_EQ(RemoveAmpersand("&File && Save"), QString("File  Save"));
}

TEST(TextHelpers, WrapTextBreaksEachWindowAtItsLastBlank)
{
    struct Case { const char* name; QString text; int width; QString expected; };
    const Case cases[] = {
        {"no blanks", "abcdefghijabcdefghijabcdefghij", 10, "abcdefghijabcdefghijabcdefghij"},
        {"three words", "aaa bbb ccc", 8, "aaa bbb\r\nccc"},
        {"short enough", "aaa bbb", 8, "aaa bbb"},
        {"zero width", "aaa bbb ccc", 0, "aaa bbb ccc"},
        {"last window is broken too", "aa bb cc dd", 6, "aa bb\r\ncc\r\ndd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WrapText(c.text, c.width), c.expected);
    }
}

TEST(TextHelpers, JoinQuotedPartsAndToolbarTexts)
{
    const QStringList parts = {"", "Food", "\"1", "234", "567.50\"", "x"};
    EXPECT_EQ(JoinQuotedParts(parts, 2), QString("1234567.50"));
    EXPECT_EQ(JoinQuotedParts({"", "\"12.50\""}, 1), QString("12.50"));
    EXPECT_EQ(JoinQuotedParts({"", "\"open", "ended"}, 1), QString("openended"));
    EXPECT_EQ(ToolbarPositionName(2, true), QString("Bottom"));
    EXPECT_EQ(ToolbarPositionName(9, false), QString("Hide:None"));
    EXPECT_EQ(ToolbarSizeCode("Large Size,Small Size"), 2);
    EXPECT_EQ(ToolbarSizeCode("Small Size"), 1);
    EXPECT_DOUBLE_EQ(MaxOfVariant(QString("30"), 50), 50);
    EXPECT_DOUBLE_EQ(MaxOfVariant(70, 50), 70);
    EXPECT_TRUE(IsNothing<QObject>(nullptr));
}

TEST(TextHelpers, ExpandAllTreeNodes)
{
    QStandardItemModel model;
    auto* parent = new QStandardItem("Food");
    parent->appendRow(new QStandardItem("Dairy"));
    parent->child(0)->appendRow(new QStandardItem("Milk"));
    model.appendRow(parent);
    QTreeView tree;
    tree.setModel(&model);
    ExpandAllTreeNodes(&tree, true);
    EXPECT_TRUE(tree.isExpanded(model.index(0, 0)));
    EXPECT_TRUE(tree.isExpanded(model.index(0, 0, model.index(0, 0))));
    ExpandAllTreeNodes(&tree, false);
    EXPECT_FALSE(tree.isExpanded(model.index(0, 0)));
}

TEST(StringHelpers, SeparateStringUsesOneSeparator)
{
    struct Case { const char* name; QString text; QStringList parts; };
    const Case cases[] = {
        {"plus", "Name+Description", {"", "Name", "Description"}},
        {"commas", "a,b,c,d", {"", "a", "b", "c", "d"}},
        {"no separator", "abc", {"", "abc"}},
        {"empty part", "a,,b", {"", "a", "", "b"}},
        {"plus wins over slash", "a/b+c", {"", "a/b", "c"}},
    };
    const clsString strings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList parts;
        strings.SeparateString(c.text, parts);
        EXPECT_EQ(parts, c.parts);
    }
}

TEST(StringHelpers, CountRemoveAndReplace)
{
    const clsString s;
    EXPECT_EQ(s.Count("aaa", "aa"), 2);
    EXPECT_EQ(s.Count("abc", ""), 0);
    EXPECT_EQ(s.Remove("abcXYdef", "XY"), QString("abcef"));
    EXPECT_EQ(s.Remove("Flour,Sugar,Salt", "Sugar"), QString("Flour,Salt"));
    EXPECT_EQ(s.Remove("a b", " "), QString("ab"));
    EXPECT_EQ(s.Remove("XY", "XY"), QString());
    EXPECT_EQ(s.Remove("abc", "z"), QString("abc"));
    EXPECT_EQ(s.RemoveAll(" a b  c ", " "), QString("abc"));
    EXPECT_EQ(s.Replace("a-b-c", "-", "+", 1), QString("a-b+c"));
    EXPECT_EQ(s.Replace("a-b-c", "-", "+", 0), QString("a+b-c"));
    EXPECT_EQ(s.Replace("abc", "-", "+", 0), QString("abc"));
}

TEST(StringHelpers, ReplaceAllFillsInTurn)
{
    struct Case { const char* name; QString text; QString find; QStringList replacements; QString expected; };
    const Case cases[] = {
        {"one value per placeholder", "%s and %s", "%s", {"", "x", "y"}, "x and y"},
        {"a single value fills all", "%s and %s", "%s", {"", "x"}, "x and x"},
        {"surplus values unused", "%s and %s", "%s", {"", "x", "y", "z"}, "x and y"},
        {"missing values give nothing", "%s and %s and %s", "%s", {"", "x", "y"}, "x and y and "},
        {"upper bound 0 empties", "%s and %s", "%s", {""}, " and "},
        {"no elements at all", "%s!", "%s", {}, "!"},
        {"commas collapse", "a,,,b", ",,", {"", ","}, "a,b"},
        {"blanks collapse", "a         b", "   ", {"", " "}, "a b"},
        {"value holding the placeholder is not filled again", "%s and %s", "%s", {"", "1%s", "2"}, "1%s and 2"},
        {"replacement containing its target ends", "a", "a", {"", "aa"}, "aa"},
        {"growing replacement ends", "aab", "ab", {"", "bbb"}, "abbb"},
    };
    const clsString s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.ReplaceAll(c.text, c.find, c.replacements), c.expected);
    }
}

TEST(StringHelpers, QuotesYesNoAndNameValueLines)
{
    const clsString s;
    EXPECT_EQ(s.SetSingleQuote("Tea"), QString("'Tea'"));
    EXPECT_EQ(s.SetSingleQuote("Jo's"), QString("Jo's"));
    EXPECT_EQ(s.SetSingleQuote("say \"hi\""), QString("say \"hi\""));
    EXPECT_EQ(s.SetSingleQuote("   "), QString("   "));
    EXPECT_EQ(s.TrueFalse2YN(-1), QString("Y"));
    EXPECT_EQ(s.TrueFalse2YesNo(0), QString("No"));
    for (const char* yes : {"y", "Y", "yes", "YES", "Yes"})
        EXPECT_TRUE(s.YN2TrueFalse(yes)) << yes;
    for (const char* no : {" Yes", "n", "", "true"})
        EXPECT_FALSE(s.YN2TrueFalse(no)) << no;
    EXPECT_EQ(s.GetName(" Colour = red "), QString("Colour"));
    EXPECT_EQ(s.GetValue(" Colour = red "), QString(" red "));
    EXPECT_EQ(s.GetValue("Colour="), QString("Colour="));
    EXPECT_EQ(s.GetName(" =red"), QString("=red"));
    EXPECT_EQ(s.GetName("plain"), QString("plain"));
}
