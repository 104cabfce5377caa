#pragma once

#include "core/ConnectionControl.h"

#include <QObject>
#include <QVariantMap>

#include <memory>

namespace oculon {

/// QML adapter of a radar's or camera's unit connection: its address, whether it is to connect,
/// and its state. Holds a weak reference; once the control is gone reads give neutral values and
/// writes are logged and dropped.
class ConnectionControlQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap address READ address NOTIFY addressChanged)
    Q_PROPERTY(bool connected READ connected WRITE setConnected NOTIFY connectedChanged)
    Q_PROPERTY(orvexcore::ConnectionState::Value connectionState READ connectionState NOTIFY connectionStateChanged)

public:
    ConnectionControlQml(std::weak_ptr<orvexcore::ConnectionControl> control, QObject* parent);

    QVariantMap address() const;
    bool connected() const;
    void setConnected(bool connected);
    orvexcore::ConnectionState::Value connectionState() const;

signals:
    void addressChanged();
    void connectedChanged();
    void connectionStateChanged();

private:
    std::weak_ptr<orvexcore::ConnectionControl> m_control;
};

} // namespace oculon
