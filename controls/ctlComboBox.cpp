#include "controls/ctlComboBox.h"

#include <QLineEdit>

namespace cw {

ctlComboBox::ctlComboBox(QWidget* parent, bool editable, bool sorted) : QComboBox(parent), m_sorted(sorted)
{
    setEditable(editable);
    if (editable) {
        // The grid completes typed text itself after a pause; Qt's own completion and
        // insertion on Enter would race with it.
        setCompleter(nullptr);
        setInsertPolicy(QComboBox::NoInsert);
    }
    setMaxVisibleItems(12);
}

void ctlComboBox::AddItem(const QString& text, int index)
{
    int at = count();
    if (m_sorted) {
        int lo = 0, hi = count();
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (itemText(mid).compare(text, Qt::CaseInsensitive) <= 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        at = lo;
    } else if (index >= 0 && index <= count()) {
        at = index;
    }
    // Inserting must not disturb the text a user is typing into an editable list.
    const QString edit = isEditable() ? currentText() : QString();
    const int current = currentIndex();
    insertItem(at, text);
    QComboBox::setItemData(at, 0, Qt::UserRole);
    // A new item is never chosen by being added: a list starts with no choice.
    if (current < 0)
        setCurrentIndex(-1);
    if (isEditable())
        setEditText(edit);
    m_newIndex = at;
}

void ctlComboBox::RemoveItem(int index)
{
    if (index >= 0 && index < count())
        removeItem(index);
}

void ctlComboBox::Clear()
{
    clear();
    m_newIndex = -1;
}

void ctlComboBox::setListIndex(int index)
{
    if (index < -1 || index >= count())
        return;
    if (index == -1 && isEditable()) {
        const QString edit = currentText();
        setCurrentIndex(-1);
        setEditText(edit);
        return;
    }
    setCurrentIndex(index);
}

qint32 ctlComboBox::ItemData(int index) const
{
    return index >= 0 && index < count() ? QComboBox::itemData(index, Qt::UserRole).toInt() : 0;
}

void ctlComboBox::setItemData(int index, qint32 value)
{
    if (index >= 0 && index < count())
        QComboBox::setItemData(index, value, Qt::UserRole);
}

void ctlComboBox::setText(const QString& text)
{
    if (isEditable()) {
        setEditText(text);
        return;
    }
    const int i = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0)
        setCurrentIndex(i);
}

} // namespace cw
