#pragma once

#include <QString>

namespace orvexcore {

/// Identifier text of a unit.
using ID = QString;
/// Identifier text of a device.
using DeviceID = ID;

} // namespace orvexcore
