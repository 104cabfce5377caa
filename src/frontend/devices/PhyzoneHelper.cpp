#include "frontend/devices/PhyzoneHelper.h"

#include "frontend/FileActionResult.h"
#include "frontend/devices/SectorModel.h"
#include "frontend/devices/ZoneModel.h"

#include <exception/General>
#include <json/JsonExceptions>
#include <json/JsonParser>
#include <json/JsonUtilities>
#include <log/Log2>

#include <QJsonObject>
#include <QQmlEngine>
#include <QVariantMap>

#include <stdexcept>

namespace {

using appkit::logger::SeverityLevel;

const QString workzoneKey = QStringLiteral("workzone");

/// A model handed to QML from an invokable would otherwise be taken over by the QML collector.
template<typename Model>
Model* keptByHelper(Model* model)
{
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

} // namespace

PhyzoneHelper::PhyzoneHelper(gsl::not_null<orvexcore::DeviceManager*> deviceManager, QObject* parent)
    : QObject(parent)
    , m_deviceManager(deviceManager)
{
    // A device whose service reports its own id keeps its session under the new uid.
    connect(m_deviceManager.get(), &orvexcore::DeviceManager::idChanged, this,
            [this](const orvexcore::Device::ID& previous, const orvexcore::Device::ID& current) {
                if (!m_uid.isEmpty() && m_uid == previous)
                    m_uid = current;
            });
}

PhyzoneHelper::~PhyzoneHelper()
{
    deleteModels();
}

void PhyzoneHelper::initSession(const QString& uid)
{
    m_uid = uid;
    try {
        const auto device = m_deviceManager->find(uid);
        if (device == m_deviceManager->end())
            return;
        orvexcore::Radar& radar = device->radar();
        const oculon::RadarWorkzone workzone = radar.workzone();
        const Model::Value model = radar.model();
        deleteModels();
        // Assigned into the one optional, so that the record stays at one place.
        m_workzone = workzone;
        m_sectorModel = keptByHelper(new SectorModel(*m_workzone, model, nullptr));
        m_zoneModel = keptByHelper(new ZoneModel(*m_workzone, nullptr));
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to open physical zones: " << error.what();
    }
}

QObject* PhyzoneHelper::sectorModel() const
{
    return m_sectorModel;
}

QObject* PhyzoneHelper::zoneModel() const
{
    return m_zoneModel;
}

void PhyzoneHelper::submit()
{
    if (!m_workzone)
        return;
    try {
        const auto device = m_deviceManager->find(m_uid);
        if (device == m_deviceManager->end()) {
            APPKIT_LOG(SeverityLevel::Error) << "Failed to save physical zones: "
                                             << "device " << m_uid << " not found";
            return;
        }
        device->radar().setWorkzone(*m_workzone);
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to submit physical zones: " << error.what();
    }
}

void PhyzoneHelper::clear()
{
    deleteModels();
    m_workzone.reset();
}

void PhyzoneHelper::deleteModels()
{
    delete m_sectorModel;
    m_sectorModel = nullptr;
    delete m_zoneModel;
    m_zoneModel = nullptr;
}

void PhyzoneHelper::resetZoneModel()
{
    if (m_zoneModel)
        m_zoneModel->forcedUpdate();
}

void PhyzoneHelper::pushSectorToCache(unsigned int sector)
{
    if (!m_workzone || sector >= ZoneModel::sectorCount)
        return;
    m_sectorCache = m_workzone->sectors[sector];
}

void PhyzoneHelper::pushZoneToCache(unsigned int sector, unsigned int zone)
{
    if (!m_workzone || sector >= ZoneModel::sectorCount || zone >= ZoneModel::zonesPerSector)
        return;
    m_zoneCache = m_workzone->sectors[sector].zones[zone];
}

bool PhyzoneHelper::popFromCache(unsigned int sector)
{
    if (!m_workzone || !m_sectorCache || sector >= ZoneModel::sectorCount)
        return false;
    m_workzone->sectors[sector] = *m_sectorCache;
    return true;
}

bool PhyzoneHelper::popFromCache(unsigned int sector, unsigned int zone)
{
    if (!m_workzone || !m_zoneCache || sector >= ZoneModel::sectorCount || zone >= ZoneModel::zonesPerSector)
        return false;
    m_workzone->sectors[sector].zones[zone] = *m_zoneCache;
    return true;
}

void PhyzoneHelper::popSectorFromCache(unsigned int sector)
{
    if (popFromCache(sector))
        resetZoneModel();
}

void PhyzoneHelper::popZoneFromCache(unsigned int sector, unsigned int zone)
{
    if (popFromCache(sector, zone))
        resetZoneModel();
}

void PhyzoneHelper::copyToAllSectors(unsigned int sector)
{
    if (!m_workzone || sector >= ZoneModel::sectorCount)
        return;
    pushSectorToCache(sector);
    for (unsigned int other = 0; other < ZoneModel::sectorCount; ++other) {
        if (other != sector)
            popFromCache(other);
    }
    resetZoneModel();
}

void PhyzoneHelper::copyToAllZones(unsigned int sector, unsigned int zone)
{
    if (!m_workzone || sector >= ZoneModel::sectorCount || zone >= ZoneModel::zonesPerSector)
        return;
    pushZoneToCache(sector, zone);
    for (unsigned int other = 0; other < ZoneModel::sectorCount; ++other) {
        if (other != sector)
            popFromCache(other, zone);
    }
    resetZoneModel();
}

QVariant PhyzoneHelper::saveToFile(const QUrl& filenameUrl)
{
    return save(filenameUrl, [this](const QString& path) {
        if (!m_workzone)
            BOOST_THROW_EXCEPTION(exception::General());
        json::toFile(QJsonObject {{workzoneKey, json::toValue(*m_workzone)}}, path);
    });
}

QVariant PhyzoneHelper::loadFromFile(const QUrl& filenameUrl)
{
    return load(filenameUrl, [this](const QString& path) {
        if (!m_workzone)
            BOOST_THROW_EXCEPTION(exception::General());
        const QJsonObject file = json::fromFile(path);
        // Read whole before anything changes: a failure leaves the session as it was.
        const auto workzone = json::fromObject<oculon::RadarWorkzone>(file, workzoneKey);
        *m_workzone = workzone;
        if (m_sectorModel)
            m_sectorModel->forcedUpdate();
        resetZoneModel();
    });
}

QVariant PhyzoneHelper::save(const QUrl& filenameUrl, const FileAction& handler)
{
    return safeCall(handler, filenameUrl, QObject::tr("Unable to save settings to %1: "));
}

QVariant PhyzoneHelper::load(const QUrl& filenameUrl, const FileAction& handler)
{
    return safeCall(handler, filenameUrl, QObject::tr("Unable to load settings from %1: "));
}

QVariant PhyzoneHelper::safeCall(const FileAction& handler, const QUrl& filenameUrl, const QString& err)
{
    return oculon::runFileAction(filenameUrl, err, handler);
}
