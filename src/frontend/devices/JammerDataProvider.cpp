#include "frontend/devices/JammerDataProvider.h"

#include <log/Log2>

namespace oculon {

namespace {

using appkit::logger::SeverityLevel;

/// Deliveries in a row without a change that end a scan.
constexpr int unchangedDeliveriesToStop = 3;

} // namespace

JammerDataProvider::JammerDataProvider(gsl::not_null<orvexcore::DeviceManager*> deviceManager, QObject* parent)
    : QObject(parent)
    , m_deviceManager(deviceManager)
{
    connect(m_deviceManager.get(), &orvexcore::DeviceManager::removed, this, &JammerDataProvider::onDeviceRemoved);
    // A device whose service reports its own id keeps its scan under the new uid.
    connect(m_deviceManager.get(), &orvexcore::DeviceManager::idChanged, this,
            [this](const orvexcore::Device::ID& previous, const orvexcore::Device::ID& current) {
                if (!m_uid.isEmpty() && m_uid == previous)
                    m_uid = current;
            });
}

orvexcore::JammerData JammerDataProvider::data() const
{
    return m_data;
}

bool JammerDataProvider::isScanEnabled() const
{
    return m_isScanEnabled;
}

void JammerDataProvider::setData(const orvexcore::JammerData& data)
{
    bool changed = false;
    for (std::size_t channel = 0; channel < data.levels.size(); ++channel) {
        // NaN never compares equal, so an undefined level counts as a change every time.
        if (!(data.levels[channel] == m_data.levels[channel])) {
            m_data.levels[channel] = data.levels[channel];
            changed = true;
        }
    }
    if (changed) {
        m_attemptsToGetData = 0;
        emit updated();
        return;
    }
    if (++m_attemptsToGetData >= unchangedDeliveriesToStop) {
        m_attemptsToGetData = 0;
        disableScan();
    }
}

void JammerDataProvider::enableScan(QString uid)
{
    if (!m_uid.isEmpty()) {
        APPKIT_LOG(SeverityLevel::Error) << "An attempt to enable jammer scan when it is already enabled";
        return;
    }
    if (uid.isEmpty())
        return;
    try {
        const auto device = m_deviceManager->find(uid);
        if (device == m_deviceManager->end()) {
            APPKIT_LOG(SeverityLevel::Error) << "Failed to enable jammer scan: device " << uid << " not found";
            return;
        }
        orvexcore::Radar& radar = device->radar();
        m_dataConnection = connect(radar.jammerSignals().get(), &orvexcore::RadarJammerSignals::jammerDataChanged, this,
                                   &JammerDataProvider::setData);
        radar.setScanning(true);
    } catch (const std::exception& error) {
        QObject::disconnect(m_dataConnection);
        APPKIT_LOG(SeverityLevel::Error) << "Failed to enable jammer scan: " << error.what();
        return;
    }
    m_uid = uid;
    m_isScanEnabled = true;
    m_attemptsToGetData = 0;
    emit scanEnabledChanged();
}

void JammerDataProvider::disableScan()
{
    if (m_uid.isEmpty())
        return;
    try {
        const auto device = m_deviceManager->find(m_uid);
        if (device == m_deviceManager->end()) {
            // The device went while it was scanned: there is no radar left to tell.
            APPKIT_LOG(SeverityLevel::Error)
                << "An attempt to remove device, selected in JammerDataProvider, uid: \"" << m_uid << "\"";
        } else {
            device->radar().setScanning(false);
        }
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to disable jammer scan: " << error.what();
    }
    endScanState();
}

void JammerDataProvider::onDeviceRemoved(const orvexcore::Device::ID& uid)
{
    if (m_uid.isEmpty() || uid != m_uid)
        return;
    APPKIT_LOG(SeverityLevel::Error) << "An attempt to remove device, selected in JammerDataProvider, uid: \"" << uid
                                     << "\"";
    // Left scanning, the provider could never start a scan again.
    endScanState();
}

void JammerDataProvider::endScanState()
{
    QObject::disconnect(m_dataConnection);
    m_uid.clear();
    m_isScanEnabled = false;
    emit scanEnabledChanged();
}

} // namespace oculon
