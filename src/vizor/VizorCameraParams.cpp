#include <vizor/VizorCameraParams>

#include "VizorJson.h"

namespace vizor {

namespace {
namespace camerakeys {
const QString detectionClassParams = QStringLiteral("detection_class_param");
const QString useMeta = QStringLiteral("use_meta");
const QString autofocus = QStringLiteral("autofocus");
const QString showRects = QStringLiteral("show_rects");
const QString showFps = QStringLiteral("show_fps");
const QString showTarget = QStringLiteral("show_target");
const QString showRadarWindow = QStringLiteral("show_radar_window");
const QString accuracy = QStringLiteral("accuracy");
const QString detectAngleYlimit = QStringLiteral("detect_angle_ylimit");
const QString zoomSpeed = QStringLiteral("zoom_speed");
const QString camPosX = QStringLiteral("cam_pos_x");
const QString camPosY = QStringLiteral("cam_pos_y");
const QString camPosZ = QStringLiteral("cam_pos_z");
const QString speedCmd = QStringLiteral("speed_cmd");
const QString homeDelay = QStringLiteral("home_delay");
const QString trackingDelay = QStringLiteral("tracking_delay");
const QString nightVision = QStringLiteral("night_vision");
const QString heat = QStringLiteral("heat");
const QString invertX = QStringLiteral("invert_x");
const QString invertY = QStringLiteral("invert_y");
const QString manualControl = QStringLiteral("manual_control");
const QString cameraLocation = QStringLiteral("camera_location");
const QString videoAnalytics = QStringLiteral("video_analytics");
const QString videoTracking = QStringLiteral("video_tracking");
const QString neuroDetect = QStringLiteral("neuro_detect");
const QString neuroFilters = QStringLiteral("neuro_filters");
const QString neuroDetectPoint = QStringLiteral("neuro_detect_point");
const QString drone = QStringLiteral("drone");
const QString human = QStringLiteral("human");
const QString car = QStringLiteral("car");
const QString truck = QStringLiteral("truck");
const QString birds = QStringLiteral("birds");
} // namespace camerakeys
} // namespace

CameraParams::CameraParams()
{
    for (const auto id :
         {DetectionClassParam::DRONE, DetectionClassParam::HUMAN, DetectionClassParam::CAR, DetectionClassParam::TRUCK}) {
        DetectionClassParam param;
        param.id = id;
        detectionClassParams.push_back(param);
    }
}

bool CameraParams::NeuroDetect::operator==(const NeuroDetect& other) const
{
    return drone == other.drone && human == other.human && car == other.car && truck == other.truck;
}

bool CameraParams::NeuroDetect::operator!=(const NeuroDetect& other) const
{
    return !(*this == other);
}

bool CameraParams::NeuroFilters::operator==(const NeuroFilters& other) const
{
    return birds == other.birds;
}

bool CameraParams::NeuroFilters::operator!=(const NeuroFilters& other) const
{
    return !(*this == other);
}

bool CameraParams::operator==(const CameraParams& other) const
{
    return detectionClassParams == other.detectionClassParams && useMeta == other.useMeta
           && autofocus == other.autofocus && showRects == other.showRects && showFps == other.showFps
           && showTarget == other.showTarget && showRadarWindow == other.showRadarWindow
           && accuracy == other.accuracy && detectAngleYlimit == other.detectAngleYlimit
           && zoomSpeed == other.zoomSpeed && camPosX == other.camPosX && camPosY == other.camPosY
           && camPosZ == other.camPosZ && speedCmd == other.speedCmd && homeDelay == other.homeDelay
           && trackingDelay == other.trackingDelay && nightVision == other.nightVision && heat == other.heat
           && invertX == other.invertX && invertY == other.invertY && manualControl == other.manualControl
           && cameraLocation == other.cameraLocation && videoAnalytics == other.videoAnalytics
           && videoTracking == other.videoTracking && neuroDetect == other.neuroDetect
           && neuroFilters == other.neuroFilters && neuroDetectPoint == other.neuroDetectPoint;
}

bool CameraParams::operator!=(const CameraParams& other) const
{
    return !(*this == other);
}

} // namespace vizor

using namespace vizor;

template<>
QJsonValue ToJsonConverter<CameraParams::NeuroDetect>::convert(const CameraParams::NeuroDetect& value)
{
    namespace k = camerakeys;
    json::JsonObjectBuilder builder;
    builder.add(k::drone, value.drone).add(k::human, value.human).add(k::car, value.car).add(k::truck, value.truck);
    return QJsonValue(builder.m_object);
}

template<>
CameraParams::NeuroDetect FromJsonConverter<CameraParams::NeuroDetect>::get(const QJsonValue& json)
{
    namespace k = camerakeys;
    using jsonfields::read;
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    CameraParams::NeuroDetect result;
    read(object, k::drone, result.drone);
    read(object, k::human, result.human);
    read(object, k::car, result.car);
    read(object, k::truck, result.truck);
    return result;
}

template<>
QJsonValue ToJsonConverter<CameraParams::NeuroFilters>::convert(const CameraParams::NeuroFilters& value)
{
    json::JsonObjectBuilder builder;
    builder.add(camerakeys::birds, value.birds);
    return QJsonValue(builder.m_object);
}

template<>
CameraParams::NeuroFilters FromJsonConverter<CameraParams::NeuroFilters>::get(const QJsonValue& json)
{
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    CameraParams::NeuroFilters result;
    jsonfields::read(object, camerakeys::birds, result.birds);
    return result;
}

template<>
QJsonValue ToJsonConverter<CameraParams>::convert(const CameraParams& value)
{
    namespace k = camerakeys;
    json::JsonObjectBuilder builder;
    builder.add(k::detectionClassParams, value.detectionClassParams)
        .add(k::useMeta, value.useMeta)
        .add(k::autofocus, value.autofocus)
        .add(k::showRects, value.showRects)
        .add(k::showFps, value.showFps)
        .add(k::showTarget, value.showTarget)
        .add(k::showRadarWindow, value.showRadarWindow)
        .add(k::accuracy, value.accuracy)
        .add(k::detectAngleYlimit, value.detectAngleYlimit)
        .add(k::zoomSpeed, value.zoomSpeed)
        .add(k::camPosX, value.camPosX)
        .add(k::camPosY, value.camPosY)
        .add(k::camPosZ, value.camPosZ)
        .add(k::speedCmd, value.speedCmd)
        .add(k::homeDelay, value.homeDelay)
        .add(k::trackingDelay, value.trackingDelay)
        .add(k::nightVision, value.nightVision)
        .add(k::heat, value.heat)
        .add(k::invertX, value.invertX)
        .add(k::invertY, value.invertY)
        .add(k::manualControl, value.manualControl)
        .add(k::cameraLocation, jsonfields::asInt(value.cameraLocation))
        .add(k::videoAnalytics, value.videoAnalytics)
        .add(k::videoTracking, value.videoTracking)
        .add(k::neuroDetect, value.neuroDetect)
        .add(k::neuroFilters, value.neuroFilters)
        .add(k::neuroDetectPoint, value.neuroDetectPoint);
    return QJsonValue(builder.m_object);
}

template<>
CameraParams FromJsonConverter<CameraParams>::get(const QJsonValue& json)
{
    namespace k = camerakeys;
    using jsonfields::read;
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    CameraParams result;
    read(object, k::detectionClassParams, result.detectionClassParams);
    read(object, k::useMeta, result.useMeta);
    read(object, k::autofocus, result.autofocus);
    read(object, k::showRects, result.showRects);
    read(object, k::showFps, result.showFps);
    read(object, k::showTarget, result.showTarget);
    read(object, k::showRadarWindow, result.showRadarWindow);
    read(object, k::accuracy, result.accuracy);
    read(object, k::detectAngleYlimit, result.detectAngleYlimit);
    read(object, k::zoomSpeed, result.zoomSpeed);
    read(object, k::camPosX, result.camPosX);
    read(object, k::camPosY, result.camPosY);
    read(object, k::camPosZ, result.camPosZ);
    read(object, k::speedCmd, result.speedCmd);
    read(object, k::homeDelay, result.homeDelay);
    read(object, k::trackingDelay, result.trackingDelay);
    read(object, k::nightVision, result.nightVision);
    read(object, k::heat, result.heat);
    read(object, k::invertX, result.invertX);
    read(object, k::invertY, result.invertY);
    read(object, k::manualControl, result.manualControl);
    read(object, k::cameraLocation, result.cameraLocation);
    read(object, k::videoAnalytics, result.videoAnalytics);
    read(object, k::videoTracking, result.videoTracking);
    read(object, k::neuroDetect, result.neuroDetect);
    read(object, k::neuroFilters, result.neuroFilters);
    read(object, k::neuroDetectPoint, result.neuroDetectPoint);
    return result;
}
