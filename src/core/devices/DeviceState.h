#pragma once

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QObject>
#include <QString>

namespace orvexcore {

/// Whether a device is switched on, as the client and its device service agree.
class DeviceState : public QObject
{
    Q_OBJECT

public:
    enum Value {
        UNDEFINED = 0,
        ON = 1,
        OFF = 2,
    };
    Q_ENUM(Value)

    explicit DeviceState(QObject* parent = nullptr);

    /// Throws exception::ConversionError for a text that names no enumerator exactly.
    Q_INVOKABLE static Value fromString(const QString& string);
    Q_INVOKABLE static QString toQString(const Value& value);
    Q_INVOKABLE static QString toDisplayString(Value value);
};

} // namespace orvexcore
