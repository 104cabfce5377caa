#pragma once

#include "core/NetworkAddress.h"
#include "core/properties/ConnectionState.h"

#include <QObject>

namespace orvexcore {

/// Change notifications of a unit's link as the device service reports it. Owned and emitted
/// by the implementation of ConnectionControl; users only connect.
class ConnectionSignals : public QObject
{
    Q_OBJECT

public:
    explicit ConnectionSignals(QObject* parent = nullptr);

signals:
    void addressChanged(const orvexcore::NetworkAddress& address);
    void connectedChanged(bool connected);
    void connectionStateChanged(const orvexcore::ConnectionState::Value& state);
};

} // namespace orvexcore
