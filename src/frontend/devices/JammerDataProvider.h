#pragma once

#include "core/JammerData.h"
#include "core/devices/DeviceManager.h"

#include <gsl/pointers>

#include <QObject>
#include <QString>

namespace oculon {

/// The frequency scanner's data source: runs a jammer scan on the radar of one device at a time
/// and keeps the last levels that radar reported. The third delivery in a row that changes no
/// level ends the scan. Misuse is logged, never thrown into QML.
class JammerDataProvider : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool scanEnabled READ isScanEnabled NOTIFY scanEnabledChanged)

public:
    JammerDataProvider(gsl::not_null<orvexcore::DeviceManager*> deviceManager, QObject* parent);

    orvexcore::JammerData data() const;
    /// One delivery of levels; a level that is not a number always counts as a change.
    void setData(const orvexcore::JammerData& data);
    bool isScanEnabled() const;

    /// Starts a scan on the radar of device \a uid; refused while a scan runs or for an unknown
    /// device, ignored for an empty uid.
    Q_INVOKABLE void enableScan(QString uid);
    /// Stops the running scan; nothing when none runs.
    Q_INVOKABLE void disableScan();

signals:
    void updated();
    void scanEnabledChanged();

private:
    void onDeviceRemoved(const orvexcore::Device::ID& uid);
    /// Ends the scan state: disconnected from the radar's data, not scanning, announced.
    void endScanState();

    const gsl::not_null<orvexcore::DeviceManager*> m_deviceManager;
    orvexcore::JammerData m_data;
    int m_attemptsToGetData = 0;
    bool m_isScanEnabled = false;
    QString m_uid;
    QMetaObject::Connection m_dataConnection;
};

} // namespace oculon
