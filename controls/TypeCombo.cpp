#include "controls/TypeCombo.h"

#include "platform/KeyCodes.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <cmath>

namespace cw {

TypeCombo::TypeCombo(QWidget* parent) : ctlComboBox(parent, /*editable=*/true, /*sorted=*/false)
{
    // A choice from the drop-down is the user's; code assignments emit from setListIndex.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] { emit Click(); });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { emit Change(); });
    connect(&m_typeAhead, &TypeAheadPause::due, this, [this] { complete(); });
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
}

void TypeCombo::setTypeAheadDelay(double ms)
{
    m_typeAhead.setDelay(int(std::lround(ms)));
}

int TypeCombo::SelStart() const
{
    const QLineEdit* edit = lineEdit();
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

void TypeCombo::setSelStart(int start)
{
    lineEdit()->setCursorPosition(std::clamp(start, 0, int(lineEdit()->text().size())));
}

int TypeCombo::SelLength() const
{
    return int(lineEdit()->selectedText().size());
}

void TypeCombo::setSelLength(int length)
{
    const int start = SelStart();
    lineEdit()->setSelection(start, std::clamp(length, 0, int(lineEdit()->text().size()) - start));
}

void TypeCombo::setListIndex(int index)
{
    if (index < -1 || index >= count())
        return;
    m_typeAhead.cancel();
    ctlComboBox::setListIndex(index);
    emit Click();
}

void TypeCombo::setText(const QString& text)
{
    m_typeAhead.cancel();
    setEditText(text);
    emit Change();
}

void TypeCombo::complete()
{
    const QString typed = currentText();
    // The text already names the chosen item (a new record saved under the typed name, its item
    // added and chosen by the window): nothing is left to complete, and a Click would load that
    // record again over whatever was done since the save.
    if (ListIndex() >= 0 && itemText(ListIndex()) == typed)
        return;
    const int found = CompleteTypedText(this);
    if (found < 0)
        return;
    // The completed item is chosen, as picking it would; the typed part stays unselected so
    // that the next key replaces only the completion.
    const QString item = itemText(found);
    ctlComboBox::setListIndex(found);
    setEditText(item);
    if (item.size() > typed.size())
        lineEdit()->setSelection(int(typed.size()), int(item.size() - typed.size()));
    emit Click();
}

bool TypeCombo::eventFilter(QObject* watched, QEvent* event)
{
    // The box takes the keys and hands them to its line edit directly, past the filters: each key
    // is seen once, by whichever of the two it was sent to.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        && (watched == lineEdit() || watched == this)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = VirtualKeyCode(key);
        const int shift = ShiftFlags(key->modifiers());
        if (event->type() == QEvent::KeyPress) {
            // Enter, Tab and Escape settle what was typed: a completion still waiting for its
            // pause would otherwise choose an item later, over whatever the user did meanwhile.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab
                || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Escape)
                m_typeAhead.cancel();
            emit KeyDown(code, shift);
            if (!key->text().isEmpty())
                emit KeyPress(key->text().at(0).unicode());
        } else if (!key->isAutoRepeat()) {
            emit KeyUp(code, shift);
            const bool typing = !key->text().isEmpty() && key->text().at(0).isPrint() && (shift & 6) == 0;
            if (typing)
                m_typeAhead.arm(this);
        }
    }
    return ctlComboBox::eventFilter(watched, event);
}

} // namespace cw
