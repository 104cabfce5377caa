#include "core/db/qtpsql/QtPsqlStatement.h"

#include "core/db/qtpsql/QtPsqlSelectResult.h"

namespace orvex::db {

QtPsqlStatement::QtPsqlStatement(QSqlDatabase& db)
    : QtBaseStatement(db)
{ }

QtPsqlStatement::~QtPsqlStatement() = default;

SqlStatement::ResultPtr QtPsqlStatement::convertResult()
{
    return std::make_unique<QtPsqlSelectResult>(m_query);
}

QVariant QtPsqlStatement::convert(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return QVariant(QVariant::DateTime);
    return dateTime.toUTC();
}

} // namespace orvex::db
