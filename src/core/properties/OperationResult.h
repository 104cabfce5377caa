#pragma once

#include <QObject>
#include <QString>

namespace orvexcore {

/// Outcome of a request to a device service.
class OperationResult : public QObject
{
    Q_OBJECT

public:
    enum Value : quint32
    {
        UNKNOWN = 0,
        SUCCESS = 1,
        UNAUTHORIZED = 2,
        NOT_PERMITTED = 3,
    };
    Q_ENUM(Value)

    explicit OperationResult(QObject* parent = nullptr);
    ~OperationResult() override;

    /// The enumerator named exactly \a string; throws exception::ConversionError otherwise.
    Q_INVOKABLE static OperationResult::Value fromQString(const QString& string);
    /// The enumerator's name; empty for a number without an enumerator.
    Q_INVOKABLE static QString toQString(const OperationResult::Value& value);
    /// The translated display text; "Invalid value" for a number without an enumerator.
    Q_INVOKABLE static QString toDisplayString(OperationResult::Value value);
};

} // namespace orvexcore
