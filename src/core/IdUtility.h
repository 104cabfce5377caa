#pragma once

#include <QString>

namespace orvexcore {

/// A new device identifier: 20 random characters out of the 62 Latin letters and digits. Nothing
/// checks it against identifiers in use; 62^20 values make a clash negligible.
QString generateDeviceId();

} // namespace orvexcore
