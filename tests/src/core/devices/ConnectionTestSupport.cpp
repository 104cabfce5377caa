#include "ConnectionTestSupport.h"

#include <QTest>

namespace zelttest {

orvexcore::ConnectionTimings fastTimings()
{
    orvexcore::ConnectionTimings timings;
    timings.ping = std::chrono::milliseconds(400);
    timings.pong = std::chrono::milliseconds(250);
    timings.retry = std::chrono::milliseconds(300);
    return timings;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    return QTest::qWaitFor(done, static_cast<int>(timeout.count()));
}

} // namespace zelttest
