#include "tests/windows/roads/GridRoads.h"

#include "controls/ctlFlexGrid.h"
#include "data/DatabaseGlobals.h"
#include "tests/support/LocaleScope.h"
#include "windows/bank/frmBankAccount.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTest>

// The register's opening and closing lines and the empty rows under them take no typing. A key
// typed there is never dropped without a word: at the register's foot it starts a new line above
// the closing line, as Insert there adds one, and elsewhere the status bar says why. The
// right-press menu's Row Insert adds a line wherever the Insert key does. After each road every
// row of the household is compared with the rows before it.

namespace cw::test {
namespace {

constexpr int kColBalance = 6;

class BalanceLineRoads : public RoadsFixture {
protected:
    Home home() const override { return Home::New; }
    void seed() override { gridNamed("Register").seed(); }

    // The everyday account's register: the opening line, its lines (three, and those the roads
    // before added) and the closing line.
    frmBankAccount* openRegister(ctlEditGrid*& grid)
    {
        const Opened o = gridNamed("Register").open(*this, Home::New);
        grid = o.grid;
        return qobject_cast<frmBankAccount*>(o.window.data());
    }

    static int closingRow(const ctlEditGrid* grid)
    {
        for (int r = 1; r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, 8) == QLatin1String("9999999"))
                return r;
        return -1;
    }

    static QString description(const ctlEditGrid* grid, int row) { return grid->TextMatrix(row, 2); }

    enum class Place { Opening, Line, Closing, UnderClosing };
    static int rowOf(Place place, const ctlEditGrid* grid)
    {
        switch (place) {
        case Place::Opening: return 1;
        case Place::Line: return 3;
        case Place::Closing: return closingRow(grid);
        case Place::UnderClosing: return closingRow(grid) + 2;
        }
        return -1;
    }
    static std::string joined(const QStringList& list) { return list.join(" ; ").toStdString(); }

    // Each key to the widget that has the focus as it is pressed: the first key may open an
    // editor that takes the ones after it.
    static void typeKeys(const QString& text)
    {
        for (const QChar ch : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(ch));
    }

    void saveFromToolbar()
    {
        pressToolbarSave();
        EXPECT_EQ(main().statusMessage(), "Record saved.");
    }

    // What a save of the register may change: lines of the account added.
    static MeantChanges newLinesOfTheAccount()
    {
        return {{{.table = QStringLiteral("BankAccountTransaction"),
                  .row = [](const testdb::RowChange& c) { return c.value("BankAccountID") == "1"; },
                  .added = true,
                  .changed = false}}};
    }
    // The lines added since `before`, as "description|amount" quoted as stored.
    QStringList addedLines(const testdb::HouseholdDump& before)
    {
        QStringList out;
        for (const testdb::RowChange& c : testdb::compare(before, dump()))
            if (c.table == "BankAccountTransaction" && c.kind == testdb::RowChange::Kind::Added)
                out << c.value("Description") + "|" + c.value("Amount");
        return out;
    }
};

// A key typed on the closing line or on an empty row under it: a new line above the closing
// line takes it, in the column typed into, and the save stores that line and nothing else. On
// a column no line takes typing in, and on the opening line, the status bar says why nothing
// was typed, and nothing changes. The opening line, current as the register opens, once took
// the key as an edit of its description.
TEST_F(BalanceLineRoads, AKeyTypedOnALineThatTakesNoTypingStartsANewLineOrSaysWhy)
{
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Road {
        const char* name;
        Place place;
        int col;
        QString typed;
        QString status;
        QStringList stored;   // the lines the save adds: none where nothing is typed
    };
    const QString started = QStringLiteral("A new line is started above the Closing Balance.");
    const Road roads[] = {
        {"description on the closing line", Place::Closing, 2, "Rent", started, {"'Rent'|0.0"}},
        {"debit on an empty row under the closing line", Place::UnderClosing, 4, "12.5", started, {"'No Description'|-12.5"}},
        {"the closing line's balance", Place::Closing, 6, "5",
         "The Closing Balance line takes no typing: press Insert for a new line above it.", {}},
        {"the opening line", Place::Opening, 2, "Rent", "The Opening Balance line takes no typing: press Insert for a new line under it.", {}},
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        ctlEditGrid* grid = nullptr;
        frmBankAccount* w = openRegister(grid);
        ASSERT_NE(w, nullptr);
        const int closing = closingRow(grid);
        ASSERT_GT(closing, 4);
        const QString above = description(grid, closing - 1);
        const testdb::HouseholdDump before = dump();
        clickCell(grid, rowOf(r.place, grid), r.col);
        settle();
        typeKeys(r.typed);
        // Said as the keys are typed; Enter clears the status bar as it does everywhere.
        EXPECT_EQ(main().statusMessage(), r.status);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        if (r.stored.isEmpty()) {
            EXPECT_EQ(closingRow(grid), closing);
            EXPECT_FALSE(w->RecordChanged());
        } else {
            ASSERT_EQ(closingRow(grid), closing + 1);
            EXPECT_EQ(grid->TextMatrix(closing, r.col), r.col == 4 ? QStringLiteral("12.50") : r.typed);
            EXPECT_EQ(description(grid, closing - 1), above) << "the lines above keep their places";
            saveFromToolbar();
        }
        EXPECT_EQ(joined(addedLines(before)), joined(r.stored));
        EXPECT_EQ(unmeantChanges(before, newLinesOfTheAccount()).toStdString(), "");
        w->parentWidget()->close();
        settle();
    }
}

// The Insert key and the right-press menu's Row Insert add the same line on every row: under the
// opening line, above a line or the closing line, and above the closing line from an empty row
// under it. The menu's item once stayed grayed on the opening and closing lines. What the new line
// shows ("No Description", a debit of 0) is the register's proposal: no change until the person
// types into it, and then the save stores it as typed.
TEST_F(BalanceLineRoads, RowInsertAddsALineWhereverTheInsertKeyDoes)
{
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    enum class By { InsertKey, RowInsertMenu };
    struct Road {
        const char* name;
        By by;
        Place place;
    };
    const Road roads[] = {
        {"Insert on the opening line", By::InsertKey, Place::Opening},
        {"Row Insert on the opening line", By::RowInsertMenu, Place::Opening},
        {"Insert on a line", By::InsertKey, Place::Line},
        {"Row Insert on a line", By::RowInsertMenu, Place::Line},
        {"Insert on the closing line", By::InsertKey, Place::Closing},
        {"Row Insert on the closing line", By::RowInsertMenu, Place::Closing},
        {"Insert on an empty row under the closing line", By::InsertKey, Place::UnderClosing},
        {"Row Insert on an empty row under the closing line", By::RowInsertMenu, Place::UnderClosing},
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        ctlEditGrid* grid = nullptr;
        frmBankAccount* w = openRegister(grid);
        ASSERT_NE(w, nullptr);
        const int closing = closingRow(grid);
        const int row = rowOf(r.place, grid);
        // Under the opening line, above a line, and at the end of the lines.
        const int newLine = r.place == Place::Opening ? 2 : qMin(row, closing);
        QStringList lines;
        for (int at = 2; at < closing; ++at)
            lines << description(grid, at);
        const testdb::HouseholdDump before = dump();
        // The balance column opens no editor: the press meets the cell itself.
        clickCell(grid, row, kColBalance);
        settle();
        if (r.by == By::InsertKey) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        } else {
            // "Row Insert" is chosen in the grid's menu as a hand does, or the menu closed with
            // Escape when it is grayed.
            MenuAnswer answer(QStringLiteral("Row Insert"));
            ctlFlexGrid* cells = grid->Grid();
            const QRect cell = cells->visualRect(cells->model()->index(row - 1, kColBalance - 1));
            clickAt(cells->viewport(), cell.center(), Qt::RightButton);
            answer.stop();
            ASSERT_FALSE(answer.shown.isEmpty());
            EXPECT_TRUE(answer.chosen) << "Row Insert is grayed";
        }
        settle();
        ASSERT_EQ(closingRow(grid), closing + 1);
        lines.insert(newLine - 2, QStringLiteral("No Description"));
        QStringList now;
        for (int at = 2; at <= closing; ++at)
            now << description(grid, at);
        EXPECT_EQ(joined(now), joined(lines));
        EXPECT_EQ(grid->Row(), newLine);
        EXPECT_FALSE(w->RecordChanged()) << "a line nobody typed into lit Update";
        typeCell(grid, newLine, 2, QStringLiteral("Rent"));
        saveFromToolbar();
        EXPECT_EQ(joined(addedLines(before)), "'Rent'|0.0");
        EXPECT_EQ(unmeantChanges(before, newLinesOfTheAccount()).toStdString(), "");
        w->parentWidget()->close();
        settle();
    }
}

// A right press on the open editor of a typed amount opens the register's menu, and its Row
// Insert, chosen with the keys, adds a line above the typed one: the typed line keeps its
// amount, taken as a right press on another cell takes it, and the save stores it; the line
// inserted, which nobody typed into, is no line and is not stored. The press once reached the
// text box, whose own text menu came instead.
TEST_F(BalanceLineRoads, RowInsertFromARightPressOnTheOpenEditorKeepsTheTypedAmount)
{
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    const GridCase& g = gridNamed("Register");
    const Opened o = g.open(*this, Home::New);
    ASSERT_NE(o.window, nullptr);
    ctlEditGrid* grid = o.grid;
    ASSERT_GT(o.row, 1);
    const int closing = closingRow(grid);
    const QString typedLine = description(grid, o.row);
    const testdb::HouseholdDump before = dump();
    typeWithoutLeaving(grid, o.row, g.col, QString::fromLatin1(g.typed));
    QLineEdit* editor = grid->GetCellTextBox(0);
    ASSERT_TRUE(editor->isVisible());

    // "Row Insert" is chosen in the menu as a hand does.
    MenuAnswer answer(QStringLiteral("Row Insert"));
    clickAt(editor, editor->rect().center(), Qt::RightButton);
    answer.stop();
    settle();
    ASSERT_EQ(answer.shown.size(), 1) << "no menu came";
    EXPECT_NE(answer.shown.front().front(), QStringLiteral("qt_edit_menu")) << "the text box's own menu came";
    ASSERT_TRUE(answer.chosen) << "the register's menu offers no Row Insert";

    ASSERT_EQ(closingRow(grid), closing + 1);
    EXPECT_EQ(description(grid, o.row), QStringLiteral("No Description"));
    EXPECT_EQ(description(grid, o.row + 1), typedLine);
    saveFromToolbar();
    EXPECT_EQ(g.stored(o.line).toStdString(), g.expected);
    EXPECT_EQ(joined(addedLines(before)), "");
    EXPECT_EQ(unmeantChanges(before, g.meant(o.line)).toStdString(), "");
}

} // namespace
} // namespace cw::test

namespace cw::test {
namespace {

// The statement's lines take typing only on the newest statement, on its lines and its closing
// line; its lines come from the register, so a key typed anywhere else starts no line there and
// the status bar says why. The keys were once dropped without a word.
TEST_F(BalanceLineRoads, AKeyTypedOnAStatementRowThatTakesNoTypingSaysWhy)
{
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    const Opened o = gridNamed("StatementLines").open(*this, Home::New);
    auto* w = qobject_cast<frmBankAccount*>(o.window.data());
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = o.grid;
    ASSERT_GT(o.row, 1);
    const int closing = closingRow(grid);
    ASSERT_GT(closing, o.row);
    ASSERT_GT(grid->Rows(), closing + 2);
    struct Road {
        const char* name;
        int row;
        QString status;
    };
    const Road roads[] = {
        {"the opening line", 1, "The Opening Balance line takes no typing."},
        {"an empty row under the closing line", closing + 2, "A statement takes no new lines here: check lines in from the Register."},
    };
    const auto typeOn = [&](int row, const QString& status) {
        const testdb::HouseholdDump before = dump();
        const QString held = grid->TextMatrix(row, 2);
        clickCell(grid, row, 2);
        settle();
        typeKeys(QStringLiteral("Rent"));
        EXPECT_EQ(main().statusMessage(), status);
        EXPECT_EQ(grid->TextMatrix(row, 2), held);
        EXPECT_EQ(closingRow(grid), closing);
        EXPECT_FALSE(w->RecordChanged());
        EXPECT_EQ(unmeantChanges(before, {}).toStdString(), "");
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        typeOn(r.row, r.status);
    }
    // Reconciled, the statement is an older one once the next is chosen; its line takes no typing.
    SCOPED_TRACE("an older statement's line");
    ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("&Reconcil"));
    w->cmdSave()->click();
    settle();
    ASSERT_EQ(w->tvStatement()->topLevelItemCount(), 2);
    for (int i = 0; i < 2 && w->IsLatestStatementSelected(); ++i)
        clickTreeNode(w->tvStatement(), w->tvStatement()->topLevelItem(i)->data(0, Qt::UserRole).toString());
    settle();
    ASSERT_FALSE(w->IsLatestStatementSelected());
    ASSERT_GT(closingRow(grid), 2);
    typeOn(2, "An older statement's lines take no typing: only the newest statement is changed.");
    w->parentWidget()->close();
    settle();
}

// A key typed on a line's cell whose column has no editor (a line's running balance) is not
// taken: the grid says so in a balloon at the cell, and nothing changes. Once dropped without a word.
TEST_F(BalanceLineRoads, AKeyTypedInAColumnWithNoEditorIsToldAtTheCell)
{
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    TestBalloon balloon;
    ctlEditGrid* grid = nullptr;
    frmBankAccount* w = openRegister(grid);
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(grid->ColumnEditable(kColBalance));
    const QString held = grid->TextMatrix(3, kColBalance);
    const testdb::HouseholdDump before = dump();
    clickCell(grid, 3, kColBalance);
    settle();
    EXPECT_FALSE(balloon.balloon.Shown());
    typeKeys(QStringLiteral("5"));
    EXPECT_TRUE(balloon.balloon.Shown());
    EXPECT_EQ(balloon.balloon.Title(), QStringLiteral("Key Not Taken"));
    EXPECT_EQ(balloon.balloon.TipText(), QStringLiteral("Balance takes no typing; \"5\" was not taken."));
    EXPECT_EQ(grid->LastKeyNotTaken(), balloon.balloon.TipText());
    EXPECT_EQ(grid->TextMatrix(3, kColBalance), held);
    EXPECT_FALSE(w->RecordChanged());
    EXPECT_EQ(unmeantChanges(before, {}).toStdString(), "");
    w->parentWidget()->close();
    settle();
}

} // namespace
} // namespace cw::test
