#pragma once

#include "core/db/qtbase/QtBaseSelectResult.h"

namespace orvex::db {

/// PostgreSQL rows: date-times read as UTC.
class QtPsqlSelectResult : public QtBaseSelectResult
{
public:
    explicit QtPsqlSelectResult(const QSqlQuery& query);
    ~QtPsqlSelectResult() override;

    QDateTime getDateTime(int column) const override;
    QDate getDate(int column) const override;
};

} // namespace orvex::db
