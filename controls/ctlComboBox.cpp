#include "controls/ctlComboBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStandardItemModel>

#include <algorithm>
#include <numeric>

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
    // An item chosen from the open list, or by the arrows, is the person's choice: the letters
    // typed before it are done with.
    connect(this, &QComboBox::activated, this, [this] {
        if (!m_choosingTyped)
            ResetTyped();
    });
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

void ctlComboBox::AddItems(const QStringList& texts, const QList<qint32>& values)
{
    if (texts.isEmpty())
        return;
    // Each insertion is a change of the model that the box, its view and its line answer: a
    // name list of 5,000 products added one by one cost its window some 60 ms. Taken in one
    // insertion the box answers once. Items added one by one to a sorted list each go after the
    // equal ones before them, which is the order a stable sort gives.
    auto* items = qobject_cast<QStandardItemModel*>(model());
    if (!items || rootModelIndex().isValid() || (m_sorted && count() > 0) || count() + texts.size() > maxCount()) {
        for (qsizetype i = 0; i < texts.size(); ++i) {
            AddItem(texts.at(i));
            setItemData(m_newIndex, values.value(i));
        }
        return;
    }
    QList<qsizetype> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    if (m_sorted)
        std::stable_sort(order.begin(), order.end(), [&texts](qsizetype a, qsizetype b) {
            return texts.at(a).compare(texts.at(b), Qt::CaseInsensitive) < 0;
        });
    QList<QStandardItem*> rows;
    rows.reserve(order.size());
    for (qsizetype i : order) {
        auto* item = new QStandardItem(texts.at(i));
        item->setData(values.value(i), Qt::UserRole);
        rows.append(item);
    }
    const int at = count();
    const QString edit = isEditable() ? currentText() : QString();
    const int current = currentIndex();
    items->invisibleRootItem()->insertRows(at, rows);
    // As with AddItem: no item is chosen by being added, and the text being typed stays.
    if (current < 0)
        setCurrentIndex(-1);
    if (isEditable())
        setEditText(edit);
    m_newIndex = at + int(order.indexOf(texts.size() - 1));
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

int ctlComboBox::findTyped(const QString& typed) const
{
    for (int i = 0; i < count(); ++i)
        if (itemText(i).startsWith(typed, Qt::CaseInsensitive))
            return i;
    return -1;
}

void ctlComboBox::chooseTyped(int index)
{
    if (index == currentIndex())
        return;
    setCurrentIndex(index);
    // A choice made by typing is the user's, as one picked from the open list is.
    if (index >= 0) {
        const QScopedValueRollback<bool> choosing(m_choosingTyped, true);
        emit activated(index);
        emit textActivated(itemText(index));
    }
}

void ctlComboBox::keyPressEvent(QKeyEvent* event)
{
    // Qt's own search of a plain list forgets the typed letters after a short pause and opens
    // the list on Space: "Valley Markets" typed at a person's pace opened the list at the blank
    // and lost the keys that followed. The list searches here instead.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (isEditable() || !plain) {
        QComboBox::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Backspace && !m_typed.isEmpty()) {
        m_typed.chop(1);
        const int found = m_typed.isEmpty() ? -1 : findTyped(m_typed);
        m_noChoice = !m_typed.isEmpty() && found < 0;
        if (found >= 0)
            chooseTyped(found);
        event->accept();
        return;
    }
    const QString text = event->text();
    const bool printable = text.size() == 1 && text.at(0).isPrint();
    if (!printable || (text == QLatin1String(" ") && m_typed.isEmpty())) {
        const int before = currentIndex();
        QComboBox::keyPressEvent(event);
        if (currentIndex() != before)
            ResetTyped();
        return;
    }
    event->accept();
    if (m_noChoice) {
        m_typed += text;
        return;
    }
    QString typed = m_typed + text;
    int found = findTyped(typed);
    // Another first letter: the search starts afresh from it.
    if (found < 0 && m_typed.size() <= 1 && text != QLatin1String(" ") && findTyped(text) >= 0) {
        typed = text;
        found = findTyped(typed);
    }
    m_typed = typed;
    if (found >= 0)
        chooseTyped(found);
    else
        m_noChoice = true;
}

void ctlComboBox::focusInEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::PopupFocusReason)
        ResetTyped();
    QComboBox::focusInEvent(event);
}

} // namespace cw
