#pragma once

#include "core/db/qtbase/QtBaseDatabase.h"

#include <mutex>

namespace orvex::db {

/// A PostgreSQL connection through Qt's "QPSQL" driver, with a lock of its own.
class QtPsqlDatabase : public QtBaseDatabase
{
    Q_OBJECT

public:
    QtPsqlDatabase(const std::string& connectionName, const StableLinkPolicySettings& linkPolicySettings,
                   QObject* parent);
    ~QtPsqlDatabase() override;

    /// Takes effect at the next open; logs nothing. The port and the connect options are the
    /// driver's defaults (libpq's environment, PGPORT among it).
    void setupConnection(const std::string& host, const std::string& dbName, const std::string& user,
                         const std::string& password);

    LockPtr lockConnection(const SourceLocation& source) override;
    SqlStatementPtr createStatement() override;
    std::string currentUser() const override;

private:
    std::string databaseError() const override;
    /// Runs a one-row query while nobody holds the lock: a stopped server shows only there.
    bool probeDatabase() override;
    /// Date-times are written as UTC instants; the session's time zone decides the digits that a
    /// column without a zone keeps, so it is UTC whatever the server's or the environment's.
    void setupSession() override;

    std::string m_user;
    std::timed_mutex m_mutex;
};

} // namespace orvex::db
