#include "DbTestSupport.h"

#include "EventLoop.h"

#include <thread>

#include <time.h>

namespace zelttest::db {

zelt::net::StableLinkPolicySettings fastPolicy()
{
    zelt::net::StableLinkPolicySettings settings;
    settings.connectingDelay = std::chrono::milliseconds(50);
    settings.connectingTimeout = std::chrono::milliseconds(10000);
    settings.respondingTimeout = std::chrono::milliseconds(3000);
    settings.notRespondingAction = zelt::net::StableLinkPolicy::Action::Reconnect;
    return settings;
}

bool waitForState(const StableDatabase& database, StableLinkState state, int timeoutMs)
{
    return zelttest::spinUntil([&] { return database.linkState() == state; }, timeoutMs);
}

void onOtherThread(const std::function<void()>& action)
{
    std::thread thread(action);
    thread.join();
}

bool lockableElsewhere(orvex::db::Database& database)
{
    bool locked = false;
    onOtherThread([&] { locked = database.lockConnection(ORVEX_SOURCE_LOCATION())->isLocked(); });
    return locked;
}

LockWaitLimit::LockWaitLimit(std::chrono::milliseconds limit)
    : m_previous(orvex::db::LockDatabase::waitLimit())
{
    orvex::db::LockDatabase::setWaitLimit(limit);
}

LockWaitLimit::~LockWaitLimit()
{
    orvex::db::LockDatabase::setWaitLimit(m_previous);
}

LocalTimeZone::LocalTimeZone(const char* zone)
    : m_previous(qgetenv("TZ"))
    , m_wasSet(qEnvironmentVariableIsSet("TZ"))
{
    qputenv("TZ", zone);
    ::tzset();
}

LocalTimeZone::~LocalTimeZone()
{
    if (m_wasSet)
        qputenv("TZ", m_previous);
    else
        qunsetenv("TZ");
    ::tzset();
}

} // namespace zelttest::db
