#pragma once

#include "core/db/qtbase/QtBaseDatabase.h"

#include <QTemporaryDir>

#include <chrono>
#include <functional>

namespace zelttest::db {

using orvex::db::StableDatabase;
using zelt::net::StableLinkState;

/// A policy that retries and checks within tens of milliseconds.
zelt::net::StableLinkPolicySettings fastPolicy();

/// The link state of \a database becomes \a state within \a timeoutMs while the event loop runs.
bool waitForState(const StableDatabase& database, StableLinkState state, int timeoutMs = 15000);

/// Runs \a action on another thread and waits for it.
void onOtherThread(const std::function<void()>& action);

/// Commits and rolls back a row of a new table through \a writer and checks what \a reader sees
/// of it; \a beforeRollback runs inside the transaction that is rolled back.
void checkTransactionsAsSeenBy(orvex::db::Database& writer, orvex::db::Database& reader,
                               const std::function<void()>& beforeRollback = {});

/// Whether another thread obtains the lock of \a database within the lock's wait limit.
bool lockableElsewhere(orvex::db::Database& database);

/// Shortens the lock's wait for one test and restores it afterwards.
class LockWaitLimit
{
public:
    explicit LockWaitLimit(std::chrono::milliseconds limit);
    ~LockWaitLimit();

private:
    std::chrono::milliseconds m_previous;
};

/// Sets the process's local time zone (TZ) for one test, so that local date-times differ from UTC.
class LocalTimeZone
{
public:
    explicit LocalTimeZone(const char* zone);
    ~LocalTimeZone();

private:
    QByteArray m_previous;
    bool m_wasSet;
};

} // namespace zelttest::db
