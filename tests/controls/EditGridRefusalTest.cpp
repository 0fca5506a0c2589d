#include "EditGridFixture.h"

#include "controls/CBalloonToolTip.h"
#include "lib/mduLibNumbers.h"

#include "tests/support/LocaleScope.h"

#include <QSignalSpy>

// A refused entry is refused the same way in every grid: the cell keeps what it held, one balloon
// at the cell says so, and the balloon goes once the keyboard moves on from there. A key on a
// line that takes none is told too; a minus typed into one of a pair of money columns goes to the
// other, said as a move.

namespace cw::test {
namespace {

class EditGridRefusal : public EditGridFixture {
protected:
    void SetUp() override
    {
        m_shared = gBalloonToolTip;
        gBalloonToolTip = &balloon;
    }
    void TearDown() override
    {
        balloon.Destroy();
        gBalloonToolTip = m_shared;
    }
    bool balloonUp() const { return balloon.Shown() && balloon.tipWindow() && balloon.tipWindow()->isVisible(); }

    CBalloonToolTip balloon;

private:
    CBalloonToolTip* m_shared = nullptr;
};

// A number box takes figures and dates; a word typed over a quantity was left to the window,
// which stored another value (1 for 4), while every other cell kept what it held.
TEST_F(EditGridRefusal, ANumberCellKeepsWhatItHeldForAWordAndTakesFiguresAndDates)
{
    struct Case { const char* name; QString held; QString typed; QString kept; bool said; };
    const Case cases[] = {
        {"word over a quantity", "4", "abc", "4", true},
        {"word over an empty cell", "", "abc", "", true},
        {"word with digits", "4", "4x", "4", true},
        {"figure", "4", "2.5", "2.5", false},
        {"date over a date", "3/1/2026", "3/2/2026", "3/2/2026", false},
    };
    const LocaleScope locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeGrid(6, 4);
        grid->SetCellCtl(2, ctlEditGrid::KindNumber);
        grid->setTextMatrix(1, 1, QStringLiteral("Milk"));
        grid->setTextMatrix(1, 2, c.held);
        QSignalSpy said(grid, &ctlEditGrid::EntryReplaced);
        clickCell(1, 2);
        textBox()->selectAll();
        type(c.typed);
        press(Qt::Key_Return);
        EXPECT_TRUE(waitFor([&] { return said.count() > 0 || !c.said; }));
        QApplication::processEvents();
        EXPECT_EQ(grid->TextMatrix(1, 2), c.kept);
        EXPECT_EQ(said.count(), c.said ? 1 : 0) << grid->LastEntryReplaced().toStdString();
        EXPECT_EQ(balloonUp(), c.said);
        balloon.Destroy();
    }
}

// The balloon stays while the person reads it at the cell the keyboard went to, and goes with
// the next move of the keyboard: another cell (Tab, a click) or another control. It stood through
// fourteen more Tabs.
TEST_F(EditGridRefusal, TheBalloonGoesWhenTheKeyboardMovesOn)
{
    enum class Move { Tab, Click, OtherControl };
    const std::pair<const char*, Move> moves[] = {{"Tab", Move::Tab}, {"click", Move::Click}, {"other control", Move::OtherControl}};
    for (const auto& [name, move] : moves) {
        SCOPED_TRACE(name);
        makeGrid(6, 4);
        auto* other = new QLineEdit(window.get());
        other->setGeometry(0, 485, 100, 14);
        other->show();
        grid->SetCellCtl(2, ctlEditGrid::KindNumber);
        grid->SetCellCtl(3, ctlEditGrid::KindText);
        grid->setTextMatrix(1, 2, QStringLiteral("4"));
        clickCell(1, 2);
        type(QStringLiteral("abc"));
        press(Qt::Key_Tab);
        ASSERT_TRUE(waitFor([&] { return balloonUp(); }));
        // The Tab that left the refused cell opened the next one: typing there keeps the balloon.
        type(QStringLiteral("x"));
        QApplication::processEvents();
        EXPECT_TRUE(balloonUp());
        switch (move) {
        case Move::Tab: press(Qt::Key_Tab); break;
        case Move::Click: clickCell(3, 1); break;
        case Move::OtherControl: other->setFocus(Qt::TabFocusReason); break;
        }
        EXPECT_TRUE(waitFor([&] { return !balloonUp(); }));
    }
}

// The balloon stands at the refused cell in a grid with no line-number column too (the
// preferences' properties): it stood a row below and a column to the left.
TEST_F(EditGridRefusal, TheBalloonStandsAtTheRefusedCell)
{
    for (const int fixedCols : {1, 0}) {
        SCOPED_TRACE(fixedCols);
        makeGrid(8, 3);
        grid->setFixedCols(fixedCols);
        grid->SetColNumbersOnly(1);
        grid->SetCellCtl(1, ctlEditGrid::KindText);
        grid->setTextMatrix(4, 1, QStringLiteral("9100"));
        const QModelIndex index = inner()->model()->index(3, 1 - fixedCols);
        const QRect cell = inner()->visualRect(index);
        QTest::mouseMove(inner()->viewport(), cell.center());
        QTest::mouseClick(inner()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        textBox()->selectAll();
        type(QStringLiteral("9100x"));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return balloonUp(); }));
        EXPECT_EQ(grid->TextMatrix(4, 1), QStringLiteral("9100"));
        const QRect shown(inner()->viewport()->mapToGlobal(cell.topLeft()), cell.size());
        const QRect tip = balloon.tipWindow()->geometry();
        // Hanging from the cell's lower edge, or standing on its upper one, its stem over the cell.
        EXPECT_TRUE(tip.top() == shown.bottom() + 1 || tip.bottom() + 1 == shown.top())
            << "cell " << shown.top() << ".." << shown.bottom() << ", balloon " << tip.top() << ".." << tip.bottom();
        EXPECT_LE(tip.left(), shown.center().x());
        EXPECT_GE(tip.right(), shown.center().x());
        balloon.Destroy();
    }
}

// A key typed on a line the window keeps closed is told at the cell, with what opens the line;
// it vanished without a word.
TEST_F(EditGridRefusal, AKeyOnAClosedLineIsToldNeverLostWithoutAWord)
{
    makeGrid(6, 4);
    grid->SetCellCtl(2, ctlEditGrid::KindNumber);
    grid->SetClosedLineHint(QStringLiteral("the line has no item"));
    grid->SetEditableRow(false);
    QSignalSpy told(grid, &ctlEditGrid::KeyNotTaken);
    clickCell(2, 2);
    type(QStringLiteral("5"));
    ASSERT_EQ(told.count(), 1);
    EXPECT_FALSE(textBox()->isVisible());
    EXPECT_EQ(grid->TextMatrix(2, 2), QString());
    EXPECT_EQ(told.first().first().toString().toStdString(),
              "This column takes no typing on this line; \"5\" was not taken: the line has no item.");
    EXPECT_TRUE(balloonUp());
    // A column with no editor says what it always said; the line-number column takes no word.
    grid->SetEditableRow(true);
    grid->SetCellCtl(3, ctlEditGrid::KindNone);
    clickCell(2, 3);
    type(QStringLiteral("7"));
    ASSERT_EQ(told.count(), 2);
    EXPECT_EQ(told.last().first().toString().toStdString(), "This column takes no typing; \"7\" was not taken.");
}

// Credit and debit: a figure below 0 typed into one stands as money in the other, the typed cell
// emptied, and "Entry Moved" says where it went; a figure above 0 stays where it was typed.
TEST_F(EditGridRefusal, AMinusInOneOfAPairOfMoneyColumnsGoesToTheOther)
{
    struct Case { const char* name; const char* locale; int typedCol; QString typed; QString credit; QString debit; bool moved; };
    const Case cases[] = {
        {"minus credit", "en_US", 2, "-400", "", "400.00", true},
        {"minus debit", "en_US", 3, "-12.5", "12.50", "", true},
        {"minus credit, German", "de_DE", 2, "-400,5", "", "400,50", true},
        {"plus credit", "en_US", 2, "400", "400.00", "7.00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocaleScope locale{QLocale(QString::fromLatin1(c.locale))};
        makeFigureGrid(6, 5, QStringLiteral(",,0.00,0.00,"), ctlEditGrid::KindText, {2, 3});
        grid->SetColOpposite(2, 3);
        grid->setTextMatrix(1, 1, QStringLiteral("Rent"));
        grid->setTextMatrix(1, 3, c.typedCol == 2 ? mduLib::NumberText(7) : QString());
        QList<int> edited;
        QObject::connect(grid, &ctlEditGrid::CellEdited, grid, [&](int, int col) { edited << col; });
        clickCell(1, c.typedCol);
        type(c.typed);
        press(Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(grid->TextMatrix(1, 2), c.credit);
        EXPECT_EQ(grid->TextMatrix(1, 3), c.debit);
        if (c.moved) {
            EXPECT_TRUE(waitFor([&] { return balloonUp(); }));
            EXPECT_EQ(balloon.Title(), QStringLiteral("Entry Moved"));
            EXPECT_EQ(edited, QList<int>{c.typedCol == 2 ? 3 : 2}) << "the cell it went to is the person's change";
        } else {
            EXPECT_EQ(grid->LastEntryReplaced(), QString());
        }
        balloon.Destroy();
    }
    // The pair ended, a minus stays where it was typed.
    makeFigureGrid(6, 5, QStringLiteral(",,0.00,0.00,"), ctlEditGrid::KindText, {2, 3});
    grid->SetColOpposite(2, 3);
    grid->SetColOpposite(3, -1);
    EXPECT_EQ(grid->ColumnOpposite(2), -1);
    clickCell(1, 2);
    type(QStringLiteral("-5"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("-5.00"));
}

// A proposal taken out: the numbered lines under it take their new places as their numbers,
// wherever the current row is (1, 2, 4, 4, 5 when it stood below).
TEST_F(EditGridRefusal, ADroppedRowRenumbersTheLinesUnderIt)
{
    makeGrid(8, 3);
    for (int r = 1; r <= 5; ++r) {
        grid->setTextMatrix(r, 0, QString::number(r));
        grid->setTextMatrix(r, 1, QStringLiteral("line %1").arg(r));
    }
    grid->setRow(5);
    grid->DropRow(3);
    QStringList numbers;
    for (int r = 1; r <= 5; ++r)
        numbers << grid->TextMatrix(r, 0);
    EXPECT_EQ(numbers.join(QLatin1Char(',')), QStringLiteral("1,2,3,4,"));
    EXPECT_EQ(grid->TextMatrix(3, 1), QStringLiteral("line 4"));
}

} // namespace
} // namespace cw::test
