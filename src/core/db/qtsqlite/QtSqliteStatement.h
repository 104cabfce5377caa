#pragma once

#include "core/db/qtbase/QtBaseStatement.h"

namespace orvex::db {

/// SQLite statement: date-times are stored as ISO 8601 texts in UTC,
/// "yyyy-MM-ddTHH:mm:ss.zzzZ".
class QtSqliteStatement : public QtBaseStatement
{
public:
    explicit QtSqliteStatement(QSqlDatabase& db);
    ~QtSqliteStatement() override;

private:
    ResultPtr convertResult() override;
    QVariant convert(const QDateTime& dateTime) override;
};

} // namespace orvex::db
