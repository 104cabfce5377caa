#include "core/db/qtpsql/QtPsqlDatabase.h"

#include "core/db/qtpsql/QtPsqlStatement.h"

#include <log/Log2>
#include <qt/Strings>

#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace orvex::db {

using appkit::logger::SeverityLevel;

// Named as well: the unity build puts both drivers' files into one translation unit.
namespace psql {
namespace {

// SQLSTATE "in_failed_sql_transaction".
constexpr const char* inFailedTransaction = "25P02";

QString getUniqueConnectionName()
{
    static std::atomic<int> connectionNumber {0};
    return QStringLiteral("QPSQL") + QString::number(++connectionNumber);
}

} // namespace
} // namespace psql

QtPsqlDatabase::QtPsqlDatabase(const std::string& connectionName, const StableLinkPolicySettings& linkPolicySettings,
                               QObject* parent)
    : QtBaseDatabase(connectionName, linkPolicySettings,
                     QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), psql::getUniqueConnectionName()), parent)
{ }

QtPsqlDatabase::~QtPsqlDatabase() = default;

void QtPsqlDatabase::setupConnection(const std::string& host, const std::string& dbName, const std::string& user,
                                     const std::string& password)
{
    m_user = user;
    m_db.setHostName(strings::fromUtf8(host));
    m_db.setDatabaseName(strings::fromUtf8(dbName));
    m_db.setUserName(strings::fromUtf8(user));
    m_db.setPassword(strings::fromUtf8(password));
}

Database::LockPtr QtPsqlDatabase::lockConnection(const SourceLocation& source)
{
    return std::make_unique<LockDatabase>(m_mutex, connectionName(), source);
}

Database::SqlStatementPtr QtPsqlDatabase::createStatement()
{
    return std::make_unique<QtPsqlStatement>(m_db);
}

std::string QtPsqlDatabase::currentUser() const
{
    return m_user;
}

std::string QtPsqlDatabase::databaseError() const
{
    return "Can't open PostgreSQL database on host: " + strings::toUtf8(m_db.hostName())
        + " database name: " + strings::toUtf8(m_db.databaseName()) + " user: " + strings::toUtf8(m_db.userName())
        + " error: " + strings::toUtf8(m_db.lastError().text());
}

bool QtPsqlDatabase::probeDatabase()
{
    std::unique_lock<std::timed_mutex> lock(m_mutex, std::try_to_lock);
    // A holder of the lock is using the connection now; its own queries will tell.
    if (!lock.owns_lock())
        return true;
    QSqlQuery probe(m_db);
    if (probe.exec(QStringLiteral("SELECT 1")))
        return true;
    // A transaction that failed refuses every query until it is rolled back, yet its server is there.
    return probe.lastError().nativeErrorCode() == QLatin1String(psql::inFailedTransaction);
}

void QtPsqlDatabase::setupSession()
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("SET TIME ZONE 'UTC'")))
        APPKIT_LOG(SeverityLevel::Error) << "Can't set the time zone of database '" << connectionName()
                                         << "' to UTC, error: " << query.lastError().text();
}

} // namespace orvex::db
