#pragma once

#include <QMetaType>
#include <QObject>

/// The summarised status of a radar that the device pages show; QML knows it as "RadarStatus".
namespace Status {
Q_NAMESPACE

enum Value : qint32 {
    UNAVAILABLE = -1,
    ACTIVE = 0,
    NORMAL = 1,
    INTERFERENCE = 2,
    CRITICAL = 3,
    FAILURE = 4,
    DISCONNECTED = 5
};
Q_ENUM_NS(Value)

} // namespace Status
