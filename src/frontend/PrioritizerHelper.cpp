#include "frontend/PrioritizerHelper.h"

#include "frontend/FileActionResult.h"
#include "frontend/PrioritizerModel.h"
#include "frontend/backend/BackendClient.h"
#include "frontend/zones/GeoZoneHelper.h"

#include <json/JsonComposer>
#include <json/JsonParser>
#include <json/JsonUtilities>
#include <log/Log2>

#include <stdexcept>

namespace {

using appkit::logger::SeverityLevel;

PrioritizerModel& prioritizerModel(QObject* model)
{
    auto* prioritizer = qobject_cast<PrioritizerModel*>(model);
    if (!prioritizer)
        throw std::invalid_argument("the object is no prioritizer model");
    return *prioritizer;
}

} // namespace

PrioritizerHelper::PrioritizerHelper(gsl::not_null<oculon::BackendTargetsClient*> client,
                                     gsl::not_null<LogicalZonesHelper*> zones, const QString& cacheFile,
                                     QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_zoneHelper(zones)
    , m_fileName(cacheFile)
{
    try {
        m_cacheSettings = json::fromFile(m_fileName);
    } catch (const std::exception&) {
        // A first start has no cache: the model's initial weights are offered.
    }
}

QJsonObject PrioritizerHelper::settings() const
{
    return m_cacheSettings;
}

void PrioritizerHelper::setup(const QJsonObject& settings)
{
    if (settings != m_cacheSettings)
        m_cacheSettings = settings;
}

QObject* PrioritizerHelper::model()
{
    m_zoneHelper->init();
    const auto* zoneTypes = qobject_cast<const QAbstractListModel*>(m_zoneHelper->typesModel());
    auto* model = new PrioritizerModel(zoneTypes, nullptr);
    if (m_cacheSettings.isEmpty())
        return model;
    try {
        model->setSettings(json::fromValue<orvexcore::PrioritySettings>(m_cacheSettings));
    } catch (const std::exception& error) {
        // The dialog needs a model in every case: it opens on the initial weights.
        APPKIT_LOG(SeverityLevel::Warning)
            << "Stored prioritizer settings are no weights, the initial ones are shown: " << error.what();
    }
    return model;
}

void PrioritizerHelper::submit(QObject* _model)
{
    auto* prioritizer = qobject_cast<PrioritizerModel*>(_model);
    if (!prioritizer) {
        APPKIT_LOG(SeverityLevel::Warning) << "Prioritizer settings not submitted: the object is no prioritizer model";
        return;
    }
    try {
        m_cacheSettings = json::toValue(prioritizer->settings()).toObject();
        m_client->setupPrioritizer(m_cacheSettings);
        json::toFile(m_cacheSettings, m_fileName);
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to setup prioritizer: " << error.what();
    }
}

QVariant PrioritizerHelper::saveToFile(QObject* _model, QUrl filenameUrl)
{
    return oculon::runFileAction(filenameUrl, tr("Failed to save prioritizer parameters to %1: "),
                                 [_model](const QString& path) {
                                     const PrioritizerModel& model = prioritizerModel(_model);
                                     json::toFile(json::toValue(model.settings()).toObject(), path);
                                 });
}

QVariant PrioritizerHelper::loadFromFile(QObject* _model, QUrl filenameUrl)
{
    return oculon::runFileAction(
        filenameUrl, tr("Failed to load prioritizer parameters from %1: "), [_model](const QString& path) {
            PrioritizerModel& model = prioritizerModel(_model);
            model.setSettings(json::fromValue<orvexcore::PrioritySettings>(json::fromFile(path)));
        });
}
