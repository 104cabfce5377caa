#include "core/db/qtsqlite/QtSqliteDatabase.h"

#include "core/db/qtsqlite/QtSqliteStatement.h"

#include <qt/Strings>

#include <QSqlError>

#include <atomic>

namespace orvex::db {

// Named as well: the unity build puts both drivers' files into one translation unit.
namespace sqlite {
namespace {

QString getUniqueConnectionName()
{
    static std::atomic<int> connectionNumber {0};
    return QStringLiteral("SQLITE") + QString::number(++connectionNumber);
}

} // namespace
} // namespace sqlite

QtSqliteDatabase::QtSqliteDatabase(const std::string& connectionName,
                                   const StableLinkPolicySettings& linkPolicySettings, QObject* parent)
    : QtBaseDatabase(connectionName, linkPolicySettings,
                     QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), sqlite::getUniqueConnectionName()), parent)
{ }

QtSqliteDatabase::~QtSqliteDatabase() = default;

void QtSqliteDatabase::setupConnection(const std::string& fileName)
{
    m_db.setDatabaseName(strings::fromUtf8(fileName));
}

Database::LockPtr QtSqliteDatabase::lockConnection(const SourceLocation& source)
{
    // One lock for every SQLite connection of the process: they may share a file, and SQLite
    // serialises writers per file anyway.
    static std::timed_mutex g_mutex;
    return std::make_unique<LockDatabase>(g_mutex, connectionName(), source);
}

Database::SqlStatementPtr QtSqliteDatabase::createStatement()
{
    return std::make_unique<QtSqliteStatement>(m_db);
}

std::string QtSqliteDatabase::currentUser() const
{
    return {};
}

std::string QtSqliteDatabase::databaseError() const
{
    return "Can't open SQLite db: " + strings::toUtf8(m_db.databaseName())
        + " error: " + strings::toUtf8(m_db.lastError().text());
}

} // namespace orvex::db
