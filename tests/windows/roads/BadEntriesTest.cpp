#include "tests/windows/roads/GridRoads.h"

#include "controls/CBalloonToolTip.h"
#include "lib/Money.h"
#include "lib/mduLibNumbers.h"
#include "tests/support/LocaleScope.h"
#include "tests/windows/TypedNumberForms.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

// Bad input keeps the windows' own rules for what is stored, and the person is told at the cell
// what was typed and what the cell holds instead; good input is taken without a word.

namespace cw::test {
namespace {

class BadEntries : public RoadsFixture {
protected:
    Home home() const override { return Home::New; }
    void seed() override
    {
        for (const GridCase& g : gridCases())
            if (g.seed)
                g.seed();
    }

    // A case's window closed unsaved (No to any question), its balloon gone with it.
    void closeCase(const Opened& opened, TestBalloon& balloon)
    {
        balloon.balloon.Destroy();
        scripted().clear();
        scripted().answer(7);
        if (opened.window)
            opened.window->parentWidget()->close();
        settle();
        // A window closed without a question leaves its answer unused: it must not answer the
        // next case's save.
        scripted().dropAnswers();
    }
};

TEST_F(BadEntries, AReplacedEntryIsSaidAtTheCell)
{
    const QString longText = QString(300, QLatin1Char('x'));
    struct Case {
        const char* name;
        const char* grid;
        int col;
        QString english;
        QString german;
        bool said;   // a balloon at the cell says what was replaced
        // How the cell is left: Enter, one Tab, or a click on another line. A quantity is
        // replaced on the line of an item, and on the new line with no item yet.
        enum { ByEnter, ByTab, ByClick } out = ByEnter;
        bool newLine = false;
        QString kept = {};   // what the cell holds after, when the rule fixes it
        bool keepsHeld = false;   // refused: the cell holds what it held before
    };
    const Case cases[] = {
        // A word over a quantity is refused as in every other grid: it was made 1 ($30.16 became $7.54).
        {"quantity that is no number", "FullList", 2, "abc", "abc", true, Case::ByEnter, false, {}, true},
        {"quantity that is no number, left by Tab", "FullList", 2, "abc", "abc", true, Case::ByTab, false, {}, true},
        {"quantity that is no number, left by a click", "FullList", 2, "abc", "abc", true, Case::ByClick, false, {}, true},
        {"quantity that is no number on the new line", "FullList", 2, "abc", "abc", true, Case::ByTab, true},
        {"negative quantity", "FullList", 2, "-3", "-3", true, Case::ByEnter, false, "1"},
        {"negative quantity, left by Tab", "FullList", 2, "-3", "-3", true, Case::ByTab, false, "1"},
        {"negative quantity, left by a click", "FullList", 2, "-3", "-3", true, Case::ByClick, false, "1"},
        {"quantity, left by a click", "FullList", 2, "2.5", "2,5", false, Case::ByClick},
        {"quantity", "FullList", 2, "2.5", "2,5", false},
        {"debit", "Register", 4, "90.5", "90,5", false},
        {"debit that is no number", "Register", 4, "abc", "abc", true},
        {"date past the month's end", "Register", 1, "31.02.2026", "31.02.2026", true},
        {"date of a thirteenth month", "Register", 1, "2026-13-01", "2026-13-01", true},
        {"date", "Register", 1, "1/20/2025", "20.01.2025", false},
        {"register description past its field", "Register", 2, longText, longText, true},
        {"posting amount that is no number", "LedgerAccount", 4, "abc", "abc", true},
        {"budget amount that is no number", "Budget", 4, "abc", "abc", true},
        {"budget amount", "Budget", 4, "120.5", "120,5", false},
    };
    for (const bool german : {false, true}) {
        LocaleScope locale(german ? QLocale(QLocale::German, QLocale::Germany) : QLocale(QLocale::English, QLocale::UnitedStates));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (german ? ", German" : ", English"));
            Opened opened = gridNamed(c.grid).open(*this, Home::New);
            ASSERT_NE(opened.window, nullptr);
            ASSERT_GE(opened.row, 1);
            TestBalloon balloon;
            const QString typed = german ? c.german : c.english;
            const int row = c.newLine ? opened.grid->LastEditRow() + 1 : opened.row;
            const QString held = opened.grid->TextMatrix(row, c.col);
            typeWithoutLeaving(opened.grid, row, c.col, typed);
            if (c.out == Case::ByTab)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            else if (c.out == Case::ByClick)
                clickCell(opened.grid, opened.otherRow, c.col);
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            settle();
            const QString kept = opened.grid->TextMatrix(row, c.col);
            if (!c.kept.isEmpty())
                EXPECT_EQ(kept, c.kept);
            if (c.keepsHeld)
                EXPECT_EQ(kept, held);
            if (c.said) {
                EXPECT_TRUE(balloon.balloon.Shown()) << "typed " << typed.left(20).toStdString() << ", the cell holds "
                                                     << kept.toStdString() << "; said "
                                                     << opened.grid->LastEntryReplaced().toStdString();
                // It names what was typed, or the most the cell holds.
                const QString tip = balloon.balloon.TipText();
                EXPECT_TRUE(tip.contains(typed.left(20)) || tip.contains(QStringLiteral("at most"))) << tip.toStdString();
                saveGrabWithBalloon(opened.window, QStringLiteral("bad-entry-%1-%2").arg(c.grid).arg(c.col));
            } else {
                EXPECT_FALSE(balloon.balloon.Shown()) << balloon.balloon.TipText().toStdString();
            }
            balloon.balloon.Destroy();
            scripted().clear();
            // Nothing typed here is kept for the next case: the window closes without saving.
            scripted().answer(7);
            opened.window->parentWidget()->close();
            settle();
        }
    }
}

// The figure cells of the grids typed as a person of each locale types a number (the table of
// typed forms: its refused forms, and grouped numbers with decimals), Enter, the toolbar's Save.
// A figure the locale cannot read is never read in another form ("12.50" in German is not 12.5
// while "1.250" is 1250): the cell keeps what it held, says so, and nothing of the household
// changes. A text with a word in it follows the window's own rule, said at the cell, and the
// cell shows what is stored. A number is taken without a word and stored as typed, to the cent.
TEST_F(BadEntries, AFigureTheLocaleCannotReadIsRefusedAtTheCellAndNothingIsStored)
{
    // The shopping list's grids are walked with the refused forms only: the numbers typed there
    // are walked by the roads of the grids and of numbers.
    for (const auto& [name, numbers] : {std::pair{"Register", true}, std::pair{"Budget", true}, std::pair{"FullList", false},
                                        std::pair{"Pickup", false}}) {
        const GridCase& g = gridNamed(name);
        for (const TypedForm& f : kTypedNumberForms) {
            const std::string form(f.form);
            if (f.number && (!numbers || (form != "grouped, own" && form != "three decimals")))
                continue;
            SCOPED_TRACE(std::string(name) + ", " + f.locale + ", " + form + ": " + f.typed.toStdString());
            const LocaleScope locale{QLocale(QString::fromLatin1(f.locale))};
            Opened opened = g.open(*this, Home::New);
            ASSERT_NE(opened.window, nullptr);
            ASSERT_GE(opened.row, 1);
            const QString held = opened.grid->TextMatrix(opened.row, g.col);
            const QString storedBefore = g.stored(opened.line);
            const testdb::HouseholdDump before = dump();
            TestBalloon balloon;
            clickCell(opened.grid, opened.row, g.col);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            editor->selectAll();
            typeKeysToFocus(f.typed);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            settle();
            const QString kept = opened.grid->TextMatrix(opened.row, g.col);
            const bool word = f.typed.contains(QRegularExpression(QStringLiteral("[a-z]")));
            const QString said = opened.grid->LastEntryReplaced();
            // The grid refuses every text that is no amount under a money mask, and digits that make
            // no number anywhere; a word elsewhere follows the window's own rule.
            const bool refusedByGrid = !f.number
                                       && (!word || !opened.grid->ColumnFormat(g.col).trimmed().isEmpty()
                                           || opened.grid->EditorKind(g.col) == ctlEditGrid::KindNumber);
            if (f.number) {
                EXPECT_EQ(said.toStdString(), "");
                EXPECT_TRUE(mduLib::SameCents(mduLib::NumberOf(kept, -1), f.value)) << kept.toStdString();
            } else {
                EXPECT_TRUE(balloon.balloon.Shown()) << "the cell holds " << kept.toStdString();
                EXPECT_TRUE(said.contains(f.typed)) << said.toStdString();
                if (refusedByGrid)
                    EXPECT_EQ(kept, held) << "the cell keeps what it held";
            }
            saveGrabWithBalloon(opened.window, QStringLiteral("typed-figure-%1-%2").arg(QLatin1String(name), QLatin1String(f.locale)));
            pressToolbarSave();
            const QString stored = g.stored(opened.line);
            if (refusedByGrid) {
                EXPECT_EQ(stored, storedBefore);
                EXPECT_EQ(unmeantChanges(before, MeantChanges{}).toStdString(), "");
            } else {
                // What is stored is what the cell shows (a debit is stored below 0).
                EXPECT_TRUE(mduLib::SameCents(std::abs(mduLib::CNumberOf(stored, -1)), mduLib::NumberOf(kept, -2)))
                    << stored.toStdString() << " stored, the cell shows " << kept.toStdString();
                // (The shopping list is seeded twice here, once for each of its grids: its save
                // merges the twin lines, so its rows are held to the line typed only.)
                if (f.number)
                    EXPECT_EQ(unmeantChanges(before, g.meant(opened.line)).toStdString(), "");
            }
            closeCase(opened, balloon);
        }
    }
}

// Money has a range a household uses, and a figure beyond it is refused at the money cell of every
// grid as a figure the locale cannot read is: the balloon says the range, the cell keeps what it
// held and the save stores nothing of it. Twenty nines were shown as 100000000000000000000,00 and
// stored as -1e20, and the Swiss 12'345'678'901'234'567.89 was stored 32.11 less. An amount at the
// range's top is taken and stored to the cent.
TEST_F(BadEntries, AnAmountBeyondTheRangeIsRefusedAtEveryMoneyCellAndNothingIsStored)
{
    struct Case {
        const char* name;
        const char* locale;
        QString typed;
        bool taken;
    };
    const Case cases[] = {
        {"twenty nines", "fr_FR", "99999999999999999999", false},
        {"more digits than a double holds to the cent", "de_CH", "12'345'678'901'234'567.89", false},
        {"a cent beyond the range", "en_US", "1,000,000,000.00", false},
        {"the range's top", "de_DE", "999.999.999,99", true},
    };
    // The statement's lines share the register's columns and rules. The list is seeded twice here
    // (for each of its grids), and its save merges the twin lines: its top price is not read back
    // here but stored by the chain of cents.
    for (const auto& [name, readBack] : {std::pair{"Register", true}, std::pair{"LedgerAccount", true},
                                         std::pair{"RepeatingPostings", true}, std::pair{"Journal", true},
                                         std::pair{"Budget", true}, std::pair{"Pickup", false}}) {
        const GridCase& g = gridNamed(name);
        for (const Case& c : cases) {
            if (c.taken && !readBack)
                continue;
            SCOPED_TRACE(std::string(name) + ", " + c.locale + ", " + c.name);
            const LocaleScope locale{QLocale(QString::fromLatin1(c.locale))};
            Opened opened = g.open(*this, Home::New);
            ASSERT_NE(opened.window, nullptr);
            ASSERT_GE(opened.row, 1);
            ASSERT_TRUE(opened.grid->ColumnMoney(g.col));
            const QString held = opened.grid->TextMatrix(opened.row, g.col);
            const QString storedBefore = g.stored(opened.line);
            const testdb::HouseholdDump before = dump();
            TestBalloon balloon;
            typeWithoutLeaving(opened.grid, opened.row, g.col, c.typed);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            settle();
            const QString kept = opened.grid->TextMatrix(opened.row, g.col);
            const QString said = opened.grid->LastEntryReplaced();
            if (c.taken) {
                EXPECT_EQ(said.toStdString(), "");
                EXPECT_EQ(mduLib::NumberOf(kept, -1), 999999999.99) << kept.toStdString();
            } else {
                EXPECT_TRUE(balloon.balloon.Shown());
                EXPECT_EQ(kept, held) << "the cell keeps what it held";
                EXPECT_TRUE(said.contains(c.typed) && said.contains(Money::RangeText())) << said.toStdString();
            }
            saveGrabWithBalloon(opened.window, QStringLiteral("money-range-%1-%2").arg(QLatin1String(name), QLatin1String(c.locale)));
            if (c.taken) {
                pressToolbarSave();
                for (const QString& value : g.stored(opened.line).split(QLatin1Char('|')))
                    EXPECT_EQ(std::abs(mduLib::CNumberOf(value, -1)), 999999999.99) << value.toStdString();
            } else {
                // The refused figure left the window with nothing to save, and the household as it was.
                EXPECT_FALSE(opened.window->RecordChanged());
                EXPECT_EQ(g.stored(opened.line), storedBefore);
                EXPECT_EQ(unmeantChanges(before, MeantChanges{}).toStdString(), "");
            }
            closeCase(opened, balloon);
        }
    }
}

// A minus typed in a register's debit or credit is money the other way: the amount moves at once
// to the other column, as the positive figure, with a word at the cell it went to, and is stored
// as the line now shows it. A debit of -8,00 was taken silently and stored as a deposit of 8.00
// under a register that showed money out.
TEST_F(BadEntries, AMinusInADebitOrCreditShowsTheAmountInTheOtherColumnAtOnce)
{
    struct Case {
        const char* name;
        const char* grid;
        const char* locale;
        int col;
        QString typed;
        double amount;   // as the line shows it in the other column, and as stored
    };
    const Case cases[] = {
        {"a debit below 0 is money in", "Register", "fr_FR", 4, "-8,00", 8},
        {"a credit below 0 is money out", "Register", "de_CH", 5, "-5.00", -5},
        {"a debit in brackets, in a statement's lines", "StatementLines", "en_US", 4, "(12.50)", 12.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocaleScope locale{QLocale(QString::fromLatin1(c.locale))};
        const GridCase& g = gridNamed(c.grid);
        Opened opened = g.open(*this, Home::New);
        ASSERT_NE(opened.window, nullptr);
        ASSERT_GE(opened.row, 1);
        const int other = c.col == 4 ? 5 : 4;
        const testdb::HouseholdDump before = dump();
        TestBalloon balloon;
        typeWithoutLeaving(opened.grid, opened.row, c.col, c.typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        EXPECT_EQ(opened.grid->TextMatrix(opened.row, c.col), QString());
        EXPECT_EQ(opened.grid->TextMatrix(opened.row, other), mduLib::AmountText(std::abs(c.amount)));
        EXPECT_TRUE(balloon.balloon.Shown());
        EXPECT_EQ(balloon.balloon.Title(), QStringLiteral("Entry Moved"));
        const QString said = opened.grid->LastEntryReplaced();
        EXPECT_TRUE(said.contains(c.typed) && said.contains(opened.grid->TextMatrix(0, other))) << said.toStdString();
        saveGrabWithBalloon(opened.window, QStringLiteral("register-minus-%1").arg(QLatin1String(c.locale)));
        pressToolbarSave();
        EXPECT_EQ(mduLib::CNumberOf(g.stored(opened.line), 0), c.amount);
        EXPECT_EQ(unmeantChanges(before, g.meant(opened.line)).toStdString(), "");
        balloon.balloon.Destroy();
        scripted().clear();
        scripted().answer(7);
        if (opened.window)
            opened.window->parentWidget()->close();
        settle();
        scripted().dropAnswers();
    }
}

} // namespace
} // namespace cw::test
