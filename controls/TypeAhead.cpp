/*
 * Completes a typed text after a pause: each arm restarts the single-shot timer, so only the last
 * key's pause runs out, and the due signal leads its listener to CompleteTypedText.
 */
#include "controls/TypeAhead.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace cw {

TypeAheadPause::TypeAheadPause(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(10000);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        QPointer<QComboBox> combo = m_combo;
        // Cleared before the signal, so a listener finds nothing pending; a list destroyed
        // meanwhile leaves the copy null and nothing is emitted.
        m_combo = nullptr;
        if (combo)
            emit due(combo);
    });
}

void TypeAheadPause::setDelay(int ms)
{
    m_timer.setInterval(std::max(1, ms));
}

void TypeAheadPause::arm(QComboBox* combo)
{
    m_combo = combo;
    m_timer.start();
}

void TypeAheadPause::cancel()
{
    m_combo = nullptr;
    m_timer.stop();
}

int CompleteTypedText(QComboBox* combo)
{
    if (!combo)
        return -1;
    const QString typed = combo->currentText();
    if (typed.isEmpty())
        return -1;
    for (int i = 0; i < combo->count(); ++i) {
        const QString item = combo->itemText(i);
        if (!item.startsWith(typed, Qt::CaseInsensitive))
            continue;
        combo->setEditText(item);
        if (QLineEdit* edit = combo->lineEdit()) {
            // "fr" completed to "FreshMart" selects 7 characters from position 2.
            if (item.size() > typed.size())
                edit->setSelection(int(typed.size()), int(item.size() - typed.size()));
            else
                edit->setCursorPosition(int(item.size()));
        }
        return i;
    }
    return -1;
}

} // namespace cw
