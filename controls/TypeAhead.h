#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QComboBox;

// Type-ahead in an editable list: after the user pauses typing for the delay, the typed text is
// completed to the first item that starts with it (letter case aside), the added part selected
// so that further typing replaces it. The grid's list editors and the type-ahead combo box share
// this pause.

namespace cw {

class TypeAheadPause : public QObject {
    Q_OBJECT
public:
    explicit TypeAheadPause(QObject* parent = nullptr);

    int delay() const { return m_timer.interval(); }
    // At least 1 ms.
    void setDelay(int ms);
    // A key went up in `combo`: its completion waits for the next pause.
    void arm(QComboBox* combo);
    // Drops a pending completion.
    void cancel();
    bool pending() const { return m_combo != nullptr; }

signals:
    // The pause has passed: the list to complete (still alive).
    void due(QComboBox* combo);

private:
    QTimer m_timer;
    QPointer<QComboBox> m_combo;
};

// Completes the combo box's edit text to the first item starting with it; the item's position,
// -1 when none does (the text then stays as typed). Sets the edit text only, not the choice.
int CompleteTypedText(QComboBox* combo);

} // namespace cw
