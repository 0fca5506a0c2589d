#pragma once

#include "controls/TypeAhead.h"
#include "controls/ctlComboBox.h"

// The windows' name boxes and pick lists: an editable, unsorted list with type-ahead. Windows
// load a record on its selection signal and rely on it firing whenever code assigns the list
// index, the same index included, and on its change signal when code sets the text.

namespace cw {

class TypeCombo : public ctlComboBox {
    Q_OBJECT
public:
    explicit TypeCombo(QWidget* parent = nullptr);

    // The pause (ms) after the last key before the typed text is completed.
    double TypeAheadDelay() const { return m_typeAhead.delay(); }
    void setTypeAheadDelay(double ms);

    // Selection in the text part: start (or the cursor) and length.
    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);

    // Hides ctlComboBox's: emits Click on every assignment, also of the index already chosen
    // (-1 included); an index out of range changes nothing and emits nothing.
    void setListIndex(int index);
    // Hides ctlComboBox's: sets the edit text and emits Change.
    void setText(const QString& text);

signals:
    void Click();                        // a choice: the user's pick or code's assignment of ListIndex
    void Change();                       // the text changed: typing or code
    void KeyDown(int keyCode, int shift);
    void KeyUp(int keyCode, int shift);
    void KeyPress(int keyAscii);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void complete();

    TypeAheadPause m_typeAhead;
};

} // namespace cw
