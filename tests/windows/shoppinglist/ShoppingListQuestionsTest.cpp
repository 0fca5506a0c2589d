// The questions of the shopping list's name box and record bar, answered through the program's own
// box by a key where the road is the user's, and read back in SQL.

#include "tests/windows/shoppinglist/ShoppingListFixture.h"

#include "controls/ctlRichText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

using namespace cw;
using namespace cw::test;

namespace {

class ShoppingListQuestions : public ShoppingListWindow {
protected:
    // The notes typed as a user types them: the Notes tab clicked, a click in the box, the keys.
    static void typeNotes(frmRecordFrame* w, const QString& text)
    {
        activate(w);
        QTabBar* tabs = w->sstDetails()->tabBar();
        clickAt(tabs, tabs->tabRect(5).center());
        settle();
        clickAt(w->rtbNotes()->viewport(), QPoint(20, 10));
        ASSERT_TRUE(QApplication::focusWidget() == w->rtbNotes());
        QTest::keyClicks(QApplication::focusWidget(), text);
        settle();
    }

    // The texts of the real boxes shown, once the last of them has closed.
    static QStringList boxTextsOnceClosed(const RealMessageBoxes& real)
    {
        settle();
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; })) << "a box stays open";
        QStringList texts;
        for (const auto& box : real.shown())
            texts << box.text;
        return texts;
    }
};

} // namespace

// A real press on the record bar's arrow with the list changed asks once, and the answer stands:
// the bar's own press must not ask again and again, nor step on by itself after the answer.
TEST_F(ShoppingListQuestions, TheRecordBarsArrowAsksOncePerMove)
{
    struct Case {
        const char* name;
        int key;
        QString percent;   // the record counter once the bar's press is over
        QString shown;     // the list the window shows
        QStringList notesLike;   // the lists whose stored notes hold the typed text
    };
    const Case cases[] = {
        {"Escape keeps the list and stores nothing", Qt::Key_Escape, "2/2", "Weekly", {}},
        {"Enter saves the list and moves one list", Qt::Key_Return, "1/2", "Party", {"Weekly"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmShoppingList* w = openList();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->lblPercent()->text(), QStringLiteral("2/2"));
        typeNotes(w, QStringLiteral("bring bags"));
        ASSERT_TRUE(w->RecordChanged());

        RealMessageBoxes real;
        real.press(c.key);
        QScrollBar* bar = w->sclRecordMove();
        const QPoint leftArrow(3, bar->height() / 2);
        activate(w);
        pressAt(bar, leftArrow);
        QTRY_COMPARE(real.shown().size(), 1);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        // The box took the release, as it does a user's; held past the bar's repeat delay, an
        // arrow still pressed would step and ask again.
        QTest::qWait(800);
        releaseAt(bar, leftArrow);
        settle();
        EXPECT_EQ(real.shown().size(), 1) << real.lastText().toStdString();
        EXPECT_EQ(w->lblPercent()->text(), c.percent);
        EXPECT_EQ(w->cboName()->currentText(), c.shown);
        EXPECT_EQ(rows(QStringLiteral("select Name from ShoppingList where Notes like '%bring bags%' order by Name")),
                  c.notesLike);
        EXPECT_EQ(rows(QStringLiteral("select Name from ShoppingList order by Name")),
                  (QStringList{"Party", "Weekly", "zzzUnknown"}));
        w->setRecordChanged(false);
        w->close();
        settle();
    }
}

// A rename answered Cancel leaves the list shown and chosen under the typed name: Update then
// stores that list under the typed name, not a copy of it beside the original.
TEST_F(ShoppingListQuestions, UpdateAfterARenameCancelledRenamesTheShownList)
{
    frmShoppingList* w = openList();
    ASSERT_NE(w, nullptr);
    boxes.answer(kCancel);   // the rename
    typeNameAndEnter(w, QStringLiteral("Weekly Shop"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Rename Dialog"));
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));

    boxes.answer(kOk);   // "Do you want to Update this record?"
    activate(w);
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    EXPECT_EQ(rows(QStringLiteral("select ShoppingListID, Name from ShoppingList order by ShoppingListID")),
              (QStringList{"1|Party", "2|Weekly Shop", "3|zzzUnknown"}));
    EXPECT_EQ(storedLines(QStringLiteral("Weekly Shop")),
              (QStringList{"Apples|Valley Markets|1", "Milk|FreshMart|2"}));
    EXPECT_EQ(names(w), (QStringList{"Party", "Weekly Shop"}));
    EXPECT_EQ(w->lblPercent()->text(), QStringLiteral("2/2"));
}

// A name typed over the shown list is asked about before anything leaves the list. The rename
// question defaults to No; Cancel keeps the typed name as a change: the record bar stays, Update
// stays on, and closing asks about it.
TEST_F(ShoppingListQuestions, ARenameAnsweredCancelKeepsTheTypedNameAndTheChange)
{
    struct Case {
        const char* name;
        bool byBar;        // the record bar's arrow leaves the name box; else Tab
        int key;           // the key that answers the real rename box
        QString nameShown; // what the name box reads after the answer
        QString percent;
        bool changed;
    };
    const Case cases[] = {
        {"record bar, Escape", true, Qt::Key_Escape, "Weekly Shop", "2/2", true},
        {"Tab, Escape", false, Qt::Key_Escape, "Weekly Shop", "2/2", true},
        {"Tab, Enter answers the default No", false, Qt::Key_Return, "Weekly", "2/2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmShoppingList* w = openList();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->lblPercent()->text(), QStringLiteral("2/2"));
        activate(w);
        QLineEdit* edit = w->cboName()->lineEdit();
        clickAt(edit, edit->rect().center());
        edit->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Weekly Shop"));
        settle();

        QStringList asked;
        {   // the real boxes answer the rename alone; Close's question is the queued answer's
            RealMessageBoxes real;
            real.press(c.key);
            if (c.byBar) {
                QScrollBar* bar = w->sclRecordMove();
                const QPoint leftArrow(3, bar->height() / 2);
                pressAt(bar, leftArrow);
                QTRY_COMPARE(real.shown().size(), 1);
                QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
                releaseAt(bar, leftArrow);
            } else {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            asked = boxTextsOnceClosed(real);
        }
        ASSERT_EQ(asked.size(), 1) << asked.join(" / ").toStdString();
        EXPECT_EQ(asked[0], QStringLiteral("Do you want to rename Weekly to Weekly Shop?"));
        EXPECT_EQ(w->cboName()->currentText(), c.nameShown);
        EXPECT_EQ(w->lblPercent()->text(), c.percent);
        EXPECT_EQ(w->RecordChanged(), c.changed);
        EXPECT_EQ(w->cmdSave()->isEnabled(), c.changed);
        EXPECT_EQ(rows(QStringLiteral("select ShoppingListID, Name from ShoppingList order by ShoppingListID")),
                  (QStringList{"1|Party", "2|Weekly", "3|zzzUnknown"}));

        boxes.clear();
        if (c.changed)
            boxes.answer(kNo);
        QPointer<frmShoppingList> alive(w);
        activate(w);
        clickAt(w->cmdClose(), w->cmdClose()->rect().center());
        settle();
        EXPECT_EQ(boxes.shown().size(), c.changed ? 1 : 0);
        EXPECT_FALSE(alive);
    }
}

// The database finds a name in any letter case; the name list chooses the listed list for it and
// never lists it twice.
TEST_F(ShoppingListQuestions, ANameTypedInAnotherCaseChoosesTheListedList)
{
    struct Case {
        const char* name;
        QString typed;
        QString shown;
        QString percent;
    };
    const Case cases[] = {
        {"the shown list", "weekly", "Weekly", "2/2"},
        {"another list", "PARTY", "Party", "1/2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmShoppingList* w = openList();
        ASSERT_NE(w, nullptr);
        typeNameAndEnter(w, c.typed);
        EXPECT_TRUE(boxes.shown().isEmpty());
        EXPECT_EQ(names(w), (QStringList{"Party", "Weekly"}));
        EXPECT_EQ(w->cboName()->currentText(), c.shown);
        EXPECT_EQ(w->lblPercent()->text(), c.percent);
        w->setRecordChanged(false);
        w->close();
        settle();
    }
}

// An item name the list cannot hold is refused when its line is left, and again by a later Save,
// which asks nothing: one press of Save brings one box, never the refusal stacked round the save
// question. The window keeps what was typed and nothing is stored.
TEST_F(ShoppingListQuestions, ARefusedItemNameIsSaidOncePerAction)
{
    struct Case {
        const char* name;
        QString typed;
        QString refusal;
    };
    const Case cases[] = {
        {"longer than 50 characters", QString(51, QLatin1Char('b')), "longer than 50 characters"},
        {"both kinds of quote", QStringLiteral("Joe's \"best\" tea"), "both an apostrophe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmShoppingList* w = openFullList();
        ASSERT_NE(w, nullptr);
        const QStringList before = rows(QStringLiteral("select * from ShoppingListItem order by 1, 2"));
        const QStringList products = rows(QStringLiteral("select ProductID, Name from Product order by 1"));
        RealMessageBoxes real;
        real.press(Qt::Key_Return);   // the refusal as Enter leaves the line
        activate(w);
        ctlEditGrid* grid = w->grdShoppingListAll();
        typeItem(grid, 3, c.typed);
        settle();
        ASSERT_EQ(real.shown().size(), 1);
        EXPECT_TRUE(real.lastText().contains(c.refusal)) << real.lastText().toStdString();

        real.clear();
        real.press(Qt::Key_Return);
        real.press(Qt::Key_Return);   // a save question, were one asked, and a refusal after it
        activate(w);
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        const QStringList texts = boxTextsOnceClosed(real);
        EXPECT_EQ(texts.size(), 1) << texts.join(QStringLiteral(" / ")).toStdString();
        EXPECT_TRUE(real.lastText().contains(c.refusal)) << real.lastText().toStdString();
        EXPECT_EQ(grid->TextMatrix(3, 1), c.typed);
        EXPECT_EQ(rows(QStringLiteral("select * from ShoppingListItem order by 1, 2")), before);
        EXPECT_EQ(rows(QStringLiteral("select ProductID, Name from Product order by 1")), products);
        real.clear();
        grid->setTextMatrix(3, 1, QString());
        w->setRecordChanged(false);
        w->close();
        settle();
    }
}

// A refused item name still in its editor when Save is clicked: the click is the save's, which
// says the refusal once, and the line keeps what was typed. Close asks its question first; Yes
// says the refusal once more and keeps the window, No closes it and nothing is stored.
TEST_F(ShoppingListQuestions, ARefusedNameInItsEditorKeepsTheClickAndTheText)
{
    frmShoppingList* w = openFullList();
    ASSERT_NE(w, nullptr);
    const QStringList lines = rows(QStringLiteral("select * from ShoppingListItem order by 1, 2"));
    const QStringList products = rows(QStringLiteral("select ProductID, Name from Product order by 1"));
    const QString typed(51, QLatin1Char('b'));
    const QString refusal = QStringLiteral("longer than 50 characters");
    ctlEditGrid* grid = w->grdShoppingListAll();
    activate(w);
    clickCell(grid, 3, 1);
    QTest::keyClicks(QApplication::focusWidget(), typed);
    ASSERT_TRUE(grid->isEditing());

    RealMessageBoxes real;
    real.press(Qt::Key_Return);
    real.press(Qt::Key_Return);   // a second box, were one shown
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    ASSERT_EQ(boxTextsOnceClosed(real).size(), 1);
    EXPECT_TRUE(real.lastText().contains(refusal)) << real.lastText().toStdString();
    EXPECT_EQ(grid->TextMatrix(3, 1).toStdString(), typed.toStdString());

    real.clear();
    real.press(Qt::Key_Y);        // save the changes?
    real.press(Qt::Key_Return);   // the refusal
    real.press(Qt::Key_Return);   // a third box, were one shown
    QPointer<QWidget> frame = w->parentWidget();
    frame->close();
    const QStringList texts = boxTextsOnceClosed(real);
    ASSERT_EQ(texts.size(), 2) << texts.join(QStringLiteral(" / ")).toStdString();
    EXPECT_FALSE(texts[0].contains(refusal)) << "the question comes first: " << texts[0].toStdString();
    EXPECT_TRUE(texts[1].contains(refusal)) << texts[1].toStdString();
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(grid->TextMatrix(3, 1).toStdString(), typed.toStdString());

    real.clear();
    real.press(Qt::Key_N);
    real.press(Qt::Key_Return);   // a second box, were one shown
    frame->close();
    EXPECT_EQ(boxTextsOnceClosed(real).size(), 1);
    EXPECT_TRUE(frame.isNull() || !frame->isVisible());
    EXPECT_EQ(rows(QStringLiteral("select * from ShoppingListItem order by 1, 2")), lines);
    EXPECT_EQ(rows(QStringLiteral("select ProductID, Name from Product order by 1")), products);
}
