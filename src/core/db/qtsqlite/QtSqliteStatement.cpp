#include "core/db/qtsqlite/QtSqliteStatement.h"

#include "core/db/qtsqlite/QtSqliteSelectResult.h"

#include <QLocale>

namespace orvex::db {

QtSqliteStatement::QtSqliteStatement(QSqlDatabase& db)
    : QtBaseStatement(db)
{ }

QtSqliteStatement::~QtSqliteStatement() = default;

SqlStatement::ResultPtr QtSqliteStatement::convertResult()
{
    return std::make_unique<QtSqliteSelectResult>(m_query);
}

QVariant QtSqliteStatement::convert(const QDateTime& dateTime)
{
    // An invalid date-time is stored as NULL rather than as an empty text.
    if (!dateTime.isValid())
        return QVariant(QVariant::String);
    // In UTC, so that every stored text reads back as the same instant and texts sort in time.
    return QLocale::c().toString(dateTime.toUTC(), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

} // namespace orvex::db
