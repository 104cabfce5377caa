#pragma once

#include <QObject>
#include <QString>

namespace orvexcore {

/// State of the token login to one server.
class DeviceAuthenticationState : public QObject
{
    Q_OBJECT

public:
    enum Value {
        UNDEFINED = 0,
        IDLE = 1,
        PROGRESS = 2,
        SUCCESS = 3,
        FAILURE = 4,
    };
    Q_ENUM(Value)

    explicit DeviceAuthenticationState(QObject* parent = nullptr);

    /// Throws exception::ConversionError for a text that names no enumerator exactly.
    Q_INVOKABLE static Value fromString(const QString& string);
    Q_INVOKABLE static QString toQString(const Value& value);
    Q_INVOKABLE static QString toDisplayString(Value value);
};

} // namespace orvexcore
