/*
 * Keeps one process-wide clock pointer: appClock() reads it on each call and falls back to the
 * system clock while null.
 */
#include "platform/Clock.h"

namespace cw {
namespace {

class SystemClock final : public IClock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

IClock* g_installed = nullptr;

} // namespace

IClock& appClock()
{
    static SystemClock real;
    return g_installed ? *g_installed : real;
}

void installClock(IClock* clock)
{
    g_installed = clock;
}

} // namespace cw
