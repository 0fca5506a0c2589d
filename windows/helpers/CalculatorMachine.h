#pragma once

#include <QString>
#include <QVariant>

// The calculator's arithmetic, without its window: a read-out typed digit by digit and four
// operations chained as a pocket calculator chains them. The read-out uses the locale's decimal
// symbol; while digits are typed it always holds one ("12." then "12.5"), after an operation it
// shows the result as a number is written (no symbol for whole numbers).

namespace cw {

class CalculatorMachine {
public:
    // The caption of the button that writes the read-out back.
    static QString setCaption() { return QStringLiteral("Set"); }

    // The state of a window loaded anew: the operands are kept.
    void load();
    void enterDigit(int digit);
    void enterDecimalPoint();
    // An operator step with the text of the key or button ("+", "-", "*", "/", "=", "Set", " ",
    // Enter's "\r", any other character). True when the read-out is to be written back (the
    // step of "Set" or the space bar).
    bool applyOperator(const QString& op);
    void applyPercent();
    void clearEntry();    // CE
    void clearAll();      // C
    void backspace();
    // Esc: CE, and the pending operator marks the escape.
    void escape();
    // A field's value shown in the read-out, as the result of "=" that the next operator takes
    // as its first operand: a text without the locale's decimal symbol as "0", others as "0.00";
    // a blank text leaves the read-out and the operands.
    void loadValue(const QString& text);

    QString readout() const { return m_readout; }
    void setReadout(const QString& text) { m_readout = text; }
    int operandCount() const { return m_count; }
    QString lastInput() const { return m_lastInput; }
    QString pendingOperator() const { return m_pending; }
    void setPendingOperator(const QString& op) { m_pending = op; }
    bool decimalFlag() const { return m_decimal; }
    QVariant firstOperand() const { return m_first; }

    // The number a read-out stands for, also while its decimals are being typed ("12,"); false
    // for one that is none (a lone "-", empty).
    static bool readoutValue(const QString& readout, double& value);
    bool value(double& out) const { return readoutValue(m_readout, out); }

    // The locale's decimal symbol, and the start read-out "0" followed by it.
    static QString decimalSymbol();
    static QString zeroReadout();

private:
    QString m_readout = zeroReadout();
    QVariant m_first = 0.0;
    QVariant m_second = 0.0;
    QString m_saved;
    bool m_decimal = false;
    int m_count = 0;
    QString m_lastInput = QStringLiteral("NONE");
    QString m_pending = QStringLiteral(" ");
};

} // namespace cw
