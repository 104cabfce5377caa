#pragma once

#include "core/db/SelectResult.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvex::db {

/// SQL run on one database connection, directly or prepared with bound values. Placeholders are a
/// colon followed by a name; `bind` takes the whole placeholder, colon included.
class SqlStatement
{
public:
    using ResultPtr = std::unique_ptr<SelectResult>;
    using Strings = std::vector<std::string>;

    virtual ~SqlStatement() = default;

    /// Never an empty pointer: a failed select gives a result without rows whose failed() is true.
    virtual ResultPtr runSelect(const std::string& sql) = 0;
    virtual bool execute(const std::string& sql) = 0;
    virtual bool prepare(const std::string& sql) = 0;
    /// Runs the prepared text with the values bound since.
    virtual bool execute() = 0;
    virtual ResultPtr runSelect() = 0;

    /// ":" followed by \a name.
    virtual std::string toBindName(const std::string& name) const = 0;
    /// toBindName of \a name followed by 0 … count − 1, one placeholder per element of a list.
    virtual Strings toBindNames(const std::string& name, int count) const = 0;

    virtual void bind(const std::string& name, const std::string& value) = 0;
    virtual void bind(const std::string& name, const QString& value) = 0;
    virtual void bind(const std::string& name, const QDateTime& value) = 0;
    virtual void bind(const std::string& name, int value) = 0;
    virtual void bind(const std::string& name, long long value) = 0;
    virtual void bind(const std::string& name, double value) = 0;

    /// Rows changed by the last run; empty when the driver cannot tell.
    virtual std::optional<int> rowsAffected() const = 0;
};

} // namespace orvex::db
