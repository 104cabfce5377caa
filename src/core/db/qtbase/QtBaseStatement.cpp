#include "core/db/qtbase/QtBaseStatement.h"

#include <log/Log2>
#include <qt/Strings>

#include <QSqlError>

namespace orvex::db {

using appkit::logger::SeverityLevel;

QtBaseStatement::QtBaseStatement(const QSqlDatabase& db)
    : m_query(db)
{ }

SqlStatement::ResultPtr QtBaseStatement::runSelect(const std::string& sql)
{
    if (!m_query.exec(strings::fromUtf8(sql)))
        APPKIT_LOG(SeverityLevel::Error) << "Error run query: " << sql << " error: " << m_query.lastError().text();
    return convertResult();
}

bool QtBaseStatement::execute(const std::string& sql)
{
    if (m_query.exec(strings::fromUtf8(sql)))
        return true;
    APPKIT_LOG(SeverityLevel::Error) << "Error execute query: " << sql << " error: " << m_query.lastError().text();
    return false;
}

bool QtBaseStatement::prepare(const std::string& sql)
{
    if (m_query.prepare(strings::fromUtf8(sql)))
        return true;
    APPKIT_LOG(SeverityLevel::Error) << "Error prepare query: " << sql << " error: " << m_query.lastError().text();
    return false;
}

bool QtBaseStatement::execute()
{
    if (m_query.exec())
        return true;
    APPKIT_LOG(SeverityLevel::Error) << "Error execute prepared query: " << m_query.lastQuery()
                                     << " error :" << m_query.lastError().text();
    return false;
}

SqlStatement::ResultPtr QtBaseStatement::runSelect()
{
    if (!m_query.exec())
        APPKIT_LOG(SeverityLevel::Error) << "Error execute prepared query:" << m_query.lastQuery()
                                         << " error :" << m_query.lastError().text();
    return convertResult();
}

std::string QtBaseStatement::toBindName(const std::string& name) const
{
    return ":" + name;
}

SqlStatement::Strings QtBaseStatement::toBindNames(const std::string& name, int count) const
{
    Strings names;
    for (int i = 0; i < count; ++i)
        names.push_back(toBindName(name) + std::to_string(i));
    return names;
}

void QtBaseStatement::bind(const std::string& name, const std::string& value)
{
    bind(name, strings::fromUtf8(value));
}

void QtBaseStatement::bind(const std::string& name, const QString& value)
{
    bind(name, QVariant(value));
}

void QtBaseStatement::bind(const std::string& name, const QDateTime& value)
{
    bind(name, convert(value));
}

void QtBaseStatement::bind(const std::string& name, int value)
{
    bind(name, QVariant(value));
}

void QtBaseStatement::bind(const std::string& name, long long value)
{
    bind(name, QVariant(value));
}

void QtBaseStatement::bind(const std::string& name, double value)
{
    bind(name, QVariant(value));
}

std::optional<int> QtBaseStatement::rowsAffected() const
{
    const int rows = m_query.numRowsAffected();
    if (rows < 0)
        return std::nullopt;
    return rows;
}

void QtBaseStatement::bind(const std::string& name, const QVariant& value)
{
    m_query.bindValue(strings::fromUtf8(name), value, QSql::In);
}

} // namespace orvex::db
