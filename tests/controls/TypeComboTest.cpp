#include "controls/TypeCombo.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace cw;

namespace {

class TypeComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        combo.setTypeAheadDelay(30.0);
        for (const char* item : {"Pears", "apples", "Apricots", "Bread"})
            combo.AddItem(QString::fromLatin1(item));
        combo.show();
    }
    TypeCombo combo;
};

} // namespace

TEST_F(TypeComboTest, KeepsItemsInTheOrderAdded)
{
    EXPECT_EQ(combo.List(0), QStringLiteral("Pears"));
    EXPECT_EQ(combo.List(3), QStringLiteral("Bread"));
    EXPECT_TRUE(combo.isEditable());
}

TEST_F(TypeComboTest, CodeAssigningTheListIndexAlwaysRaisesTheSelection)
{
    QSignalSpy clicks(&combo, &TypeCombo::Click);
    QSignalSpy changes(&combo, &TypeCombo::Change);
    struct Case { const char* name; int index; int clicks; int listIndex; };
    const Case cases[] = {
        {"another item", 2, 1, 2},
        {"the same item again", 2, 1, 2},
        {"no item", -1, 1, -1},
        {"out of range", 9, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        combo.setListIndex(c.index);
        EXPECT_EQ(clicks.count(), c.clicks);
        EXPECT_EQ(combo.ListIndex(), c.listIndex);
    }
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(TypeComboTest, CodeSettingTheTextRaisesTheChange)
{
    QSignalSpy changes(&combo, &TypeCombo::Change);
    QSignalSpy clicks(&combo, &TypeCombo::Click);
    combo.setText(QStringLiteral("Milk"));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(combo.Text(), QStringLiteral("Milk"));
    combo.setText(QStringLiteral("Milk"));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(TypeComboTest, TypingReportsKeysAndCompletesAfterThePause)
{
    combo.setFocus();
    QSignalSpy downs(&combo, &TypeCombo::KeyDown);
    QSignalSpy ups(&combo, &TypeCombo::KeyUp);
    QSignalSpy presses(&combo, &TypeCombo::KeyPress);
    QSignalSpy changes(&combo, &TypeCombo::Change);
    QSignalSpy clicks(&combo, &TypeCombo::Click);
    QTest::keyClicks(&combo, QStringLiteral("ap"));
    ASSERT_EQ(downs.count(), 2);
    EXPECT_EQ(downs.at(0).at(0).toInt(), 65);   // the key code of A, whatever the letter case
    EXPECT_EQ(ups.count(), 2);
    ASSERT_EQ(presses.count(), 2);
    EXPECT_EQ(presses.at(1).at(0).toInt(), int('p'));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(combo.Text(), QStringLiteral("ap"));
    EXPECT_EQ(clicks.count(), 0);

    // The first item in list order that starts with the text, letter case aside, is chosen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicks.count() > 0; }, 2000));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(combo.Text(), QStringLiteral("apples"));
    EXPECT_EQ(combo.ListIndex(), 1);
    EXPECT_EQ(combo.SelStart(), 2);
    EXPECT_EQ(combo.SelLength(), 4);
}


// A name settled by a key, or an item chosen by code, before the pause ends is not completed
// afterwards: a late completion would load another record over the user's work.
TEST_F(TypeComboTest, SettledTextIsNotCompletedAfterThePause)
{
    combo.setTypeAheadDelay(150.0);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Escape, Qt::Key_unknown}) {
        SCOPED_TRACE(key);
        combo.setText(QString());
        combo.setFocus();
        QSignalSpy clicks(&combo, &TypeCombo::Click);
        QTest::keyClicks(&combo, QStringLiteral("ap"));
        if (key == Qt::Key_unknown)
            combo.setListIndex(3);
        else
            QTest::keyClick(&combo, key);
        clicks.clear();
        QTest::qWait(400);
        EXPECT_EQ(clicks.count(), 0);
        EXPECT_NE(combo.Text(), QStringLiteral("apples"));
    }
}

// A whole name typed and, before the pause ends, added and chosen by code under a signal blocker
// (as a window does when it saves a new record under it): the pause ends with nothing to complete,
// so no Click reloads that record over what was done since.
TEST_F(TypeComboTest, TextThatNamesTheChosenItemIsNotCompletedAgain)
{
    combo.setTypeAheadDelay(50.0);
    combo.setText(QString());
    combo.setFocus();
    QTest::keyClicks(&combo, QStringLiteral("Month end"));
    QSignalSpy clicks(&combo, &TypeCombo::Click);
    {
        const QSignalBlocker block(&combo);
        combo.AddItem(QStringLiteral("Month end"));
        combo.setCurrentIndex(combo.count() - 1);
    }
    QTest::qWait(300);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(combo.Text(), QStringLiteral("Month end"));
}

TEST_F(TypeComboTest, SelectionStartAndLength)
{
    combo.setText(QStringLiteral("Brown bread"));
    combo.setSelStart(6);
    EXPECT_EQ(combo.SelStart(), 6);
    EXPECT_EQ(combo.SelLength(), 0);
    combo.setSelLength(20);   // cut at the end of the text
    EXPECT_EQ(combo.SelLength(), 5);
    EXPECT_EQ(combo.lineEdit()->selectedText(), QStringLiteral("bread"));
}
