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
