#pragma once

#include "core/devices/DeviceManager.h"
#include "core/radar/RadarWorkzone.h"

#include <gsl/pointers>

#include <QObject>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>

class SectorModel;
class ZoneModel;

/// The physical zone editor: one editing session at a time over a copy of one radar's work
/// zone, with a sector and a zone model over that copy, copy and paste of sectors and zones,
/// work zone files, and the submission of the copy to the radar. The two caches outlive
/// sessions and devices. The models belong to the helper, never to QML.
class PhyzoneHelper : public QObject
{
    Q_OBJECT

public:
    using SectorDataCache = std::optional<oculon::RadarWorkzone::SectorData>;
    using ZoneDataCache = std::optional<oculon::RadarWorkzone::ZoneData>;
    /// A file operation on a local path; reports failure by throwing.
    using FileAction = std::function<void(const QString&)>;

    PhyzoneHelper(gsl::not_null<orvexcore::DeviceManager*> deviceManager, QObject* parent);
    ~PhyzoneHelper() override;

    /// Opens a session on the device's radar; an unknown device changes nothing but the uid.
    Q_INVOKABLE void initSession(const QString& uid);
    Q_INVOKABLE QObject* sectorModel() const;
    Q_INVOKABLE QObject* zoneModel() const;
    /// Sends a copy of the session's work zone to the radar; nothing without a session.
    Q_INVOKABLE void submit();
    /// Closes the session: its models and its work zone go; the caches stay.
    Q_INVOKABLE void clear();
    Q_INVOKABLE void pushSectorToCache(unsigned int sector);
    Q_INVOKABLE void pushZoneToCache(unsigned int sector, unsigned int zone);
    Q_INVOKABLE void popSectorFromCache(unsigned int sector);
    Q_INVOKABLE void popZoneFromCache(unsigned int sector, unsigned int zone);
    Q_INVOKABLE void copyToAllSectors(unsigned int sector);
    Q_INVOKABLE void copyToAllZones(unsigned int sector, unsigned int zone);
    /// {"ok": true}, or {"ok": false, "error": text} with the text logged at Warning.
    Q_INVOKABLE QVariant saveToFile(const QUrl& filenameUrl);
    Q_INVOKABLE QVariant loadFromFile(const QUrl& filenameUrl);

private:
    /// The paste without the model refresh; false when nothing was pasted.
    bool popFromCache(unsigned int sector);
    bool popFromCache(unsigned int sector, unsigned int zone);
    QVariant save(const QUrl& filenameUrl, const FileAction& handler);
    QVariant load(const QUrl& filenameUrl, const FileAction& handler);
    QVariant safeCall(const FileAction& handler, const QUrl& filenameUrl, const QString& err);
    void deleteModels();
    void resetZoneModel();

    const gsl::not_null<orvexcore::DeviceManager*> m_deviceManager;
    QString m_uid;
    SectorModel* m_sectorModel = nullptr;
    ZoneModel* m_zoneModel = nullptr;
    std::optional<oculon::RadarWorkzone> m_workzone;
    SectorDataCache m_sectorCache;
    ZoneDataCache m_zoneCache;
};
