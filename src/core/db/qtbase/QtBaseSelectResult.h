#pragma once

#include "core/db/SelectResult.h"

#include <QSqlQuery>
#include <QVariant>

namespace orvex::db {

/// The select result over a copy of a statement's Qt query, which shares the query's rows and
/// keeps them alive after the statement is gone.
class QtBaseSelectResult : public SelectResult
{
public:
    explicit QtBaseSelectResult(const QSqlQuery& query);

    bool next() override;
    bool isNull(int column) const override;
    int getInt(int column) const override;
    double getDouble(int column) const override;
    long long getLong64(int column) const override;
    std::string getString(int column) const override;
    QString getQString(int column) const override;
    bool failed() const override;

protected:
    /// The column's value in the current row; a null value before the first row, past the last
    /// one or for a column out of range.
    QVariant getVariant(int column) const;
    /// The driver's type id of the column (a PostgreSQL type oid), or -1 when there is no such
    /// column.
    int columnTypeId(int column) const;

private:
    QSqlQuery m_results;
    bool m_failed;
};

} // namespace orvex::db
