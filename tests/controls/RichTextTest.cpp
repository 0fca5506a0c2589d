#include "controls/ctlRichText.h"

#include <gtest/gtest.h>

using namespace cw;

TEST(ctlRichText, TextRtfPropertyWorksByName)
{
    // Windows set notes through the property by name, as the record-window frame does for every notes box.
    ctlRichText box;
    ASSERT_TRUE(box.setProperty("TextRTF", QString("{\\rtf1 Buy {\\b fresh} milk\\par}")));
    EXPECT_EQ(box.toPlainText(), QString("Buy fresh milk"));
    const QString stored = box.property("TextRTF").toString();
    ctlRichText other;
    other.setTextRTF(stored);
    EXPECT_EQ(other.Text(), QString("Buy fresh milk"));
    other.setTextRTF("an old plain note");
    EXPECT_EQ(other.Text(), QString("an old plain note"));
}

// A window counts its notes as unsaved by asking the box: a stored note shown and left alone,
// plain or rich, is no change, and a cleared box taken as given is none either.
TEST(ctlRichText, ChangedSinceGivenOnlyWhenTheShownTextChanges)
{
    for (const QString& stored : {QString(), QString("an old plain note"), QString("{\\rtf1 Buy {\\b fresh} milk\\par}")}) {
        SCOPED_TRACE(stored.toStdString());
        ctlRichText box;
        box.setTextRTF(stored);
        EXPECT_FALSE(box.ChangedSinceGiven());
        EXPECT_EQ(box.TextRTF(), stored);

        box.moveCursor(QTextCursor::End);
        box.insertPlainText("!");
        EXPECT_TRUE(box.ChangedSinceGiven());
        box.textCursor().deletePreviousChar();
        EXPECT_FALSE(box.ChangedSinceGiven());

        box.clear();
        EXPECT_EQ(box.ChangedSinceGiven(), !stored.isEmpty());
        const QString cleared = box.TextRTF();
        box.TakeShownAsGiven();
        EXPECT_FALSE(box.ChangedSinceGiven());
        EXPECT_EQ(box.TextRTF(), cleared);
        box.insertPlainText("new");
        EXPECT_TRUE(box.ChangedSinceGiven());
    }
}
