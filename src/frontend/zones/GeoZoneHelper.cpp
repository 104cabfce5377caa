#include "frontend/zones/GeoZoneHelper.h"

#include "frontend/backend/BackendClient.h"
#include "frontend/zones/GeoZoneEditorModel.h"
#include "frontend/zones/LogicalZoneTypesModel.h"

#include <exception/General>
#include <json/JsonExceptions>
#include <json/JsonUtilities>
#include <log/Log2>

#include <boost/exception/get_error_info.hpp>

#include <QCoreApplication>
#include <QVariantMap>

using appkit::logger::SeverityLevel;

namespace {

const oculon::GeoZoneTag archiveZoneTag {QStringLiteral("archive_zones"), QStringLiteral("archive_zones"),
                                         "setArchiveZones"};

} // namespace

GeoZoneHelper::GeoZoneHelper(Provider provider, Client client, const oculon::GeoZoneTag& zonesTag, QObject* parent)
    : QObject(parent)
    , m_provider(provider)
    , m_client(client)
    , m_zonesTag(zonesTag)
{ }

GeoZoneHelper::~GeoZoneHelper() = default;

QObject* GeoZoneHelper::zoneModel() const
{
    return m_model;
}

void GeoZoneHelper::takeEditCopy()
{
    m_zones = m_provider->cloneZones();
    m_model->setZones(m_zones);
}

void GeoZoneHelper::submitZones(const std::function<void(const QJsonObject&)>& send, const char* what)
{
    try {
        send(m_zones->writeToJson());
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to submit " << what << ": " << error.what();
    }
    m_provider->setZones(m_zones);
}

QVariant GeoZoneHelper::saveToFile(const QUrl& filenameUrl)
{
    return save(filenameUrl, [this](const QString& filename) {
        QJsonObject object;
        object.insert(m_zonesTag.serializationTag, m_zones->writeToJson());
        json::toFile(object, filename);
    });
}

QVariant GeoZoneHelper::loadFromFile(const QUrl& filenameUrl)
{
    return load(filenameUrl, [this](const QString& filename) {
        const QJsonObject file = json::fromFile(filename);
        // A fresh list first: the edit copy changes only when the whole file has been read.
        Zones zones = m_provider->cloneZones();
        zones->clear();
        zones->readFromJson(file.value(m_zonesTag.serializationTag).toObject());
        m_zones->clone(*zones);
        forceUpdateModels();
    });
}

void GeoZoneHelper::forceUpdateModels()
{
    m_model->forcedUpdate();
}

QVariant GeoZoneHelper::save(const QUrl& filenameUrl, const FileAction& handler)
{
    return safeCall(handler, filenameUrl, QCoreApplication::translate("QObject", "Unable to save settings to %1: "));
}

QVariant GeoZoneHelper::load(const QUrl& filenameUrl, const FileAction& handler)
{
    return safeCall(handler, filenameUrl, QCoreApplication::translate("QObject", "Unable to load settings from %1: "));
}

QVariant GeoZoneHelper::safeCall(const FileAction& handler, const QUrl& filenameUrl, const QString& err)
{
    const QString filename = filenameUrl.toLocalFile();
    QString error = err.arg(filename);
    try {
        handler(filename);
        return QVariantMap {{QStringLiteral("ok"), true}};
    } catch (const exception::General& failure) {
        if (const QString* text = boost::get_error_info<exception::json::Error>(failure))
            error += *text;
        else
            error += QCoreApplication::translate("QObject", "General failure");
    } catch (const std::exception& failure) {
        error += QString::fromUtf8(failure.what());
    }
    APPKIT_LOG(SeverityLevel::Warning) << error;
    return QVariantMap {{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

BlankZoneHelper::BlankZoneHelper(Provider provider, Client client, QObject* parent)
    : GeoZoneHelper(provider, client, oculon::blankZoneTag, parent)
{
    m_model = new BlankZoneEditorModel(this);
    init();
}

void BlankZoneHelper::init()
{
    takeEditCopy();
}

void BlankZoneHelper::submit()
{
    submitZones([this](const QJsonObject& object) { m_client->setupBlankZones(object); }, "blank zones");
}

LogicalZonesHelper::LogicalZonesHelper(Provider provider, Client client, QObject* parent)
    : GeoZoneHelper(provider, client, oculon::logicalZoneTag, parent)
{
    m_typesModel = new LogicalZoneTypesModel(this);
    m_model = new LogicalZoneEditorModel(this);
    connect(m_typesModel, &LogicalZoneTypesModel::typeChanged, m_model, &GeoZoneEditorModel::forcedUpdate);
    init();
}

void LogicalZonesHelper::init()
{
    takeEditCopy();
    m_typesModel->setZones(m_zones);
}

void LogicalZonesHelper::submit()
{
    submitZones([this](const QJsonObject& object) { m_client->setupLogicalZones(object); }, "logical zones");
}

void LogicalZonesHelper::forceUpdateModels()
{
    GeoZoneHelper::forceUpdateModels();
    m_typesModel->forcedUpdate();
}

QObject* LogicalZonesHelper::typesModel() const
{
    return m_typesModel;
}

ArchiveZoneHelper::ArchiveZoneHelper(Provider provider, Client client, QObject* parent)
    : GeoZoneHelper(provider, client, archiveZoneTag, parent)
{
    m_model = new BlankZoneEditorModel(this);
    init();
}

void ArchiveZoneHelper::init()
{
    takeEditCopy();
}

void ArchiveZoneHelper::submit()
{
    m_provider->setZones(m_zones);
}
