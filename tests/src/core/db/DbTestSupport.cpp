#include "DbTestSupport.h"

#include "EventLoop.h"

#include <gtest/gtest.h>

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

void checkTransactionsAsSeenBy(orvex::db::Database& writer, orvex::db::Database& reader,
                               const std::function<void()>& beforeRollback)
{
    ASSERT_TRUE(writer.createStatement()->execute("CREATE TABLE shared (v integer)"));
    const auto count = [&] {
        auto result = reader.createStatement()->runSelect("SELECT count(*) FROM shared");
        return result->next() ? result->getInt(0) : -1;
    };

    ASSERT_TRUE(writer.beginTransaction());
    ASSERT_TRUE(writer.createStatement()->execute("INSERT INTO shared VALUES (1)"));
    EXPECT_EQ(count(), 0);
    writer.commitTransaction();
    EXPECT_EQ(count(), 1);

    ASSERT_TRUE(writer.beginTransaction());
    ASSERT_TRUE(writer.createStatement()->execute("INSERT INTO shared VALUES (2)"));
    if (beforeRollback)
        beforeRollback();
    writer.rollbackTransaction();
    EXPECT_EQ(count(), 1);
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
