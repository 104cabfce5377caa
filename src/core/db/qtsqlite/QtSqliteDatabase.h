#pragma once

#include "core/db/qtbase/QtBaseDatabase.h"

namespace orvex::db {

/// An SQLite connection through Qt's "QSQLITE" driver. All SQLite connections of the process
/// share one lock.
class QtSqliteDatabase : public QtBaseDatabase
{
    Q_OBJECT

public:
    QtSqliteDatabase(const std::string& connectionName, const StableLinkPolicySettings& linkPolicySettings,
                     QObject* parent);
    ~QtSqliteDatabase() override;

    /// The database file (UTF-8); takes effect at the next open.
    void setupConnection(const std::string& fileName);

    LockPtr lockConnection(const SourceLocation& source) override;
    SqlStatementPtr createStatement() override;
    /// Always empty: SQLite has no users.
    std::string currentUser() const override;

private:
    std::string databaseError() const override;
};

} // namespace orvex::db
