#include "tests/windows/roads/GridRoads.h"

#include "controls/ctlFlexGrid.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduLibDates.h"
#include "tables/shopping/ShoppingListBuffer.h"
#include "tests/support/LocaleScope.h"
#include "windows/bank/frmBankAccount.h"
#include "windows/budget/mduBudgetSheet.h"
#include "windows/glaccount/frmGLAccount.h"
#include "windows/ledger/frmGeneralLedger.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <map>
#include <ostream>

// A line is a record's only when the person made it one. The roads of lines a person inserts and
// takes out again, deletes, never types into or only passes, on the register, the journal, the
// ledger account's postings and the budget, each on a new household and on the generated one of
// ten years, in English and German (and in French and Swiss German where such a line was seen to
// come back): what a grid proposes for a new line (a date, a period, a balancing amount, "No
// Description") makes no line and no change, a line deleted with Yes is gone from the screen and
// the household and does not come back, and after each road every row of the household is
// compared with the rows before it.

namespace cw::test {
namespace {

enum class LineRoad {
    InsertedAndDeleted,    // Insert (the register's on its closing line), then Delete answered Yes (the ledger account: left)
    SavedLineDeleted,      // a stored line deleted with Yes, and saved where that waits for Update
    ProposedLineDeleted,   // a figure typed, the journal's next row proposed, that row deleted
    ProposedLineSaved,     // a figure typed, the journal's next row proposed, and saved at once
    ProposedLineBlanked,   // a figure typed, the journal's next row proposed, its description emptied
    EmptyRowEntered,       // a click onto the empty row under the lines
    RightPressOnEmptyRow,  // the grid's menu opened on that row, and closed
    TypedAndDeleted,       // a new line typed under the lines, then deleted with Yes
    StruckAndStruckBack,   // a line struck through with Ctrl and a click, and struck back
};

std::string roadName(LineRoad road)
{
    switch (road) {
    case LineRoad::InsertedAndDeleted: return "InsertedAndDeleted";
    case LineRoad::SavedLineDeleted: return "SavedLineDeleted";
    case LineRoad::ProposedLineDeleted: return "ProposedLineDeleted";
    case LineRoad::ProposedLineSaved: return "ProposedLineSaved";
    case LineRoad::ProposedLineBlanked: return "ProposedLineBlanked";
    case LineRoad::EmptyRowEntered: return "EmptyRowEntered";
    case LineRoad::RightPressOnEmptyRow: return "RightPressOnEmptyRow";
    case LineRoad::TypedAndDeleted: return "TypedAndDeleted";
    case LineRoad::StruckAndStruckBack: return "StruckAndStruckBack";
    }
    return "?";
}

struct Param {
    const char* grid;
    LineRoad road;
    Home home;
    const char* locale;
};

void PrintTo(const Param& p, std::ostream* os)
{
    *os << p.grid << " / " << roadName(p.road) << " / " << homeName(p.home) << " / " << p.locale;
}

// The roads each grid offers: the ledger account's postings are never deleted from the grid (their
// pairs stay stored), and the journal alone proposes a balancing line. The shopping list's lines
// and the purchase's, kept in work tables, are compared with how the list or purchase was read.
std::vector<Param> allParams()
{
    const std::map<std::string, std::vector<LineRoad>> roads = {
        {"Register", {LineRoad::InsertedAndDeleted, LineRoad::SavedLineDeleted, LineRoad::RightPressOnEmptyRow}},
        {"Journal",
         {LineRoad::InsertedAndDeleted, LineRoad::SavedLineDeleted, LineRoad::ProposedLineDeleted, LineRoad::ProposedLineSaved,
          LineRoad::ProposedLineBlanked, LineRoad::EmptyRowEntered, LineRoad::RightPressOnEmptyRow}},
        {"LedgerAccount", {LineRoad::InsertedAndDeleted, LineRoad::EmptyRowEntered, LineRoad::RightPressOnEmptyRow}},
        {"Budget", {LineRoad::InsertedAndDeleted, LineRoad::SavedLineDeleted, LineRoad::RightPressOnEmptyRow}},
        {"FullList", {LineRoad::TypedAndDeleted}},
        {"PurchaseLines", {LineRoad::StruckAndStruckBack}},
    };
    // Where the lines were seen to come back: the register in French and Swiss German, the journal
    // in French.
    const std::map<std::string, std::vector<const char*>> locales = {
        {"Register", {"en_US", "de_DE", "fr_FR", "de_CH"}},
        {"Journal", {"en_US", "de_DE", "fr_FR"}},
        {"LedgerAccount", {"en_US", "de_DE"}},
        {"Budget", {"en_US", "de_DE"}},
        {"FullList", {"en_US", "de_DE"}},
        {"PurchaseLines", {"en_US", "de_DE"}},
    };
    std::vector<Param> params;
    for (const char* grid : {"Register", "Journal", "LedgerAccount", "Budget", "FullList", "PurchaseLines"})
        for (LineRoad road : roads.at(grid))
            for (Home home : {Home::New, Home::TenYears})
                for (const char* locale : locales.at(grid))
                    params.push_back({grid, road, home, locale});
    return params;
}

// The texts of every row that holds one, the line numbers, the hidden columns and a row the window
// proposes on the current row left out: what the grid shows of the record's lines.
QStringList shownLines(const ctlEditGrid* grid)
{
    QStringList lines;
    for (int r = 1; r < grid->Rows(); ++r) {
        if (grid->RowProposed(r))
            continue;
        QStringList cells;
        bool any = false;
        for (int c = 1; c < grid->Cols(); ++c) {
            if (grid->ColWidth(c) == 0)
                continue;
            cells << grid->TextMatrix(r, c);
            any = any || !grid->TextMatrix(r, c).trimmed().isEmpty();
        }
        if (any)
            lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}

// The first row under the grid's lines that takes a new line.
int emptyRowUnderLines(const std::string& grid, const ctlEditGrid* g)
{
    if (grid == "Register") {
        for (int r = 2; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 8) == QLatin1String("9999999"))
                return r + 1;
        return -1;
    }
    const int name = grid == "Journal"         ? int(frmGeneralLedger::ColTransaction)
                     : grid == "LedgerAccount" ? int(frmGLAccount::ColTransaction)
                                               : int(mduBudgetSheet::ColItem);
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, name).trimmed().isEmpty())
            return r;
    return -1;
}

QRect cellRect(ctlEditGrid* grid, int row, int col)
{
    ctlFlexGrid* cells = grid->Grid();
    return cells->visualRect(cells->model()->index(row - 1, col - 1));
}

class LineRoads : public RoadsFixture, public ::testing::WithParamInterface<Param> {
protected:
    Home home() const override { return GetParam().home; }
    void seed() override
    {
        if (GetParam().home == Home::New)
            gridNamed(GetParam().grid).seed();
    }

    // A key to the widget holding the focus, as a keyboard's goes.
    static void key(int k)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k));
        settle();
    }

    // A click on the row's second cell makes it current; an editor the click opened is closed with
    // Escape, which leaves the keys to the grid.
    static void clickRow(ctlEditGrid* grid, int row)
    {
        clickCell(grid, row, 2);
        settle();
        if (grid->isEditing())
            key(Qt::Key_Escape);
        if (grid->isEditing())
            key(Qt::Key_Escape);
    }

    static void rightPress(ctlEditGrid* grid, int row, int col)
    {
        grid->Grid()->scrollTo(grid->Grid()->model()->index(row - 1, col - 1));
        settle();
        MenuAnswer answer;   // the menu closed with Escape, nothing chosen
        clickAt(grid->Grid()->viewport(), cellRect(grid, row, col).center(), Qt::RightButton);
        answer.stop();
        settle();
        EXPECT_FALSE(answer.shown.isEmpty()) << "no menu came";
    }

    // The figure typed as the locale writes it.
    static QString figure(const char* typed)
    {
        return QString::fromLatin1(typed).replace(QLatin1Char('.'), QLocale().decimalPoint());
    }

    // Closed with Close: nothing to ask about, the window closes.
    void closeAsksNothing(frmRecordFrame* w)
    {
        scripted().clear();
        QPointer<QWidget> frame = w->parentWidget();
        frame->close();
        settle();
        EXPECT_EQ(questions().join(QLatin1Char('\n')).toStdString(), "") << "closing asked";
        EXPECT_TRUE(frame.isNull() || !frame->isVisible()) << "the window stayed open";
    }
};

// What deleting a stored line may change, beyond the line's own row going: the register's line goes
// from its statement too; the journal's park writes the lines as they stand; the budget's save
// numbers its lines again, shares them out and writes its total lines again.
MeantChanges deletedLineMeant(const std::string& grid, qint64 key, const LineKey& line)
{
    using testdb::AllowedChange;
    using testdb::RowChange;
    const auto isKey = [key](const RowChange& c) { return c.id() == key; };
    if (grid == "Register")
        return {{{.table = QStringLiteral("BankAccountTransaction"), .row = isKey, .removed = true, .changed = false},
                 {.table = QStringLiteral("StatementAccountTransaction"),
                  .row = [key](const RowChange& c) { return qint64(c.value("BankAccountTransactionID").toDouble()) == key; },
                  .removed = true,
                  .changed = false}},
                "frmBankAccount"};
    if (grid == "Journal")
        return {{{.table = QStringLiteral("Journal"), .row = isKey, .removed = true, .changed = false}}, "frmGeneralLedger"};
    MeantChanges meant = gridNamed("Budget").meant(line);
    meant.allowed.push_back({.table = QStringLiteral("BudgetDetail"), .row = isKey, .removed = true, .changed = false});
    return meant;
}

QString linesTable(const std::string& grid)
{
    return grid == "Register" ? QStringLiteral("BankAccountTransaction")
           : grid == "Journal" ? QStringLiteral("Journal")
                               : QStringLiteral("BudgetDetail");
}

TEST_P(LineRoads, ALineIsTheRecordsOnlyWhenThePersonMadeIt)
{
    const Param& p = GetParam();
    const std::string name = p.grid;
    LocaleScope locale{QLocale(QString::fromLatin1(p.locale))};
    const GridCase& g = gridNamed(p.grid);
    Opened o = g.open(*this, p.home);
    auto* w = o.window.data();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = o.grid;
    ASSERT_GE(o.row, 1) << "no stored line is shown";
    activate(w);
    const QStringList linesBefore = shownLines(grid);
    const testdb::HouseholdDump before = dump();
    scripted().clear();

    switch (p.road) {
    case LineRoad::InsertedAndDeleted: {
        // The register's new line is inserted on its closing line, as a line is added at its foot.
        const int at = name == "Register" ? emptyRowUnderLines(name, grid) - 1 : o.row;
        clickRow(grid, at);
        key(Qt::Key_Insert);
        ASSERT_EQ(grid->Row(), at) << "the new row is not the current one";
        EXPECT_FALSE(w->RecordChanged()) << "a row inserted and not typed into lit Update";
        if (name == "LedgerAccount") {
            // A posting row is never deleted from the grid: the row inserted is left untouched.
            clickRow(grid, at + 1);
        } else {
            key(Qt::Key_Delete);
        }
        break;
    }
    case LineRoad::SavedLineDeleted: {
        const qint64 stored = grid->RowData(o.row);
        ASSERT_GT(stored, 0);
        clickRow(grid, o.row);
        key(Qt::Key_Delete);
        ASSERT_EQ(scripted().shown().size(), 1) << "the delete asked nothing";
        for (int r = 1; r < grid->Rows(); ++r)
            EXPECT_NE(grid->RowData(r), stored) << "the deleted line is still shown in row " << r;
        // The register deletes a stored line at once; the other grids store it at the next save.
        EXPECT_EQ(w->RecordChanged(), name != "Register");
        if (w->RecordChanged())
            pressToolbarSave();
        EXPECT_FALSE(w->RecordChanged()) << "the save left a change";
        for (int r = 1; r < grid->Rows(); ++r)
            EXPECT_NE(grid->RowData(r), stored) << "the deleted line came back in row " << r;
        EXPECT_EQ(shownLines(grid).size(), linesBefore.size() - 1) << "a line stands in the deleted one's place";
        const MeantChanges meant = deletedLineMeant(name, stored, o.line);
        EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "");
        bool gone = false;
        for (const testdb::RowChange& c : testdb::compare(before, dump()))
            gone = gone || (c.table.compare(linesTable(name), Qt::CaseInsensitive) == 0 && c.id() == stored
                            && c.kind == testdb::RowChange::Kind::Removed);
        EXPECT_TRUE(gone) << "the deleted line is still stored";
        closeAsksNothing(w);
        return;
    }
    case LineRoad::ProposedLineDeleted:
    case LineRoad::ProposedLineSaved:
    case LineRoad::ProposedLineBlanked: {
        // A debit that leaves the journal out of balance, and the next row under the lines
        // entered: it proposes the line that would balance it.
        const int next = emptyRowUnderLines(name, grid);
        ASSERT_GT(next, o.row);
        typeWithoutLeaving(grid, o.row, frmGeneralLedger::ColDebit, figure("21.5"));
        clickRow(grid, next);
        ASSERT_EQ(grid->Row(), next);
        ASSERT_TRUE(grid->RowProposed(next)) << "the next row proposes no line";
        // The amount proposed brings the balance of the lines above to nothing, on the side that
        // does: once it doubled the gap on the wrong side.
        const auto money = [grid](int row, int col) {
            QString text = grid->TextMatrix(row, col);
            return mduLib::MoneyTextToDouble(text);
        };
        const double gap = money(next - 1, frmGeneralLedger::ColBalance);
        ASSERT_NE(gap, 0.0) << "the typed debit left the journal balanced";
        EXPECT_NEAR(gap + money(next, frmGeneralLedger::ColCredit) - money(next, frmGeneralLedger::ColDebit), 0.0, 0.001)
            << "the proposed amount does not balance the journal";
        if (p.road == LineRoad::ProposedLineBlanked) {
            // The description emptied and the row left: its defaults do not fill it again.
            typeWithoutLeaving(grid, next, frmGeneralLedger::ColTransaction, QString());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
            clickRow(grid, o.row);
            EXPECT_TRUE(grid->TextMatrix(next, frmGeneralLedger::ColTransaction).trimmed().isEmpty())
                << "the emptied description filled itself again";
        }
        if (p.road == LineRoad::ProposedLineDeleted) {
            key(Qt::Key_Delete);
            EXPECT_TRUE(grid->TextMatrix(next, frmGeneralLedger::ColTransaction).trimmed().isEmpty())
                << "the proposed line is still there";
            // The focus going and coming back brings nothing back.
            w->cmdClose()->setFocus();
            grid->SetFocus();
            settle();
            EXPECT_TRUE(grid->TextMatrix(next, frmGeneralLedger::ColTransaction).trimmed().isEmpty())
                << "the proposed line came back";
        }
        pressToolbarSave();
        EXPECT_FALSE(w->RecordChanged()) << "the save left a change";
        EXPECT_EQ(unmeantChanges(before, g.meant(o.line)).toStdString(), "") << "the proposed line was stored";
        EXPECT_EQ(g.stored(o.line).toStdString(), "21.5");
        closeAsksNothing(w);
        return;
    }
    case LineRoad::EmptyRowEntered: {
        const int empty = emptyRowUnderLines(name, grid);
        ASSERT_GT(empty, 0);
        clickRow(grid, empty);
        break;
    }
    case LineRoad::RightPressOnEmptyRow: {
        const int empty = emptyRowUnderLines(name, grid);
        ASSERT_GT(empty, 0);
        rightPress(grid, empty, 2);
        break;
    }
    case LineRoad::TypedAndDeleted: {
        // A product of the catalogue no list holds, typed on the row under the list's lines.
        const QString product = valueOf(gProductDatabase, QStringLiteral("select min(Name) from Product where ProductID not in "
                                                                         "(select si.ProductID from ShoppingListItem sli, "
                                                                         "ShoppingItem si where sli.ShoppingItemID = "
                                                                         "si.ShoppingItemID)"));
        ASSERT_FALSE(product.isEmpty());
        int row = -1;
        for (int r = 1; r < grid->Rows() && row < 0; ++r)
            if (grid->TextMatrix(r, ColItem).trimmed().isEmpty())
                row = r;
        ASSERT_GT(row, 0);
        typeCell(grid, row, ColItem, product);
        ASSERT_EQ(grid->TextMatrix(row, ColItem), product) << "the row did not take the item";
        EXPECT_TRUE(w->RecordChanged()) << "a line typed is no change";
        clickRow(grid, row);
        key(Qt::Key_Delete);
        ASSERT_EQ(scripted().shown().size(), 1) << "the delete asked nothing";
        break;
    }
    case LineRoad::StruckAndStruckBack: {
        for (int i = 0; i < 2; ++i) {
            ctlFlexGrid* cells = grid->Grid();
            const QPoint at = cells->visualRect(cells->model()->index(o.row - 1, 0)).center();
            clickAt(cells->viewport(), at, Qt::LeftButton, Qt::ControlModifier);
            settle();
            EXPECT_EQ(w->RecordChanged(), i == 0) << (i == 0 ? "a line struck is no change" : "a line struck back is a change");
        }
        break;
    }
    }
    EXPECT_FALSE(w->RecordChanged()) << "nothing typed lit Update";
    EXPECT_EQ(shownLines(grid).join(QLatin1Char('\n')).toStdString(), linesBefore.join(QLatin1Char('\n')).toStdString());
    saveGrab(w, QStringLiteral("line-roads-%1-%2").arg(QString::fromStdString(name), QString::fromStdString(roadName(p.road))));
    closeAsksNothing(w);
    EXPECT_EQ(unmeantChanges(before, {}).toStdString(), "") << "nothing typed changed the household";
}

INSTANTIATE_TEST_SUITE_P(EveryGrid, LineRoads, ::testing::ValuesIn(allParams()), [](const ::testing::TestParamInfo<Param>& info) {
    return std::string(info.param.grid) + "_" + roadName(info.param.road) + "_" + homeName(info.param.home) + "_"
           + info.param.locale;
});

} // namespace
} // namespace cw::test
