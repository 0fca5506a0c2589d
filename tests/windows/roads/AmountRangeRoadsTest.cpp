#include "tests/windows/roads/GridRoads.h"

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "lib/Money.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibNumbers.h"
#include "shell/WindowRegistry.h"
#include "tables/shopping/PurchaseBuffer.h"
#include "tables/shopping/ShoppingListBuffer.h"
#include "tests/support/LocaleScope.h"
#include "windows/budget/frmBudget.h"
#include "windows/budget/mduBudgetSheet.h"
#include "windows/shoppinglist/frmShoppingList.h"
#include "cw_test_paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTest>

// Money the household cannot hold, on the ten-year household in English and German: a line's
// total beyond the range is refused at the quantity or price cell that made it, and a file with
// one amount beyond it, or a list file cut in its last line, stores nothing unless the person
// takes it.

namespace cw::test {
namespace {

const QString kListFiles = QStringLiteral(CW_SOURCE_DIR "/tests/tables/data/shopping/");

double moneyOf(QString shown)
{
    return mduLib::MoneyTextToDouble(shown);
}

class AmountRangeRoads : public RoadsFixture {
protected:
    Home home() const override { return Home::TenYears; }

    void closeUnsaved(QWidget* window)
    {
        scripted().clear();
        scripted().answer(AnswerNo);
        if (window)
            window->parentWidget()->close();
        settle();
        scripted().dropAnswers();
    }

    // Every cell of a grid's filled rows, to see that a refused file left it as it was.
    static QStringList cellsOf(ctlEditGrid* grid)
    {
        QStringList cells;
        for (int r = 1; r <= grid->LastEditRow(); ++r)
            for (int c = 0; c < grid->Cols(); ++c)
                cells << grid->TextMatrix(r, c);
        return cells;
    }
};

const std::pair<const char*, QLocale> kLocales[] = {{"English", QLocale(QStringLiteral("en_US"))},
                                                    {"German", QLocale(QStringLiteral("de_DE"))}};

TEST_F(AmountRangeRoads, ALineTotalBeyondTheRangeIsRefusedAtTheCellThatMadeIt)
{
    struct Grid { const char* name; int qty; int price; };
    const Grid grids[] = {{"FullList", ColQty, ColNormal}, {"PurchaseLines", PColQty, PColNormal}};
    for (const auto& [localeName, locale] : kLocales) {
        const LocaleScope scope{locale};
        for (const Grid& g : grids) {
            SCOPED_TRACE(std::string(g.name) + ", " + localeName);
            Opened opened = gridNamed(g.name).open(*this, Home::TenYears);
            ASSERT_NE(opened.window, nullptr);
            ctlEditGrid* grid = opened.grid;
            // A line with a price, where a huge quantity makes the total, and one of two or more,
            // where a price within the range does.
            int priced = -1;
            int several = -1;
            for (int r = 1; r <= grid->LastEditRow(); ++r) {
                if (priced < 0 && moneyOf(grid->TextMatrix(r, g.price)) >= 0.01)
                    priced = r;
                if (several < 0 && mduLib::NumberOf(grid->TextMatrix(r, g.qty), 0) >= 2)
                    several = r;
            }
            ASSERT_GE(priced, 1);
            ASSERT_GE(several, 1);
            const testdb::HouseholdDump before = dump();
            struct Typed { const char* cell; int row; int col; QString text; };
            const Typed typed[] = {{"quantity", priced, g.qty, QStringLiteral("100000000000")},
                                   {"price", several, g.price, QStringLiteral("999999999")}};
            for (const Typed& t : typed) {
                SCOPED_TRACE(t.cell);
                const QString held = grid->TextMatrix(t.row, t.col);
                TestBalloon balloon;
                typeWithoutLeaving(grid, t.row, t.col, t.text);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                settle();
                EXPECT_EQ(grid->TextMatrix(t.row, t.col), held) << "the cell keeps what it held";
                const QString said = grid->LastEntryReplaced();
                EXPECT_TRUE(said.contains(t.text) && said.contains(QLatin1String("line's total"))
                            && said.contains(Money::RangeText()))
                    << said.toStdString();
                EXPECT_TRUE(balloon.balloon.Shown());
                saveGrabWithBalloon(opened.window, QStringLiteral("line-total-beyond-range-%1-%2").arg(g.name, localeName));
                balloon.balloon.Destroy();
            }
            // Nothing was taken: nothing to save, and the household as it was. (The purchase's
            // Save is its Confirm, which books the purchase whatever was typed.)
            EXPECT_FALSE(opened.window->RecordChanged());
            EXPECT_EQ(unmeantChanges(before, MeantChanges{}).toStdString(), "");
            closeUnsaved(opened.window);
        }
    }
}

// A list file with a price, or a line's total, beyond the range is refused whole with one box that
// names its line and the range, by Import > Shopping List and by a folder: the list shown, the
// catalogue's prices and every other row stay as they were.
TEST_F(AmountRangeRoads, AListFileWithAnAmountBeyondTheRangeStoresNothing)
{
    const char* files[] = {"price-of-twenty-digits.txt", "line-total-beyond-range.csv"};
    for (const auto& [localeName, locale] : kLocales) {
        const LocaleScope scope{locale};
        auto* w = openCommand<frmShoppingList>(1, 1);
        ASSERT_NE(w, nullptr);
        w->sstDetails()->setCurrentIndex(1);
        settle();
        const QString shownName = w->cboName()->currentText();
        const QStringList shown = cellsOf(w->grdShoppingListAll());
        const testdb::HouseholdDump before = dump();
        for (const char* file : files) {
            SCOPED_TRACE(std::string(file) + ", " + localeName);
            scripted().clear();
            scripted().answerFiles({kListFiles + QLatin1String(file)});
            ASSERT_TRUE(WindowRegistry::instance().runCommand(5, 1));
            settle();
            ASSERT_EQ(scripted().shown().size(), 1);
            const QString said = scripted().lastText();
            EXPECT_TRUE(said.contains(QLatin1String("was not imported.")) && said.contains(QLatin1String("Line 2:"))
                        && said.contains(Money::RangeText()))
                << said.toStdString();
            EXPECT_EQ(w->cboName()->currentText(), shownName);
            EXPECT_EQ(cellsOf(w->grdShoppingListAll()), shown);
            EXPECT_EQ(testdb::describe(testdb::compare(before, dump())), "");
        }
        // From a folder: the file's list is not stored and the catalogue learns no price.
        QTemporaryDir folder;
        ASSERT_TRUE(QFile::copy(kListFiles + QLatin1String(files[0]), folder.filePath(QLatin1String(files[0]))));
        scripted().clear();
        scripted().answerFiles({folder.path()});
        ASSERT_TRUE(WindowRegistry::instance().runCommand(5, 1));
        settle();
        ASSERT_EQ(scripted().shown().size(), 1);
        EXPECT_TRUE(scripted().lastText().contains(Money::RangeText())) << scripted().lastText().toStdString();
        EXPECT_EQ(unmeantChanges(before, MeantChanges{}).toStdString(), "");
        closeUnsaved(w);
    }
}

// Budget > Import Budget of a file holding `Power,99999999999999999999`: refused before the grid
// changes, its line and the range named, and nothing stored.
TEST_F(AmountRangeRoads, ABudgetFileWithAnAmountBeyondTheRangeStoresNothing)
{
    for (const auto& [localeName, locale] : kLocales) {
        SCOPED_TRACE(localeName);
        const LocaleScope scope{locale};
        Opened opened = gridNamed("Budget").open(*this, Home::TenYears);
        ASSERT_NE(opened.window, nullptr);
        const QStringList shown = cellsOf(opened.grid);
        const testdb::HouseholdDump before = dump();
        scripted().clear();
        scripted().answerFile(QStringLiteral(CW_TEST_DATA "/budget-fuzz/amount-of-twenty-digits.txt"));
        ASSERT_TRUE(WindowRegistry::instance().runCommand(5, 3));
        settle();
        ASSERT_EQ(scripted().shown().size(), 1);
        const QString said = scripted().lastText();
        EXPECT_TRUE(said.contains(QLatin1String("line 2 holds the amount \"99999999999999999999\""))
                    && said.contains(Money::RangeText()))
            << said.toStdString();
        EXPECT_EQ(cellsOf(opened.grid), shown);
        EXPECT_FALSE(opened.window->RecordChanged());
        pressToolbarSave();
        EXPECT_EQ(unmeantChanges(before, MeantChanges{}).toStdString(), "");
        closeUnsaved(opened.window);
    }
}

// A list file cut in its last line, the price "£10" of what read "£102.56": the import asks, No
// (by the scripted service, and once by the real box answered by the key N) imports nothing, and
// Yes takes the line as it stands.
TEST_F(AmountRangeRoads, AListFileCutInItsLastLineIsTakenOnlyWhenThePersonSaysSo)
{
    const QString path = kListFiles + QStringLiteral("cut-in-last-price.txt");
    for (const auto& [localeName, locale] : kLocales) {
        SCOPED_TRACE(localeName);
        const LocaleScope scope{locale};
        auto* w = openCommand<frmShoppingList>(1, 1);
        ASSERT_NE(w, nullptr);
        w->sstDetails()->setCurrentIndex(1);
        settle();
        const QString shownName = w->cboName()->currentText();
        const QStringList shown = cellsOf(w->grdShoppingListAll());
        const testdb::HouseholdDump before = dump();

        scripted().clear();
        scripted().answer(AnswerNo);
        scripted().answerFiles({path});
        ASSERT_TRUE(WindowRegistry::instance().runCommand(5, 1));
        settle();
        ASSERT_EQ(scripted().shown().size(), 1);
        const MessageBox asked = scripted().shown().front();
        EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
        EXPECT_EQ(asked.defaultButton, 2) << "No, which imports nothing, is the default";
        EXPECT_TRUE(asked.text.startsWith(QStringLiteral("Line 2 of ")) && asked.text.contains(QString::fromUtf8("Bulk Item 000499,Bakery,5,each,£10")))
            << asked.text.toStdString();
        EXPECT_EQ(w->cboName()->currentText(), shownName);
        EXPECT_EQ(cellsOf(w->grdShoppingListAll()), shown);
        EXPECT_EQ(testdb::describe(testdb::compare(before, dump())), "");

        if (QLatin1String(localeName) == QLatin1String("English")) {
            RealMessageBoxes real;
            real.press(Qt::Key_N);
            scripted().answerFiles({path});
            ASSERT_TRUE(WindowRegistry::instance().runCommand(5, 1));
            settle();
            ASSERT_EQ(real.shown().size(), 1);
            EXPECT_EQ(real.answers().value(0), int(AnswerNo));
            EXPECT_EQ(cellsOf(w->grdShoppingListAll()), shown);
            EXPECT_EQ(testdb::describe(testdb::compare(before, dump())), "");
        }

        scripted().clear();
        scripted().answer(AnswerYes);
        scripted().answerFiles({path});
        ASSERT_TRUE(WindowRegistry::instance().runCommand(5, 1));
        settle();
        EXPECT_EQ(scripted().shown().size(), 1);
        ctlEditGrid* grid = w->grdShoppingListAll();
        EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("cut-in-last-price"));
        EXPECT_EQ(grid->LastEditRow(), 2);
        EXPECT_EQ(grid->TextMatrix(2, ColItem), QStringLiteral("Bulk Item 000499"));
        EXPECT_EQ(moneyOf(grid->TextMatrix(2, ColNormal)), 10.0);
        closeUnsaved(w);
    }
}

} // namespace
} // namespace cw::test
