/*
 * Checks a text search at three levels: the comparison of two texts, a search object moving
 * through a grid or a tree, and the Find window worked by menu, mouse and keys. The search object
 * keeps its last find, direction and saved colour from one find() to the next, so expectations
 * within a test depend on the order of the calls. The window tests put a small grid in a child
 * window of the main window, open Find over it, and read the result from the grid's current cell,
 * the button text and the status line.
 */
#include "controls/ctlEditGrid.h"
#include "data/DatabaseGlobals.h"
#include "shell/WindowRegistry.h"
#include "tables/common/clsMessage.h"
#include "tests/windows/WindowTest.h"
#include "windows/helpers/FindSearch.h"
#include "windows/helpers/frmFind.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace cw;

// Both sides of the comparison are plain characters. A wildcard or regular expression reading of
// "5*" would accept "55", so that row fails as soon as the search text is taken as a pattern; the
// last row does the same for the cell text, where "*" must not accept "anything".
TEST(FindMatching, ComparesTextsNeverPatterns)
{
    // The fields after name follow the argument order of FindMatches, with the expected answer
    // last. An empty search counts as contained in a text when whole is false.
    struct Case { const char* name; QString text; QString search; bool whole; bool matchCase; bool matches; };
    const Case cases[] = {
        {"contains, case aside", "Brown Bread", "bread", false, false, true},
        {"contains, case counts", "Brown Bread", "bread", false, true, false},
        {"contains, exact case", "Brown Bread", "Bread", false, true, true},
        {"empty search is in every text", "Milk", "", false, false, true},
        {"whole text equal but for case", "MILK", "milk", true, false, true},
        {"whole text, case counts", "MILK", "milk", true, true, false},
        {"whole text is not a part", "Milk powder", "Milk", true, false, false},
        {"bracket is a character", "[x", "[x", true, false, true},
        {"bracket is no list", "x", "[x", true, false, false},
        {"star is a character", "5*", "5*", true, false, true},
        {"star matches nothing else", "55", "5*", true, false, false},
        {"a cell reading like a pattern", "*", "anything", true, false, false},
    };
    for (const Case& c : cases) {
        // The trace names the row in a failure message, and EXPECT lets the remaining rows run
        // after one has failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindMatches(c.text, c.search, c.whole, c.matchCase), c.matches);
    }
}

namespace {

// A grid of 4 rows (header and 3) and 4 columns (the row-number column and 3).
class FindInGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.setRows(4);
        grid.setCols(4);
        grid.Setup();
        // The texts are stored one row and one column further on, past the header row and the
        // row-number column: cells[1][2], "milk powder", lands in cell (2, 3). The tests count in
        // grid positions.
        const char* cells[3][3] = {{"Milk", "Bread", "Eggs"}, {"Tea", "", "milk powder"}, {"Jam", "Honey", "Milk"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                grid.setTextMatrix(r + 1, c + 1, QString::fromLatin1(cells[r][c]));
        // The columns need a width above zero, because the search passes over a column of width 0
        // as hidden.
        for (int c = 1; c < 4; ++c)
            grid.setColWidth(c, 1200);
        grid.resize(600, 300);
        grid.show();
        // The target comes first, as the colour saved next is the one the tests expect back on a
        // cell once its highlight is gone.
        search.setTarget(&grid);
        search.saveCellColour();
    }
    // Position of the search as (row, column), taken from the search object and not from the
    // grid's own current cell.
    QPair<int, int> at() const { return {search.currentRow(), search.currentCol()}; }

    // Declared before the search that points to it: members are destroyed in reverse order, so the
    // search goes first and its target outlives it.
    ctlEditGrid grid;
    FindSearch search;
};

} // namespace

// Going down, the search reads a row from left to right and then takes the next row. "milk" with
// the default options is a part of the cells (1, 1), (2, 3) and (3, 3), so the three calls stop
// there in turn.
TEST_F(FindInGrid, GoesOnFromTheLastFindAndTurnsAtTheEnd)
{
    EXPECT_EQ(search.find(QStringLiteral("milk")), FindSearch::Edge::None);
    EXPECT_EQ(at(), qMakePair(1, 1));
    // CellForeColor() tells the colour of the grid's current cell, so this also shows that the
    // find made the found cell current.
    EXPECT_EQ(grid.Grid()->CellForeColor(), FindSearch::kHighlight);
    EXPECT_EQ(search.find(QStringLiteral("milk")), FindSearch::Edge::None);
    EXPECT_EQ(at(), qMakePair(2, 3));
    // The find in the last cell is marked and reported as the end at once; the search turns up.
    EXPECT_EQ(search.find(QStringLiteral("milk")), FindSearch::Edge::End);
    EXPECT_EQ(search.lastFindRow(), 3);
    EXPECT_EQ(search.lastFindCol(), 3);
    EXPECT_EQ(search.direction(), FindSearch::Direction::Up);
    // The earlier finds have their colour back.
    grid.setRow(1);
    grid.setCol(1);
    // Cell (1, 1) was highlighted by the first find. Moving the grid back to it shows that a later
    // find restores the saved colour, leaving one marked cell at a time.
    EXPECT_EQ(grid.Grid()->CellForeColor(), search.savedColour());
}

TEST_F(FindInGrid, PassesOverHiddenColumnsAndBlankCells)
{
    // Width 0 hides the column with "Milk" in cell (1, 1). The next match is "milk powder" in (2,
    // 3), and on the way there the search also has to get past the empty cell (2, 2).
    grid.setColWidth(1, 0);
    EXPECT_EQ(search.find(QStringLiteral("milk")), FindSearch::Edge::None);
    EXPECT_EQ(at(), qMakePair(2, 3));
}

TEST_F(FindInGrid, UpwardFromTheLastCellAndBackToTheStart)
{
    // Turning the search to Up and applying it before the first find makes it begin at the last
    // cell instead of the first.
    search.setDirection(FindSearch::Direction::Up);
    search.applyDirection();
    // Upward the cells are read in exactly the reverse order. "m" is in "Milk" (3, 3), "Jam" (3,
    // 1), "milk powder" (2, 3) and "Milk" (1, 1); "Honey", the blank cell, "Tea", "Eggs" and
    // "Bread" are passed over.
    EXPECT_EQ(search.find(QStringLiteral("m")), FindSearch::Edge::None);
    EXPECT_EQ(at(), qMakePair(3, 3));   // "Milk" in the last cell
    EXPECT_EQ(search.find(QStringLiteral("m")), FindSearch::Edge::None);
    EXPECT_EQ(at(), qMakePair(3, 1));   // "Jam"
    EXPECT_EQ(search.find(QStringLiteral("m")), FindSearch::Edge::None);
    EXPECT_EQ(at(), qMakePair(2, 3));
    // A find in the first cell is reported as the start at once, the mirror of the last cell going
    // down, and the search turns to Down for the next call.
    EXPECT_EQ(search.find(QStringLiteral("m")), FindSearch::Edge::Start);
    EXPECT_EQ(at(), qMakePair(1, 1));
    EXPECT_EQ(search.direction(), FindSearch::Direction::Down);
}

// "Honey" stands in the grid once, in (3, 2). The second call looks on through (3, 3), meets the
// end without a new match and reports End; it marks the earlier cell again, while found() says
// that this pass itself found nothing.
TEST_F(FindInGrid, AFullPassWithoutANewFindShowsTheEarlierOne)
{
    EXPECT_EQ(search.find(QStringLiteral("Honey")), FindSearch::Edge::None);
    EXPECT_EQ(at(), qMakePair(3, 2));
    EXPECT_EQ(search.find(QStringLiteral("Honey")), FindSearch::Edge::End);
    grid.setRow(3);
    grid.setCol(2);
    EXPECT_EQ(grid.Grid()->CellForeColor(), FindSearch::kHighlight);
    EXPECT_FALSE(search.found());
}

TEST(FindInTree, NodesInPreOrderAndTheLastNodeGoingUp)
{
    QTreeWidget tree;
    // Items made with the tree or another item as parent belong to it, so the tree on the stack
    // deletes them when the test ends.
    auto* dairy = new QTreeWidgetItem(&tree, {QStringLiteral("Dairy")});
    new QTreeWidgetItem(dairy, {QStringLiteral("Milk")});
    new QTreeWidgetItem(&tree, {QStringLiteral("Bakery")});
    new QTreeWidgetItem(&tree, {QStringLiteral("Milk bar")});
    // Pre-order puts a child right after its parent and before the parent's next sibling: Dairy 0,
    // Milk 1, Bakery 2, Milk bar 3. The size is asserted first because at(1) needs a list of two
    // or more.
    ASSERT_EQ(TreeNodesInOrder(&tree).size(), 4);
    EXPECT_EQ(TreeNodesInOrder(&tree).at(1)->text(0), QStringLiteral("Milk"));

    // lastFind is read just for the row with newSearch false, where it is the node index the
    // search must stand on before the upward press under test.
    struct Case { const char* name; FindSearch::Direction direction; bool newSearch; int lastFind; QString expected; };
    const Case cases[] = {
        {"a new upward search starts at the last node", FindSearch::Direction::Up, true, 0, "Milk bar"},
        {"an upward search wraps to the last node", FindSearch::Direction::Up, false, 0, "Milk bar"},
        {"a new downward search starts at the first", FindSearch::Direction::Down, true, 0, "Milk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh search object for each row, so no last find or direction is carried over from
        // the row before.
        FindSearch search;
        search.setTarget(&tree);
        search.setDirection(c.direction);
        if (!c.newSearch) {
            // A find on the first node going up leaves the last find at 0: the next press wraps.
            search.setDirection(FindSearch::Direction::Down);
            search.find(QStringLiteral("Dairy"));
            search.setDirection(FindSearch::Direction::Up);
            search.find(QStringLiteral("Dairy"));
            ASSERT_EQ(search.lastFindNode(), c.lastFind);
            // Reaching the first node turned the search down; the user turns it up again.
            search.setDirection(FindSearch::Direction::Up);
        }
        // "milk" matches node 1, "Milk", and node 3, "Milk bar". Which of them becomes current
        // tells where the search began: going down from the first node meets "Milk", going up from
        // the last meets "Milk bar".
        search.find(QStringLiteral("milk"));
        ASSERT_NE(tree.currentItem(), nullptr);
        EXPECT_EQ(tree.currentItem()->text(0), c.expected);
    }
}

namespace {

// A child window holding the grid the Find window searches.
class FindWindow : public test::WindowTest {
protected:
    void SetUp() override
    {
        // The base class sets up the main window that AddChildWindow() needs further down, so it
        // runs before the rest.
        test::WindowTest::SetUp();
        auto* child = new QWidget;
        child->setWindowTitle(QStringLiteral("Groceries"));
        grid = new ctlEditGrid(child);
        grid->setObjectName(QStringLiteral("grdItem"));
        grid->setRows(4);
        grid->setCols(3);
        grid->Setup();
        grid->setColWidth(1, 1500);
        grid->setColWidth(2, 1500);
        const char* cells[3][2] = {{"Milk", "Bread"}, {"Tea", "Coffee"}, {"Jam", "Milk"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                grid->setTextMatrix(r + 1, c + 1, QString::fromLatin1(cells[r][c]));
        (new QVBoxLayout(child))->addWidget(grid);
        main().AddChildWindow(child)->resize(400, 250);
        grid->setFocus();
    }
    // Reads the text of a numbered message from the product database, so that the test compares
    // the status line with the stored wording and holds no copy of it.
    QString message(const char* number)
    {
        clsMessage messages;
        messages.SetDatabase(gProductDatabase);
        return messages.GetMessageOnly(QString::fromLatin1(number));
    }
    // Not owned here: the grid's Qt parent, the child window, deletes it.
    ctlEditGrid* grid = nullptr;
};

} // namespace

TEST_F(FindWindow, EditFindSearchesTheGridAndReportsItsEnd)
{
    EXPECT_TRUE(main().IsMenuItemEnabled(3, 7));
    main().DoSoftwareMenuItem(3, 7);
    settle();
    QWidget* find = WindowRegistry::instance().findForm(QStringLiteral("frmFind"));
    ASSERT_NE(find, nullptr);
    auto* text = find->findChild<QComboBox*>(QStringLiteral("cboFind"));
    auto* button = find->findChild<QPushButton*>(QStringLiteral("cmdFind"));
    // With nothing typed there is nothing to look for, so the button stays disabled until the box
    // has text.
    EXPECT_FALSE(button->isEnabled());
    QTest::keyClicks(text, QStringLiteral("milk"));
    EXPECT_TRUE(button->isEnabled());

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(grid->Grid()->CellForeColor(), FindSearch::kHighlight);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(button->text(), QStringLiteral("Find Next"));
    EXPECT_EQ(main().statusMessage(), QString());
    // The second "milk" is in (3, 2), the last cell of this grid. One click therefore finds it,
    // reports the end in the status line, and turns the button to "Find Prev" and the option to
    // Up.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(main().statusMessage(), message("112"));
    EXPECT_EQ(button->text(), QStringLiteral("Find Prev"));
    EXPECT_TRUE(find->findChild<QRadioButton*>(QStringLiteral("optDirection_1"))->isChecked());
    EXPECT_EQ(text->count(), 1);   // the history holds the text once
    saveGrab(&main(), QStringLiteral("find-window"));

    // Close only hides it; the next Find goes on with the same history.
    QTest::mouseClick(find->findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
    EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmFind")), find);
    EXPECT_FALSE(find->isVisible());
}

// Find brought back for another search holds its last text selected, so the word typed next
// replaces it ("milk" after "jam" searched for "jammilk"), and searches the way the person set it:
// the turn to Up its last search took at the grid's end lasted for that search only.
TEST_F(FindWindow, ComesBackWithItsTextSelectedAndItsDirectionAsSet)
{
    main().DoSoftwareMenuItem(3, 7);
    settle();
    QWidget* find = WindowRegistry::instance().findForm(QStringLiteral("frmFind"));
    ASSERT_NE(find, nullptr);
    auto* text = find->findChild<QComboBox*>(QStringLiteral("cboFind"));
    auto* button = find->findChild<QPushButton*>(QStringLiteral("cmdFind"));
    auto* down = find->findChild<QRadioButton*>(QStringLiteral("optDirection_0"));
    auto* up = find->findChild<QRadioButton*>(QStringLiteral("optDirection_1"));
    ASSERT_TRUE(text && button && down && up);
    // The keys go to whichever control has the focus and not to the combo box by name, so the test
    // also needs Find to open with its box ready for typing.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("jam"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Enter found "Jam" in (3, 1). This second search goes past (3, 2) without a new match and
    // turns the direction to Up, the state both rows below start from.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(up->isChecked()) << "the search did not reach the end of the grid";

    // chosen is the option clicked before Find is closed, or null to leave the options alone. In
    // the null row Up must not be checked afterwards, since nobody clicked it.
    struct Case { const char* name; QRadioButton* chosen; QString word; int row; int col; };
    const Case cases[] = {
        {"Down as set, after the search turned Up", nullptr, QStringLiteral("milk"), 1, 1},
        {"Up chosen by the person stays Up", up, QStringLiteral("tea"), 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.chosen)
            QTest::mouseClick(c.chosen, Qt::LeftButton);
        QTest::mouseClick(find->findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
        ASSERT_FALSE(find->isVisible());
        // The focus is moved to the grid first, so finding it inside Find afterwards shows that
        // the command brought it there.
        grid->setFocus();
        main().DoSoftwareMenuItem(3, 7);
        settle();
        ASSERT_TRUE(find->isVisible());
        EXPECT_EQ(up->isChecked(), c.chosen == up);
        EXPECT_EQ(down->isChecked(), !up->isChecked());
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_TRUE(find->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(text->lineEdit()->selectedText(), text->currentText()) << "the last text is not selected";
        QTest::keyClicks(QApplication::focusWidget(), c.word);
        EXPECT_EQ(text->currentText(), c.word);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(grid->Row(), c.row);
        EXPECT_EQ(grid->Col(), c.col);
    }
}

namespace {

// Find over the grid with the keyboard alone: Ctrl+F and Esc sent to the control with the
// keyboard, as a person's keys go.
class FindByKeys : public FindWindow {
protected:
    static QWidget* focus() { return QApplication::focusWidget(); }
    static void keys(const QString& text) { QTest::keyClicks(focus(), text); }
    // Sends one key to the focused control and lets the resulting events run, so that focus() is
    // up to date for the next key. It returns void because ASSERT_NE can be used only in such a
    // function.
    static void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        ASSERT_NE(focus(), nullptr) << "no control has the keyboard";
        QTest::keyClick(focus(), Qt::Key(k), mods);
        settle();
    }
    // The focus may sit on the grid control or on a widget inside it; isAncestorOf() does not
    // count the widget itself, hence the two tests.
    bool gridHasKeyboard() const { return focus() && (focus() == grid || grid->isAncestorOf(focus())); }
};

} // namespace

// Ctrl+F brings Find back with its last text selected, so the word typed next replaces it
// ("Cafe", Enter, Ctrl+F, "Gift" searched for "CafeGift"), whether Find was still in front, was
// closed by Esc or by its Close button. Closed either way, it gives the keyboard back to the grid
// it searched, where Ctrl+F works at once.
TEST_F(FindByKeys, CtrlFBringsFindBackWithItsTextSelectedAndClosingGivesTheKeyboardBack)
{
    // The keys follow the application's focus widget, so the main window is made active and the
    // grid focused before Ctrl+F is sent.
    QApplication::setActiveWindow(&main());
    grid->setFocus();
    settle();
    key(Qt::Key_F, Qt::ControlModifier);
    QWidget* find = WindowRegistry::instance().findForm(QStringLiteral("frmFind"));
    ASSERT_NE(find, nullptr);
    auto* text = find->findChild<QComboBox*>(QStringLiteral("cboFind"));
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(find->isAncestorOf(focus()));
    keys(QStringLiteral("tea"));
    key(Qt::Key_Return);
    ASSERT_EQ(grid->Row(), 2);

    enum class Way { StillOpen, Esc, CloseButton };
    // Each word stands in the grid once, so its row alone identifies the find. "coffee" in row 2
    // lies above "jam" in row 3, the find before it, so a new word must not be looked for merely
    // below the last find.
    struct Case { const char* name; Way way; QString word; int row; };
    const Case cases[] = {
        {"Find still in front", Way::StillOpen, QStringLiteral("jam"), 3},
        {"after Close", Way::CloseButton, QStringLiteral("coffee"), 2},
        {"after Esc", Way::Esc, QStringLiteral("bread"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.way == Way::Esc)
            key(Qt::Key_Escape);
        if (c.way == Way::CloseButton) {
            auto* close = find->findChild<QPushButton*>(QStringLiteral("cmdClose"));
            clickAt(close, close->rect().center());
            settle();
        }
        if (c.way != Way::StillOpen) {
            EXPECT_FALSE(find->isVisible());
            // The message names the class of the control that has the keyboard instead, with a
            // word for the case that none has it.
            EXPECT_TRUE(gridHasKeyboard()) << "the keyboard is at "
                                           << (focus() ? focus()->metaObject()->className() : "nothing");
        }
        key(Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(find->isVisible());
        ASSERT_TRUE(focus() && find->isAncestorOf(focus()));
        EXPECT_FALSE(text->currentText().isEmpty());
        EXPECT_EQ(text->lineEdit()->selectedText(), text->currentText()) << "the last text is not selected";
        keys(c.word);
        EXPECT_EQ(text->currentText(), c.word);
        key(Qt::Key_Return);
        EXPECT_EQ(grid->Row(), c.row);
    }
}
