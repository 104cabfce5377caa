#include "core/db/qtsqlite/QtSqliteSelectResult.h"

#include <log/Log2>

namespace orvex::db {

using appkit::logger::SeverityLevel;

QtSqliteSelectResult::QtSqliteSelectResult(const QSqlQuery& query)
    : QtBaseSelectResult(query)
{ }

QtSqliteSelectResult::~QtSqliteSelectResult() = default;

QDateTime QtSqliteSelectResult::getDateTime(int column) const
{
    const QString text = getQString(column);
    QDateTime value = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!value.isValid()) {
        APPKIT_LOG(SeverityLevel::Warning) << "String isn't valid for date time: " << text;
        return value;
    }
    // Texts written before date-times were stored in UTC carry no zone and hold UTC digits.
    if (value.timeSpec() == Qt::LocalTime) {
        value.setTimeSpec(Qt::UTC);
        return value;
    }
    return value.toUTC();
}

QDate QtSqliteSelectResult::getDate(int column) const
{
    const QString text = getQString(column);
    const QDate value = QDate::fromString(text, Qt::ISODate);
    if (!value.isValid())
        APPKIT_LOG(SeverityLevel::Warning) << "String isn't valid for date: " << text;
    return value;
}

} // namespace orvex::db
