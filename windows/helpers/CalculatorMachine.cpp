#include "windows/helpers/CalculatorMachine.h"

#include "lib/mduLibNumbers.h"
#include "platform/MessageService.h"
#include "platform/VbValue.h"

#include <QLocale>

namespace cw {
namespace {

// A result as the read-out shows it: the user's locale, never an exponent.
QString numberText(double value)
{
    return mduLib::NumberText(value);
}

// An operand: a result kept as a number, or a read-out taken as typed, whose decimal symbol may
// still stand last ("12," while the decimals are to come).
double operandValue(const QVariant& operand)
{
    // A number kept as one is unwrapped: no text is read.
    if (operand.typeId() == QMetaType::Double)
        return operand.toDouble();
    double value = 0;
    if (!CalculatorMachine::readoutValue(operand.toString(), value))
        throw vb::ConversionError("the operand is no number");
    return value;
}

} // namespace

bool CalculatorMachine::readoutValue(const QString& readout, double& value)
{
    QString text = readout.trimmed();
    if (text.endsWith(decimalSymbol()))
        text.chop(decimalSymbol().size());
    return mduLib::ReadNumber(text, value);
}

QString CalculatorMachine::decimalSymbol()
{
    return QLocale().decimalPoint();
}

QString CalculatorMachine::zeroReadout()
{
    return QStringLiteral("0") + decimalSymbol();
}

void CalculatorMachine::load()
{
    m_decimal = false;
    m_count = 0;
    m_lastInput = QStringLiteral("NONE");
    m_pending = QStringLiteral(" ");
    m_readout = zeroReadout();
}

void CalculatorMachine::enterDigit(int digit)
{
    const QString symbol = decimalSymbol();
    if (m_lastInput != QStringLiteral("NUMS")) {
        m_readout = symbol;
        m_decimal = false;
    }
    const QString d = mduLib::NumberText(digit);
    if (m_decimal) {
        m_readout += d;
    } else {
        const qsizetype at = m_readout.indexOf(symbol);
        m_readout = (at < 0 ? m_readout : m_readout.left(at)) + d + symbol;
    }
    if (m_lastInput == QStringLiteral("NEG"))
        m_readout.prepend(QLatin1Char('-'));
    m_lastInput = QStringLiteral("NUMS");
}

void CalculatorMachine::enterDecimalPoint()
{
    if (m_lastInput == QStringLiteral("NEG"))
        m_readout = QStringLiteral("-") + zeroReadout();
    else if (m_lastInput != QStringLiteral("NUMS"))
        m_readout = zeroReadout();
    m_decimal = true;
    m_lastInput = QStringLiteral("NUMS");
}

bool CalculatorMachine::applyOperator(const QString& op)
{
    const int countBefore = m_count;
    m_saved = m_readout;
    if (m_lastInput == QStringLiteral("NUMS"))
        ++m_count;
    try {
        if (m_count == 0) {
            if (op == QStringLiteral("-") && m_lastInput != QStringLiteral("NEG")) {
                m_readout.prepend(QLatin1Char('-'));
                m_lastInput = QStringLiteral("NEG");
            }
        } else if (m_count == 1) {
            m_first = m_readout;
            if (op == QStringLiteral("-") && m_lastInput != QStringLiteral("NUMS") && m_pending != QStringLiteral("=")) {
                m_readout = QStringLiteral("-");
                m_lastInput = QStringLiteral("NEG");
            }
        } else if (m_count == 2) {
            m_second = m_saved;
            const double first = operandValue(m_first);
            const double second = operandValue(m_second);
            if (m_pending == QStringLiteral("+")) {
                m_first = first + second;
            } else if (m_pending == QStringLiteral("-")) {
                m_first = first - second;
            } else if (m_pending == QStringLiteral("*") || m_pending == QStringLiteral("%")) {
                m_first = first * second;
            } else if (m_pending == QStringLiteral("/")) {
                if (second == 0)
                    messages().show({.title = QStringLiteral("Calculator"), .text = QStringLiteral("Can't divide by zero"),
                                     .icon = MsgIcon::Exclamation});
                else
                    m_first = first / second;
            } else if (m_pending == QStringLiteral("=") || m_pending == setCaption()) {
                m_first = second;
            }
            // A result kept as a number is unwrapped, not read from text, and shown through the boundary.
            m_readout = m_first.typeId() == QMetaType::Double ? numberText(m_first.toDouble()) : m_first.toString();
            m_count = 1;
        }
    } catch (const vb::ConversionError&) {
        // An operand that is no number (a lone "-") ends the step; the count stays as it was,
        // or the operators would compute nothing until C.
        m_count = countBefore;
        return false;
    }
    if (m_lastInput == QStringLiteral("NEG"))
        return false;
    m_lastInput = QStringLiteral("OPS");
    m_pending = op;
    return op == QStringLiteral(" ") || op == setCaption();
}

void CalculatorMachine::applyPercent()
{
    try {
        m_readout = numberText(operandValue(m_readout) / 100);
    } catch (const vb::ConversionError&) {
        return;
    }
    m_lastInput = QStringLiteral("Ops");
    m_pending = QStringLiteral("%");
    m_decimal = true;
    ++m_count;
}

void CalculatorMachine::clearEntry()
{
    m_readout = zeroReadout();
    m_decimal = false;
    m_lastInput = QStringLiteral("CE");
}

void CalculatorMachine::clearAll()
{
    m_first = 0.0;
    m_second = 0.0;
    m_decimal = false;
    m_count = 0;
    m_lastInput = QStringLiteral("NONE");
    m_pending = QString();
    m_readout = zeroReadout();
}

void CalculatorMachine::escape()
{
    clearEntry();
    m_pending = QStringLiteral("ESC");
}

void CalculatorMachine::backspace()
{
    const QString symbol = decimalSymbol();
    if (!m_readout.isEmpty()) {
        if (m_readout.endsWith(symbol)) {
            m_readout = m_readout.left(m_readout.size() - 2) + symbol;
            m_decimal = false;
        } else {
            m_readout.chop(1);
        }
    }
    if (m_readout == symbol || m_readout.isEmpty()) {
        m_readout = zeroReadout();
        m_lastInput = QString();
    }
}

void CalculatorMachine::loadValue(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    // The field writes its figure in the user's locale: "4,50" holds decimals where the locale
    // writes a comma, and shown as a whole number it would be 5.
    const bool decimals = trimmed.contains(decimalSymbol());
    double value = 0;
    if (!mduLib::ReadNumber(trimmed, value))
        m_readout = trimmed;
    else
        m_readout = decimals ? mduLib::AmountText(value) : mduLib::NumberText(vb::RoundHalfAway(value, 0));
    // The value shown stands as the result of "=": the next operator works on it, and a digit
    // typed next starts a number of its own. Counted as no operand, 2.00 × 3 = gave 3.
    m_first = m_readout;
    m_count = 1;
    m_pending = QStringLiteral("=");
    m_lastInput = QStringLiteral("OPS");
    m_decimal = false;
}

} // namespace cw
