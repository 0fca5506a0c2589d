#pragma once

#include <QDate>
#include <QDateTime>

// "Today" and "now" come from one service, so a test can pin the date that period steps,
// two-part dates and time stamps depend on.

namespace cw {

class IClock {
public:
    virtual ~IClock() = default;
    // Local date and time of day.
    virtual QDateTime now() const = 0;
};

// The clock installed for the whole program; the system clock unless a test installed its own.
IClock& appClock();
// Takes no ownership; pass nullptr to go back to the system clock.
void installClock(IClock* clock);

inline QDate today() { return appClock().now().date(); }

} // namespace cw
