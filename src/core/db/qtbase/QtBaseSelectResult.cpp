#include "core/db/qtbase/QtBaseSelectResult.h"

#include <qt/Strings>

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace orvex::db {

QtBaseSelectResult::QtBaseSelectResult(const QSqlQuery& query)
    : m_results(query)
    // Taken now: the statement may run again and change the shared query's state.
    , m_failed(!query.isActive() || query.lastError().isValid())
{ }

bool QtBaseSelectResult::next()
{
    // A failed or non-select run has no rows; asking Qt would only warn.
    if (m_failed || !m_results.isSelect())
        return false;
    return m_results.next();
}

bool QtBaseSelectResult::isNull(int column) const
{
    return getVariant(column).isNull();
}

int QtBaseSelectResult::getInt(int column) const
{
    return getVariant(column).toInt();
}

double QtBaseSelectResult::getDouble(int column) const
{
    return getVariant(column).toDouble();
}

long long QtBaseSelectResult::getLong64(int column) const
{
    return getVariant(column).toLongLong();
}

std::string QtBaseSelectResult::getString(int column) const
{
    // A null number of the PostgreSQL driver would otherwise read as "0".
    const QVariant value = getVariant(column);
    if (value.isNull())
        return {};
    return strings::toUtf8(value.toString());
}

QString QtBaseSelectResult::getQString(int column) const
{
    return strings::fromUtf8(getString(column));
}

bool QtBaseSelectResult::failed() const
{
    return m_failed;
}

QVariant QtBaseSelectResult::getVariant(int column) const
{
    if (m_failed || !m_results.isValid() || column < 0 || column >= m_results.record().count())
        return {};
    return m_results.value(column);
}

int QtBaseSelectResult::columnTypeId(int column) const
{
    const QSqlRecord record = m_results.record();
    if (column < 0 || column >= record.count())
        return -1;
    return record.field(column).typeID();
}

} // namespace orvex::db
