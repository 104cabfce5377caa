#pragma once

#include "core/ConnectionControl.h"

#include <QObject>
#include <QVariantMap>

#include <memory>

namespace oculon {

/// QML view of a unit's connection control (a radar's or a camera's): its address, the
/// operator's try-to-connect switch and the unit's link state. Holds the control by weak
/// reference; once it is gone the properties keep their last values and a write only logs.
class ConnectionControlQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap address READ address NOTIFY addressChanged)
    Q_PROPERTY(bool connected READ connected WRITE setConnected NOTIFY connectedChanged)
    Q_PROPERTY(orvexcore::ConnectionState::Value connectionState READ connectionState NOTIFY connectionStateChanged)

    using ConnectionState = orvexcore::ConnectionState::Value;

public:
    ConnectionControlQml(std::weak_ptr<orvexcore::ConnectionControl> control, QObject* parent);

    /// {"host": string, "port": int}; empty until the control has been reached.
    QVariantMap address() const;
    bool connected() const;
    /// Asks the control afresh while it exists; the cached state otherwise.
    ConnectionState connectionState() const;
    /// Passes the switch to the control; the change is announced by the control's own signal.
    void setConnected(bool value);

signals:
    void addressChanged(QVariantMap address);
    void connectedChanged(bool connected);
    void connectionStateChanged(const orvexcore::ConnectionState::Value& state);

private:
    void connectToControl();

    const std::weak_ptr<orvexcore::ConnectionControl> m_control;
    QVariantMap m_address;
    bool m_connected = false;
    mutable ConnectionState m_connectionState = orvexcore::ConnectionState::DISCONNECTED;
};

} // namespace oculon
