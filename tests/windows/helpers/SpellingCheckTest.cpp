/*
 * Runs the spelling window over line edits, first with the installed dictionary and then with
 * small word lists whose answers are known. The fixture's check() opens the window, hands it a
 * control and looks it up again, so a test learns from a null result that the window has closed
 * itself. From there the tests press the numbered buttons: 0 ignores, 1 changes, 2 replaces and 3
 * starts again. Change needs a suggestion clicked first, which choose() does, and the control's
 * own text is rewritten by Replace.
 */
#include "shell/WindowRegistry.h"
#include "tests/support/WordListSpelling.h"
#include "tests/windows/WindowTest.h"
#include "windows/helpers/frmSpellingCheck.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

using namespace cw;

namespace {

class SpellingCheck : public test::WindowTest {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        test::WindowTest::SetUp();
    }
    // The form is looked up a second time because Check may close it, as it does for blank text or
    // a dictionary that fails to load. The first pointer could then be dangling after settle(), so
    // the fresh lookup is what callers get: a live window or null.
    frmSpellingCheck* check(QObject* control)
    {
        auto* w = qobject_cast<frmSpellingCheck*>(openForm(QStringLiteral("frmSpellingCheck")));
        if (w)
            w->Check(control);
        settle();
        return qobject_cast<frmSpellingCheck*>(WindowRegistry::instance().findForm(QStringLiteral("frmSpellingCheck")));
    }
    // A click on the suggestion, which enables Change.
    static void choose(frmSpellingCheck* w, const QString& text)
    {
        const QList<QListWidgetItem*> found = w->lstSuggestions()->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        QListWidget* list = w->lstSuggestions();
        // An item scrolled out of view has a rectangle outside the viewport, and the click would
        // miss it.
        list->scrollToItem(found.front());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
        ASSERT_TRUE(w->cmdAction(1)->isEnabled());
    }
    static QStringList suggestions(frmSpellingCheck* w)
    {
        QStringList out;
        for (int i = 0; i < w->lstSuggestions()->count(); ++i)
            out << w->lstSuggestions()->item(i)->text();
        return out;
    }
};

// The installed American English dictionary: punctuation around a word is not asked about and
// stays in place when the word is changed; Replace puts the text back over the selection only.
TEST_F(SpellingCheck, TheDictionaryStopsAtMisspelledWordsAndReplaceWritesTheSelection)
{
    QLineEdit line;
    line.setText(QStringLiteral("Note: Ths list, recieve milk"));
    // Start 6 skips "Note: ", and the length 22 reaches to the end of the text, so the window gets
    // "Ths list, recieve milk".
    line.setSelection(6, 22);
    frmSpellingCheck* w = check(&line);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtCheck()->toPlainText(), QStringLiteral("Ths list, recieve milk"));
    EXPECT_EQ(w->CurrentWord(), QStringLiteral("Ths"));
    EXPECT_TRUE(suggestions(w).contains(QStringLiteral("This"))) << suggestions(w).join(u',').toStdString();
    saveGrab(w, "spelling-check");

    choose(w, QStringLiteral("This"));
    QTest::mouseClick(w->cmdAction(1), Qt::LeftButton);   // Change
    EXPECT_EQ(w->CurrentWord(), QStringLiteral("recieve"));   // "list," passed
    // Replace is already offered after the first change, before the check has reached the end.
    EXPECT_TRUE(w->cmdAction(2)->isEnabled());
    ASSERT_TRUE(suggestions(w).contains(QStringLiteral("receive")));
    choose(w, QStringLiteral("receive"));
    QTest::mouseClick(w->cmdAction(1), Qt::LeftButton);
    EXPECT_TRUE(w->Completed());
    EXPECT_EQ(w->lblCheckCaption()->text(), QStringLiteral("Checking is completed"));

    QTest::mouseClick(w->cmdAction(2), Qt::LeftButton);   // Replace
    settle();
    // "Note: " lay outside the selection and is untouched, and the comma after "list" is still in
    // place.
    EXPECT_EQ(line.text(), QStringLiteral("Note: This list, receive milk"));
    EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmSpellingCheck")), nullptr);
}

TEST_F(SpellingCheck, WordsStepOnSingleBlanks)
{
    // The word list knows "fine", and offers "the" for "teh". It is set up before the first check
    // and stays in scope to the end of the test, so each window below works with it.
    test::WordListSpelling engine({QStringLiteral("fine")}, {{QStringLiteral("teh"), {QStringLiteral("the")}}});
    struct Case {
        const char* name;
        QString text;
        QString stopsAt;   // empty: checks through to the end
    };
    // Splitting on single blanks turns "fine  teh" into "fine", an empty word and "teh"; the empty
    // one must not stop the check. "x" is not in the word list, yet a single character passes too.
    const Case cases[] = {
        {"one character", QStringLiteral("x"), QString()},
        {"two blanks make an empty word", QStringLiteral("fine  teh"), QStringLiteral("teh")},
        {"a comma stays with its word", QStringLiteral("fine teh, fine"), QStringLiteral("teh,")},
        {"all known", QStringLiteral("fine fine"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit line(c.text);
        frmSpellingCheck* w = check(&line);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Completed(), c.stopsAt.isEmpty());
        if (!c.stopsAt.isEmpty())
            EXPECT_EQ(w->CurrentWord(), c.stopsAt);
        // The window is dismissed before `line`, the control it was given, is destroyed at the end
        // of this turn.
        QTest::mouseClick(w->cmdAction(4), Qt::LeftButton);
        settle();
    }
    // The window shows "teh," as the current word but looks it up without the comma, so the engine
    // must not have been asked for the form with it.
    EXPECT_FALSE(engine.asked().contains(QStringLiteral("teh,")));

    // Start checks the whole text again; a double-clicked suggestion alone does not enable Replace.
    QLineEdit line(QStringLiteral("teh fine"));
    frmSpellingCheck* w = check(&line);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->cmdAction(0), Qt::LeftButton);   // Ignore
    // Ignoring "teh" leaves "fine", which is known, so the check runs to its end.
    EXPECT_TRUE(w->Completed());
    QTest::mouseClick(w->cmdAction(3), Qt::LeftButton);   // Start
    EXPECT_EQ(w->CurrentWord(), QStringLiteral("teh"));
    QListWidgetItem* the = w->lstSuggestions()->item(0);
    ASSERT_NE(the, nullptr);
    // The signal is emitted directly, with no mouse click on the list before it. The text changes
    // at once, but Replace stays disabled.
    emit w->lstSuggestions()->itemDoubleClicked(the);
    EXPECT_EQ(w->txtCheck()->toPlainText(), QStringLiteral("the fine"));
    EXPECT_FALSE(w->cmdAction(2)->isEnabled());
}

// Selecting a word in the box, with the mouse or the keys, checks it: the list then holds its
// suggestions, not those of the word the check stopped at, and Change takes one of them.
TEST_F(SpellingCheck, ASelectedWordIsCheckedAndItsSuggestionsListed)
{
    test::WordListSpelling engine({QStringLiteral("fine")},
                                  {{QStringLiteral("teh"), {QStringLiteral("the")}},
                                   {QStringLiteral("recieve"), {QStringLiteral("receive"), QStringLiteral("relieve")}}});
    QLineEdit line(QStringLiteral("teh fine recieve"));
    frmSpellingCheck* w = check(&line);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->CurrentWord(), QStringLiteral("teh"));
    ASSERT_EQ(suggestions(w), QStringList{"the"});

    // A double click selects "recieve"; the button's release checks it.
    QTextEdit* box = w->txtCheck();
    QTextCursor at(box->document());
    // "recieve" fills positions 9 to 15, so 11 lies inside it. cursorRect gives viewport
    // coordinates, which the mouse events below take.
    at.setPosition(11);
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, box->cursorRect(at).center());
    QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, box->cursorRect(at).center());
    settle();
    ASSERT_EQ(w->CurrentWord(), QStringLiteral("recieve"));
    EXPECT_EQ(suggestions(w), (QStringList{"receive", "relieve"}));
    EXPECT_FALSE(w->cmdAction(1)->isEnabled()) << "no suggestion of the word before can be put in";
    choose(w, QStringLiteral("relieve"));
    QTest::mouseClick(w->cmdAction(1), Qt::LeftButton);   // Change
    EXPECT_EQ(box->toPlainText(), QStringLiteral("teh fine relieve"));

    // Shift and the arrow keys select "teh" again: its suggestion is back.
    QTextCursor start(box->document());
    // A new cursor on the document stands at position 0, and the box takes a copy, so `start` can
    // be used again further down.
    box->setTextCursor(start);
    box->setFocus();
    // Three steps to the right from position 0 select exactly "teh".
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(w->CurrentWord(), QStringLiteral("teh"));
    EXPECT_EQ(suggestions(w), QStringList{"the"});
    // A selected word spelled right leaves no suggestion to put in.
    box->setTextCursor(start);
    // Four plain steps pass "teh" and its blank to position 4; the next four, with Shift, select
    // "fine".
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(box, Qt::Key_Right);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(w->CurrentWord(), QStringLiteral("fine"));
    EXPECT_TRUE(suggestions(w).isEmpty());
    saveGrab(w, "spelling-check-selection");
}

TEST_F(SpellingCheck, NoDictionaryIsReportedAndNoTextShowsNothing)
{
    // With loads=false the engine stands for a dictionary that cannot be loaded.
    test::WordListSpelling engine({}, {}, /*loads=*/false);
    QLineEdit empty(QStringLiteral("   "));
    // Blank text closes the window without a message even though the dictionary would fail, so the
    // two cases must stay apart: nothing to check is no error.
    EXPECT_EQ(check(&empty), nullptr);
    EXPECT_TRUE(boxes.shown().isEmpty());

    QLineEdit line(QStringLiteral("some words"));
    EXPECT_EQ(check(&line), nullptr);
    // Text with words in it closes the window too, but after exactly one message.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.lastText().startsWith(QStringLiteral("Load spelling check error "))) << boxes.lastText().toStdString();
}

} // namespace
