/*
 * Checks the scripted message service that other tests lean on: while it exists, calls through
 * messages() are recorded and answered from queued replies.
 */
#include "tests/support/ScriptedMessageService.h"

#include <gtest/gtest.h>

using namespace cw;

TEST(ScriptedMessageService, RecordsBoxesAndAnswersFromItsQueue)
{
    test::ScriptedMessageService script;
    script.answer(AnswerNo);
    const int first = messages().show({.title = "Delete", .text = "Delete Milk?", .icon = MsgIcon::Question,
                                       .buttons = MsgButtons::YesNo});
    // The single queued answer went to the first box, so this one gets the fallback, AnswerYes.
    const int second = messages().show({.title = "Delete", .text = "Delete Bread?", .icon = MsgIcon::Question,
                                        .buttons = MsgButtons::YesNo});
    EXPECT_EQ(first, AnswerNo);
    EXPECT_EQ(second, AnswerYes);
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_EQ(script.shown()[0].text, QString("Delete Milk?"));
    EXPECT_EQ(script.lastText(), QString("Delete Bread?"));
}

TEST(ScriptedMessageService, InputBoxCancelsWhenNothingIsScripted)
{
    test::ScriptedMessageService script;
    // A cancelled input must leave the caller's text alone, not even putting the empty default in
    // its place.
    QString text = "kept";
    EXPECT_FALSE(messages().input({.title = "Name", .prompt = "New name", .defaultText = ""}, text));
    EXPECT_EQ(text, QString("kept"));
    script.answerInput("Weekly shop");
    EXPECT_TRUE(messages().input({.title = "Name", .prompt = "New name", .defaultText = ""}, text));
    EXPECT_EQ(text, QString("Weekly shop"));
}
