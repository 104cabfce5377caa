#pragma once

#include "core/db/qtbase/QtBaseSelectResult.h"

namespace orvex::db {

/// SQLite rows: date-times and dates are ISO 8601 texts.
class QtSqliteSelectResult : public QtBaseSelectResult
{
public:
    explicit QtSqliteSelectResult(const QSqlQuery& query);
    ~QtSqliteSelectResult() override;

    /// A text with a Z or an offset reads as its instant, one without as UTC digits.
    QDateTime getDateTime(int column) const override;
    QDate getDate(int column) const override;
};

} // namespace orvex::db
