#pragma once

#include <QObject>
#include <QString>

namespace zelt {
namespace rest {

/// State of a supervised HTTP plus WebSocket connection to a server.
class ConnectionState : public QObject
{
    Q_OBJECT

public:
    enum Value { DISCONNECTED = 0, CONNECTING = 1, CONNECTED = 2 };
    Q_ENUM(Value)

    explicit ConnectionState(QObject* parent = nullptr);

    /// Throws exception::ConversionError for a text that names no enumerator.
    Q_INVOKABLE static Value fromQString(const QString& string);
    /// The enumerator's name; an empty string for a number that is none.
    Q_INVOKABLE static QString toQString(const Value& value);
    Q_INVOKABLE static QString toDisplayString(Value value);
};

} // namespace rest
} // namespace zelt
