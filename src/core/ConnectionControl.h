#pragma once

#include "core/ConnectionSignals.h"

#include <gsl/pointers>

namespace orvexcore {

/// The client's view of the link between a device service and one of its units.
class ConnectionControl
{
public:
    /// The unit link's state (CONNECTED is 2), not the device connection's.
    using ConnectionState = orvexcore::ConnectionState::Value;
    using ConnectionSignalsPin = gsl::not_null<const ConnectionSignals*>;

    virtual ~ConnectionControl() = default;
    virtual void setAddress(const NetworkAddress& address) = 0;
    virtual NetworkAddress address() const = 0;
    /// Asks the device service to try, or stop trying, to connect to the unit.
    virtual void setConnected(bool connected) = 0;
    virtual bool connected() const = 0;
    virtual ConnectionState connectionState() const = 0;
    virtual ConnectionSignalsPin connectionSignals() const = 0;
};

} // namespace orvexcore
