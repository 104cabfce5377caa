#pragma once

#include "core/db/qtbase/QtBaseStatement.h"

namespace orvex::db {

/// PostgreSQL statement: date-times are bound as UTC.
class QtPsqlStatement : public QtBaseStatement
{
public:
    explicit QtPsqlStatement(QSqlDatabase& db);
    ~QtPsqlStatement() override;

private:
    ResultPtr convertResult() override;
    QVariant convert(const QDateTime& dateTime) override;
};

} // namespace orvex::db
