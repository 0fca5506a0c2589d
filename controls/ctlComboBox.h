#pragma once

#include <QComboBox>
#include <QString>

// A list box the windows fill item by item: each item carries a 32-bit value (the key of the
// record it shows), a sorted list keeps its items in case-blind alphabetical order, and
// `NewIndex` tells where the last added item went. The grid's list editors and its column
// menu are of this kind.

namespace cw {

class ctlComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ctlComboBox(QWidget* parent = nullptr, bool editable = false, bool sorted = true);

    bool Sorted() const { return m_sorted; }
    void setSorted(bool sorted) { m_sorted = sorted; }

    // Adds an item (at its sorted place, or at the end / at `index` when not sorted).
    void AddItem(const QString& text, int index = -1);
    // Adds the items with their values as AddItem and setItemData one after the other would, in
    // the same places (NewIndex the last one's), but in one insertion into the list.
    void AddItems(const QStringList& texts, const QList<qint32>& values);
    void RemoveItem(int index);
    void Clear();
    int NewIndex() const { return m_newIndex; }
    int ListCount() const { return count(); }
    // The chosen position, -1 for none. Setting -1 clears the choice.
    int ListIndex() const { return currentIndex(); }
    void setListIndex(int index);
    QString List(int index) const { return itemText(index); }
    qint32 ItemData(int index) const;
    void setItemData(int index, qint32 value);
    // The shown text: the edit text of an editable list, else the chosen item's text.
    QString Text() const { return currentText(); }
    // Sets the shown text; a plain list chooses the item with exactly that text (nothing
    // when there is none).
    void setText(const QString& text);

    // A plain list chooses by typing: each key adds to what was typed since the list got the
    // focus (or since ResetTyped), and the first item starting with that, letter case aside,
    // is chosen, blanks included, so "Valley Markets" is typed whole. A second letter that no
    // item continues after a first one starts the search afresh from itself ("V", then "F" for
    // "FreshMart"). Past that, a key no item continues makes the typing no choice: the keys are
    // kept, the item chosen before stays, and TypedNoChoice tells the word ("Corner Shop" typed
    // in a list of "Corner Grocer" is none of its items, not "Corner Grocer"). Backspace takes
    // keys back, an item chosen from the list or by the arrows ends it. Space opens the list only
    // before any letter was typed.
    void ResetTyped()
    {
        m_typed.clear();
        m_noChoice = false;
    }
    QString Typed() const { return m_typed; }
    // The word typed when no item starts with it; empty when the typing chose an item or there
    // was none.
    QString TypedNoChoice() const { return m_noChoice ? m_typed : QString(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    int findTyped(const QString& typed) const;
    void chooseTyped(int index);

    QString m_typed;
    bool m_noChoice = false;
    bool m_choosingTyped = false;
    bool m_sorted = true;
    int m_newIndex = -1;
};

} // namespace cw
