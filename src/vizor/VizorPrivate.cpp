#include "VizorPrivate.h"

#include <vizor/NetworkConnection>

#include <log/Log2>
#include <qt/Strings>

#include <google/protobuf/util/json_util.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>

using appkit::logger::SeverityLevel;

namespace protocol {

std::ostream& operator<<(std::ostream& output, const protocol::struct156& data)
{
    output << "x=" << double(data.x()) << " y=" << double(data.y()) << " z=" << double(data.z())
           << " vx=" << double(data.vx()) << " vy=" << double(data.vy()) << " vz=" << double(data.vz())
           << " amp=" << double(data.amp()) << " id=" << data.id() << " rcs=" << data.rcs()
           << " obj_type=" << int(data.obj_type()) << " zone_code=" << data.zone_code()
           << " revived=" << data.revived() << " vr=" << data.vr();
    return output;
}

} // namespace protocol

namespace vizor {

namespace {

/// \a value as the enumeration T when it lies in 0 to \a last; both sides number the values alike.
template<typename T>
std::optional<T> inRange(qint64 value, qint64 last)
{
    if (value < 0 || value > last)
        return std::nullopt;
    return static_cast<T>(value);
}

// The record numbers the truck class 4, the wire numbers it 3.
std::optional<DetectionClassParam::DetectionClassID> classIdFromWire(qint32 id)
{
    switch (id) {
    case 0: return DetectionClassParam::DRONE;
    case 1: return DetectionClassParam::HUMAN;
    case 2: return DetectionClassParam::CAR;
    case 3: return DetectionClassParam::TRUCK;
    default: return std::nullopt;
    }
}

std::optional<qint32> classIdToWire(DetectionClassParam::DetectionClassID id)
{
    switch (id) {
    case DetectionClassParam::DRONE: return 0;
    case DetectionClassParam::HUMAN: return 1;
    case DetectionClassParam::CAR: return 2;
    case DetectionClassParam::TRUCK: return 3;
    default: return std::nullopt;
    }
}

std::optional<vizor::ObjectType> convertFromProtocolObjectType(protocol::ObjectType objectType)
{
    const auto result = inRange<vizor::ObjectType>(objectType, vizor::TRUCK);
    if (!result)
        APPKIT_LOG(SeverityLevel::Error) << "Invalid protocol::ObjectType value " << int(objectType);
    return result;
}

std::optional<protocol::ObjectType> convertToProtocolObjectType(vizor::ObjectType objectType)
{
    return inRange<protocol::ObjectType>(objectType, protocol::TRUCK);
}

float convertZoomFromCamera(float z)
{
    return (1.0f - z) * 58.2f + 1.8f;
}

// The wraps give what subtracting (or adding) one full turn until the value is in range gives,
// without the loop: fmod is exact, and so is the one correction after it. A value that is
// already in range is left as it is; the callers keep non-finite values out.
float wrap(float value, float halfTurn)
{
    if (value >= -halfTurn && value <= halfTurn)
        return value;
    float rest = std::fmod(value, 2 * halfTurn);
    if (rest > halfTurn)
        rest -= 2 * halfTurn;
    else if (rest < -halfTurn)
        rest += 2 * halfTurn;
    else if (rest == 0)
        rest = 0.0f; // the loop ends on +0, never on -0
    return rest;
}

float adjustPan(float pan)
{
    return wrap(pan / 180.0f, 1.0f);
}

float adjustPan(float current, float panDiff)
{
    return wrap(current + panDiff / 180.0f, 1.0f);
}

float adjustTilt(float current, float tiltDiff)
{
    return std::clamp(current + tiltDiff / 90.0f, -1.0f, 1.0f);
}

float convertAzimuthToGroundCoord(float azimuth)
{
    return wrap(azimuth, 180.0f);
}

std::string jsonOf(const google::protobuf::Message& message)
{
    std::string text;
    (void)google::protobuf::util::MessageToJsonString(message, &text);
    return text;
}

template<typename Record>
bool replaceGroup(Record& stored, bool& changed, const Record& value)
{
    if (stored != value) {
        stored = value;
        changed = true;
    }
    return changed;
}

} // namespace

DetectionClassParam convertDetectionClassParam(const protocol::DetectionClassParam& protocolParam)
{
    DetectionClassParam result;
    if (const auto id = classIdFromWire(protocolParam.id()))
        result.id = *id;
    else
        APPKIT_LOG(SeverityLevel::Error) << "Invalid protocol::DetectionClassParam::DetectionClassID value "
                                         << protocolParam.id();
    result.neuroType = protocolParam.neuro_type();
    result.sensitivity = protocolParam.sensitivity();
    result.maxDist = protocolParam.max_dist();
    result.rectMinSize = protocolParam.rect_min_size();
    result.rectMaxSize = protocolParam.rect_max_size();
    result.deadZoneXmin = protocolParam.dead_zone_xmin();
    result.deadZoneXmax = protocolParam.dead_zone_xmax();
    result.deadZoneYmin = protocolParam.dead_zone_ymin();
    result.deadZoneYmax = protocolParam.dead_zone_ymax();
    result.minTrackDuration = protocolParam.min_track_duration();
    result.forgetDelay = protocolParam.forget_delay();
    result.impulseMultiplier = protocolParam.impulse_multiplier();
    result.reidentification = protocolParam.reidentification();
    return result;
}

template<>
void VizorPrivate::addTrack<AirTrackPoint>(const AirTrackPoint& point)
{
    oculon::Track track;
    track.m_id = point.id;
    track.m_objectType = static_cast<TargetType::Value>(point.obj_type);
    m_tracks.append(track);
}

// --- Session state -------------------------------------------------------------------------

VizorPrivate::VizorPrivate(Vizor* parent, Vizor::Type type)
    : QObject(parent)
    , q_ptr(parent)
    , m_type(type)
    , m_connection(new NetworkConnection(parent))
{
    APPKIT_LOG(SeverityLevel::Debug) << "Vizor radar type " << int(type);
    connect(m_connection, &NetworkConnection::connected, q_ptr, &Vizor::connected);
    connect(m_connection, &NetworkConnection::disconnected, q_ptr, &Vizor::disconnected);
    connect(m_connection, &NetworkConnection::packetReceived, this, &VizorPrivate::packetReceivedHandler);
    connect(m_connection, &NetworkConnection::connected, this, [this]() { reinit(); });
}

VizorPrivate::~VizorPrivate()
{
    m_connection->stop();
}

Vizor::Type VizorPrivate::type() const
{
    return m_type;
}

void VizorPrivate::setType(Vizor::Type type)
{
    m_type = type;
}

NetworkConnection* VizorPrivate::connection() const
{
    return m_connection;
}

void VizorPrivate::start()
{
    m_connection->start();
}

void VizorPrivate::stop()
{
    m_connection->stop();
}

Vizor::ControlMode VizorPrivate::getControlMode() const
{
    return m_controlMode;
}

void VizorPrivate::setControlMode(Vizor::ControlMode mode)
{
    if (mode == m_controlMode)
        return;
    m_controlMode = mode;
    m_cameraParamsChanged = true;
}

RadarFilters VizorPrivate::getRadarFilters() const
{
    return m_filters;
}

void VizorPrivate::setRadarFilters(const RadarFilters& filters)
{
    replaceGroup(m_filters, m_filtersChanged, filters);
}

void VizorPrivate::saveFilters()
{
    m_saveFilters = true;
}

CameraParams VizorPrivate::getCameraParams() const
{
    return m_cameraParams;
}

void VizorPrivate::setCameraParams(const CameraParams& params)
{
    replaceGroup(m_cameraParams, m_cameraParamsChanged, params);
}

GroundFilters VizorPrivate::getGroundFilters() const
{
    return m_groundFilters;
}

void VizorPrivate::setGroundFilters(const GroundFilters& filters)
{
    replaceGroup(m_groundFilters, m_groundFiltersChanged, filters);
}

TypesConfig VizorPrivate::getTypesConfig() const
{
    return m_typesConfig;
}

void VizorPrivate::setTypesConfig(const TypesConfig& config)
{
    replaceGroup(m_typesConfig, m_typesConfigChanged, config);
}

AlarmSettings VizorPrivate::getAlarmSettings() const
{
    return m_alarmSettings;
}

void VizorPrivate::setAlarmSettings(const AlarmSettings& settings)
{
    replaceGroup(m_alarmSettings, m_alarmSettingsChanged, settings);
}

TrackingData VizorPrivate::getTrackingData() const
{
    return m_trackingData;
}

void VizorPrivate::setTrackingData(const TrackingData& data)
{
    replaceGroup(m_trackingData, m_trackingDataChanged, data);
}

Vizor::TracksList VizorPrivate::getTracks() const
{
    return m_tracks;
}

oculon::Track::ID VizorPrivate::getCurrentTrack() const
{
    return m_currentTrackId;
}

void VizorPrivate::setCurrentTrack(oculon::Track::ID id)
{
    m_newCurrentTrackId = id;
    m_currentTrackIdChanged = true;
}

void VizorPrivate::setForcingTrack(oculon::Track::ID id)
{
    APPKIT_LOG(SeverityLevel::Debug) << "Set forcing track " << id;
}

void VizorPrivate::setNextTrack()
{
    m_nextTrack = true;
}

void VizorPrivate::wiper()
{
    m_wiper = true;
}

void VizorPrivate::calibration()
{
    m_calibration = true;
}

void VizorPrivate::saveConfigs()
{
    m_saveConfigs = true;
}

void VizorPrivate::reinit()
{
    m_protobufErrorCount = 0;
    m_filtersReceived = false;
    m_orientationMode = Velocity;
}

void VizorPrivate::initCameraAuthorizationParams(protocol::CameraAuthorizationParams* params,
                                                 const CameraLoginSettings& settings)
{
    params->set_login(settings.login.toStdString());
    params->set_password(settings.password.toStdString());
    params->set_profile(settings.profile.toStdString());
    params->set_onvif_url(settings.onvifUrl.toStdString());
    params->set_rtsp_url(settings.rtspUrl.toStdString());
    params->set_ip(settings.ip.toStdString());
    params->set_port(settings.port);
}

// --- Camera parameters ---------------------------------------------------------------------

void VizorPrivate::initCameraParamsFromPacketData(const protocol::CameraParams& cameraParams)
{
    auto& classes = m_cameraParams.detectionClassParams;
    for (const auto& entry : cameraParams.detection_class_params()) {
        const DetectionClassParam converted = convertDetectionClassParam(entry);
        // A class the record cannot name replaces nothing.
        if (!classIdFromWire(entry.id()))
            continue;
        const auto found = std::find_if(classes.begin(), classes.end(),
                                        [&converted](const DetectionClassParam& held) { return held.id == converted.id; });
        if (found != classes.end())
            *found = converted;
    }
    m_cameraParams.useMeta = cameraParams.use_meta();
    m_cameraParams.autofocus = cameraParams.autofocus();
    m_cameraParams.showRects = cameraParams.show_rects();
    m_cameraParams.showFps = cameraParams.show_fps();
    m_cameraParams.showTarget = cameraParams.show_target();
    m_cameraParams.showRadarWindow = cameraParams.show_radar_window();
    m_cameraParams.accuracy = cameraParams.accuracy();
    m_cameraParams.detectAngleYlimit = cameraParams.detect_angle_ylimit();
    m_cameraParams.zoomSpeed = cameraParams.zoom_speed();
    m_cameraParams.camPosX = cameraParams.cam_pos_x();
    m_cameraParams.camPosY = cameraParams.cam_pos_y();
    m_cameraParams.camPosZ = cameraParams.cam_pos_z();
    m_cameraParams.speedCmd = cameraParams.speed_cmd();
    m_cameraParams.homeDelay = cameraParams.home_delay();
    m_cameraParams.trackingDelay = cameraParams.tracking_delay();
    m_cameraParams.nightVision = cameraParams.night_vision();
    m_cameraParams.heat = cameraParams.heat();
    m_cameraParams.invertX = cameraParams.invert_x();
    m_cameraParams.invertY = cameraParams.invert_y();
    m_cameraParams.manualControl = cameraParams.manual_control();
    APPKIT_LOG(SeverityLevel::Trace) << "Camera pos: x=" << double(cameraParams.cam_pos_x())
                                     << " y=" << double(cameraParams.cam_pos_y())
                                     << " z=" << double(cameraParams.cam_pos_z());
    if (const auto location = inRange<CameraParams::CameraLocation>(cameraParams.camera_location(),
                                                                      CameraParams::DifferentLocation))
        m_cameraParams.cameraLocation = *location;
    else
        APPKIT_LOG(SeverityLevel::Error) << "Invalid protocol::CameraParams::CameraLocation value "
                                         << int(cameraParams.camera_location());
    m_cameraParams.videoAnalytics = cameraParams.video_analytics();
    m_cameraParams.videoTracking = cameraParams.video_tracking();
    const protocol::NeuroDetect& detect = cameraParams.neuro_detect();
    m_cameraParams.neuroDetect.drone = detect.drone();
    m_cameraParams.neuroDetect.human = detect.human();
    m_cameraParams.neuroDetect.car = detect.car();
    m_cameraParams.neuroDetect.truck = detect.truck();
    m_cameraParams.neuroFilters.birds = cameraParams.neuro_filters().birds();
    m_controlMode = m_cameraParams.manualControl ? Vizor::ManualMode : Vizor::TrackingMode;
}

void VizorPrivate::initPacketDataFromCameraParams(protocol::CameraParams* cameraParams) const
{
    for (const DetectionClassParam& param : m_cameraParams.detectionClassParams) {
        protocol::DetectionClassParam* entry = cameraParams->add_detection_class_params();
        if (const auto id = classIdToWire(param.id))
            entry->set_id(*id);
        entry->set_neuro_type(param.neuroType);
        entry->set_sensitivity(param.sensitivity);
        entry->set_max_dist(param.maxDist);
        entry->set_rect_min_size(param.rectMinSize);
        entry->set_rect_max_size(param.rectMaxSize);
        entry->set_dead_zone_xmin(param.deadZoneXmin);
        entry->set_dead_zone_xmax(param.deadZoneXmax);
        entry->set_dead_zone_ymin(param.deadZoneYmin);
        entry->set_dead_zone_ymax(param.deadZoneYmax);
        entry->set_min_track_duration(param.minTrackDuration);
        entry->set_forget_delay(param.forgetDelay);
        entry->set_impulse_multiplier(param.impulseMultiplier);
        entry->set_reidentification(param.reidentification);
    }
    cameraParams->set_use_meta(m_cameraParams.useMeta);
    cameraParams->set_autofocus(m_cameraParams.autofocus);
    cameraParams->set_show_rects(m_cameraParams.showRects);
    cameraParams->set_show_fps(m_cameraParams.showFps);
    cameraParams->set_show_target(m_cameraParams.showTarget);
    cameraParams->set_show_radar_window(m_cameraParams.showRadarWindow);
    cameraParams->set_accuracy(m_cameraParams.accuracy);
    cameraParams->set_detect_angle_ylimit(m_cameraParams.detectAngleYlimit);
    cameraParams->set_zoom_speed(m_cameraParams.zoomSpeed);
    cameraParams->set_cam_pos_x(m_cameraParams.camPosX);
    cameraParams->set_cam_pos_y(m_cameraParams.camPosY);
    cameraParams->set_cam_pos_z(m_cameraParams.camPosZ);
    cameraParams->set_speed_cmd(m_cameraParams.speedCmd);
    cameraParams->set_home_delay(m_cameraParams.homeDelay);
    cameraParams->set_tracking_delay(m_cameraParams.trackingDelay);
    cameraParams->set_night_vision(m_cameraParams.nightVision);
    cameraParams->set_heat(m_cameraParams.heat);
    cameraParams->set_invert_x(m_cameraParams.invertX);
    cameraParams->set_invert_y(m_cameraParams.invertY);
    cameraParams->set_manual_control(m_controlMode == Vizor::ManualMode);
    if (const auto location = inRange<protocol::CameraParams::CameraLocation>(m_cameraParams.cameraLocation,
                                                                               protocol::CameraParams::DifferentLocation))
        cameraParams->set_camera_location(*location);
    cameraParams->set_video_analytics(m_cameraParams.videoAnalytics);
    cameraParams->set_video_tracking(m_cameraParams.videoTracking);
    protocol::NeuroDetect* detect = cameraParams->mutable_neuro_detect();
    detect->set_drone(m_cameraParams.neuroDetect.drone);
    detect->set_human(m_cameraParams.neuroDetect.human);
    detect->set_car(m_cameraParams.neuroDetect.car);
    detect->set_truck(m_cameraParams.neuroDetect.truck);
    cameraParams->mutable_neuro_filters()->set_birds(m_cameraParams.neuroFilters.birds);
    cameraParams->set_neuro_detect_point(m_cameraParams.neuroDetectPoint);
}

// --- Radar filters, ground filters, types, alarm settings and tracking data ------------------

void VizorPrivate::initRadarFiltersFromPacketData(const protocol::RadarFilters& radarFilters)
{
    RadarFilters& f = m_filters;
    f.enableAir = radarFilters.enable_air_range();
    f.enableGround = radarFilters.enable_ground_range();
    f.enableDist = radarFilters.enable_dist_range();
    f.enableAmp = radarFilters.enable_amp_range();
    f.enableSpeed = radarFilters.enable_speed_range();
    f.minAir = radarFilters.min_air();
    f.maxAir = radarFilters.max_air();
    f.minGround = radarFilters.min_ground();
    f.maxGround = radarFilters.max_ground();
    f.minAmp = radarFilters.min_amp();
    f.maxAmp = radarFilters.max_amp();
    f.minSpeed = radarFilters.min_speed();
    f.maxSpeed = radarFilters.max_speed();
    f.minDist = radarFilters.min_target_distance();
    f.maxDist = radarFilters.max_target_distance();
    f.minTrackQuality = radarFilters.min_track_quality();
    f.minNMeasures = quint16(radarFilters.min_n_measures());
    f.offsetX = radarFilters.global_offset_x();
    f.offsetYAir = radarFilters.global_offset_y_air_target();
    f.offsetYGround = radarFilters.global_offset_y_ground_target();
    f.offsetsX = {radarFilters.offsets_x0(), radarFilters.offsets_x1(), radarFilters.offsets_x2(),
                  radarFilters.offsets_x3(), radarFilters.offsets_x4(), radarFilters.offsets_x5()};
    f.offsetsY = {radarFilters.offsets_y0(), radarFilters.offsets_y1(), radarFilters.offsets_y2(),
                  radarFilters.offsets_y3(), radarFilters.offsets_y4(), radarFilters.offsets_y5()};
    if (const auto sortAlg = inRange<RadarFilters::SortAlg>(radarFilters.sort_alg(), RadarFilters::MaxAmp))
        f.sortAlg = *sortAlg;
    else
        APPKIT_LOG(SeverityLevel::Error) << "Invalid protocol::RadarFilters::SortAlg value "
                                         << int(radarFilters.sort_alg());
    f.enableNMeasuresRange = radarFilters.enable_n_measures_range();
    f.enableTrackQualityRange = radarFilters.enable_track_quality_range();
    f.writeAll = radarFilters.write_all();
    f.sectors = {radarFilters.sectors0(), radarFilters.sectors1(), radarFilters.sectors2(),
                 radarFilters.sectors3(), radarFilters.sectors4(), radarFilters.sectors5()};
}

void VizorPrivate::initPacketDataFromRadarFilters(protocol::RadarFilters* radarFilters) const
{
    const RadarFilters& f = m_filters;
    radarFilters->set_enable_air_range(f.enableAir);
    radarFilters->set_enable_ground_range(f.enableGround);
    radarFilters->set_enable_dist_range(f.enableDist);
    radarFilters->set_enable_amp_range(f.enableAmp);
    radarFilters->set_enable_speed_range(f.enableSpeed);
    radarFilters->set_min_air(f.minAir);
    radarFilters->set_max_air(f.maxAir);
    radarFilters->set_min_ground(f.minGround);
    radarFilters->set_max_ground(f.maxGround);
    radarFilters->set_min_amp(f.minAmp);
    radarFilters->set_max_amp(f.maxAmp);
    radarFilters->set_min_speed(f.minSpeed);
    radarFilters->set_max_speed(f.maxSpeed);
    radarFilters->set_min_target_distance(f.minDist);
    radarFilters->set_max_target_distance(f.maxDist);
    radarFilters->set_min_track_quality(f.minTrackQuality);
    radarFilters->set_min_n_measures(f.minNMeasures);
    radarFilters->set_global_offset_x(f.offsetX);
    radarFilters->set_global_offset_y_air_target(f.offsetYAir);
    radarFilters->set_global_offset_y_ground_target(f.offsetYGround);
    radarFilters->set_offsets_x0(f.offsetsX[0]);
    radarFilters->set_offsets_x1(f.offsetsX[1]);
    radarFilters->set_offsets_x2(f.offsetsX[2]);
    radarFilters->set_offsets_x3(f.offsetsX[3]);
    radarFilters->set_offsets_x4(f.offsetsX[4]);
    radarFilters->set_offsets_x5(f.offsetsX[5]);
    radarFilters->set_offsets_y0(f.offsetsY[0]);
    radarFilters->set_offsets_y1(f.offsetsY[1]);
    radarFilters->set_offsets_y2(f.offsetsY[2]);
    radarFilters->set_offsets_y3(f.offsetsY[3]);
    radarFilters->set_offsets_y4(f.offsetsY[4]);
    radarFilters->set_offsets_y5(f.offsetsY[5]);
    if (const auto sortAlg = inRange<protocol::RadarFilters::SortAlg>(f.sortAlg, protocol::RadarFilters::MaxAmp))
        radarFilters->set_sort_alg(*sortAlg);
    radarFilters->set_enable_n_measures_range(f.enableNMeasuresRange);
    radarFilters->set_enable_track_quality_range(f.enableTrackQualityRange);
    radarFilters->set_write_all(f.writeAll);
    radarFilters->set_sectors0(f.sectors[0]);
    radarFilters->set_sectors1(f.sectors[1]);
    radarFilters->set_sectors2(f.sectors[2]);
    radarFilters->set_sectors3(f.sectors[3]);
    radarFilters->set_sectors4(f.sectors[4]);
    radarFilters->set_sectors5(f.sectors[5]);
}

void VizorPrivate::initGroundFiltersFromPacketData(const protocol::GroundFilters& groundFilters)
{
    GroundFilters& f = m_groundFilters;
    f.wMax = groundFilters.w_max();
    f.wMin = groundFilters.w_min();
    f.w1 = groundFilters.w1();
    f.w2 = groundFilters.w2();
    f.h0 = groundFilters.h0();
    f.a = groundFilters.a();
    f.b = groundFilters.b();
    f.s1 = groundFilters.s1();
    f.s2 = groundFilters.s2();
    f.c = {groundFilters.c0(), groundFilters.c1(), groundFilters.c2(),
           groundFilters.c3(), groundFilters.c4(), groundFilters.c5()};
    f.useGTC = groundFilters.use_gtc_for_tq_210();
}

void VizorPrivate::initPacketDataFromGroundFilters(protocol::GroundFilters* groundFilters) const
{
    const GroundFilters& f = m_groundFilters;
    groundFilters->set_w_max(f.wMax);
    groundFilters->set_w_min(f.wMin);
    groundFilters->set_w1(f.w1);
    groundFilters->set_w2(f.w2);
    groundFilters->set_h0(f.h0);
    groundFilters->set_a(f.a);
    groundFilters->set_b(f.b);
    groundFilters->set_s1(f.s1);
    groundFilters->set_s2(f.s2);
    groundFilters->set_c0(f.c[0]);
    groundFilters->set_c1(f.c[1]);
    groundFilters->set_c2(f.c[2]);
    groundFilters->set_c3(f.c[3]);
    groundFilters->set_c4(f.c[4]);
    groundFilters->set_c5(f.c[5]);
    groundFilters->set_use_gtc_for_tq_210(f.useGTC);
}

void VizorPrivate::initTypesConfigFromPacketData(const protocol::TypesConfig& typesConfig)
{
    if (const auto radar = inRange<TypesConfig::RadarID>(typesConfig.radar_type(), TypesConfig::AirJsonID))
        m_typesConfig.radarType = *radar;
    else
        APPKIT_LOG(SeverityLevel::Error) << "Invalid protocol::TypesConfig::RadarID value "
                                         << int(typesConfig.radar_type());
    if (const auto ptz = inRange<TypesConfig::ProtocolID>(typesConfig.ptz_type(), TypesConfig::VISION360ID))
        m_typesConfig.ptzType = *ptz;
    else
        APPKIT_LOG(SeverityLevel::Error) << "Invalid protocol::TypesConfig::ProtocolID value "
                                         << int(typesConfig.ptz_type());
}

void VizorPrivate::initPacketDataFromTypesConfig(protocol::TypesConfig* typesConfig) const
{
    if (const auto radar = inRange<protocol::TypesConfig::RadarID>(m_typesConfig.radarType,
                                                                    protocol::TypesConfig::AirJsonID))
        typesConfig->set_radar_type(*radar);
    else
        APPKIT_LOG(SeverityLevel::Error) << "Invalid protocol::TypesConfig::RadarID value "
                                         << quint32(m_typesConfig.radarType);
    if (const auto ptz = inRange<protocol::TypesConfig::ProtocolID>(m_typesConfig.ptzType,
                                                                     protocol::TypesConfig::VISION360ID))
        typesConfig->set_ptz_type(*ptz);
    else
        APPKIT_LOG(SeverityLevel::Error) << "Invalid protocol::TypesConfig::ProtocolID value "
                                         << quint32(m_typesConfig.ptzType);
    // The tracker expects these fixed values from a client; nothing of the record feeds them.
    typesConfig->set_apply(false);
    typesConfig->set_reset(false);
    typesConfig->set_version("1111");
    typesConfig->set_radar_ip("0.0.0.0");
    typesConfig->set_radar_port(0);
    typesConfig->set_log_level(0);
}

void VizorPrivate::initAlarmSettingsFromPacketData(const protocol::AlarmSettings& alarmSettings)
{
    if (const auto target = inRange<AlarmSettings::TrackingTargetSettings>(
            alarmSettings.tracking_target_settings(), AlarmSettings::MinAngleForCameraPosition))
        m_alarmSettings.trackingTargetSettings = *target;
    else
        APPKIT_LOG(SeverityLevel::Error) << "Invalid protocol::AlarmSettings::TrackingTargetSettings value "
                                         << int(alarmSettings.tracking_target_settings());
}

void VizorPrivate::initPacketDataFromAlarmSettings(protocol::AlarmSettings* alarmSettings) const
{
    if (const auto target = inRange<protocol::AlarmSettings::TrackingTargetSettings>(
            m_alarmSettings.trackingTargetSettings, protocol::AlarmSettings::MinAngleForCameraPosition))
        alarmSettings->set_tracking_target_settings(*target);
    else
        APPKIT_LOG(SeverityLevel::Error) << "Invalid protocol::AlarmSettings::TrackingTargetSettings value "
                                         << quint32(m_alarmSettings.trackingTargetSettings);
}

void VizorPrivate::initTrackingDataFromPacketData(const protocol::TrackingData& trackingData)
{
    if (const auto mode = inRange<TrackingData::TrackingMode>(trackingData.tracking_mode(), TrackingData::NeuroDetect))
        m_trackingData.trackingMode = *mode;
    else
        APPKIT_LOG(SeverityLevel::Error) << "Invalid protocol::TrackingData::TrackingMode value "
                                         << int(trackingData.tracking_mode());
    if (const auto objectType = convertFromProtocolObjectType(trackingData.obj_type()))
        m_trackingData.objectType = *objectType;
}

void VizorPrivate::initPacketDataFromTrackingData(protocol::TrackingData* trackingData) const
{
    if (const auto mode = inRange<protocol::TrackingData::TrackingMode>(m_trackingData.trackingMode,
                                                                         protocol::TrackingData::NeuroDetect))
        trackingData->set_tracking_mode(*mode);
    else
        APPKIT_LOG(SeverityLevel::Error) << "Invalid TrackingData::TrackingMode value "
                                         << quint32(m_trackingData.trackingMode);
    if (const auto objectType = convertToProtocolObjectType(m_trackingData.objectType))
        trackingData->set_obj_type(*objectType);
}

// --- Reception -----------------------------------------------------------------------------

void VizorPrivate::packetReceivedHandler(const QByteArray& packet)
{
    protocol::SendingData data;
    if (!data.ParseFromArray(packet.constData(), packet.size())) {
        ++m_protobufErrorCount;
        APPKIT_LOG(SeverityLevel::Error) << "Protobuf parsing error N " << m_protobufErrorCount;
        if (m_protobufErrorCount > ProtobufErrorLimit) {
            APPKIT_LOG(SeverityLevel::Error) << "Protobuf parsing error limit exceeded";
            m_connection->reconnect();
        }
        return;
    }

    changeRawOrientation(data);
    m_cameraElevation = data.control_y() * 90.0f;
    m_cameraZoom = convertZoomFromCamera(data.control_z());

    if (data.id_track() != m_currentTrackId) {
        m_currentTrackId = oculon::Track::ID(data.id_track());
        emit q_ptr->currentTrackChanged(m_currentTrackId);
    }

    // A group changed here and not sent yet wins over the peer's: the answer to this packet
    // carries it, and the record keeps it until then.
    if (!data.camera_params().empty() && !m_cameraParamsChanged) {
        initCameraParamsFromPacketData(data.camera_params(data.camera_params_size() - 1));
        emit q_ptr->cameraFiltersChanged();
    }
    if (!data.types().empty() && !m_typesConfigChanged) {
        initTypesConfigFromPacketData(data.types(data.types_size() - 1));
        emit q_ptr->typesConfigChanged();
    }
    if (!data.radar_filters().empty()) {
        m_filtersReceived = true;
        if (!m_filtersChanged) {
            initRadarFiltersFromPacketData(data.radar_filters(data.radar_filters_size() - 1));
            emit q_ptr->radarFiltersChanged();
        }
    }

    m_cameraAzimuth = float((double(data.control_x()) + 1.0) * 180.0 - double(m_filters.offsetX));
    emit q_ptr->orientationChanged(m_cameraAzimuth, m_cameraElevation, m_cameraZoom);

    if (!data.ground_filters().empty() && !m_groundFiltersChanged) {
        initGroundFiltersFromPacketData(data.ground_filters(data.ground_filters_size() - 1));
        emit q_ptr->groundFiltersChanged();
    }
    if (!data.alarm_settings().empty() && !m_alarmSettingsChanged) {
        initAlarmSettingsFromPacketData(data.alarm_settings(data.alarm_settings_size() - 1));
        emit q_ptr->alarmSettingsChanged();
    }

    if (m_type == Vizor::AirRadar) {
        m_tracks.clear();
        AirPointsList points;
        points.reserve(data.air_point_size());
        for (const protocol::struct156& element : data.air_point()) {
            APPKIT_LOG(SeverityLevel::Trace) << "Camera air point: " << element;
            const AirTrackPoint point = parseAirTrackPoint(element);
            addTrack(point);
            points.append(point);
        }
        emit q_ptr->tracksChanged();
        emit q_ptr->trackPointsReceived(points);
    }

    if (!data.tracking_data().empty()) {
        const protocol::TrackingData& first = data.tracking_data(0);
        APPKIT_LOG(SeverityLevel::Trace) << "Tracking data: id_track=" << data.id_track()
                                         << " obj_type=" << int(first.obj_type())
                                         << " tracking_mode= " << int(first.tracking_mode());
        if (!m_trackingDataChanged) {
            initTrackingDataFromPacketData(data.tracking_data(data.tracking_data_size() - 1));
            emit q_ptr->trackingDataChanged();
        }
    }

    preparePacket();
}

void VizorPrivate::changeRawOrientation(const protocol::SendingData& data)
{
    m_ptzCoords = {data.control_x(), data.control_y(), data.control_z()};
    APPKIT_LOG(SeverityLevel::Trace) << "Camera ptzCoords: x=" << double(m_ptzCoords.x)
                                     << " y=" << double(m_ptzCoords.y) << " z=" << double(m_ptzCoords.z);
    emit q_ptr->rawOrientationChanged(m_ptzCoords.x, m_ptzCoords.y, m_ptzCoords.z);
}

AirTrackPoint VizorPrivate::parseAirTrackPoint(const protocol::struct156& point) const
{
    AirTrackPoint result;
    result.x = point.x();
    result.y = point.y();
    result.z = point.z();
    result.vx = point.vx();
    result.vy = point.vy();
    result.vz = point.vz();
    result.amp = point.amp();
    result.id = quint16(point.id());
    result.rcs = quint8(point.rcs());
    result.obj_type = quint8(point.obj_type());
    result.zone_code = quint16(point.zone_code());
    result.revived = quint16(point.revived());
    result.vr = point.vr();
    return result;
}

// --- Answer --------------------------------------------------------------------------------

void VizorPrivate::preparePacket()
{
    // Built only on a live link: what is pending then goes out in the first answer after the
    // link comes back instead of being cleared into a dropped packet.
    if (!m_connection->isConnected())
        return;

    protocol::SendingData answer;
    answer.set_filter_sync(m_filtersReceived);
    if (m_continuousMove)
        m_velocityChanged = true;

    if (m_orientationMode == Angle || m_orientationMode == GroundAngle) {
        if (m_targetChanged) {
            answer.set_control_x(m_targetX);
            answer.set_control_y(m_targetY);
            answer.set_control_z(m_targetZ);
            m_targetChanged = false;
            APPKIT_LOG(SeverityLevel::Trace) << "Send angle x=" << double(m_targetX) << " y=" << double(m_targetY)
                                             << " z=" << double(m_targetZ);
        }
    } else if (m_velocityChanged) {
        checkVelocitySpeed();
        answer.set_control_x(m_velocity.x);
        answer.set_control_y(m_velocity.y);
        answer.set_control_z(m_velocity.z);
        APPKIT_LOG(SeverityLevel::Trace) << "Send velocity x=" << double(m_velocity.x) << " y=" << double(m_velocity.y)
                                         << " z=" << double(m_velocity.z);
        if (!m_continuousMove) {
            m_velocity = Vector3d();
            m_velocityChanged = false;
        }
    }

    answer.set_id_track(m_currentTrackId);
    if (m_currentTrackIdChanged) {
        answer.set_id_track(m_newCurrentTrackId);
        m_currentTrackIdChanged = false;
    }
    if (m_saveConfigs) {
        answer.set_save_configs(true);
        m_saveConfigs = false;
    }

    if (m_cameraParamsChanged || m_wiper || m_calibration || m_orientationMode == Angle
        || m_orientationMode == GroundAngle) {
        APPKIT_LOG(SeverityLevel::Trace) << "Send new camera params";
        protocol::CameraParams* params = answer.add_camera_params();
        initPacketDataFromCameraParams(params);
        params->set_wiper(m_wiper);
        params->set_calibration(m_calibration);
        m_cameraParamsChanged = false;
        m_wiper = false;
        m_calibration = false;
        if (m_orientationMode == Angle)
            params->set_angle_mode(protocol::CameraParams::Angle);
        else if (m_orientationMode == GroundAngle)
            params->set_angle_mode(protocol::CameraParams::GroundAngle);
        m_orientationMode = Velocity;
    }
    if (m_filtersChanged || m_nextTrack || m_saveFilters) {
        APPKIT_LOG(SeverityLevel::Trace) << "Send new radar filters " << int(m_nextTrack);
        protocol::RadarFilters* filters = answer.add_radar_filters();
        initPacketDataFromRadarFilters(filters);
        filters->set_next_target(m_nextTrack);
        filters->set_save_filters(m_saveFilters);
        m_filtersChanged = false;
        m_nextTrack = false;
        m_saveFilters = false;
    }
    if (m_groundFiltersChanged) {
        APPKIT_LOG(SeverityLevel::Trace) << "Send new ground filters";
        initPacketDataFromGroundFilters(answer.add_ground_filters());
        m_groundFiltersChanged = false;
    }
    if (m_typesConfigChanged) {
        APPKIT_LOG(SeverityLevel::Trace) << "Send new types config";
        initPacketDataFromTypesConfig(answer.add_types());
        m_typesConfigChanged = false;
    }
    if (m_alarmSettingsChanged) {
        APPKIT_LOG(SeverityLevel::Trace) << "Send new alarm settings";
        initPacketDataFromAlarmSettings(answer.add_alarm_settings());
        m_alarmSettingsChanged = false;
    }
    if (m_trackingDataChanged) {
        initPacketDataFromTrackingData(answer.add_tracking_data());
        m_trackingDataChanged = false;
    }

    QByteArray bytes(int(answer.ByteSizeLong()), Qt::Uninitialized);
    answer.SerializeToArray(bytes.data(), bytes.size());
    // The JSON text is only rendered when the record is written.
    APPKIT_LOG(SeverityLevel::Trace) << "Send camera packet: " << jsonOf(answer);
    m_connection->sendPacket(bytes);
}

void VizorPrivate::checkVelocitySpeed()
{
    const float x = m_velocity.x;
    const float y = m_velocity.y;
    if (!(std::fabs(y) < MinimumSpeed && y != 0 && x != 0 && std::fabs(x) < MinimumSpeed))
        return;
    float& chosen = std::fabs(x) > std::fabs(y) ? m_velocity.x : m_velocity.y;
    chosen = chosen > 0 ? MinimumSpeed : -MinimumSpeed;
}

// --- Move and zoom commands ----------------------------------------------------------------

Vector3d& VizorPrivate::velocity()
{
    return m_velocity;
}

const Vector3d& VizorPrivate::ptzCoords() const
{
    return m_ptzCoords;
}

void VizorPrivate::setVelocityMode()
{
    m_orientationMode = Velocity;
}

void VizorPrivate::absoluteMove(float pan, float tilt, float zoom)
{
    if (!std::isfinite(pan)) {
        APPKIT_LOG(SeverityLevel::Debug) << "AbsoluteMove ignored: pan=" << double(pan);
        return;
    }
    m_targetX = adjustPan(pan);
    m_targetY = std::clamp(tilt / 90.0f, -1.0f, 1.0f);
    m_targetZ = std::clamp(zoom, 0.0f, 1.0f);
    m_targetChanged = true;
    m_orientationMode = Angle;
    APPKIT_LOG(SeverityLevel::Debug) << "AbsoluteMove: x=" << double(m_targetX) << " y=" << double(m_targetY)
                                     << " z=" << double(m_targetZ);
}

void VizorPrivate::relativeMove(float panDiff, float tiltDiff, float zoomDiff)
{
    const float pan = m_ptzCoords.x + panDiff / 180.0f;
    if (!std::isfinite(pan)) {
        APPKIT_LOG(SeverityLevel::Debug) << "RelativeMove ignored: panDiff=" << double(panDiff);
        return;
    }
    m_targetX = adjustPan(m_ptzCoords.x, panDiff);
    m_targetY = adjustTilt(m_ptzCoords.y, tiltDiff);
    m_targetZ = std::clamp(m_ptzCoords.z + zoomDiff, 0.0f, 1.0f);
    m_targetChanged = true;
    m_orientationMode = Angle;
    APPKIT_LOG(SeverityLevel::Debug) << "RelativeMove: x=" << double(m_targetX) << " y=" << double(m_targetY)
                                     << " z=" << double(m_targetZ);
}

void VizorPrivate::geoMove(float azimuth, float distance)
{
    if (!std::isfinite(azimuth)) {
        APPKIT_LOG(SeverityLevel::Debug) << "GeoMove ignored: azimuth=" << double(azimuth);
        return;
    }
    m_targetX = convertAzimuthToGroundCoord(azimuth);
    m_targetY = distance;
    m_targetZ = 0;
    m_targetChanged = true;
    m_orientationMode = GroundAngle;
    APPKIT_LOG(SeverityLevel::Debug) << "GeoMove: x=" << double(m_targetX) << " y=" << double(m_targetY)
                                     << " z=" << double(m_targetZ);
}

namespace {

/// Speeds are given with 50 as full speed; the reported zoom scales them, and above half zoom a
/// drive that is not already moving the other way gets more of it.
float zoomFactor(float zoom, bool keepsDirection)
{
    return keepsDirection && zoom > 0.5f ? 1.0f / zoom : 1.0f - zoom;
}

} // namespace

void VizorPrivate::moveLeft(float speed)
{
    const float old = m_velocity.x;
    const float z = m_ptzCoords.z;
    m_velocity.x = std::max(-1.0f, (zoomFactor(z, old >= -0.01f) * speed) / -50.0f);
    m_velocityChanged = true;
    setVelocityMode();
    APPKIT_LOG(SeverityLevel::Debug) << "moveLeft: speed=" << double(speed) << " oldX=" << double(old)
                                     << " ptzZ=" << double(z) << " newX=" << double(m_velocity.x);
}

void VizorPrivate::moveRight(float speed)
{
    const float old = m_velocity.x;
    const float z = m_ptzCoords.z;
    m_velocity.x = std::min(1.0f, (zoomFactor(z, old <= 0.01f) * speed) / 50.0f);
    m_velocityChanged = true;
    setVelocityMode();
    APPKIT_LOG(SeverityLevel::Debug) << "moveRight: speed=" << double(speed) << " oldX=" << double(old)
                                     << " ptzZ=" << double(z) << " newX=" << double(m_velocity.x);
}

void VizorPrivate::moveUp(float speed)
{
    const float old = m_velocity.y;
    const float z = m_ptzCoords.z;
    m_velocity.y = std::min(1.0f, (zoomFactor(z, old >= -0.01f) * speed) / 50.0f);
    m_velocityChanged = true;
    setVelocityMode();
    APPKIT_LOG(SeverityLevel::Debug) << "moveUp: speed=" << double(speed) << " oldY=" << double(old)
                                     << " ptzZ=" << double(z) << " newY=" << double(m_velocity.y);
}

void VizorPrivate::moveDown(float speed)
{
    const float old = m_velocity.y;
    const float z = m_ptzCoords.z;
    m_velocity.y = std::max(-1.0f, (zoomFactor(z, old <= 0.01f) * speed) / -50.0f);
    m_velocityChanged = true;
    setVelocityMode();
    APPKIT_LOG(SeverityLevel::Debug) << "moveDown: speed=" << double(speed) << " oldY=" << double(old)
                                     << " ptzZ=" << double(z) << " newY=" << double(m_velocity.y);
}

void VizorPrivate::moveTo(float xSpeed, float ySpeed)
{
    APPKIT_LOG(SeverityLevel::Debug) << "moveTo: xSpeed=" << double(xSpeed) << " ySpeed=" << double(ySpeed);
    if (xSpeed > 0)
        moveRight(xSpeed);
    else
        moveLeft(-xSpeed);
    if (ySpeed > 0)
        moveUp(ySpeed);
    else
        moveDown(-ySpeed);
}

void VizorPrivate::continuousMove(double xSpeed, double ySpeed)
{
    APPKIT_LOG(SeverityLevel::Debug) << "continuousMove: xSpeed=" << xSpeed << " ySpeed=" << ySpeed;
    m_continuousMove = true;
    moveTo(float(xSpeed), float(ySpeed));
}

void VizorPrivate::stopMove()
{
    m_continuousMove = false;
    APPKIT_LOG(SeverityLevel::Debug) << "stopMove";
}

void VizorPrivate::zoomIn(float speed)
{
    const float old = m_velocity.z;
    m_velocity.z = old + speed;
    m_velocityChanged = true;
    setVelocityMode();
    APPKIT_LOG(SeverityLevel::Debug) << "zoomIn: speed=" << double(speed) << " oldZ=" << double(old)
                                     << " newZ=" << double(m_velocity.z);
}

void VizorPrivate::zoomOut(float speed)
{
    const float old = m_velocity.z;
    m_velocity.z = old - speed;
    m_velocityChanged = true;
    setVelocityMode();
    APPKIT_LOG(SeverityLevel::Debug) << "zoomOut: speed=" << double(speed) << " oldZ=" << double(old)
                                     << " newZ=" << double(m_velocity.z);
}

} // namespace vizor
