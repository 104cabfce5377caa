#include "core/db/LockDatabase.h"

#include <log/Log2>

#include <atomic>

namespace orvex::db {

using appkit::logger::SeverityLevel;

namespace {

constexpr std::chrono::milliseconds defaultWaitLimit = std::chrono::minutes(5);

std::atomic<long long> g_waitLimitMs {defaultWaitLimit.count()};

} // namespace

LockDatabase::LockDatabase(std::timed_mutex& mutex, const std::string& connectionName, const SourceLocation& source)
    : m_source(source)
    , m_mutex(mutex)
    , m_connectionName(connectionName)
    , m_locked(false)
{
    APPKIT_LOG(SeverityLevel::Trace) << "Start lock DB '" << m_connectionName << "' connection " << m_source.fileName()
                                     << ":" << m_source.line() << " " << m_source.functionName() << " ... ";
    // try_lock_until on the steady clock: a change of the wall clock neither cuts nor stretches the wait.
    m_locked = m_mutex.try_lock_until(std::chrono::steady_clock::now() + waitLimit());
    APPKIT_LOG(SeverityLevel::Trace) << "Finish lock DB '" << m_connectionName << "' connection "
                                     << (m_locked ? "successfully " : "timeout ") << m_source.fileName() << ":"
                                     << m_source.line() << " " << m_source.functionName();
}

LockDatabase::~LockDatabase()
{
    APPKIT_LOG(SeverityLevel::Trace) << "Unlock DB '" << m_connectionName << "' connection " << m_source.fileName()
                                     << ":" << m_source.line() << " " << m_source.functionName();
    if (m_locked)
        m_mutex.unlock();
}

bool LockDatabase::isLocked() const
{
    return m_locked;
}

std::chrono::milliseconds LockDatabase::waitLimit()
{
    return std::chrono::milliseconds(g_waitLimitMs.load());
}

void LockDatabase::setWaitLimit(std::chrono::milliseconds limit)
{
    g_waitLimitMs.store(limit.count());
}

} // namespace orvex::db
