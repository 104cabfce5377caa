#pragma once

#include <QObject>
#include <QString>

namespace orvexcore {

/// State of a device's connection to its device service.
class DeviceConnectionState : public QObject
{
    Q_OBJECT

public:
    enum Value {
        UNDEFINED = 0,
        DISCONNECTED = 1,
        CONNECTING = 2,
        CONNECTED = 3,
    };
    Q_ENUM(Value)

    explicit DeviceConnectionState(QObject* parent = nullptr);

    /// Throws exception::ConversionError for a text that names no enumerator exactly.
    Q_INVOKABLE static Value fromString(const QString& string);
    Q_INVOKABLE static QString toQString(const Value& value);
    Q_INVOKABLE static QString toDisplayString(Value value);
};

} // namespace orvexcore
