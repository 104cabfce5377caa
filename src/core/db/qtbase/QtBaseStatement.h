#pragma once

#include "core/db/SqlStatement.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace orvex::db {

/// A statement over a Qt query on the connection's handle. Every operation is one call on the
/// query; failures are logged with the SQL text and the driver's error and never thrown.
class QtBaseStatement : public SqlStatement
{
public:
    explicit QtBaseStatement(const QSqlDatabase& db);

    ResultPtr runSelect(const std::string& sql) override;
    bool execute(const std::string& sql) override;
    bool prepare(const std::string& sql) override;
    bool execute() override;
    ResultPtr runSelect() override;

    std::string toBindName(const std::string& name) const override;
    Strings toBindNames(const std::string& name, int count) const override;

    void bind(const std::string& name, const std::string& value) override;
    void bind(const std::string& name, const QString& value) override;
    void bind(const std::string& name, const QDateTime& value) override;
    void bind(const std::string& name, int value) override;
    void bind(const std::string& name, long long value) override;
    void bind(const std::string& name, double value) override;

    std::optional<int> rowsAffected() const override;

protected:
    /// The result of the driver over m_query.
    virtual ResultPtr convertResult() = 0;
    /// The value under which the driver stores a date-time.
    virtual QVariant convert(const QDateTime& dateTime) = 0;

    void bind(const std::string& name, const QVariant& value);

    QSqlQuery m_query;
};

} // namespace orvex::db
