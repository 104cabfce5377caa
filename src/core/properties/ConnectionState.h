#pragma once

#include <QObject>
#include <QString>

namespace orvexcore {

/// State of the link between a device service and one of its units. Never published to QML itself:
/// QML compares it with the server connection state holder, whose enumerators match.
class ConnectionState : public QObject
{
    Q_OBJECT

public:
    enum Value : quint32
    {
        DISCONNECTED = 0,
        CONNECTING = 1,
        CONNECTED = 2,
    };
    Q_ENUM(Value)

    explicit ConnectionState(QObject* parent = nullptr);
    ~ConnectionState() override;

    /// The enumerator named exactly \a string; throws exception::ConversionError otherwise.
    Q_INVOKABLE static orvexcore::ConnectionState::Value fromQString(const QString& string);
    /// The enumerator's name; empty for a number without an enumerator.
    Q_INVOKABLE static QString toQString(const orvexcore::ConnectionState::Value& value);
    /// The translated display text; "Invalid value" for a number without an enumerator.
    Q_INVOKABLE static QString toDisplayString(orvexcore::ConnectionState::Value value);
};

} // namespace orvexcore
