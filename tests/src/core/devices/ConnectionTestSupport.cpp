#include "ConnectionTestSupport.h"

#include <QTest>

namespace zelttest {

orvexcore::ConnectionTimings fastTimings()
{
    orvexcore::ConnectionTimings timings;
    timings.ping = std::chrono::milliseconds(400);
    // Also the limit of each handshake. A loaded machine stops the test process, its fake services
    // included, for some hundred milliseconds at times; a limit below that drops sound links.
    timings.pong = std::chrono::milliseconds(2000);
    timings.retry = std::chrono::milliseconds(300);
    return timings;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    return QTest::qWaitFor(done, static_cast<int>(timeout.count()));
}

} // namespace zelttest
