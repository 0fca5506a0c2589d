#pragma once

#include "platform/Clock.h"

namespace cw::test {

// A clock that stands still at the time the test set, installed for the double's lifetime.
class ScriptedClock final : public IClock {
public:
    explicit ScriptedClock(QDateTime now) : m_now(std::move(now)) { installClock(this); }
    explicit ScriptedClock(QDate today) : ScriptedClock(QDateTime(today, QTime(12, 0))) {}
    ~ScriptedClock() override { installClock(nullptr); }
    ScriptedClock(const ScriptedClock&) = delete;
    ScriptedClock& operator=(const ScriptedClock&) = delete;

    QDateTime now() const override { return m_now; }
    void set(const QDateTime& now) { m_now = now; }
    void advanceSecs(qint64 seconds) { m_now = m_now.addSecs(seconds); }

private:
    QDateTime m_now;
};

} // namespace cw::test
