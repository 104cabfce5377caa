#pragma once

#include <core/devices/Device.h>

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace oculon {

/// What one management agent last reported about itself and its host. A value: the records
/// provider keeps one per agent and QML sees it only as the map of toVariant().
struct ControllerObject
{
    struct ServiceInfo
    {
        QString name;
        QString id;
        QString state;
        QString status;
    };

    struct ImageInfo
    {
        QString repository; ///< components separated by "/"
        QString id;
        QString tag;
        QString timestamp;
    };

    struct DiskInfo
    {
        QString size;
        QString used;
        QString available;
        QString percent;
    };

    struct MemoryInfo
    {
        QString total;
        QString used;
        QString free;
        QString shared;
        QString cache;
        QString available;
        QString swapTotal;
        QString swapUsed;
        QString swapFree;
    };

    struct Development
    {
        bool vpn = false;
        bool ssh = false;
        bool samba = false;
        bool cameraWebInterface = false;
        bool videoRecord = false;
        bool portFiltering = true;
    };

    orvexcore::Device::ID deviceId;
    QString name;
    QList<ServiceInfo> services;
    QVariantMap serviceVersions; ///< service name to version text
    QList<ImageInfo> images;
    DiskInfo diskState;
    QString systemState;
    MemoryInfo memoryState;
    QString cpuLoad;
    QString version;
    QString revision;
    QVariantMap network; ///< setting name to text
    QString developerMode;
    Development development;

    /// The record as QML reads it: always all fourteen top-level keys.
    QVariant toVariant() const;
};

} // namespace oculon
