// What the purchase window's source files share: the load-state guard and the reading of a date
// box, so that every part of the window treats the two alike.

#pragma once

#include "platform/VbValue.h"

#include <QDate>
#include <QString>

namespace cw::frmPurchaseParts {

// Runs code with the window's load state set, restoring it afterwards.
class LoadStateScope {
public:
    LoadStateScope(qint16& state, qint16 value) : m_state(state), m_old(state) { m_state = value; }
    ~LoadStateScope() { m_state = m_old; }

private:
    qint16& m_state;
    qint16 m_old;
};

inline QDate dateOf(const QString& text)
{
    return vb::IsDate(text.trimmed()) ? vb::CDate(text.trimmed()).date() : QDate();
}

} // namespace cw::frmPurchaseParts
