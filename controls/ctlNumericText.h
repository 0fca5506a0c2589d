#pragma once

#include "controls/ctlFlexGrid.h"

#include <QVariantMap>
#include <QWidget>

class QLineEdit;

// A box for one number with an up-down arrow pair at its right edge. The arrows add or take
// away `SmallFloatChange` and show the result through the mask `FormatPatten`. Numbers are read
// by mduLib::ReadNumber's rule. While the box is typed in, a text on its way to a number ("-",
// "1'", "12,") stands as typed; when the box is left it must be a number, which then stands in
// the locale's plain form ("1'234.50" becomes "1234.50"). A key that would make the text one that
// can never become a number (a second decimal sign, a letter, a minus where the box takes none)
// is not taken, and a paste of such a text is undone. The character keys typed on after a refused
// key are refused with it until the person answers with another key (Backspace, Delete, an
// arrow) or a click: "1.2.3" never stands as 1.23. A text left that is no number, or left with
// keys typed on past a refused one, gives way to the number the box held when it was entered. Each refusal says so in the program's balloon at
// the box: the box never holds another number than the one shown, and never one unsaid. An
// emptied box becomes 0. The windows keep the text as the value: they read `Text()` and convert
// it with mduLib::ReadNumber. Sizes are in twips; the box and the arrows fill the control at
// whatever width the window gives it.

namespace cw {

class ctlUpDown;

class ctlNumericText : public QWidget {
    Q_OBJECT
public:
    explicit ctlNumericText(QWidget* parent = nullptr);

    QString Text() const;
    // Shows the number the text stands for in the user's locale ("12,50" in German; write it with
    // mduLib::AmountText or NumberText), formatted by the mask; a text that is no number shows
    // its leading number: "12abc" shows 12 with the mask "0", no number 0.
    void setText(const QString& text);
    QString SelText() const;
    void setSelText(const QString& text);
    QString FormatPatten() const { return m_formatPatten; }
    // The shown text is not reformatted until it next changes through a step or `setText`.
    void setFormatPatten(const QString& mask) { m_formatPatten = mask; }
    float SmallFloatChange() const { return m_smallFloatChange; }
    void setSmallFloatChange(float step) { m_smallFloatChange = step; }
    // Whether the box takes a number below 0 (an overdrawn opening balance does); where it does
    // not, a minus key is not taken and a negative text is no number. On by default, as the
    // arrows step below 0.
    bool AllowNegative() const { return m_allowNegative; }
    void setAllowNegative(bool on) { m_allowNegative = on; }
    // Whether the box holds an amount of money (an opening balance, a delivery cost): an amount
    // left in it beyond the range money is taken in (Money::Holds) is refused as a text that is
    // no number is, and the balloon says the range. Off by default.
    bool HoldsMoney() const { return m_holdsMoney; }
    void setHoldsMoney(bool on) { m_holdsMoney = on; }

    // The arrows' own position and bounds; the number in the box is never bounded by them.
    int Min() const;
    void setMin(int value);
    int Max() const;
    void setMax(int value);
    int Value() const;
    void setValue(int value);

    VbColor BackColor() const;
    void setBackColor(VbColor color);
    VbColor ForeColor() const;
    void setForeColor(VbColor color);
    bool Enabled() const;
    void setEnabled(bool on);
    QFont Font() const;
    void setFont(const QFont& font);
    int BackStyle() const { return m_backStyle; }
    void setBackStyle(int style) { m_backStyle = style; }
    // 0 none, 1 fixed single.
    int BorderStyle() const;
    void setBorderStyle(int style);
    // 0 left, 1 right, 2 centre.
    int Alignment() const;
    void setAlignment(int alignment);
    bool AutoRedraw() const { return m_autoRedraw; }
    void setAutoRedraw(bool on) { m_autoRedraw = on; }
    int MousePointer() const { return m_mousePointer; }
    void setMousePointer(int pointer);
    float ScaleTop() const { return m_scaleTop; }
    void setScaleTop(float top) { m_scaleTop = top; }
    // The inner width in twips; setting it also sizes the control.
    float ScaleWidth() const;
    void setScaleWidth(float width);

    // One step, exactly as a click on the upper or lower arrow.
    void updButton_UpClick();
    void updButton_DownClick();
    // Enables or disables the box and its arrows without recording a change.
    void SetEnable(int iEnable);
    // Lays the box and the arrows out across iWidth twips (at least 1000), the arrows flush
    // at the right end.
    void SetWidth(int iWidth);
    void Refresh();
    void Cls() {}

    QLineEdit* textBox() const { return m_text; }
    ctlUpDown* upDown() const { return m_upDown; }

    void ReadProperties(const QVariantMap& bag);
    QVariantMap WriteProperties() const;

signals:
    void Click();
    void DblClick();
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int& Shift);
    void MouseDown(int& Button, int& Shift, float& X, float& Y);
    void MouseMove(int& Button, int& Shift, float& X, float& Y);
    void MouseUp(int& Button, int& Shift, float& X, float& Y);
    // Raised on every change of the text the box takes; a text it refuses raises it only for the
    // text it puts back.
    void Change();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isNumber(const QString& text) const;
    bool isNumberInTheMaking(const QString& text) const;
    // Says in the balloon at the box why what was typed is not in it.
    void sayRefused(const QString& title, const QString& message);
    void leaveBox();
    // The text that stands when `inserted` replaces the selection (or goes in at the cursor).
    QString textWith(const QString& inserted) const;
    QString formatNumber(double value) const;
    void step(int direction);
    void textChanged();

    QLineEdit* m_text = nullptr;
    ctlUpDown* m_upDown = nullptr;
    QString m_formatPatten = QStringLiteral("0");
    float m_smallFloatChange = 0;
    int m_backStyle = 0;
    bool m_autoRedraw = false;
    int m_mousePointer = 0;
    float m_scaleTop = 0;
    bool m_pressed = false;
    bool m_allowNegative = true;
    bool m_holdsMoney = false;
    // The number the box held when it was entered or last set (what a text left unfinished gives
    // way to), and the last text the box took while typed in (what a refused paste gives way to).
    QString m_keptText = QStringLiteral("0");
    QString m_lastText = QStringLiteral("0");
    // After a refused key, the text as the person typed it on (refused keys included) and the
    // key refused first; empty once they answer the refusal with another key or a click.
    QString m_refusedRun;
    QString m_refusedKey;
    bool m_typedOnAfterRefusal = false;
};

} // namespace cw
