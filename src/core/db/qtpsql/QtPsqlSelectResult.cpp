#include "core/db/qtpsql/QtPsqlSelectResult.h"

namespace orvex::db {

namespace {

// PostgreSQL's type oid of "timestamp with time zone".
constexpr int timestampTzOid = 1184;

} // namespace

QtPsqlSelectResult::QtPsqlSelectResult(const QSqlQuery& query)
    : QtBaseSelectResult(query)
{ }

QtPsqlSelectResult::~QtPsqlSelectResult() = default;

QDateTime QtPsqlSelectResult::getDateTime(int column) const
{
    QDateTime value = getVariant(column).toDateTime();
    // The driver turns a time stamp with a zone into the same instant in local time: its UTC
    // form is that instant. A time stamp without a zone holds the UTC digits written by bind.
    if (columnTypeId(column) == timestampTzOid)
        return value.toUTC();
    value.setTimeSpec(Qt::UTC);
    return value;
}

QDate QtPsqlSelectResult::getDate(int column) const
{
    return getVariant(column).toDate();
}

} // namespace orvex::db
