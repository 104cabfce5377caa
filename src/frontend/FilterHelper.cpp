#include "frontend/FilterHelper.h"

#include "frontend/FiltrationModel.h"

#include <core/utils/BadFile.h>

#include <json/JsonComposer>
#include <json/JsonParser>
#include <json/JsonUtilities>
#include <log/Log2>


#include <exception>

namespace {

using appkit::logger::SeverityLevel;

FilterHelper::Settings defaultSettings()
{
    using orvexcore::ObjectClass;
    FilterHelper::Settings settings;
    settings.filtration = {{ObjectClass::DRONE, true},       {ObjectClass::CAR, true},
                           {ObjectClass::TRUCK, true},       {ObjectClass::HUMAN, true},
                           {ObjectClass::FALSE_ALARM, true}, {ObjectClass::UNDEFINED, true}};
    return settings;
}

} // namespace

FilterHelper::FilterHelper(oculon::BackendTargetsClient* client, const QString& cacheFileName, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_fileName(cacheFileName)
    , m_filtrationSettings(defaultSettings())
{
    load();
}

FilterHelper::~FilterHelper()
{
    save();
}

FilterHelper::Settings FilterHelper::settings() const
{
    return m_filtrationSettings;
}

void FilterHelper::setup(const Settings& settings)
{
    if (settings != m_filtrationSettings)
        m_filtrationSettings = settings;
}

int FilterHelper::minMeasuresCount() const
{
    return m_filtrationSettings.minMeasuresCount;
}

void FilterHelper::setMinMeasuresCount(int count)
{
    m_filtrationSettings.minMeasuresCount = count;
    send();
}

QObject* FilterHelper::model() const
{
    return new FiltrationModel(m_filtrationSettings.filtration);
}

void FilterHelper::submit(QObject* model)
{
    auto* filtrationModel = qobject_cast<FiltrationModel*>(model);
    if (!filtrationModel) {
        APPKIT_LOG(SeverityLevel::Warning) << "Filtration settings not submitted: the object is no filtration model";
        return;
    }
    m_filtrationSettings.filtration = filtrationModel->checks();
    send();
}

bool FilterHelper::checkStartPosition(int zoneType) const
{
    const auto entry = m_filtrationSettings.zoneFiltration.find(zoneType);
    return entry != m_filtrationSettings.zoneFiltration.end() && entry->second.checkStartPosition;
}

bool FilterHelper::checkCurrentPosition(int zoneType) const
{
    const auto entry = m_filtrationSettings.zoneFiltration.find(zoneType);
    return entry != m_filtrationSettings.zoneFiltration.end() && entry->second.checkCurrentPosition;
}

void FilterHelper::setCheckStartPosition(int zoneType, bool checkStartPosition)
{
    m_filtrationSettings.zoneFiltration[zoneType].checkStartPosition = checkStartPosition;
    send();
}

void FilterHelper::setCheckCurrentPosition(int zoneType, bool checkCurrentPosition)
{
    m_filtrationSettings.zoneFiltration[zoneType].checkCurrentPosition = checkCurrentPosition;
    send();
}

void FilterHelper::load()
{
    try {
        m_filtrationSettings = json::fromValue<Settings>(json::fromFile(m_fileName));
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning)
            << "Unable to load filtration cache '" << m_fileName << "': " << error.what();
        // Without a usable cache the operator is offered every class, switched on.
        for (const auto objectClass : orvexcore::ObjectClass::list(true))
            m_filtrationSettings.filtration.emplace(objectClass, true);
        // What the operator had must survive the write at exit.
        m_saveBlocked = !orvex::utils::keepBadFile(m_fileName, "Filtration cache");
    }
}

void FilterHelper::save() const
{
    if (m_saveBlocked)
        return;
    try {
        json::toFile(json::toValue(m_filtrationSettings).toObject(), m_fileName);
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning)
            << "Unable to save filtration cache '" << m_fileName << "': " << error.what();
    }
}

void FilterHelper::send() const
{
    m_client->setupFiltration(m_filtrationSettings);
}
