/*
 * Runs a calculator window whose buttons and keys feed one CalculatorMachine, kept in the run-long
 * state so that it outlives the window. A field is served in one of two ways. UseCalculator waits
 * in a nested event loop until endWait stops it, then writes the result once if the wait ended by
 * Set. UseCalculatorForBulkEntry returns at once and leaves a target behind, which SetValue fills
 * whenever the machine's applyOperator asks for it, going down a grid row by row.
 */
#include "windows/helpers/frmCalculator.h"

#include "controls/ctlEditGrid.h"
#include "lib/mduFormSettings.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduLibSettings.h"
#include "shell/MainWindowApi.h"
#include "shell/services/mduShortcuts.h"
#include "shell/services/mduTranslate.h"
#include "windows/helpers/TargetControl.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace cw {
namespace {

// The main window reads the next row's item aloud when its "Auto Speak" is on.
void speakWhenOn(const QString& text)
{
    MainWindowApi* main = mainWindow();
    // The settings are loaded on each call rather than kept. AutoSpeakCtl is called by name, so
    // renaming it in the main window would break this without a compile error.
    SettingsArray settings;
    mduFormLib::LoadFormSettings(QStringLiteral("frmMain"), settings);
    if (main && mduLib::YesNoToBool(mduLib::GetProperty(QStringLiteral("Auto Speak"), settings)))
        QMetaObject::invokeMethod(main->window(), "AutoSpeakCtl", Qt::DirectConnection, Q_ARG(QString, text));
}

} // namespace

frmCalculator::frmCalculator(QWidget* parent)
    : HelperWindow(QStringLiteral("frmCalculator"), 2550, 1890, parent),
      m_state(helperState<CalculatorState>(QStringLiteral("frmCalculator")))
{
    setWindowTitle(QStringLiteral("Calculator"));
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    m_readout = new QLabel(this);
    m_readout->setObjectName(QStringLiteral("Readout"));
    m_readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_readout->setAutoFillBackground(true);
    QPalette yellow = m_readout->palette();
    yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));
    m_readout->setPalette(yellow);
    m_readout->setFrameShape(QFrame::Panel);
    m_readout->setFrameShadow(QFrame::Sunken);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    layout->addWidget(m_readout, 0, 0, 1, 5);
    auto button = [this, layout](const QString& name, const QString& caption, int row, int col) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        // The focus sits on a button most of the time, so keys go there first; the filter lets the
        // window handle them before the button does.
        b->installEventFilter(this);
        layout->addWidget(b, row, col);
        // The caption is captured here and decides what press does, so a text the button is given
        // later, as by a translation, does not change its action.
        connect(b, &QPushButton::clicked, this, [this, caption] { press(caption); });
        return b;
    };
    // The index is the digit and the pair its row and column: 7 stands at row 1, column 0, below
    // the read-out in row 0, and 0 at row 4, column 0.
    const int digitPlace[10][2] = {{4, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 0}, {2, 1}, {2, 2}, {1, 0}, {1, 1}, {1, 2}};
    for (int d = 0; d <= 9; ++d) {
        QPushButton* b = button(QStringLiteral("Number_%1").arg(d), mduLib::NumberText(d), digitPlace[d][0], digitPlace[d][1]);
        if (d == 1)
            m_one = b;
    }
    // The key shows the sign the read-out writes: a "." over a read-out of "7,5" reads as the
    // German group separator.
    button(QStringLiteral("Decimal"), CalculatorMachine::decimalSymbol(), 4, 1);
    button(QStringLiteral("Operator_0"), QStringLiteral("/"), 1, 3);
    button(QStringLiteral("Operator_1"), QStringLiteral("+"), 4, 3);
    button(QStringLiteral("Operator_2"), QStringLiteral("*"), 2, 3);
    button(QStringLiteral("Operator_3"), QStringLiteral("-"), 3, 3);
    m_equals = button(QStringLiteral("Operator_4"), QStringLiteral("="), 4, 2);
    m_set = button(QStringLiteral("Operator_5"), CalculatorMachine::setCaption(), 4, 4);
    button(QStringLiteral("Cancel"), QStringLiteral("C"), 1, 4);
    button(QStringLiteral("CancelEntry"), QStringLiteral("CE"), 2, 4);
    button(QStringLiteral("Percent"), QStringLiteral("%"), 3, 4);
    for (int r = 1; r <= 4; ++r)
        layout->setRowStretch(r, 1);

    m_state->machine.load();
    // Set stays off until UseCalculator or UseCalculatorForBulkEntry gives the calculator a field
    // to write to.
    m_set->setEnabled(false);
    showReadout();
    mduFormLib::TranslateForm(this);
}

frmCalculator::~frmCalculator()
{
    // The window can be destroyed during a wait. This stops the loop, and UseCalculator then sees
    // that its window is gone and returns without touching a member.
    endWait(WaitEnd::Closed);
}

void frmCalculator::press(const QString& caption)
{
    CalculatorMachine& m = m_state->machine;
    if (caption.size() == 1 && caption.at(0).isDigit()) {
        m.enterDigit(caption.at(0).digitValue());
        m_equals->setFocus();
    } else if (caption == CalculatorMachine::decimalSymbol() || caption == QStringLiteral(".")) {
        // The point as the design names the key, whatever sign the key shows.
        m.enterDecimalPoint();
    } else if (caption == QStringLiteral("%")) {
        m.applyPercent();
    } else if (caption == QStringLiteral("C")) {
        m.clearAll();
    } else if (caption == QStringLiteral("CE")) {
        m.clearEntry();
    } else {
        // What is left is an operator, "=" or the Set caption. operatorStep refreshes the read-out
        // itself, hence the early return.
        operatorStep(caption);
        return;
    }
    showReadout();
}

void frmCalculator::operatorStep(const QString& op)
{
    CalculatorMachine& m = m_state->machine;
    // Taken before applyOperator can change it: the focus stays where it is just when "=" was
    // pending before and still is.
    const QString pendingBefore = m.pendingOperator();
    // A true result asks for the value to be written to the bulk target; with no such target
    // SetValue does nothing. It comes before showReadout because it may load the next row's value.
    if (m.applyOperator(op))
        SetValue();
    if (pendingBefore != QStringLiteral("=") || m.pendingOperator() != QStringLiteral("="))
        m_equals->setFocus();
    showReadout();
    // Ends the wait only when Set was the operator given and the machine now holds it as pending,
    // so "=" leaves UseCalculator waiting.
    if (m.pendingOperator() == CalculatorMachine::setCaption() && op == CalculatorMachine::setCaption())
        endWait(WaitEnd::Set);
}

void frmCalculator::showReadout()
{
    m_readout->setText(m_state->machine.readout());
}

void frmCalculator::activationChanged(bool active)
{
    if (active)
        m_equals->setFocus();
}

void frmCalculator::UseCalculator(QObject* aControl, const QString& sCallerName, double PosX, double PosY, int iNotUnload)
{
    Q_UNUSED(sCallerName);
    Q_UNUSED(PosX);
    Q_UNUSED(PosY);
    // A second call ends the wait of the first, which writes nothing.
    endWait(WaitEnd::Closed);
    // The control may be destroyed while the loop runs; the guarded pointer then turns null and
    // nothing is written.
    QPointer<QObject> control = aControl;
    const QString name = aControl ? aControl->objectName() : QString();
    raiseChildWindow(this);
    // Comes after the raise, since becoming the active window puts the focus on the "=" key.
    m_one->setFocus();
    m_set->setEnabled(true);

    QPointer<frmCalculator> self = this;
    QEventLoop loop;
    // m_loop points to a local variable, so it must not outlive the wait; endWait clears it before
    // it stops the loop.
    m_loop = &loop;
    m_waitEnd = WaitEnd::None;
    loop.exec();
    if (!self)
        return;
    const WaitEnd how = m_waitEnd;
    double value = 0;
    if (how == WaitEnd::Set && control && control->objectName() == name && m_state->machine.value(value)) {
        const QString text = mduLib::NumberText(value);
        // A grid takes the value in the cell that is current when the wait ends, not the one that
        // was current at the call.
        if (auto* grid = qobject_cast<ctlEditGrid*>(control.data()))
            grid->TakeEnteredText(grid->Row(), grid->Col(), text);
        else
            SetTargetText(control, 0, text);
    }
    // With -1 the window stays open. With any other value, such as 0, it closes after Set or Esc,
    // but is not closed again if closing was what ended the wait.
    if (iNotUnload != -1 && how != WaitEnd::Closed)
        helperFrame(this)->close();
}

void frmCalculator::endWait(WaitEnd how)
{
    // The first end counts: when Esc has ended the wait as Escape, the closeEvent that follows
    // finds no loop and cannot turn it into Closed. Callers need not check whether a wait is on.
    if (!m_loop)
        return;
    m_waitEnd = how;
    QEventLoop* loop = m_loop;
    m_loop = nullptr;
    loop->exit();
}

void frmCalculator::UseCalculatorForBulkEntry(QObject* aControl, int iCol)
{
    raiseChildWindow(this);
    // Clears an operator left from earlier work, so that the field's value does not become its
    // second operand.
    m_state->machine.setPendingOperator(QString());
    m_state->bulkTarget = aControl;
    // The column is kept in 16 bits, so iCol must not exceed 32767.
    m_state->bulkCol = qint16(iCol);
    loadValueFromTarget();
    m_set->setEnabled(true);
}

void frmCalculator::loadValueFromTarget()
{
    if (!m_state->bulkTarget)
        return;
    m_state->machine.loadValue(TargetText(m_state->bulkTarget, m_state->bulkCol));
    showReadout();
}

void frmCalculator::SetValue()
{
    QObject* target = m_state->bulkTarget;
    if (!target)
        return;
    CalculatorMachine& m = m_state->machine;
    // The field takes the number the read-out stands for, written as every field writes one ("5"
    // for a read-out of "5."); a read-out that is none ("-") is not written.
    double value = 0;
    // Read first, because the grid branch empties the read-out before it moves on.
    const bool number = m.value(value);
    if (auto* grid = qobject_cast<ctlEditGrid*>(target)) {
        if (number)
            grid->TakeEnteredText(grid->Row(), m_state->bulkCol, mduLib::NumberText(value));
        m.setReadout(QString());
        // In a grid of 5 rows, a value set in row 2 is written there, then row 3 becomes current
        // and its value is loaded. From row 0 or the last row, 4, there is no move and the
        // read-out stays empty.
        if (grid->Row() != 0 && grid->Row() < grid->Rows() - 1) {
            grid->setRow(grid->Row() + 1);
            speakWhenOn(grid->TextMatrix(grid->Row(), 1));
            grid->setRowSel(grid->Row());
            grid->SelectOneRow();
            loadValueFromTarget();
            grid->setCol(m_state->bulkCol);
        }
        showReadout();
        return;
    }
    if (number)
        SetTargetText(target, 0, mduLib::NumberText(value), /*labels=*/true);
}

void frmCalculator::PopupMenuAction(const QString& ActiveBy, int Index)
{
    Q_UNUSED(ActiveBy);
    // Index 1 is "Close" in the list that showPopup hands over; entry 0 is the empty text before
    // it.
    if (Index == 1)
        helperFrame(this)->close();
}

void frmCalculator::showPopup()
{
    if (MainWindowApi* main = mainWindow())
        main->ShowPopupMenu({QString(), QStringLiteral("Close")}, m_state->machine.readout(), 0, 0, 0, QString());
}

bool frmCalculator::keyPressed(const QKeyEvent* event)
{
    // Returns true when the key is used up. The event filter, keyPressEvent and escapePressed all
    // come through here, so a key acts the same wherever the focus is.
    CalculatorMachine& m = m_state->machine;
    const int key = event->key();
    const QString text = event->text();
    if (key == Qt::Key_Escape) {
        // Esc clears first, as C does; on a clear read-out with no control waiting for it, the
        // calculator has nothing left to undo and closes, as every helper does on Esc.
        if (!waiting() && m.readout() == CalculatorMachine::zeroReadout()) {
            helperFrame(this)->close();
            return true;
        }
        // During a wait the first Esc clears and also ends the wait, and UseCalculator then writes
        // nothing.
        m.escape();
        showReadout();
        endWait(WaitEnd::Escape);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        operatorStep(QStringLiteral("\r"));
        // Must follow operatorStep, which may itself move the focus to "=". With a field to serve,
        // Enter thus leads on to Set.
        if (m_set->isEnabled())
            m_set->setFocus();
        return true;
    }
    if (key == Qt::Key_Backspace) {
        m.backspace();
        showReadout();
        return true;
    }
    // Shift, arrows and function keys bring no printable text and are left to Qt. Enter and
    // Backspace are tested above because their text is not printable either.
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    const QChar c = text.at(0);
    if (c.isDigit())
        press(QString(c));
    else if (c == QLatin1Char('%'))
        press(QStringLiteral("%"));
    else if (c == QLatin1Char('.') || text == CalculatorMachine::decimalSymbol())
        press(QStringLiteral("."));
    else
        operatorStep(QString(c));
    // A printable key that is no digit, percent or decimal sign, even a letter, went to
    // operatorStep as an operator and counts as taken.
    return true;
}

void frmCalculator::escapePressed()
{
    // Replaces the base's plain close with a made-up Esc key press, so that Esc clears the
    // read-out first on this path too.
    const QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    keyPressed(&escape);
}

bool frmCalculator::eventFilter(QObject* watched, QEvent* event)
{
    // Key preview: the window sees every key before its buttons.
    if (event->type() == QEvent::KeyPress && keyPressed(static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        showPopup();
        return true;
    }
    return HelperWindow::eventFilter(watched, event);
}

void frmCalculator::keyPressEvent(QKeyEvent* event)
{
    if (!keyPressed(event))
        HelperWindow::keyPressEvent(event);
}

void frmCalculator::closeEvent(QCloseEvent* event)
{
    // Without this, UseCalculator would go on waiting in its loop for a window that has been
    // closed.
    endWait(WaitEnd::Closed);
    HelperWindow::closeEvent(event);
}

void frmCalculator::keyReleaseEvent(QKeyEvent* event)
{
    // A key held down sends repeated releases; the shortcut is to run once, on the real one.
    if (!event->isAutoRepeat())
        mduFormLib::HandleShortcutKey(mduFormLib::VirtualKeyCode(event), mduFormLib::ModifierFlags(event));
    HelperWindow::keyReleaseEvent(event);
}

void frmCalculator::mousePressEvent(QMouseEvent* event)
{
    // Serves right clicks that reach the window itself; those on the buttons are caught in
    // eventFilter.
    if (event->button() == Qt::RightButton)
        showPopup();
    HelperWindow::mousePressEvent(event);
}

} // namespace cw
