#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <string>

namespace orvex::db {

/// The rows of one select, read row by row and column by column (columns count from 0).
class SelectResult
{
public:
    virtual ~SelectResult() = default;

    /// Moves to the next row (the first call to the first row); false past the last row or when
    /// the select failed.
    virtual bool next() = 0;
    virtual bool isNull(int column) const = 0;
    /// A null or unconvertible value reads as 0.
    virtual int getInt(int column) const = 0;
    virtual double getDouble(int column) const = 0;
    virtual long long getLong64(int column) const = 0;
    /// UTF-8.
    virtual std::string getString(int column) const = 0;
    virtual QString getQString(int column) const = 0;
    /// Always in UTC; invalid for a null or unreadable value.
    virtual QDateTime getDateTime(int column) const = 0;
    virtual QDate getDate(int column) const = 0;

    /// The select did not run: its failure was logged and the result has no rows. An empty
    /// result of a select that ran is not a failure.
    virtual bool failed() const = 0;
};

} // namespace orvex::db
