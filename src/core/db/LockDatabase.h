#pragma once

#include "core/SourceLocation.h"

#include <chrono>
#include <mutex>
#include <string>

namespace orvex::db {

/// Exclusive use of a database connection from construction to destruction, taken for a call
/// site. The attempt waits at most waitLimit(); when it times out the object exists anyway and
/// isLocked() is false: the caller must then not use the connection.
class LockDatabase
{
public:
    using SourceLocation = orvexcore::SourceLocation;

    LockDatabase(std::timed_mutex& mutex, const std::string& connectionName, const SourceLocation& source);
    ~LockDatabase();
    LockDatabase(const LockDatabase&) = delete;
    LockDatabase& operator=(const LockDatabase&) = delete;

    bool isLocked() const;

    /// How long a lock attempt waits, process-wide: 300 s unless a test shortens it.
    static std::chrono::milliseconds waitLimit();
    static void setWaitLimit(std::chrono::milliseconds limit);

private:
    const SourceLocation m_source;
    std::timed_mutex& m_mutex;
    const std::string m_connectionName;
    bool m_locked;
};

} // namespace orvex::db
