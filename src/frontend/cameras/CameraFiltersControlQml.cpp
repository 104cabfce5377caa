#include "frontend/cameras/CameraFiltersControlQml.h"

#include <exception/General>
#include <json/JsonExceptions>
#include <json/JsonParser>
#include <json/JsonUtilities>
#include <log/Log2>

#include <QJsonObject>

#include <array>
#include <utility>

namespace oculon {

using appkit::logger::SeverityLevel;
using vizor::CameraParams;
using vizor::DetectionClassParam;

namespace {

const QString sectorKey = QStringLiteral("sector%1");
const QString offsetsXKey = QStringLiteral("offsetsX%1");
const QString offsetsYKey = QStringLiteral("offsetsY%1");
const QString groundCKey = QStringLiteral("c%1");

// The named classes in the order in which missing ones are appended (the names sorted).
const std::array<std::pair<const char*, DetectionClassParam::DetectionClassID>, 4> namedClasses {{
    {"car", DetectionClassParam::CAR},
    {"drone", DetectionClassParam::DRONE},
    {"human", DetectionClassParam::HUMAN},
    {"truck", DetectionClassParam::TRUCK},
}};

// The parameter file's keys of the five groups.
const QString radarFiltersFileKey = QStringLiteral("radar_filters");
const QString cameraParamsFileKey = QStringLiteral("camera_params");
const QString groundFiltersFileKey = QStringLiteral("ground_filters");
const QString typesConfigFileKey = QStringLiteral("types_config");
const QString alarmSettingsFileKey = QStringLiteral("alarm_settings");

QVariant toVariant(float value)
{
    return QVariant(value);
}

float toFloat(const QVariantMap& data, const QString& key)
{
    return data.value(key).toFloat();
}

bool toBool(const QVariantMap& data, const QString& key)
{
    return data.value(key).toBool();
}

int toInt(const QVariantMap& data, const QString& key)
{
    return data.value(key).toInt();
}

uint toUInt(const QVariantMap& data, const QString& key)
{
    return data.value(key).toUInt();
}

/// The reason a failed file operation gives after its prefix.
QString reasonOf(const exception::General& error)
{
    if (const QString* text = boost::get_error_info<exception::json::Error>(error))
        return *text;
    return QObject::tr("General failure");
}

QVariantMap failure(const QString& error)
{
    return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

QVariantMap success()
{
    return {{QStringLiteral("ok"), true}};
}

} // namespace

QString getDetectionClassID(DetectionClassParam::DetectionClassID id)
{
    switch (id) {
    case DetectionClassParam::DRONE:
        return QStringLiteral("drone");
    case DetectionClassParam::HUMAN:
        return QStringLiteral("human");
    case DetectionClassParam::CAR:
        return QStringLiteral("car");
    case DetectionClassParam::TRUCK:
        return QStringLiteral("truck");
    }
    return QString();
}

QVariantMap detectionClassParamsToMap(const DetectionClassParam& params)
{
    return {
        {QStringLiteral("neuroType"), params.neuroType},
        {QStringLiteral("sensitivity"), params.sensitivity},
        {QStringLiteral("maxDist"), params.maxDist},
        {QStringLiteral("rectMinSize"), params.rectMinSize},
        {QStringLiteral("rectMaxSize"), params.rectMaxSize},
        {QStringLiteral("deadZoneXmin"), params.deadZoneXmin},
        {QStringLiteral("deadZoneXmax"), params.deadZoneXmax},
        {QStringLiteral("deadZoneYmin"), params.deadZoneYmin},
        {QStringLiteral("deadZoneYmax"), params.deadZoneYmax},
        {QStringLiteral("minTrackDuration"), params.minTrackDuration},
        {QStringLiteral("forgetDelay"), params.forgetDelay},
        {QStringLiteral("impulseMultiplier"), toVariant(params.impulseMultiplier)},
        {QStringLiteral("reidentification"), params.reidentification},
    };
}

DetectionClassParam detectionClassParamsFromMap(const QVariantMap& data)
{
    DetectionClassParam params;
    params.neuroType = toInt(data, QStringLiteral("neuroType"));
    params.sensitivity = toInt(data, QStringLiteral("sensitivity"));
    params.maxDist = toInt(data, QStringLiteral("maxDist"));
    params.rectMinSize = toInt(data, QStringLiteral("rectMinSize"));
    params.rectMaxSize = toInt(data, QStringLiteral("rectMaxSize"));
    params.deadZoneXmin = toInt(data, QStringLiteral("deadZoneXmin"));
    params.deadZoneXmax = toInt(data, QStringLiteral("deadZoneXmax"));
    params.deadZoneYmin = toInt(data, QStringLiteral("deadZoneYmin"));
    params.deadZoneYmax = toInt(data, QStringLiteral("deadZoneYmax"));
    params.minTrackDuration = toInt(data, QStringLiteral("minTrackDuration"));
    params.forgetDelay = toInt(data, QStringLiteral("forgetDelay"));
    params.impulseMultiplier = toFloat(data, QStringLiteral("impulseMultiplier"));
    params.reidentification = toBool(data, QStringLiteral("reidentification"));
    return params;
}

CameraFiltersControlQml::CameraFiltersControlQml(std::weak_ptr<orvexcore::CameraFiltersControl> control,
                                                 QObject* parent)
    : QObject(parent)
    , m_control(std::move(control))
{
    connectToControl();
}

void CameraFiltersControlQml::connectToControl()
{
    const auto control = m_control.lock();
    if (!control) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to create adapter for deleted camera";
        return;
    }
    using Holder = orvexcore::CameraFiltersSignals;
    const auto relay = [this] { emit controlFiltersChanged(); };
    connect(control->filtersSignals().get(), &Holder::radarFiltersChanged, this, relay);
    connect(control->filtersSignals().get(), &Holder::cameraParamsChanged, this, relay);
    connect(control->filtersSignals().get(), &Holder::groundFiltersChanged, this, relay);
    connect(control->filtersSignals().get(), &Holder::typesConfigChanged, this, relay);
    connect(control->filtersSignals().get(), &Holder::alarmSettingsChanged, this, relay);
}

void CameraFiltersControlQml::saveFilters()
{
    const auto control = m_control.lock();
    if (!control) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to invoke 'saveFilters' for deleted camera";
        return;
    }
    control->saveFilters();
}

QVariantMap CameraFiltersControlQml::getRadarFilters() const
{
    const auto control = m_control.lock();
    if (!control) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to get radar filters for deleted camera";
        return {};
    }
    const vizor::RadarFilters filters = control->radarFilters();
    QVariantMap data {
        {QStringLiteral("enableAir"), filters.enableAir},
        {QStringLiteral("enableGround"), filters.enableGround},
        {QStringLiteral("enableDist"), filters.enableDist},
        {QStringLiteral("enableAmp"), filters.enableAmp},
        {QStringLiteral("enableSpeed"), filters.enableSpeed},
        {QStringLiteral("minAir"), toVariant(filters.minAir)},
        {QStringLiteral("maxAir"), toVariant(filters.maxAir)},
        {QStringLiteral("minGround"), toVariant(filters.minGround)},
        {QStringLiteral("maxGround"), toVariant(filters.maxGround)},
        {QStringLiteral("minAmp"), toVariant(filters.minAmp)},
        {QStringLiteral("maxAmp"), toVariant(filters.maxAmp)},
        {QStringLiteral("minSpeed"), toVariant(filters.minSpeed)},
        {QStringLiteral("maxSpeed"), toVariant(filters.maxSpeed)},
        {QStringLiteral("minDist"), toVariant(filters.minDist)},
        {QStringLiteral("maxDist"), toVariant(filters.maxDist)},
        {QStringLiteral("offsetX"), toVariant(filters.offsetX)},
        {QStringLiteral("offsetYAir"), toVariant(filters.offsetYAir)},
        {QStringLiteral("offsetYGround"), toVariant(filters.offsetYGround)},
        {QStringLiteral("enableNMeasuresRange"), filters.enableNMeasuresRange},
        {QStringLiteral("enableTrackQualityRange"), filters.enableTrackQualityRange},
        {QStringLiteral("writeAll"), filters.writeAll},
        {QStringLiteral("minTrackQuality"), toVariant(filters.minTrackQuality)},
        {QStringLiteral("minNMeasures"), static_cast<int>(filters.minNMeasures)},
        {QStringLiteral("sortAlg"), static_cast<int>(filters.sortAlg)},
    };
    for (int i = 0; i < 6; ++i) {
        data.insert(sectorKey.arg(i), filters.sectors[i]);
        data.insert(offsetsXKey.arg(i), toVariant(filters.offsetsX[i]));
        data.insert(offsetsYKey.arg(i), toVariant(filters.offsetsY[i]));
    }
    return data;
}

void CameraFiltersControlQml::setRadarFilters(const QVariantMap& data)
{
    const auto control = m_control.lock();
    if (!control) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to set radar filters for deleted camera";
        return;
    }
    vizor::RadarFilters filters;
    filters.enableAir = toBool(data, QStringLiteral("enableAir"));
    filters.enableGround = toBool(data, QStringLiteral("enableGround"));
    filters.enableDist = toBool(data, QStringLiteral("enableDist"));
    filters.enableAmp = toBool(data, QStringLiteral("enableAmp"));
    filters.enableSpeed = toBool(data, QStringLiteral("enableSpeed"));
    filters.minAir = toFloat(data, QStringLiteral("minAir"));
    filters.maxAir = toFloat(data, QStringLiteral("maxAir"));
    filters.minGround = toFloat(data, QStringLiteral("minGround"));
    filters.maxGround = toFloat(data, QStringLiteral("maxGround"));
    filters.minAmp = toFloat(data, QStringLiteral("minAmp"));
    filters.maxAmp = toFloat(data, QStringLiteral("maxAmp"));
    filters.minSpeed = toFloat(data, QStringLiteral("minSpeed"));
    filters.maxSpeed = toFloat(data, QStringLiteral("maxSpeed"));
    filters.minDist = toFloat(data, QStringLiteral("minDist"));
    filters.maxDist = toFloat(data, QStringLiteral("maxDist"));
    filters.offsetX = toFloat(data, QStringLiteral("offsetX"));
    filters.offsetYAir = toFloat(data, QStringLiteral("offsetYAir"));
    filters.offsetYGround = toFloat(data, QStringLiteral("offsetYGround"));
    filters.enableNMeasuresRange = toBool(data, QStringLiteral("enableNMeasuresRange"));
    filters.enableTrackQualityRange = toBool(data, QStringLiteral("enableTrackQualityRange"));
    filters.writeAll = toBool(data, QStringLiteral("writeAll"));
    filters.minTrackQuality = toFloat(data, QStringLiteral("minTrackQuality"));
    // The count is 16 bits wide on the camera: larger numbers keep their low bits.
    filters.minNMeasures = static_cast<quint16>(toUInt(data, QStringLiteral("minNMeasures")) & 0xFFFFu);
    filters.sortAlg = static_cast<vizor::RadarFilters::SortAlg>(toUInt(data, QStringLiteral("sortAlg")));
    for (int i = 0; i < 6; ++i) {
        filters.sectors[i] = toBool(data, sectorKey.arg(i));
        filters.offsetsX[i] = toFloat(data, offsetsXKey.arg(i));
        filters.offsetsY[i] = toFloat(data, offsetsYKey.arg(i));
    }
    control->setRadarFilters(filters);
}

QVariantMap CameraFiltersControlQml::getCameraParams() const
{
    const auto control = m_control.lock();
    if (!control) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to get camera filters for deleted camera";
        return {};
    }
    const CameraParams params = control->cameraParams();
    QVariantMap data {
        {QStringLiteral("useMeta"), params.useMeta},
        {QStringLiteral("autofocus"), params.autofocus},
        {QStringLiteral("showRects"), params.showRects},
        {QStringLiteral("showFps"), params.showFps},
        {QStringLiteral("showTarget"), params.showTarget},
        {QStringLiteral("showRadarWindow"), params.showRadarWindow},
        {QStringLiteral("accuracy"), toVariant(params.accuracy)},
        {QStringLiteral("detectAngleYlimit"), toVariant(params.detectAngleYlimit)},
        {QStringLiteral("zoomSpeed"), toVariant(params.zoomSpeed)},
        {QStringLiteral("camPosX"), toVariant(params.camPosX)},
        {QStringLiteral("camPosY"), toVariant(params.camPosY)},
        {QStringLiteral("camPosZ"), toVariant(params.camPosZ)},
        {QStringLiteral("speedCmd"), params.speedCmd},
        {QStringLiteral("homeDelay"), params.homeDelay},
        {QStringLiteral("trackingDelay"), params.trackingDelay},
        {QStringLiteral("nightVision"), params.nightVision},
        {QStringLiteral("heat"), params.heat},
        {QStringLiteral("invertX"), params.invertX},
        {QStringLiteral("invertY"), params.invertY},
        {QStringLiteral("cameraLocation"), static_cast<int>(params.cameraLocation)},
        {QStringLiteral("videoAnalytics"), params.videoAnalytics},
        {QStringLiteral("videoTracking"), params.videoTracking},
        {QStringLiteral("neuroDetect_drone"), params.neuroDetect.drone},
        {QStringLiteral("neuroDetect_human"), params.neuroDetect.human},
        {QStringLiteral("neuroDetect_car"), params.neuroDetect.car},
        {QStringLiteral("neuroDetect_truck"), params.neuroDetect.truck},
        {QStringLiteral("neuroFilters_birds"), params.neuroFilters.birds},
        {QStringLiteral("neuroDetectPoint"), params.neuroDetectPoint},
    };
    for (const DetectionClassParam& element : params.detectionClassParams)
        data.insert(getDetectionClassID(element.id), detectionClassParamsToMap(element));
    return data;
}

void CameraFiltersControlQml::setCameraParams(const QVariantMap& data)
{
    const auto control = m_control.lock();
    if (!control) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to set camera filters for deleted camera";
        return;
    }
    CameraParams params = control->cameraParams();
    // Rebuilding the list from the names alone would reorder it (an unchanged map would then
    // still differ and be sent) and drop the classes without a name.
    QStringList present;
    for (DetectionClassParam& element : params.detectionClassParams) {
        const QString name = getDetectionClassID(element.id);
        if (name.isEmpty())
            continue;
        const DetectionClassParam::DetectionClassID id = element.id;
        element = detectionClassParamsFromMap(data.value(name).toMap());
        element.id = id;
        present.append(name);
    }
    for (const auto& [name, id] : namedClasses) {
        const QString key = QString::fromLatin1(name);
        if (present.contains(key))
            continue;
        DetectionClassParam element = detectionClassParamsFromMap(data.value(key).toMap());
        element.id = id;
        params.detectionClassParams.push_back(element);
    }

    params.useMeta = toBool(data, QStringLiteral("useMeta"));
    params.autofocus = toBool(data, QStringLiteral("autofocus"));
    params.showRects = toBool(data, QStringLiteral("showRects"));
    params.showFps = toBool(data, QStringLiteral("showFps"));
    params.showTarget = toBool(data, QStringLiteral("showTarget"));
    params.showRadarWindow = toBool(data, QStringLiteral("showRadarWindow"));
    params.accuracy = toFloat(data, QStringLiteral("accuracy"));
    params.detectAngleYlimit = toFloat(data, QStringLiteral("detectAngleYlimit"));
    params.zoomSpeed = toFloat(data, QStringLiteral("zoomSpeed"));
    params.camPosX = toFloat(data, QStringLiteral("camPosX"));
    params.camPosY = toFloat(data, QStringLiteral("camPosY"));
    params.camPosZ = toFloat(data, QStringLiteral("camPosZ"));
    params.speedCmd = toInt(data, QStringLiteral("speedCmd"));
    params.homeDelay = toInt(data, QStringLiteral("homeDelay"));
    params.trackingDelay = toInt(data, QStringLiteral("trackingDelay"));
    params.nightVision = toBool(data, QStringLiteral("nightVision"));
    params.heat = toBool(data, QStringLiteral("heat"));
    params.invertX = toBool(data, QStringLiteral("invertX"));
    params.invertY = toBool(data, QStringLiteral("invertY"));
    params.cameraLocation = static_cast<CameraParams::CameraLocation>(toUInt(data, QStringLiteral("cameraLocation")));
    params.videoAnalytics = toUInt(data, QStringLiteral("videoAnalytics")) != 0;
    params.videoTracking = toUInt(data, QStringLiteral("videoTracking")) != 0;
    params.neuroDetect.drone = toBool(data, QStringLiteral("neuroDetect_drone"));
    params.neuroDetect.human = toBool(data, QStringLiteral("neuroDetect_human"));
    params.neuroDetect.car = toBool(data, QStringLiteral("neuroDetect_car"));
    params.neuroDetect.truck = toBool(data, QStringLiteral("neuroDetect_truck"));
    params.neuroFilters.birds = toBool(data, QStringLiteral("neuroFilters_birds"));
    params.neuroDetectPoint = toBool(data, QStringLiteral("neuroDetectPoint"));
    control->setCameraParams(params);
}

QVariantMap CameraFiltersControlQml::getGroundFilters() const
{
    const auto control = m_control.lock();
    if (!control) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to get ground filters for deleted camera";
        return {};
    }
    const vizor::GroundFilters filters = control->groundFilters();
    QVariantMap data {
        {QStringLiteral("wMax"), toVariant(filters.wMax)}, {QStringLiteral("wMin"), toVariant(filters.wMin)},
        {QStringLiteral("w1"), toVariant(filters.w1)},     {QStringLiteral("w2"), toVariant(filters.w2)},
        {QStringLiteral("h0"), toVariant(filters.h0)},     {QStringLiteral("a"), toVariant(filters.a)},
        {QStringLiteral("b"), toVariant(filters.b)},       {QStringLiteral("s1"), toVariant(filters.s1)},
        {QStringLiteral("s2"), toVariant(filters.s2)},     {QStringLiteral("useGTC"), filters.useGTC},
    };
    for (int i = 0; i < 6; ++i)
        data.insert(groundCKey.arg(i), toVariant(filters.c[i]));
    return data;
}

void CameraFiltersControlQml::setGroundFilters(const QVariantMap& data)
{
    const auto control = m_control.lock();
    if (!control) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to set ground filters for deleted camera";
        return;
    }
    vizor::GroundFilters filters;
    filters.wMax = toFloat(data, QStringLiteral("wMax"));
    filters.wMin = toFloat(data, QStringLiteral("wMin"));
    filters.w1 = toFloat(data, QStringLiteral("w1"));
    filters.w2 = toFloat(data, QStringLiteral("w2"));
    filters.h0 = toFloat(data, QStringLiteral("h0"));
    filters.a = toFloat(data, QStringLiteral("a"));
    filters.b = toFloat(data, QStringLiteral("b"));
    filters.s1 = toFloat(data, QStringLiteral("s1"));
    filters.s2 = toFloat(data, QStringLiteral("s2"));
    for (int i = 0; i < 6; ++i)
        filters.c[i] = toFloat(data, groundCKey.arg(i));
    filters.useGTC = toBool(data, QStringLiteral("useGTC"));
    control->setGroundFilters(filters);
}

QVariantMap CameraFiltersControlQml::getTypesConfig() const
{
    const auto control = m_control.lock();
    if (!control) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to get types config for deleted camera";
        return {};
    }
    const vizor::TypesConfig config = control->typesConfig();
    return {{QStringLiteral("radarType"), static_cast<int>(config.radarType)},
            {QStringLiteral("ptzType"), static_cast<int>(config.ptzType)}};
}

void CameraFiltersControlQml::setTypesConfig(const QVariantMap& data)
{
    const auto control = m_control.lock();
    if (!control) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to set types config for deleted camera";
        return;
    }
    vizor::TypesConfig config;
    config.radarType = static_cast<vizor::TypesConfig::RadarID>(toUInt(data, QStringLiteral("radarType")));
    config.ptzType = static_cast<vizor::TypesConfig::ProtocolID>(toUInt(data, QStringLiteral("ptzType")));
    control->setTypesConfig(config);
}

QVariantMap CameraFiltersControlQml::getAlarmSettings() const
{
    const auto control = m_control.lock();
    if (!control) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to get alarm settings for deleted camera";
        return {};
    }
    return {
        {QStringLiteral("trackingTargetSettings"), static_cast<int>(control->alarmSettings().trackingTargetSettings)}};
}

void CameraFiltersControlQml::setAlarmSettings(const QVariantMap& data)
{
    const auto control = m_control.lock();
    if (!control) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to set alarm settings for deleted camera";
        return;
    }
    vizor::AlarmSettings settings;
    settings.trackingTargetSettings = static_cast<vizor::AlarmSettings::TrackingTargetSettings>(
        toUInt(data, QStringLiteral("trackingTargetSettings")));
    control->setAlarmSettings(settings);
}

QVariant CameraFiltersControlQml::saveToFile(const QUrl& filenameUrl)
{
    const QString path = filenameUrl.toLocalFile();
    QString error = tr("Failed to save filters parameters to %1: ").arg(path);
    const auto control = m_control.lock();
    if (!control) {
        error += QStringLiteral("Failed to get camera filters for deleted camera");
        APPKIT_LOG(SeverityLevel::Warning) << error;
        return failure(error);
    }
    try {
        QJsonObject object;
        object.insert(radarFiltersFileKey, ToJsonConverter<vizor::RadarFilters>::convert(control->radarFilters()));
        object.insert(cameraParamsFileKey, ToJsonConverter<CameraParams>::convert(control->cameraParams()));
        object.insert(groundFiltersFileKey, ToJsonConverter<vizor::GroundFilters>::convert(control->groundFilters()));
        object.insert(typesConfigFileKey, ToJsonConverter<vizor::TypesConfig>::convert(control->typesConfig()));
        object.insert(alarmSettingsFileKey, ToJsonConverter<vizor::AlarmSettings>::convert(control->alarmSettings()));
        // Replaces the file atomically: a failed write leaves the previous file whole.
        json::toFile(object, path);
        return success();
    } catch (const exception::General& failed) {
        error += reasonOf(failed);
    } catch (const std::exception& failed) {
        error += QString::fromUtf8(failed.what());
    }
    APPKIT_LOG(SeverityLevel::Warning) << error;
    return failure(error);
}

QVariant CameraFiltersControlQml::loadFromFile(const QUrl& filenameUrl)
{
    const QString path = filenameUrl.toLocalFile();
    QString error = tr("Failed to load filters parameters from %1: ").arg(path);
    const auto control = m_control.lock();
    if (!control) {
        error += QStringLiteral("Failed to set camera filters for deleted camera");
        APPKIT_LOG(SeverityLevel::Warning) << error;
        return failure(error);
    }
    try {
        // Every group is read before any is stored, so that a bad file leaves the camera as it was.
        const QJsonObject object = json::fromFile(path);
        const auto radarFilters = json::fromObject<vizor::RadarFilters>(object, radarFiltersFileKey);
        const auto cameraParams = json::fromObject<CameraParams>(object, cameraParamsFileKey);
        const auto groundFilters = json::fromObject<vizor::GroundFilters>(object, groundFiltersFileKey);
        const auto typesConfig = json::fromObject<vizor::TypesConfig>(object, typesConfigFileKey);
        const auto alarmSettings = json::fromObject<vizor::AlarmSettings>(object, alarmSettingsFileKey);
        control->setRadarFilters(radarFilters);
        control->setCameraParams(cameraParams);
        control->setGroundFilters(groundFilters);
        control->setTypesConfig(typesConfig);
        control->setAlarmSettings(alarmSettings);
        emit controlFiltersChanged();
        return success();
    } catch (const exception::General& failed) {
        error += reasonOf(failed);
    } catch (const std::exception& failed) {
        error += QString::fromUtf8(failed.what());
    }
    APPKIT_LOG(SeverityLevel::Warning) << error;
    return failure(error);
}

} // namespace oculon
