#pragma once

#include <QObject>
#include <QString>

namespace zelt {
namespace rest {

/// Outcome of one REST operation of a supervised connection.
class OperationResult : public QObject
{
    Q_OBJECT

public:
    enum Value { UNKNOWN = 0, SUCCESS = 1, UNAUTHORIZED = 2, NOT_PERMITTED = 3 };
    Q_ENUM(Value)

    explicit OperationResult(QObject* parent = nullptr);

    /// Throws exception::ConversionError for a text that names no enumerator.
    Q_INVOKABLE static Value fromQString(const QString& string);
    /// The enumerator's name; an empty string for a number that is none.
    Q_INVOKABLE static QString toQString(const Value& value);
    Q_INVOKABLE static QString toDisplayString(Value value);
};

} // namespace rest
} // namespace zelt
