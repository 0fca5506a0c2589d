// A change is what differs from the stored record: a cell opened, typed and typed back, or a side
// of a journal line the window emptied, is a change only while it differs, in every bound grid.

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlNumericText.h"
#include "controls/ctlRichText.h"
#include "data/Recordset.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduConstant.h"
#include "lib/mduLibSql.h"
#include "lib/mduRtf.h"
#include "shell/ShellGlobals.h"
#include "tests/support/LocaleScope.h"
#include "tests/windows/roads/GridRoads.h"
#include "windows/budget/frmBudget.h"
#include "windows/meal/frmMealOrganizer.h"
#include "windows/recipe/frmRecipe.h"
#include "windows/glaccount/frmGLAccount.h"
#include "windows/ledger/frmGeneralLedger.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace cw::test {
namespace {

class GridChanges : public OneGridRoads {
protected:
    using RoadsFixture::pressToolbarSave;
    using RoadsFixture::typeWithoutLeaving;

    // Closes the window with the Close button; the texts of the boxes it asked.
    QStringList closeAndAsked(frmRecordFrame* w)
    {
        scripted().clear();
        activate(w);
        clickAt(w->cmdClose(), w->cmdClose()->rect().center());
        settle();
        return questions();
    }
};

// Roads these tests still find faults on: "test/grid" and the fault. Remove a line once mended.
const std::map<std::string, const char*> kKnownFaults = {
};

void skipKnownFault(const char* test, const GridCase& g)
{
    if (auto it = kKnownFaults.find(std::string(test) + "/" + g.name); it != kKnownFaults.end())
        GTEST_SKIP() << it->second;
}

std::vector<const GridCase*> everyGrid()
{
    std::vector<const GridCase*> out;
    for (const GridCase& g : gridCases())
        out.push_back(&g);
    return out;
}

// A click into a cell opens its editor; Escape closes it. Nothing differs from the stored record,
// so nothing is changed and closing asks nothing.
TEST_P(GridChanges, AClickThenEscapeIsNoChange)
{
    const GridCase& g = *GetParam();
    Opened opened = g.open(*this, Home::New);
    ASSERT_NE(opened.window, nullptr);
    const testdb::HouseholdDump before = dump();
    const bool changedBefore = opened.window->RecordChanged();
    clickCell(opened.grid, opened.row, g.col);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(opened.window->RecordChanged(), changedBefore);
    QPointer<frmRecordFrame> alive(opened.window.data());
    EXPECT_EQ(closeAndAsked(opened.window).join(" / ").toStdString(), "");
    EXPECT_FALSE(alive);
    EXPECT_EQ(unmeantChanges(before, MeantChanges{}).toStdString(), "");
}

// What is typed is a change from the first key: Update lights. Undone with Escape, or typed back
// to what the cell holds, the record is as stored again: Update goes off and closing asks nothing.
TEST_P(GridChanges, TypingIsAChangeUntilItIsUndone)
{
    const GridCase& g = *GetParam();
    skipKnownFault("TypingIsAChangeUntilItIsUndone", g);
    if (IsSkipped())
        return;
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "typed back");
        Opened opened = g.open(*this, Home::New);
        ASSERT_NE(opened.window, nullptr);
        frmRecordFrame* w = opened.window;
        const testdb::HouseholdDump before = dump();
        const bool saveBefore = w->cmdSave()->isEnabled();
        const QString held = opened.grid->TextMatrix(opened.row, g.col);
        typeWithoutLeaving(opened.grid, opened.row, g.col, QString::fromLatin1(g.typed));
        settle();
        ASSERT_TRUE(opened.grid->isEditing());
        EXPECT_TRUE(w->RecordChanged());
        EXPECT_TRUE(w->cmdSave()->isEnabled());
        if (escape) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            editor->selectAll();
            // An empty cell is typed back by erasing what was typed.
            if (held.isEmpty())
                QTest::keyClick(editor, Qt::Key_Backspace);
            else
                QTest::keyClicks(editor, held);
        }
        settle();
        EXPECT_FALSE(w->RecordChanged());
        EXPECT_EQ(w->cmdSave()->isEnabled(), saveBefore);
        QPointer<frmRecordFrame> alive(w);
        EXPECT_EQ(closeAndAsked(w).join(" / ").toStdString(), "");
        EXPECT_FALSE(alive);
        EXPECT_EQ(unmeantChanges(before, MeantChanges{}).toStdString(), "");
    }
}

// A cell taken with Enter and then typed back to what it held is no change: Update goes back as it
// was and closing asks nothing. The frame compares the cells typed at with what they held when the
// record was shown, by the line's key and the column.
TEST_P(GridChanges, ACellTakenAndTypedBackIsNoChange)
{
    const GridCase& g = *GetParam();
    skipKnownFault("ACellTakenAndTypedBackIsNoChange", g);
    if (IsSkipped())
        return;
    Opened opened = g.open(*this, Home::New);
    ASSERT_NE(opened.window, nullptr);
    frmRecordFrame* w = opened.window;
    const testdb::HouseholdDump before = dump();
    const bool saveBefore = w->cmdSave()->isEnabled();
    const QString held = opened.grid->TextMatrix(opened.row, g.col);
    ASSERT_FALSE(held.isEmpty()) << "the case's cell holds nothing to type back";
    typeCell(opened.grid, opened.row, g.col, QString::fromLatin1(g.typed));
    EXPECT_NE(opened.grid->TextMatrix(opened.row, g.col), held) << "the cell did not take the typing";
    EXPECT_TRUE(w->RecordChanged());
    // A figure is typed back as a person types it: the digits, without the currency sign.
    QString typedBack = held;
    if (g.figure)
        typedBack.remove(QRegularExpression(QStringLiteral("[^0-9.,\\-]")));
    typeCell(opened.grid, opened.row, g.col, typedBack);
    EXPECT_EQ(opened.grid->TextMatrix(opened.row, g.col).toStdString(), held.toStdString());
    EXPECT_FALSE(w->RecordChanged());
    EXPECT_EQ(w->cmdSave()->isEnabled(), saveBefore);
    QPointer<frmRecordFrame> alive(w);
    EXPECT_EQ(closeAndAsked(w).join(" / ").toStdString(), "");
    EXPECT_FALSE(alive);
    EXPECT_EQ(unmeantChanges(before, MeantChanges{}).toStdString(), "");
}

// The toolbar's Save stores the cell being typed, also once an earlier save turned Update off.
TEST_P(GridChanges, ASecondToolbarSaveStoresTheCellBeingTyped)
{
    const GridCase& g = *GetParam();
    skipKnownFault("ASecondToolbarSaveStoresTheCellBeingTyped", g);
    if (IsSkipped())
        return;
    Opened opened = g.open(*this, Home::New);
    ASSERT_NE(opened.window, nullptr);
    const QString first = g.figure ? QStringLiteral("7") : QStringLiteral("Early");
    typeWithoutLeaving(opened.grid, opened.row, g.col, first);
    pressToolbarSave();
    EXPECT_FALSE(opened.window->RecordChanged()) << "the first save stored nothing";
    typeWithoutLeaving(opened.grid, opened.row, g.col, QString::fromLatin1(g.typed));
    settle();
    EXPECT_TRUE(opened.window->cmdSave()->isEnabled());
    pressToolbarSave();
    EXPECT_EQ(g.stored(opened.line).toStdString(), g.expected);
    EXPECT_FALSE(opened.window->RecordChanged());
    EXPECT_TRUE(main().statusMessage().startsWith(QStringLiteral("Record saved."))) << main().statusMessage().toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryGrid, GridChanges, ::testing::ValuesIn(everyGrid()),
                         [](const ::testing::TestParamInfo<const GridCase*>& info) { return std::string(info.param->name); });

// The stored journal "Refunds": Everyday Account credited 19.99, Groceries debited 19.99. A figure
// typed on one side of a line empties the other side; that emptied cell is the person's change as
// much as the one typed.
class JournalOtherSide : public RoadsFixture {
protected:
    Home home() const override { return Home::New; }
    void seed() override { gridNamed("Journal").seed(); }
    using RoadsFixture::pressToolbarSave;
    using RoadsFixture::typeWithoutLeaving;

    // The journal shown, and its line with a credit.
    void openCreditLine()
    {
        opened = gridNamed("Journal").open(*this, Home::New);
        ASSERT_NE(opened.window, nullptr);
        for (int r = 1; r < opened.grid->Rows() && row < 0; ++r)
            if (!opened.grid->TextMatrix(r, frmGeneralLedger::ColCredit).trimmed().isEmpty()
                && !opened.grid->TextMatrix(r, frmGeneralLedger::ColAccount).trimmed().isEmpty())
                row = r;
        ASSERT_GE(row, 1) << "the journal shows no credited line";
        credit = opened.grid->TextMatrix(row, frmGeneralLedger::ColCredit);
    }
    QString cell(int col) const { return opened.grid->TextMatrix(row, col); }
    // The cell emptied as a person does: its editor opened, what it holds erased, Enter.
    void eraseCell(int col)
    {
        typeWithoutLeaving(opened.grid, row, col, QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
    }
    // The credited line's key, and its two sides as stored: "credit|debit".
    static QString creditLine(const char* what)
    {
        return valueOf(gLedgerDatabase, QStringLiteral("select j.%1 from Journal j, GLAccount a, GeneralLedger g where "
                                                       "j.GLAccountID = a.GLAccountID and j.GeneralLedgerID = "
                                                       "g.GeneralLedgerID and g.Name = 'Refunds' and a.Name = 'Everyday Account'")
                                        .arg(QLatin1String(what)));
    }
    static QString storedLine() { return creditLine("Credit") + QLatin1Char('|') + creditLine("Debit"); }

    Opened opened;
    int row = -1;
    QString credit;
};

// A debit typed on the credited line empties its credit; the debit typed back to nothing and the
// credit typed back to what it held leave the line as stored: Update goes back off, closing asks
// nothing and nothing is written.
TEST_F(JournalOtherSide, BothSidesTypedBackAreNoChange)
{
    ASSERT_NO_FATAL_FAILURE(openCreditLine());
    frmRecordFrame* w = opened.window;
    const testdb::HouseholdDump before = dump();
    const bool saveBefore = w->cmdSave()->isEnabled();
    typeCell(opened.grid, row, frmGeneralLedger::ColDebit, QStringLiteral("5"));
    ASSERT_TRUE(cell(frmGeneralLedger::ColCredit).trimmed().isEmpty()) << "the debit left the credit standing";
    EXPECT_TRUE(w->RecordChanged());
    eraseCell(frmGeneralLedger::ColDebit);
    ASSERT_TRUE(cell(frmGeneralLedger::ColDebit).trimmed().isEmpty());
    QString typedBack = credit;
    typedBack.remove(QRegularExpression(QStringLiteral("[^0-9.,\\-]")));
    typeCell(opened.grid, row, frmGeneralLedger::ColCredit, typedBack);
    EXPECT_EQ(cell(frmGeneralLedger::ColCredit).toStdString(), credit.toStdString());
    EXPECT_TRUE(cell(frmGeneralLedger::ColDebit).trimmed().isEmpty());
    EXPECT_FALSE(w->RecordChanged());
    EXPECT_EQ(w->cmdSave()->isEnabled(), saveBefore);
    QPointer<frmRecordFrame> alive(w);
    scripted().clear();
    activate(w);
    clickAt(w->cmdClose(), w->cmdClose()->rect().center());
    settle();
    EXPECT_EQ(questions().join(" / ").toStdString(), "");
    EXPECT_FALSE(alive);
    EXPECT_EQ(unmeantChanges(before, MeantChanges{}).toStdString(), "");
}

// A debit typed on the credited line and then erased leaves the line with neither side: the
// credit the window emptied is still the change, so Update stays lit and a save writes the
// emptied credit, and nothing else.
TEST_F(JournalOtherSide, ASideTheWindowEmptiedIsSaved)
{
    ASSERT_NO_FATAL_FAILURE(openCreditLine());
    frmRecordFrame* w = opened.window;
    ASSERT_EQ(storedLine().toStdString(), "19.99|0");
    const qint64 key = creditLine("JournalID").toLongLong();
    const testdb::HouseholdDump before = dump();
    typeCell(opened.grid, row, frmGeneralLedger::ColDebit, QStringLiteral("5"));
    ASSERT_TRUE(cell(frmGeneralLedger::ColCredit).trimmed().isEmpty()) << "the debit left the credit standing";
    eraseCell(frmGeneralLedger::ColDebit);
    ASSERT_TRUE(cell(frmGeneralLedger::ColDebit).trimmed().isEmpty());
    EXPECT_TRUE(w->RecordChanged()) << "the emptied credit is no change";
    EXPECT_TRUE(w->cmdSave()->isEnabled());
    scripted().clear();
    pressToolbarSave();
    EXPECT_EQ(storedLine().toStdString(), "0|0") << questions().join(" / ").toStdString();
    EXPECT_FALSE(w->RecordChanged());
    MeantChanges meant;
    meant.window = "frmGeneralLedger";
    meant.allowed.push_back({.table = QStringLiteral("Journal"),
                             .columns = {"Credit"},
                             .row = [key](const testdb::RowChange& c) { return c.id() == key; }});
    EXPECT_EQ(unmeantChanges(before, meant).toStdString(), "");
}

} // namespace
} // namespace cw::test
