/*
 * Checks the calculator at two levels. The plain tests feed key strings through run() into a
 * CalculatorMachine and compare its read-out, while the fixture further down opens the real window
 * from the menu and works its buttons and keyboard. There a value goes from a text box or grid
 * cell into the calculator and comes back when Set is pressed. UseCalculator holds its caller
 * until the entry ends, so key presses for it are queued with whileWaiting() before the call; bulk
 * entry into a grid returns at once and is followed by ordinary clicks.
 */
#include "controls/ctlEditGrid.h"
#include "shell/WindowRegistry.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/windows/WindowTest.h"
#include "windows/helpers/CalculatorMachine.h"
#include "windows/helpers/frmCalculator.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace cw;

namespace {

// Presses the keys of a calculator: digits, ".", "%", "C", "E" for CE, "B" for Backspace, "S"
// for Set, and the operators.
void run(CalculatorMachine& m, const QString& keys)
{
    // The order matters for the letters: they are caught before the last branch, which hands
    // whatever is left to applyOperator as it stands. "7*6=" becomes digit 7, operator "*", digit
    // 6, operator "=", so "=" counts as an operator too.
    for (const QChar k : keys) {
        if (k.isDigit())
            m.enterDigit(k.digitValue());
        else if (k == QLatin1Char('.'))
            m.enterDecimalPoint();
        else if (k == QLatin1Char('%'))
            m.applyPercent();
        else if (k == QLatin1Char('C'))
            m.clearAll();
        else if (k == QLatin1Char('E'))
            m.clearEntry();
        else if (k == QLatin1Char('B'))
            m.backspace();
        else if (k == QLatin1Char('S'))
            m.applyOperator(CalculatorMachine::setCaption());
        else
            m.applyOperator(QString(k));
    }
}

} // namespace

// Operators work strictly from left to right, without precedence: 2+3*4= is (2+3)*4 = 20. Percent
// turns the second operand into a fraction, 10 into 0.1, and the following "=" multiplies by it
// instead of adding: 200 * 0.1 = 20.
TEST(CalculatorArithmetic, ChainsOperationsAsAPocketCalculator)
{
    struct Case { const char* name; QString keys; QString readout; };
    // A typed number shows the decimal symbol even without decimals ("12."), a computed one does
    // not ("42"). Backspace treats the symbol as part of the digit before it: 12.5 goes to "12.",
    // then to "1.", then to "0.".
    const Case cases[] = {
        {"multiplication", "7*6=", "42"},
        {"subtraction below zero", "9-12=", "-3"},
        {"equals again keeps the result", "2+3==", "5"},
        {"chained operators", "2+3*4=", "20"},
        {"percent shows its fraction", "200+10%", "0.1"},
        {"percent then equals multiplies", "200+10%=", "20"},
        {"minus first makes a negative number", "-5+2=", "-3"},
        {"minus after an operator negates the second operand", "5*-3=", "-15"},
        {"digits before the decimal symbol", "12", "12."},
        {"digits after it", "12.5", "12.5"},
        {"backspace takes the last digit", "12.5B", "12."},
        {"backspace over the symbol", "12.5BB", "1."},
        {"backspace to nothing", "12.5BBB", "0."},
        {"clear entry", "12+7E", "0."},
        {"clear all", "12+7C", "0."},
        {"decimals in a result", "1.5+1=", "2.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new machine for each row, so no pending operator or operand carries over from the row
        // before.
        CalculatorMachine m;
        run(m, c.keys);
        EXPECT_EQ(m.readout(), c.readout);
    }
}

// The read-out after the same keys is "0.", but that zero is display only: the stored input must
// be empty.
TEST(CalculatorArithmetic, BackspaceToNothingLeavesNoLastInput)
{
    CalculatorMachine m;
    run(m, QStringLiteral("12.5BBB"));
    EXPECT_EQ(m.lastInput(), QString());
}

TEST(CalculatorArithmetic, DivisionByZeroSaysSoAndKeepsTheFirstOperand)
{
    test::ScriptedMessageService boxes;
    CalculatorMachine m;
    run(m, QStringLiteral("5/0="));
    // Stops the test here if no box came up, as front() below needs at least one entry.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.lastText(), QStringLiteral("Can't divide by zero"));
    EXPECT_EQ(boxes.shown().front().title, QStringLiteral("Calculator"));
    // The 5 is back as an operand, shown like a typed number with its symbol, not like a result.
    EXPECT_EQ(m.readout(), QStringLiteral("5."));
}

TEST(CalculatorArithmetic, ADecimalCommaLocaleReadsAndWritesItsSymbol)
{
    // The default locale is shared by the whole process, so it is set before the machine is made
    // and put back at the end. The checks in between are EXPECTs, which let the test run on to
    // that last line even when one fails.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CalculatorMachine m;
    EXPECT_EQ(m.readout(), QStringLiteral("0,"));
    // The "." key stands for the locale's own symbol, so the same key string gives "1,5" here. The
    // machine is kept for the next step, where +1= makes 2,5.
    run(m, QStringLiteral("1.5"));
    EXPECT_EQ(m.readout(), QStringLiteral("1,5"));
    run(m, QStringLiteral("+1="));
    EXPECT_EQ(m.readout(), QStringLiteral("2,5"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// A field's value, loaded as the calculator opens on it, is read in the user's locale and is the
// first operand of what follows: 2.00 × 3 = gave 3, and German 4,50 showed as 5.
TEST(CalculatorArithmetic, AFieldsValueIsReadInItsLocaleAndIsTheFirstOperand)
{
    struct Case { const char* name; QLocale locale; QString field; QString keys; QString readout; };
    // A loaded value keeps its decimals as written ("4,50"), while a result drops trailing zeros
    // (2,00 * 3 shows "6"). Since the value already counts as the first operand, "-" after it
    // subtracts (10.00-4= is 6) where on an empty machine it would start a negative number. A
    // digit replaces the value: 2.00 followed by 5*2= gives 10.
    const Case cases[] = {
        {"German decimals shown", QLocale(QLocale::German, QLocale::Germany), "4,50", "", "4,50"},
        {"German currency text", QLocale(QLocale::German, QLocale::Germany), QStringLiteral("12,99 €"), "", "12,99"},
        {"German: Set untouched keeps the value", QLocale(QLocale::German, QLocale::Germany), "12,99", "S", "12,99"},
        {"German: times three", QLocale(QLocale::German, QLocale::Germany), "2,00", "*3=", "6"},
        {"German: plus a decimal", QLocale(QLocale::German, QLocale::Germany), "4,50", "+0.75=", "5,25"},
        {"German whole number", QLocale(QLocale::German, QLocale::Germany), "3", "", "3"},
        {"English decimals shown", QLocale(QLocale::English, QLocale::UnitedStates), "4.50", "", "4.50"},
        {"English currency text", QLocale(QLocale::English, QLocale::UnitedStates), "$12.99", "", "12.99"},
        {"English: times three", QLocale(QLocale::English, QLocale::UnitedStates), "2.00", "*3=", "6"},
        {"English: minus is a subtraction", QLocale(QLocale::English, QLocale::UnitedStates), "10.00", "-4=", "6"},
        {"English: a digit starts a new number", QLocale(QLocale::English, QLocale::UnitedStates), "2.00", "5*2=", "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds the row's locale for one pass of the loop and has to come before the machine and
        // loadValue, which read the symbol from it.
        const test::LocaleScope scope(c.locale);
        CalculatorMachine m;
        run(m, QStringLiteral("7+"));   // an earlier sum left pending is not what the field's value joins
        m.loadValue(c.field);
        run(m, c.keys);
        EXPECT_EQ(m.readout(), c.readout);
    }
}

TEST(CalculatorArithmetic, AFailedStepLeavesTheOperandCountAsItWas)
{
    // "-" after an operator starts a negative number; an operator before any digit takes the
    // lone "-" as the first operand, which is no number.
    CalculatorMachine m;
    run(m, QStringLiteral("5*-*"));
    EXPECT_EQ(m.firstOperand().toString(), QStringLiteral("-"));
    // "-" times 3 cannot be worked out, so the 3 must not be added to the count.
    run(m, QStringLiteral("3="));
    EXPECT_EQ(m.operandCount(), 1);
    // Another operator after the failure must not push the count past the two operands a step
    // works on.
    run(m, QStringLiteral("+"));
    EXPECT_LE(m.operandCount(), 2);
    // "C" has to bring the machine back from the failed state: 4+4= then gives 8 as on a new one.
    run(m, QStringLiteral("C4+4="));
    EXPECT_EQ(m.readout(), QStringLiteral("8"));
}

namespace {

// Opens the calculator through the menu and puts a second window beside it with a text box to
// write to. The pointers are borrowed from those windows, so a test that closes the calculator
// must not use its pointer afterwards.
class Calculator : public test::WindowTest {
protected:
    void SetUp() override
    {
        test::WindowTest::SetUp();
        main().DoSoftwareMenuItem(7, 2);
        settle();
        calculator = qobject_cast<frmCalculator*>(WindowRegistry::instance().findForm(QStringLiteral("frmCalculator")));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer unchecked.
        ASSERT_NE(calculator, nullptr);
        auto* child = new QWidget;
        child->setWindowTitle(QStringLiteral("Product"));
        field = new QLineEdit(QStringLiteral("1"), child);
        field->setObjectName(QStringLiteral("txtQty"));
        main().AddChildWindow(child);
    }
    QString readout() const { return calculator->findChild<QLabel*>(QStringLiteral("Readout"))->text(); }
    // Buttons are found by object name, so the names in the form must stay as they are. In these
    // tests Operator_2 multiplies, Operator_4 is equals and Operator_5 is Set.
    void click(const char* name)
    {
        QTest::mouseClick(calculator->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
    }
    // Runs `act` once UseCalculator waits.
    void whileWaiting(std::function<void()> act)
    {
        // A zero timer fires when events are next processed, which is inside UseCalculator's wait.
        // `act` is captured by copy because this function has returned by then. If the calculator
        // is not waiting, the ASSERT leaves the lambda and `act` is not run.
        QTimer::singleShot(0, calculator, [this, act] {
            ASSERT_TRUE(calculator->waiting());
            act();
        });
    }
    frmCalculator* calculator = nullptr;
    QLineEdit* field = nullptr;
};

} // namespace

TEST_F(Calculator, OpensFromTheMenuWithSetDisabled)
{
    EXPECT_TRUE(main().IsMenuItemEnabled(7, 2));
    // Opened from the menu the calculator has no target to write to, hence no Set.
    EXPECT_FALSE(calculator->findChild<QPushButton*>(QStringLiteral("Operator_5"))->isEnabled());
    EXPECT_EQ(readout(), QStringLiteral("0."));
    click("Number_7");
    click("Operator_2");
    click("Number_6");
    click("Operator_4");
    EXPECT_EQ(readout(), QStringLiteral("42"));
    saveGrab(calculator, QStringLiteral("calculator"));
}

TEST_F(Calculator, UseCalculatorWritesOnSetOnly)
{
    whileWaiting([this] {
        QTest::keyClicks(calculator, QStringLiteral("7*6"));
        click("Operator_5");
    });
    calculator->UseCalculator(field, QStringLiteral("frmProduct"), 0, 0, -1);
    EXPECT_EQ(field->text(), QStringLiteral("42"));
    EXPECT_FALSE(calculator->waiting());

    // Second round on the same window: Escape ends the wait without writing, so the field keeps
    // the 42 of the first round and the 9 is dropped. The pending operator "ESC" tells this ending
    // from Set.
    whileWaiting([this] {
        QTest::keyClicks(calculator, QStringLiteral("9"));
        QTest::keyClick(calculator, Qt::Key_Escape);
    });
    calculator->UseCalculator(field, QStringLiteral("frmProduct"), 0, 0, -1);
    EXPECT_EQ(field->text(), QStringLiteral("42"));
    EXPECT_EQ(calculator->machine().pendingOperator(), QStringLiteral("ESC"));
}

// Closing the window in the middle of an entry must release the waiting caller, and the 5 typed so
// far is not written: the field still holds its initial "1".
TEST_F(Calculator, UseCalculatorReturnsWhenTheWindowCloses)
{
    whileWaiting([this] {
        QTest::keyClicks(calculator, QStringLiteral("5"));
        calculator->PopupMenuAction(QString(), 1);
    });
    calculator->UseCalculator(field, QStringLiteral("frmProduct"), 0, 0, 0);
    settle();
    EXPECT_EQ(field->text(), QStringLiteral("1"));
    EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmCalculator")), nullptr);
}

TEST_F(Calculator, BulkEntryWritesRowByRow)
{
    auto* child = new QWidget;
    child->setWindowTitle(QStringLiteral("Budget"));
    auto* grid = new ctlEditGrid(child);
    grid->setRows(3);
    grid->setCols(3);
    grid->Setup();
    // Fills the second row beforehand, to show that moving on loads the next cell into the
    // read-out.
    grid->setTextMatrix(2, 2, QStringLiteral("2.5"));
    main().AddChildWindow(child);
    grid->setRow(1);
    // Each cell set is taken as entered by hand: the record window sees it as it sees typing.
    QSignalSpy taken(grid, &ctlEditGrid::CellEditedFrom);
    calculator->UseCalculatorForBulkEntry(grid, 2);
    click("Number_5");
    click("Operator_5");
    // The cell takes the number the read-out stands for, as every cell writes it.
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("5"));
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(readout(), QStringLiteral("2.50"));
    // The loaded 2.50 is replaced by the first digit, so the cell gets 7 and not a number with the
    // old digits in it.
    click("Number_7");
    click("Operator_5");
    EXPECT_EQ(grid->TextMatrix(2, 2), QStringLiteral("7"));
    ASSERT_EQ(taken.size(), 2);
    // The signal carries row, column and the text before the change: empty for row 1, and the raw
    // "2.5" for row 2, not the "2.50" of the read-out.
    EXPECT_EQ(taken[0], (QVariantList{1, 2, QString()}));
    EXPECT_EQ(taken[1], (QVariantList{2, 2, QStringLiteral("2.5")}));
    // The last row stays; the read-out is left empty.
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(readout(), QString());
}
