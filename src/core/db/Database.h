#pragma once

#include "core/SourceLocation.h"
#include "core/db/LockDatabase.h"
#include "core/db/SqlStatement.h"

#include <zeltnet/StableLink>

#include <QtPlugin>

#include <memory>
#include <string>

namespace orvex::db {

/// One SQL database connection. Users take lockConnection() for exclusive use, then create
/// statements and run transactions.
class Database
{
public:
    using SourceLocation = orvexcore::SourceLocation;
    using LockPtr = std::unique_ptr<LockDatabase>;
    using SqlStatementPtr = std::unique_ptr<SqlStatement>;

    virtual ~Database() = default;

    /// Returns once the attempt has ended, locked or timed out: ask the lock's isLocked().
    virtual LockPtr lockConnection(const SourceLocation& source) = 0;
    virtual const std::string& connectionName() const = 0;
    virtual bool isConnected() const = 0;
    virtual SqlStatementPtr createStatement() = 0;
    virtual bool beginTransaction() = 0;
    virtual void commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;
    virtual std::string currentUser() const = 0;
};

/// A database connection that keeps itself open: switched online, it opens, checks and reopens
/// its database and publishes the outcome as its link state.
class StableDatabase : public Database, public zelt::net::StableLink
{
};

} // namespace orvex::db

Q_DECLARE_INTERFACE(orvex::db::StableDatabase, "StableDatabase")
