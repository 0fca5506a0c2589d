#include "EditGridFixture.h"

#include "controls/CBalloonToolTip.h"
#include "lib/mduLibNumbers.h"
#include "platform/VbValue.h"

#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedMessageService.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QToolButton>
#include <QLineEdit>
#include <QLocale>

namespace cw::test {
namespace {

class EditGridEditing : public EditGridFixture {};

TEST_F(EditGridEditing, TypingOverANumberCellStartsFromTheKeyAndBackspaceFromTheStoredText)
{
    makeGrid(10, 4);
    grid->SetCellCtl(2, ctlEditGrid::KindNumber);
    grid->setTextMatrix(3, 2, QStringLiteral("12"));
    clickCell(3, 2);
    ASSERT_TRUE(textBox()->isVisible());
    EXPECT_EQ(textBox()->text(), QStringLiteral("12"));
    EXPECT_EQ(textBox()->selectedText(), QStringLiteral("12"));

    // Escape on an unchanged text closes the editor; back on the grid, a printable key
    // replaces the text with itself.
    press(Qt::Key_Escape);
    ASSERT_FALSE(textBox()->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), inner());
    type(QStringLiteral("7"));
    ASSERT_TRUE(textBox()->isVisible());
    EXPECT_EQ(textBox()->text(), QStringLiteral("7"));
    EXPECT_EQ(textBox()->cursorPosition(), 1);
    EXPECT_TRUE(textBox()->selectedText().isEmpty());
    type(QStringLiteral("5"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->TextMatrix(3, 2), QStringLiteral("75"));

    // Backspace on the grid opens the editor on the stored text, wholly selected.
    grid->setCol(2);
    grid->SetFocus();
    press(Qt::Key_Backspace);
    ASSERT_TRUE(textBox()->isVisible());
    EXPECT_EQ(textBox()->text(), QStringLiteral("75"));
    EXPECT_EQ(textBox()->selectedText(), QStringLiteral("75"));
}

TEST_F(EditGridEditing, EnterCommitsAndMovesAcrossThenWrapsToTheNextRow)
{
    makeGrid(10, 4);
    grid->SetCellCtl(2, ctlEditGrid::KindText);
    grid->SetCellCtl(3, ctlEditGrid::KindText);
    grid->setTextMatrix(3, 3, QStringLiteral("old"));
    clickCell(3, 2);
    type(QStringLiteral("abc"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->TextMatrix(3, 2), QStringLiteral("abc"));
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 3);
    ASSERT_TRUE(textBox()->isVisible());
    EXPECT_EQ(textBox()->selectedText(), QStringLiteral("old"));

    press(Qt::Key_Return);
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->LastEnterRow(), 4);
    EXPECT_EQ(grid->LastEnterCol(), 1);
}

TEST_F(EditGridEditing, EnterMovesDownWithMoveDownOnEnterAndStopsOnTheLastRow)
{
    makeGrid(5, 4);
    grid->SetCellCtl(2, ctlEditGrid::KindText);
    grid->SetCellColMove(true);
    clickCell(3, 2);
    type(QStringLiteral("x"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->TextMatrix(3, 2), QStringLiteral("x"));
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_EQ(grid->Col(), 2);

    // The last row: nothing moves, yet what was typed is kept.
    type(QStringLiteral("last"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_EQ(grid->TextMatrix(4, 2), QStringLiteral("last"));
    ASSERT_TRUE(textBox()->isVisible());
    EXPECT_EQ(textBox()->text(), QStringLiteral("last"));
}

TEST_F(EditGridEditing, EnterInTheLastCellOfTheGridKeepsTheTypedText)
{
    makeGrid(3, 3);
    grid->SetCellCtl(2, ctlEditGrid::KindText);
    grid->setTextMatrix(2, 2, QStringLiteral("stored"));
    clickCell(2, 2);
    type(QStringLiteral("typed"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->TextMatrix(2, 2), QStringLiteral("typed"));
}

TEST_F(EditGridEditing, EscapeFirstRestoresThenCloses)
{
    makeGrid(5, 4);
    grid->SetCellCtl(2, ctlEditGrid::KindText);
    grid->setTextMatrix(1, 2, QStringLiteral("keep"));
    clickCell(1, 2);
    type(QStringLiteral("zz"));
    press(Qt::Key_Escape);
    EXPECT_TRUE(textBox()->isVisible());
    EXPECT_EQ(textBox()->text(), QStringLiteral("keep"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(textBox()->isVisible());
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("keep"));
}

TEST_F(EditGridEditing, PageDownDropsTheTypedValue)
{
    makeGrid(5, 4);
    grid->SetCellCtl(2, ctlEditGrid::KindText);
    grid->setTextMatrix(1, 2, QStringLiteral("keep"));
    clickCell(1, 2);
    type(QStringLiteral("gone"));
    press(Qt::Key_PageDown);
    EXPECT_FALSE(textBox()->isVisible());
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("keep"));
}

TEST_F(EditGridEditing, StruckRowsAndTheLineNumberColumnOpenNoEditor)
{
    makeGrid(5, 4);
    grid->SetCellCtl(2, ctlEditGrid::KindText);
    grid->setTextMatrix(2, 1, QStringLiteral("Milk"));
    grid->setRow(2);
    grid->SetRowStrikeThrough(true);
    clickCell(2, 2);
    EXPECT_FALSE(textBox()->isVisible());

    grid->SetEditableRow(false);
    clickCell(3, 2);
    EXPECT_FALSE(textBox()->isVisible());
    grid->SetEditableRow(true);
    clickCell(3, 2);
    EXPECT_TRUE(textBox()->isVisible());
}

TEST_F(EditGridEditing, LeavingACellFormatsItByItsColumnMask)
{
    makeFigureGrid(5, 4, QStringLiteral(",,0.00,"), ctlEditGrid::KindNumber, {2});
    clickCell(1, 2);
    type(QStringLiteral("3"));
    clickCell(2, 3);
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("3.00"));
}

// A second decimal sign typed into a figure makes a text that reads as a date ("1.2.3" is the 1st
// of February 2003 or the 2nd of January): it stood in a money cell as that date's day number,
// 37,653.00, said as if it were a replacement. A cell of figures refuses it, keeps its number and
// says so; a cell of dates still takes a date.
TEST_F(EditGridEditing, ASecondDecimalSignIsRefusedInACellOfFiguresNeverReadAsADate)
{
    CBalloonToolTip balloon;
    CBalloonToolTip* const shared = gBalloonToolTip;
    gBalloonToolTip = &balloon;
    struct Case { const char* locale; int kind; QString typed; };
    const Case cases[] = {
        {"en_US", ctlEditGrid::KindNumber, "1.2.3"},
        {"en_GB", ctlEditGrid::KindText, "1.2.3"},
        {"de_DE", ctlEditGrid::KindNumber, "1.2.3"},
        {"de_DE", ctlEditGrid::KindText, "1,2.3"},
        {"de_CH", ctlEditGrid::KindText, "1.2.3"},
        {"fr_FR", ctlEditGrid::KindNumber, "1.2.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + ", kind " + std::to_string(c.kind) + ", " + c.typed.toStdString());
        const LocaleScope scope{QLocale(QString::fromLatin1(c.locale))};
        // Money by its mask, quantities among figures, dates.
        makeFigureGrid(10, 5, QStringLiteral(",,Currency,0.00,"), c.kind, {2, 3, 4});
        grid->setTextMatrix(3, 2, mduLib::AmountText(5));
        grid->setTextMatrix(3, 3, mduLib::NumberText(2.5));
        grid->setTextMatrix(3, 4, mduLib::DateText(QDate(2026, 3, 1)));
        const QString money = grid->TextMatrix(3, 2);
        const QString quantity = grid->TextMatrix(3, 3);
        for (const auto& [col, kept] : {std::pair{2, money}, std::pair{3, quantity}}) {
            clickCell(3, col);
            type(c.typed);
            press(Qt::Key_Return);
            EXPECT_EQ(grid->TextMatrix(3, col), kept) << "column " << col;
            EXPECT_TRUE(grid->LastEntryReplaced().contains(c.typed)) << grid->LastEntryReplaced().toStdString();
        }
        if (vb::IsDate(c.typed)) {
            clickCell(3, 4);
            type(c.typed);
            press(Qt::Key_Return);
            EXPECT_EQ(vb::CDate(grid->TextMatrix(3, 4)).date(), vb::CDate(c.typed).date()) << "a cell of dates takes a date";
        }
    }
    gBalloonToolTip = shared;
}

TEST_F(EditGridEditing, UpDownStepsNumbersAndDatesButNotWords)
{
    makeGrid(5, 4);
    grid->SetCellCtl(2, ctlEditGrid::KindNumber);
    ctlUpDown* arrows = grid->GetCellUpDown();
    struct Case { const char* name; QString start; int clicksUp; QString after; };
    const Case cases[] = {
        {"whole number down", QStringLiteral("7"), -1, QStringLiteral("6")},
        {"decimal up", QStringLiteral("2.5"), 1, QStringLiteral("3.5")},
        {"word unchanged", QStringLiteral("abc"), 1, QStringLiteral("abc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->setTextMatrix(1, 2, c.start);
        clickCell(1, 2);
        ASSERT_TRUE(arrows->isVisible());
        QToolButton* button = c.clicksUp > 0 ? arrows->upButton() : arrows->downButton();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(textBox()->text(), c.after);
        // The arrows never take the focus, so the edit stays open until the cell is left.
        EXPECT_TRUE(textBox()->hasFocus());
        clickCell(3, 3);
        EXPECT_EQ(grid->TextMatrix(1, 2), c.after);
    }
}

// A date stepped by the arrows reads as the grid's other dates do, with its year whole: the
// locale's own short form wrote "3/1/24" and "01.03.24".
TEST_F(EditGridEditing, UpDownStepsADateAndKeepsItsYearWhole)
{
    struct Case { const char* locale; QString start; int clicksUp; QString after; };
    const Case cases[] = {
        {"en_US", QStringLiteral("2/29/2024"), 1, QStringLiteral("3/1/2024")},
        {"en_US", QStringLiteral("1/1/2000"), -1, QStringLiteral("12/31/1999")},
        {"de_DE", QStringLiteral("29.02.2024"), 1, QStringLiteral("01.03.2024")},
        {"de_DE", QStringLiteral("01.01.2000"), -1, QStringLiteral("31.12.1999")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.start.toStdString());
        const test::LocaleScope scope{QLocale(QLatin1String(c.locale))};
        makeGrid(5, 4);
        grid->SetCellCtl(2, ctlEditGrid::KindNumber);
        ctlUpDown* arrows = grid->GetCellUpDown();
        grid->setTextMatrix(1, 2, c.start);
        clickCell(1, 2);
        ASSERT_TRUE(arrows->isVisible());
        QTest::mouseClick(c.clicksUp > 0 ? arrows->upButton() : arrows->downButton(), Qt::LeftButton);
        EXPECT_EQ(textBox()->text(), c.after);
        clickCell(3, 3);
        EXPECT_EQ(grid->TextMatrix(1, 2), c.after);
    }
}

TEST_F(EditGridEditing, ArithmeticInTextCellsTakesOnlyAnExactSumOfTwoNumbers)
{
    struct Case { const char* name; QString typed; QString stored; };
    const Case cases[] = {
        {"product", QStringLiteral("12*3"), QStringLiteral("36")},
        {"quotient", QStringLiteral("7/2"), QStringLiteral("3.5")},
        {"sum", QStringLiteral("1.5+2"), QStringLiteral("3.5")},
        {"difference of a negative", QStringLiteral("-5-3"), QStringLiteral("-8")},
        {"thousands operand", QStringLiteral("1,000*2"), QStringLiteral("2000")},
        {"lone negative number", QStringLiteral("-5"), QStringLiteral("-5")},
        {"amount with thousands", QStringLiteral("1,000"), QStringLiteral("1,000")},
        {"short date", QStringLiteral("1/2/03"), QStringLiteral("1/2/03")},
        {"long date", QStringLiteral("12/10/2003"), QStringLiteral("12/10/2003")},
        {"three operands", QStringLiteral("2*3*4"), QStringLiteral("2*3*4")},
        {"mixed signs", QStringLiteral("2*3-1"), QStringLiteral("2*3-1")},
        {"words", QStringLiteral("salt*2"), QStringLiteral("salt*2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ctlEditGrid::EvaluateCellArithmetic(c.typed), c.stored);
    }
}

TEST_F(EditGridEditing, DivisionByZeroShowsAMessageAndKeepsTheTypedText)
{
    ScriptedMessageService boxes;
    makeGrid(5, 4);
    grid->SetCellCtl(2, ctlEditGrid::KindText);
    clickCell(1, 2);
    type(QStringLiteral("10/0"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("10/0"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.lastText().contains(QStringLiteral("10/0")));

    // A sum typed into the cell reaches it as its value.
    clickCell(2, 2);
    type(QStringLiteral("12*3"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->TextMatrix(2, 2), QStringLiteral("36"));
}

TEST_F(EditGridEditing, DropDownListWritesItsChoiceAndKeepsTheCellWhenNothingIsChosen)
{
    makeGrid(5, 4);
    grid->SetCellCtl(2, ctlEditGrid::KindList);
    ctlComboBox* list = grid->GetComboCtl(2);
    for (const char* item : {"Kg", "Litre", "Each"})
        list->AddItem(QString::fromLatin1(item));
    EXPECT_EQ(list->List(0), QStringLiteral("Each"));   // kept in alphabetical order
    EXPECT_EQ(grid->SetCellDefault(2), QStringLiteral("Each"));

    grid->setTextMatrix(1, 2, QStringLiteral("Dozen"));   // not an item
    clickCell(1, 2);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->currentIndex(), -1);
    clickCell(3, 3);
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("Dozen"));

    grid->setTextMatrix(2, 2, QStringLiteral("Kg"));
    clickCell(2, 2);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->currentText(), QStringLiteral("Kg"));
    press(Qt::Key_Down);
    EXPECT_EQ(list->currentText(), QStringLiteral("Litre"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->TextMatrix(2, 2), QStringLiteral("Litre"));
    EXPECT_EQ(grid->Col(), 3);
}

// One list serves every row of its column, and it keeps a choice while hidden: the table fill
// chooses the first item, a focus loss hides it with the user's choice made. An empty cell opens
// it with nothing chosen all the same, and Tab or Enter through it leaves the cell empty.
TEST_F(EditGridEditing, DropDownListOpenedOnAnEmptyCellChoosesNothing)
{
    makeGrid(6, 4);
    auto* other = new QLineEdit(window.get());
    other->setGeometry(0, 485, 100, 14);
    other->show();
    grid->SetCellCtl(2, ctlEditGrid::KindList);
    grid->SetCellCtl(3, ctlEditGrid::KindText);
    ctlComboBox* list = grid->GetComboCtl(2);
    for (const char* item : {"bottle", "kg", "L"})
        list->AddItem(QString::fromLatin1(item));

    struct Case { const char* name; Qt::Key key; int row; };
    const Case cases[] = {{"Tab", Qt::Key_Tab, 2}, {"Enter", Qt::Key_Return, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->setListIndex(0);   // as the table fill leaves it
        clickCell(c.row, 2);
        ASSERT_TRUE(list->isVisible());
        EXPECT_EQ(list->currentIndex(), -1);
        press(c.key);
        EXPECT_EQ(grid->TextMatrix(c.row, 2), QString());
        EXPECT_EQ(grid->Col(), 3);
    }

    // The user's choice, left by a focus loss, is not the next empty cell's either.
    grid->setTextMatrix(1, 2, QStringLiteral("kg"));
    clickCell(1, 2);
    ASSERT_EQ(list->currentText(), QStringLiteral("kg"));
    other->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(list->isVisible());
    ASSERT_EQ(list->currentText(), QStringLiteral("kg"));
    clickCell(4, 2);
    EXPECT_EQ(list->currentIndex(), -1);
    press(Qt::Key_Tab);
    EXPECT_EQ(grid->TextMatrix(4, 2), QString());
}

// A cell is the person's choice only when its editor changed it: a drop-down tabbed through, one
// opened on the item the cell holds, or a cell filled by the window is none; an item picked is one
// until the window writes another text over it, and clearing the grid forgets it.
TEST_F(EditGridEditing, OnlyACellChangedInItsEditorIsChosen)
{
    makeGrid(6, 4);
    grid->SetCellCtl(2, ctlEditGrid::KindList);
    grid->SetCellCtl(3, ctlEditGrid::KindText);
    ctlComboBox* list = grid->GetComboCtl(2);
    for (const char* item : {"bottle", "kg", "L"})
        list->AddItem(QString::fromLatin1(item));

    clickCell(1, 2);
    press(Qt::Key_Tab);
    EXPECT_FALSE(grid->CellChosen(1, 2)) << "tabbed through";
    grid->setTextMatrix(2, 2, QStringLiteral("kg"));
    clickCell(2, 2);
    press(Qt::Key_Tab);
    EXPECT_FALSE(grid->CellChosen(2, 2)) << "the window's own value, left as it was";

    clickCell(3, 2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("L"));
    press(Qt::Key_Tab);
    ASSERT_EQ(grid->TextMatrix(3, 2), QStringLiteral("L"));
    EXPECT_TRUE(grid->CellChosen(3, 2)) << "picked";
    grid->setTextMatrix(3, 2, QStringLiteral("L"));
    EXPECT_TRUE(grid->CellChosen(3, 2)) << "written again as it stands";
    grid->setTextMatrix(3, 2, QStringLiteral("bottle"));
    EXPECT_FALSE(grid->CellChosen(3, 2)) << "written over by the window";

    clickCell(4, 2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("kg"));
    press(Qt::Key_Tab);
    ASSERT_TRUE(grid->CellChosen(4, 2));
    grid->GridClear();
    grid->setTextMatrix(4, 2, QStringLiteral("kg"));
    EXPECT_FALSE(grid->CellChosen(4, 2)) << "a refill after a clear";
}

// Typing in a drop-down list picks the first item starting with everything typed in the cell,
// letter case aside and blanks included; the list stays closed, and the keys that follow reach
// the next cell. A word no item starts with is no choice: the cell keeps what it held and says so,
// where the item its first letters found stood in for it.
TEST_F(EditGridEditing, TypingInADropDownListPicksTheItemBlanksIncluded)
{
    makeGrid(8, 4);
    grid->SetCellCtl(2, ctlEditGrid::KindList);
    grid->SetCellCtl(3, ctlEditGrid::KindText);
    ctlComboBox* list = grid->GetComboCtl(2);
    for (const char* item : {"Valley Markets", "Valley Farm", "Everyday Account", "Everyday Savings", "FreshMart"})
        list->AddItem(QString::fromLatin1(item));

    struct Case { const char* name; QString held; QString typed; QString cell; const char* said; };
    const Case cases[] = {
        {"a name with a blank", {}, QStringLiteral("Valley Markets"), QStringLiteral("Valley Markets"), ""},
        {"the blank tells two names apart", {}, QStringLiteral("everyday s"), QStringLiteral("Everyday Savings"), ""},
        {"a prefix", {}, QStringLiteral("Valley F"), QStringLiteral("Valley Farm"), ""},
        {"a second first letter starts afresh", {}, QStringLiteral("vf"), QStringLiteral("FreshMart"), ""},
        {"a word past the items keeps the cell", QStringLiteral("FreshMart"), QStringLiteral("Valley Mf"),
         QStringLiteral("FreshMart"), "\"Valley Mf\" is none of the choices of Col2; it still holds \"FreshMart\"."},
        {"a word no item starts with", {}, QStringLiteral("Zeta Mart"), QString(),
         "\"Zeta Mart\" is none of the choices of Col2; the cell stays empty."},
    };
    grid->setTextMatrix(0, 2, QStringLiteral("Col2"));
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->setTextMatrix(row, 2, c.held);
        clickCell(row, 2);
        ASSERT_TRUE(list->isVisible());
        type(c.typed);
        ASSERT_FALSE(list->view()->isVisible()) << "the list stays closed";
        press(Qt::Key_Tab);
        type(QStringLiteral("2.5"));
        press(Qt::Key_Return);
        EXPECT_EQ(grid->TextMatrix(row, 2), c.cell);
        EXPECT_EQ(grid->TextMatrix(row, 3), QStringLiteral("2.5"));
        if (*c.said)
            EXPECT_EQ(grid->LastEntryReplaced().toStdString(), c.said);
        ++row;
    }
    // Backspace takes a key that went past the items back, and the word chooses again.
    clickCell(row, 2);
    type(QStringLiteral("Valley Mx"));
    press(Qt::Key_Backspace);
    press(Qt::Key_Tab);
    EXPECT_EQ(grid->TextMatrix(row, 2), QStringLiteral("Valley Markets"));
    ++row;
    // Space before any letter still opens the list.
    clickCell(row, 2);
    press(Qt::Key_Space);
    EXPECT_TRUE(waitFor([&] { return list->view()->isVisible(); }, 1000));
    press(Qt::Key_Escape);
}

TEST_F(EditGridEditing, DropDownListShowsNothingWhenEmpty)
{
    makeGrid(5, 4);
    grid->SetCellCtl(2, ctlEditGrid::KindList);
    clickCell(3, 2);
    EXPECT_FALSE(grid->GetComboCtl(2)->isVisible());
    EXPECT_EQ(grid->GetLastEditRow(), 3);
}

TEST_F(EditGridEditing, TypeAheadCompletesAfterAPauseWithTheItemsOwnCase)
{
    makeGrid(5, 4);
    grid->SetCellCtl(2, ctlEditGrid::KindEditList);
    grid->SetTypeCheckingTime(50);
    ctlComboBox* list = grid->GetCellComboEdit(2);
    for (const char* item : {"Banana", "Apricot", "Apple"})
        list->AddItem(QString::fromLatin1(item));

    struct Case { const char* name; QString typed; QString completed; QString selected; };
    const Case cases[] = {
        {"first match in list order", QStringLiteral("ap"), QStringLiteral("Apple"), QStringLiteral("ple")},
        {"capitals typed", QStringLiteral("APR"), QStringLiteral("Apricot"), QStringLiteral("icot")},
        {"whole word", QStringLiteral("apple"), QStringLiteral("Apple"), QString()},
        {"no match", QStringLiteral("x"), QStringLiteral("x"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->setTextMatrix(1, 2, QString());
        clickCell(1, 2);
        ASSERT_TRUE(list->isVisible());
        type(c.typed);
        // Nothing is completed before the pause.
        EXPECT_EQ(list->currentText(), c.typed);
        EXPECT_TRUE(waitFor([&] { return list->currentText() == c.completed; }, 1000));
        EXPECT_EQ(list->currentText(), c.completed);
        EXPECT_EQ(list->lineEdit()->selectedText(), c.selected);
        press(Qt::Key_Escape);
        press(Qt::Key_Escape);
        clickCell(3, 3);
    }
}

TEST_F(EditGridEditing, EditableListAddsAStoredTextThatIsNoItem)
{
    makeGrid(5, 4);
    grid->SetCellCtl(2, ctlEditGrid::KindEditList);
    ctlComboBox* list = grid->GetCellComboEdit(2);
    list->AddItem(QStringLiteral("Apple"));
    grid->setTextMatrix(1, 2, QStringLiteral("Cherry"));
    clickCell(1, 2);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentText(), QStringLiteral("Cherry"));
    EXPECT_EQ(grid->GetComboEditText(), QStringLiteral("Cherry"));
    clickCell(2, 2);   // an empty cell adds nothing
    EXPECT_EQ(list->count(), 2);

    grid->RemoveComboEditItem(QStringLiteral("apple"));
    EXPECT_EQ(list->count(), 2);
    grid->RemoveComboEditItem(QStringLiteral("Apple"));
    EXPECT_EQ(list->count(), 1);
}

// An editable list opened on a filled cell selects its text as the text box does: a word typed
// replaces it, whether the cell was clicked or reached by Enter, and an arrow key keeps the text
// to edit. It once opened with the cursor at the end, and the word was typed onto the text.
TEST_F(EditGridEditing, TypingIntoAFilledEditableListReplacesItsText)
{
    makeGrid(5, 4);
    grid->SetCellCtl(2, ctlEditGrid::KindEditList);
    grid->SetCellCtl(3, ctlEditGrid::KindEditList);
    grid->GetCellComboEdit(2)->AddItem(QStringLiteral("Rent"));
    struct Case { const char* name; int col; bool byEnter; bool arrowFirst; QString typed; QString stored; };
    const Case cases[] = {
        {"clicked, an item", 2, false, false, QStringLiteral("Gas"), QStringLiteral("Gas")},
        {"clicked, no item", 3, false, false, QStringLiteral("Gas"), QStringLiteral("Gas")},
        {"reached by Enter", 3, true, false, QStringLiteral("Gas"), QStringLiteral("Gas")},
        {"End first keeps the text", 2, false, true, QStringLiteral(" bill"), QStringLiteral("Rent bill")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->setTextMatrix(1, 2, QStringLiteral("Rent"));
        grid->setTextMatrix(1, 3, QStringLiteral("Water"));
        if (c.byEnter) {
            clickCell(1, 2);
            press(Qt::Key_Return);
        } else {
            clickCell(1, c.col);
        }
        ASSERT_EQ(grid->Col(), c.col);
        ASSERT_TRUE(grid->GetCellComboEdit(c.col)->isVisible());
        if (c.arrowFirst)
            press(Qt::Key_End);
        type(c.typed);
        press(Qt::Key_Return);
        EXPECT_EQ(grid->TextMatrix(1, c.col), c.stored);
        press(Qt::Key_Escape);
        clickCell(3, 1);
    }
}

TEST_F(EditGridEditing, KeyHandlersSeeAndChangeKeysBeforeTheGrid)
{
    makeGrid(5, 4);
    grid->SetCellCtl(2, ctlEditGrid::KindText);
    clickCell(1, 2);
    press(Qt::Key_Escape);
    ASSERT_EQ(QApplication::focusWidget(), inner());
    QList<int> seen;
    QObject::connect(grid, &ctlEditGrid::KeyPress, grid, [&](int& keyAscii) {
        seen << keyAscii;
        keyAscii = 'q';
    });
    QObject::connect(grid, &ctlEditGrid::KeyDown, grid, [&](int& keyCode, int&) {
        if (keyCode == 40)
            keyCode = 0;   // swallow Down
    });
    press(Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 1);
    type(QStringLiteral("a"));
    EXPECT_EQ(seen, QList<int>{'a'});
    EXPECT_EQ(textBox()->text(), QStringLiteral("q"));
    // Keys in the open editor raise no grid events.
    type(QStringLiteral("bc"));
    EXPECT_EQ(seen.size(), 1);
}

TEST_F(EditGridEditing, EventsComeInTheGridsOrder)
{
    makeGrid(5, 4);
    grid->SetCellCtl(2, ctlEditGrid::KindText);
    QStringList order;
    QObject::connect(grid, &ctlEditGrid::LeaveCell, grid, [&] { order << QStringLiteral("LeaveCell:") + grid->TextMatrix(1, 2); });
    QObject::connect(grid, &ctlEditGrid::EnterCell, grid, [&] { order << QStringLiteral("EnterCell"); });
    QObject::connect(grid, &ctlEditGrid::RowColChange, grid, [&] { order << QStringLiteral("RowColChange"); });
    QObject::connect(grid, &ctlEditGrid::MouseDown, grid, [&](int&, int&, float&, float&) { order << QStringLiteral("MouseDown"); });
    clickCell(1, 2);
    type(QStringLiteral("v"));
    order.clear();
    clickCell(2, 2);
    // The edit is in the cell before LeaveCell reaches the window.
    const QStringList expected = {QStringLiteral("LeaveCell:v"), QStringLiteral("EnterCell"),
                                  QStringLiteral("RowColChange"), QStringLiteral("MouseDown")};
    EXPECT_EQ(order, expected);
}

} // namespace
} // namespace cw::test
