#include "controls/ctlNumericText.h"

#include "controls/CBalloonToolTip.h"
#include "controls/ctlUpDown.h"
#include "lib/Money.h"
#include "lib/mduLibNumbers.h"
#include "platform/KeyCodes.h"
#include "platform/VbValue.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QResizeEvent>

#include <algorithm>

namespace cw {

namespace {

constexpr int kUpDownWidth = 240;   // twips

QVariant bagValue(const QVariantMap& bag, const char* name, const QVariant& fallback)
{
    const QString key = QString::fromLatin1(name);
    for (auto it = bag.cbegin(); it != bag.cend(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value();
    return fallback;
}

} // namespace

ctlNumericText::ctlNumericText(QWidget* parent) : QWidget(parent)
{
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("txtNumber"));
    m_text->setText(QStringLiteral("0"));
    m_text->setGeometry(0, 0, twipsToPixelsX(975), twipsToPixelsY(315));
    m_text->installEventFilter(this);
    m_upDown = new ctlUpDown(this);
    m_upDown->setObjectName(QStringLiteral("updButton"));
    m_upDown->setGeometry(twipsToPixelsX(960), 0, twipsToPixelsX(kUpDownWidth), twipsToPixelsY(315));
    resize(twipsToPixelsX(1245), twipsToPixelsY(330));
    setFocusProxy(m_text);
    connect(m_upDown, &ctlUpDown::UpClick, this, &ctlNumericText::updButton_UpClick);
    connect(m_upDown, &ctlUpDown::DownClick, this, &ctlNumericText::updButton_DownClick);
    connect(m_text, &QLineEdit::textChanged, this, &ctlNumericText::textChanged);
}

QString ctlNumericText::formatNumber(double value) const
{
    try {
        return vb::Format(value, m_formatPatten);
    } catch (...) {
        return vb::CStr(value);
    }
}

QString ctlNumericText::Text() const { return m_text->text(); }

void ctlNumericText::setText(const QString& text)
{
    // Read as the box shows numbers and a person types them, in the user's locale: a text with a
    // point read in a locale that groups with a point would grow a hundredfold.
    double value = 0;
    if (!vb::TryParseNumber(text, value))
        value = vb::Val(text);
    const QString shown = formatNumber(value);
    m_refusedRun.clear();
    if (isNumber(shown))
        m_keptText = shown;
    m_text->setText(shown);
}

QString ctlNumericText::SelText() const { return m_text->selectedText(); }
void ctlNumericText::setSelText(const QString& text) { m_text->insert(text); }

bool ctlNumericText::isNumber(const QString& text) const
{
    double value = 0;
    if (!mduLib::ReadNumber(text, value))
        return false;
    return m_allowNegative || value >= 0;
}

bool ctlNumericText::isNumberInTheMaking(const QString& text) const
{
    if (!mduLib::IsNumberInTheMaking(text))
        return false;
    if (m_allowNegative)
        return true;
    double value = 0;
    return !mduLib::ReadNumber(text + QLatin1Char('1'), value) || value >= 0;
}

namespace {

// A text as a balloon names it: a pasted page by its start.
QString named(const QString& text)
{
    constexpr int kLongest = 40;
    const QString t = text.trimmed();
    return t.size() > kLongest ? t.left(kLongest) + QStringLiteral("...") : t;
}

// Keys that leave the box (its check on leaving looks at what was typed) and keys that are only
// held down with another: neither answers a refused key.
bool isLeavingKey(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
           || key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
}

// Whether `after` is `before` with one stretch of it taken away (a Backspace, a Delete, a cut).
bool isDeletion(const QString& before, const QString& after)
{
    if (after.size() >= before.size())
        return false;
    qsizetype common = 0;
    while (common < after.size() && after[common] == before[common])
        ++common;
    return before.endsWith(QStringView(after).mid(common));
}

} // namespace

void ctlNumericText::sayRefused(const QString& title, const QString& message)
{
    if (gBalloonToolTip && isVisible())
        gBalloonToolTip->ShowWarningBeside(this, title, message, rect());
}

QString ctlNumericText::textWith(const QString& inserted) const
{
    QString text = m_text->text();
    if (m_text->hasSelectedText())
        return text.replace(m_text->selectionStart(), m_text->selectedText().size(), inserted);
    return text.insert(m_text->cursorPosition(), inserted);
}

void ctlNumericText::textChanged()
{
    const QString text = m_text->text();
    const bool typing = m_text->hasFocus();
    // While the person types, "-", "1'" or "12," are numbers on their way; they are checked when
    // the box is left. A digit taken out of a grouped number ("1.24,5" on the way to "1.254,5")
    // is left standing to be mended too.
    if (isNumber(text) || (typing && (text == m_lastText || isNumberInTheMaking(text) || isDeletion(m_lastText, text)))) {
        m_lastText = text;
        if (!typing)
            m_keptText = isNumber(text) ? text : m_keptText;
        emit Change();
        return;
    }
    if (!typing && text.trimmed().isEmpty()) {
        // An emptied box becomes 0 as a matter of course.
        m_text->setText(QStringLiteral("0"));
        return;
    }
    // A pasted or written text that can never be a number gives way to the text the box held
    // before it, said at the box; it never stands as another number, and never as 0.
    const QString back = typing ? m_lastText : m_keptText;
    sayRefused(QStringLiteral("Entry Replaced"),
               QStringLiteral("\"%1\" is not a number; the box keeps %2.").arg(named(text), back.trimmed().isEmpty() ? QStringLiteral("what it held") : back));
    m_text->setText(back);
}

void ctlNumericText::leaveBox()
{
    const QString text = m_text->text();
    if (!m_refusedRun.isEmpty() && m_typedOnAfterRefusal) {
        // Left with keys typed on past a refused one: what the box holds is not what was typed,
        // and would stand for another number than the one meant. The box goes back to the number
        // it held when it was entered, as for any text left that is no number. A refused last key
        // ("12x") leaves all that was typed before it, which stands.
        sayRefused(QStringLiteral("Entry Replaced"),
                   QStringLiteral("\"%1\" is not a number; the box keeps %2.").arg(named(m_refusedRun), m_keptText));
        m_refusedRun.clear();
        m_text->setText(m_keptText);
        m_lastText = m_keptText;
        return;
    }
    if (text.trimmed().isEmpty()) {
        m_keptText = QStringLiteral("0");
        m_text->setText(m_keptText);
        return;
    }
    if (!isNumber(text)) {
        // A text left unfinished ("1'23", "1,5" in English) is no number: the box goes back to
        // the number it held when it was entered, and says so.
        double value = 0;
        const bool negative = !m_allowNegative && mduLib::ReadNumber(text, value) && value < 0;
        sayRefused(QStringLiteral("Entry Replaced"),
                   negative ? QStringLiteral("This box takes no number below 0; it keeps %1.").arg(m_keptText)
                            : QStringLiteral("\"%1\" is not a number; the box keeps %2.").arg(named(text), m_keptText));
        m_text->setText(m_keptText);
        m_lastText = m_keptText;
        return;
    }
    double amount = 0;
    if (m_holdsMoney && mduLib::ReadNumber(text, amount) && !Money::Holds(amount)) {
        // A figure no double holds to the cent would be stored as another number.
        sayRefused(QStringLiteral("Entry Replaced"), QStringLiteral("\"%1\" cannot be taken: an amount runs from %2; the box keeps %3.")
                                                         .arg(named(text), Money::RangeText(), m_keptText));
        m_text->setText(m_keptText);
        m_lastText = m_keptText;
        return;
    }
    // What was typed stands in the locale's plain form, so every reader of Text() takes the
    // same number: "1'234.50" becomes "1234.50", "−2.5" becomes "-2.5".
    const QString plain = mduLib::PlainNumberText(text);
    if (!plain.isEmpty() && plain != text)
        m_text->setText(plain);
    m_keptText = m_text->text();
    m_lastText = m_keptText;
}

void ctlNumericText::step(int direction)
{
    // The shown text is first read at the mask's precision: 2.6 under "0" counts as 3.
    double value = 0;
    try {
        value = vb::CDbl(vb::Format(m_text->text(), m_formatPatten));
    } catch (const vb::ConversionError&) {
        value = vb::Val(m_text->text());
    }
    value += direction * double(m_smallFloatChange);
    m_text->setText(formatNumber(value));
    m_text->setFocus(Qt::OtherFocusReason);
}

void ctlNumericText::updButton_UpClick() { step(+1); }
void ctlNumericText::updButton_DownClick() { step(-1); }

int ctlNumericText::Min() const { return m_upDown->Min(); }
void ctlNumericText::setMin(int value) { m_upDown->setMin(value); }
int ctlNumericText::Max() const { return m_upDown->Max(); }
void ctlNumericText::setMax(int value) { m_upDown->setMax(value); }
int ctlNumericText::Value() const { return m_upDown->Value(); }
void ctlNumericText::setValue(int value) { m_upDown->setValue(value); }

VbColor ctlNumericText::BackColor() const { return qColorToVbColor(m_text->palette().color(QPalette::Base)); }

void ctlNumericText::setBackColor(VbColor color)
{
    QPalette p = m_text->palette();
    p.setColor(QPalette::Base, vbColorToQColor(color));
    m_text->setPalette(p);
}

VbColor ctlNumericText::ForeColor() const { return qColorToVbColor(m_text->palette().color(QPalette::Text)); }

void ctlNumericText::setForeColor(VbColor color)
{
    QPalette p = m_text->palette();
    p.setColor(QPalette::Text, vbColorToQColor(color));
    m_text->setPalette(p);
}

bool ctlNumericText::Enabled() const { return m_text->isEnabled(); }

void ctlNumericText::setEnabled(bool on)
{
    m_text->setEnabled(on);
    m_upDown->setEnabled(on);
}

void ctlNumericText::SetEnable(int iEnable) { setEnabled(iEnable != 0); }

QFont ctlNumericText::Font() const { return m_text->font(); }
void ctlNumericText::setFont(const QFont& font) { m_text->setFont(font); }
int ctlNumericText::BorderStyle() const { return m_text->hasFrame() ? 1 : 0; }
void ctlNumericText::setBorderStyle(int style) { m_text->setFrame(style != 0); }

int ctlNumericText::Alignment() const
{
    const Qt::Alignment a = m_text->alignment();
    if (a & Qt::AlignRight)
        return 1;
    if (a & Qt::AlignHCenter)
        return 2;
    return 0;
}

void ctlNumericText::setAlignment(int alignment)
{
    m_text->setAlignment(alignment == 1 ? Qt::AlignRight | Qt::AlignVCenter
                                        : alignment == 2 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
}

void ctlNumericText::setMousePointer(int pointer)
{
    m_mousePointer = pointer;
    if (pointer == 11)
        m_text->setCursor(Qt::WaitCursor);
    else
        m_text->unsetCursor();
}

float ctlNumericText::ScaleWidth() const { return float(pixelsToTwipsX(width())); }

void ctlNumericText::setScaleWidth(float width)
{
    resize(twipsToPixelsX(width), height());
}

void ctlNumericText::SetWidth(int iWidth)
{
    iWidth = std::max(iWidth, 1000);
    const int textTwips = iWidth - kUpDownWidth;
    const int left = m_text->x();
    m_text->resize(twipsToPixelsX(textTwips), m_text->height());
    m_upDown->move(left + twipsToPixelsX(iWidth - kUpDownWidth), m_upDown->y());
    resize(std::max(width(), m_upDown->geometry().right() + 1), height());
}

void ctlNumericText::Refresh() { m_text->update(); }

void ctlNumericText::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The box and its arrows fill the control at any width the window gives it: a text box left
    // at its first width inside a wider control cut the sign and first digits of "-598342.79".
    const int arrows = m_upDown->width();
    m_text->resize(std::max(width() - arrows, 1), m_text->height());
    m_upDown->move(m_text->x() + m_text->width(), m_upDown->y());
}

bool ctlNumericText::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_text)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        int code = VirtualKeyCode(ke);
        int shift = ShiftFlags(ke->modifiers());
        emit KeyDown(code, shift);
        if (code == 0)
            return true;
        const QString text = ke->text();
        // A shortcut (Ctrl+A, Ctrl+V) is no character typed: the box's own handling, and the
        // check of the text it leaves, take care of it.
        const bool shortcut = ke->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        if (text.size() == 1 && text.at(0).isPrint() && !shortcut) {
            int ascii = text.at(0).unicode();
            const int typed = ascii;
            // The keys typed on after a refused one are refused with it until the person answers
            // the refusal: "1.2.3" took the 3 after the refused second point, and 1.23 stood for
            // what was meant, unsaid.
            if (!m_refusedRun.isEmpty()) {
                m_refusedRun += text;
                m_typedOnAfterRefusal = true;
                sayRefused(QStringLiteral("Key Not Taken"),
                           QStringLiteral("\"%1\" cannot be a number; the keys from \"%2\" on are not taken. Mend the number "
                                          "with Backspace, Delete or the arrow keys.")
                               .arg(named(m_refusedRun), m_refusedKey));
                return true;
            }
            // A box that takes no negative number takes no minus either, and says so: a minus
            // dropped unsaid left the person wondering where it went.
            if (!m_allowNegative && (text.at(0) == u'-' || text.at(0) == QChar(0x2212))) {
                m_refusedRun = textWith(text);
                m_refusedKey = text;
                m_typedOnAfterRefusal = false;
                sayRefused(QStringLiteral("Key Not Taken"),
                           QStringLiteral("This box takes no number below 0; the minus is not taken."));
                return true;
            }
            emit KeyPress(ascii);
            if (ascii == 0)
                return true;
            // A key that turns a number, or one on its way, into a text that can never be one (a
            // second decimal sign, a letter) is not taken: the text stands as it was, and the
            // balloon says why.
            const QString key = QString(QChar(char16_t(ascii)));
            const QString after = textWith(key);
            if (isNumberInTheMaking(m_text->text()) && !isNumberInTheMaking(after)) {
                m_refusedRun = after;
                m_refusedKey = key;
                m_typedOnAfterRefusal = false;
                sayRefused(QStringLiteral("Key Not Taken"),
                           QStringLiteral("\"%1\" cannot be a number; the key \"%2\" is not taken.").arg(named(after), key));
                return true;
            }
            if (ascii != typed) {
                m_text->insert(QString(QChar(ascii)));
                return true;
            }
        } else if (!isLeavingKey(ke->key()) && !isModifierKey(ke->key())) {
            // Any other key (Backspace, Delete, an arrow, Home, a shortcut) is the person
            // answering a refusal: typing is taken again from here.
            m_refusedRun.clear();
        }
        return false;
    }
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(event);
        int code = VirtualKeyCode(ke);
        int shift = ShiftFlags(ke->modifiers());
        emit KeyUp(code, shift);
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        const Qt::MouseButtons buttons = event->type() == QEvent::MouseMove ? me->buttons() : Qt::MouseButtons(me->button());
        int button = MouseButtonFlags(buttons);
        int shift = ShiftFlags(me->modifiers());
        float x = float(pixelsToTwipsX(int(me->position().x())));
        float y = float(pixelsToTwipsY(int(me->position().y())));
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressed = true;
            m_refusedRun.clear();
            emit MouseDown(button, shift, x, y);
        } else if (event->type() == QEvent::MouseMove) {
            emit MouseMove(button, shift, x, y);
        } else {
            emit MouseUp(button, shift, x, y);
            if (m_pressed && m_text->rect().contains(me->position().toPoint()))
                emit Click();
            m_pressed = false;
        }
        return false;
    }
    case QEvent::MouseButtonDblClick:
        emit DblClick();
        return false;
    case QEvent::FocusIn:
        m_refusedRun.clear();
        m_lastText = m_text->text();
        if (isNumber(m_lastText))
            m_keptText = m_lastText;
        return false;
    case QEvent::FocusOut:
        leaveBox();
        return false;
    default:
        return false;
    }
}

void ctlNumericText::ReadProperties(const QVariantMap& bag)
{
    const QSignalBlocker quiet(this);
    const QPalette defaults = QPalette();
    setBackColor(VbColor(bagValue(bag, "BackColor", qColorToVbColor(defaults.color(QPalette::Base))).toLongLong()));
    setForeColor(VbColor(bagValue(bag, "ForeColor", qColorToVbColor(defaults.color(QPalette::Text))).toLongLong()));
    // "Enabled" reaches the box only: the arrows keep their own state.
    m_text->setEnabled(bagValue(bag, "Enabled", true).toBool());
    const QVariant font = bagValue(bag, "Font", QVariant());
    if (font.isValid() && font.canConvert<QFont>())
        setFont(font.value<QFont>());
    m_backStyle = bagValue(bag, "BackStyle", 0).toInt();
    setBorderStyle(bagValue(bag, "BorderStyle", 1).toInt());
    setAlignment(bagValue(bag, "Alignment", 0).toInt());
    m_autoRedraw = bagValue(bag, "AutoRedraw", false).toBool();
    setMin(bagValue(bag, "Min", 0).toInt());
    setMax(bagValue(bag, "Max", 0).toInt());
    setMousePointer(bagValue(bag, "MousePointer", 0).toInt());
    // The stored text goes in as it is; the change rule turns a text that is no number into 0.
    m_text->setText(bagValue(bag, "Text", QStringLiteral("Text1")).toString());
    setValue(bagValue(bag, "Value", 0).toInt());
    m_smallFloatChange = bagValue(bag, "SmallFloatChange", 0.0).toFloat();
    m_formatPatten = bagValue(bag, "FormatPatten", QStringLiteral("0")).toString();
    m_scaleTop = bagValue(bag, "ScaleTop", 0.0).toFloat();
    const double scaleWidth = bagValue(bag, "ScaleWidth", 1230.0).toDouble();
    if (scaleWidth > 0)
        setScaleWidth(float(scaleWidth));
}

QVariantMap ctlNumericText::WriteProperties() const
{
    QVariantMap bag;
    auto put = [&bag](const char* name, const QVariant& value, const QVariant& fallback) {
        if (value != fallback)
            bag.insert(QString::fromLatin1(name), value);
    };
    const QPalette defaults = QPalette();
    put("BackColor", BackColor(), qColorToVbColor(defaults.color(QPalette::Base)));
    put("ForeColor", ForeColor(), qColorToVbColor(defaults.color(QPalette::Text)));
    put("Enabled", Enabled(), true);
    put("BackStyle", m_backStyle, 0);
    put("BorderStyle", BorderStyle(), 1);
    put("Alignment", Alignment(), 0);
    put("AutoRedraw", m_autoRedraw, false);
    put("Min", Min(), 0);
    put("Max", Max(), 0);
    put("MousePointer", m_mousePointer, 0);
    put("SelText", SelText(), QString());
    put("Text", Text(), QStringLiteral("Text1"));
    put("Value", Value(), 0);
    put("SmallFloatChange", double(m_smallFloatChange), 0.0);
    put("FormatPatten", m_formatPatten, QStringLiteral("0"));
    return bag;
}

} // namespace cw
