#include "SimDevice.h"

#include "FakeCamera.h"
#include "FakeDevice.h"
#include "FakeRadar.h"
#include "FakeServiceSettings.h"
#include "FrameRelay.h"

#include <core/alarm/AlarmSettings.h>
#include <core/properties/Model.h>
#include <core/radar/RadarSettings.h>

#include <json/JsonComposer>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace zelttest::sitesim {

namespace {

/// The most of a request body a record line holds; its whole size goes beside it.
constexpr int bodyExcerpt = 64 * 1024;

/// A service numbers its tracks afresh each time it starts; the start time in the tracks' unique
/// keys keeps a new run's identities apart from those of the runs before.
SimDeviceOptions withRun(SimDeviceOptions options)
{
    if (options.scenario.run.isEmpty())
        options.scenario.run = QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
    return options;
}

QJsonArray trackIdsJson(const QList<orvexcore::TrackId>& ids)
{
    QJsonArray array;
    for (const auto& id : ids)
        array.append(json::toValue(id));
    return array;
}

} // namespace

Recorder::Recorder(const QString& path, bool tracks)
    : m_file(std::make_unique<QFile>(path))
    , m_start(QDateTime::currentMSecsSinceEpoch())
    , m_tracks(tracks)
{
    m_file->open(QIODevice::WriteOnly | QIODevice::Truncate);
}

Recorder::~Recorder() = default;

bool Recorder::isOpen() const
{
    return m_file->isOpen();
}

void Recorder::write(QJsonObject line)
{
    line.insert(QStringLiteral("t"), QDateTime::currentMSecsSinceEpoch() - m_start);
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    std::lock_guard<std::mutex> lock(m_mutex);
    m_file->write(bytes);
    m_file->flush();
}

SimDevice::SimDevice(SimDeviceOptions options, Recorder* recorder, QObject* parent)
    : QObject(parent)
    , m_options(withRun(std::move(options)))
    , m_recorder(recorder)
    , m_scenario(m_options.scenario)
{
    const bool relayed = m_options.faults.count(SimFault::Garbage) || m_options.faults.count(SimFault::Silent);
    FakeDeviceOptions deviceOptions;
    deviceOptions.address = m_options.address;
    deviceOptions.httpPort = m_options.httpPort;
    // Behind a relay the service listens on a port of its own and the relay on the public one.
    deviceOptions.webSocketPort = relayed ? 0 : m_options.webSocketPort;
    m_device = std::make_unique<FakeDevice>(deviceOptions);
    m_device->acceptCredentials(m_options.login, m_options.password);

    m_device->addRoute(http::HttpMethod::GET, QStringLiteral("device/get_device_id"), QJsonObject {{"id", deviceId()}});
    m_device->addRoute(
        http::HttpMethod::GET, QStringLiteral("device/get_unit_info_list"),
        QJsonObject {{"info",
                      QJsonArray {QJsonObject {{"type", "RADAR"}, {"model", "TQ-210"}, {"id", radarUnit()}},
                                  QJsonObject {{"type", "CAMERA"}, {"model", "PTZ"}, {"id", cameraUnit()}},
                                  QJsonObject {{"type", "COMBINER"}, {"model", "FUSION"}, {"id", combinerUnit()}}}}});

    // A radar in service: switched on and connected, all round, with the model's work zone.
    orvexcore::RadarSettings radarSettings(Model::TQ_210);
    radarSettings.position.coord = m_options.scenario.centre;
    radarSettings.connectionOn = true;
    radarSettings.powerOn = true;
    radarSettings.workzone
        = oculon::RadarWorkzone(oculon::RadarWorkzone::defaultZones(Model::TQ_210, DeviceType::SECTORS_360),
                                DeviceType::SECTORS_360, Sector::SECTOR_0);
    m_radar = std::make_unique<FakeRadar>(*m_device, json::toValue(radarSettings).toObject());
    m_radar->setUnitState(QStringLiteral("CONNECTED"), false);
    m_radar->setConfirmDelay(std::chrono::milliseconds(300));
    m_camera = std::make_unique<FakeCamera>(*m_device);
    m_camera->setValue(QStringLiteral("connection_state"), QStringLiteral("CONNECTED"));
    m_settings = std::make_unique<FakeServiceSettings>(*m_device, m_options.serviceSettings, false);

    for (const QString& route : m_options.refusedRoutes)
        m_device->setFault(route, FakeFault::Forbidden);
    if (m_options.faults.count(SimFault::Slow))
        m_device->setFaultOfEveryRoute(FakeFault::Delay, m_options.slowDelay);

    m_device->observeRequests([this](const QString& method, const QString& path, const QByteArray& body) {
        QJsonObject line {{"method", method}, {"path", path}};
        if (!body.isEmpty()) {
            line.insert(QStringLiteral("body"), QString::fromUtf8(body.left(bodyExcerpt)));
            line.insert(QStringLiteral("body_size"), body.size());
        }
        record(QStringLiteral("request"), line);
    });
    connect(m_device.get(), &FakeDevice::peerConnected, this, [this] {
        record(QStringLiteral("peer-connected"), QJsonObject {{"peers", m_device->webSocketPeers()}});
        if (!m_faultsBegun
            && (m_options.faults.count(SimFault::Garbage) || m_options.faults.count(SimFault::Huge)
                || m_options.faults.count(SimFault::Silent))) {
            m_faultsBegun = true;
            QTimer::singleShot(m_options.faultAfter, this, &SimDevice::beginFaults);
        }
    });
    connect(m_device.get(), &FakeDevice::peerDisconnected, this, [this] {
        record(QStringLiteral("peer-disconnected"), QJsonObject {{"peers", m_device->webSocketPeers()}});
    });

    m_ticker.setTimerType(Qt::PreciseTimer);
    m_ticker.setInterval(int(std::lround(1000.0 / m_options.scenario.rate)));
    connect(&m_ticker, &QTimer::timeout, this, &SimDevice::tick);
    // Telemetry and conditions drift slowly: a report every five seconds.
    m_telemetry.setInterval(5000);
    connect(&m_telemetry, &QTimer::timeout, this, &SimDevice::telemetry);
    m_garbage.setInterval(1000);
    connect(&m_garbage, &QTimer::timeout, this, [this] {
        // Not JSON, not an object, no type, an unknown type, a known type of the wrong shape.
        if (m_relay) {
            m_relay->inject("this is not json {", true);
            m_relay->inject(QByteArray::fromHex("00ff13377f80fe"), false);
            m_relay->inject("[1, 2, 3]", false);
        }
        m_device->push(QJsonObject {{"data", 1}});
        m_device->push(QJsonObject {{"type", "sim/unknown_data"}, {"data", "nonsense"}});
        m_device->push(QJsonObject {{"type", "tracks"}, {"tracks", "nonsense"}});
        record(QStringLiteral("fault"), QJsonObject {{"fault", "garbage"}});
    });
}

SimDevice::~SimDevice()
{
    // The pushes stop before the servers go.
    m_ticker.stop();
    m_telemetry.stop();
    m_garbage.stop();
    m_relay.reset();
    m_settings.reset();
    m_camera.reset();
    m_radar.reset();
    m_device.reset();
}

QString SimDevice::cameraUnit() const
{
    return QStringLiteral("camera-unit");
}

QString SimDevice::combinerUnit() const
{
    return QStringLiteral("combiner-unit");
}

int SimDevice::webSocketPeers() const
{
    return m_device->webSocketPeers();
}

QJsonObject SimDevice::radarSettings() const
{
    return m_radar->settings();
}

void SimDevice::start()
{
    m_device->start();
    if (m_options.faults.count(SimFault::Garbage) || m_options.faults.count(SimFault::Silent)) {
        m_relay = std::make_unique<FrameRelay>(m_options.address, m_options.webSocketPort, m_device->webSocketPort());
        if (!m_relay->listen()) {
            throw std::runtime_error(
                QStringLiteral("cannot bind %1:%2").arg(m_options.address).arg(m_options.webSocketPort).toStdString());
        }
    }
    m_ticker.start();
    m_telemetry.start();
    telemetry();
    record(QStringLiteral("started"),
           QJsonObject {{"address", m_options.address}, {"http_port", m_device->httpSettings().port}});
}

void SimDevice::record(const QString& kind, QJsonObject line)
{
    if (!m_recorder)
        return;
    line.insert(QStringLiteral("device"), m_options.index);
    line.insert(QStringLiteral("kind"), kind);
    m_recorder->write(line);
}

void SimDevice::tick()
{
    const QJsonObject settings = m_settings->settings();
    const std::vector<ZoneArea> zones = zonesFromJson(settings.value(QStringLiteral("logical_zones")).toObject());
    const QJsonValue alarm = settings.value(QStringLiteral("alarm"));
    if (alarm.isObject()) {
        try {
            const auto thresholds = json::fromValue<orvexcore::AlarmSettings>(alarm);
            if (thresholds.highThreshold > 0 || thresholds.mediumThreshold > 0)
                m_scenario.setThresholds(thresholds.mediumThreshold, thresholds.highThreshold);
        } catch (const std::exception&) {
            // A section that does not read keeps the thresholds in force.
        }
    }

    const TickResult result = m_scenario.step(QDateTime::currentDateTimeUtc(), zones);
    if (m_relay && m_relay->silent())
        return;
    if (!result.removed.isEmpty()) {
        const QJsonArray ids = trackIdsJson(result.removed);
        m_device->push(QJsonObject {{"type", "removetracks"}, {"tracks", ids}});
        record(QStringLiteral("removetracks"), QJsonObject {{"tick", double(m_scenario.tick())}, {"tracks", ids}});
    }
    QJsonArray tracks;
    QJsonArray positions;
    QJsonArray events;
    for (const orvexcore::Track& track : result.tracks) {
        tracks.append(json::toValue(track));
        const QGeoCoordinate& point = track.points.front().coord;
        if (m_recorder && m_recorder->recordsTracks()) {
            positions.append(QJsonArray {track.id.source, point.latitude(), point.longitude(), point.altitude(),
                                         orvexcore::ObjectClass::toString(track.objectClass)});
        }
        for (const auto& event : track.alarmEvents) {
            events.append(QJsonObject {{"source", track.id.source},
                                       {"from", orvexcore::AlarmLevel::toString(event.previousLevel)},
                                       {"to", orvexcore::AlarmLevel::toString(event.currentLevel)},
                                       {"class", orvexcore::ObjectClass::toString(track.objectClass)}});
        }
    }
    m_device->push(QJsonObject {{"type", "tracks"}, {"tracks", tracks}});
    QJsonObject line {{"tick", double(m_scenario.tick())}, {"count", tracks.size()}};
    if (!positions.isEmpty())
        line.insert(QStringLiteral("positions"), positions);
    if (!events.isEmpty())
        line.insert(QStringLiteral("alarms"), events);
    QJsonArray crossings;
    for (const auto& crossing : result.crossings)
        crossings.append(
            QJsonObject {{"source", crossing.source}, {"zone", crossing.zone}, {"entered", crossing.entered}});
    if (!crossings.isEmpty())
        line.insert(QStringLiteral("zones"), crossings);
    if (m_recorder && (m_recorder->recordsTracks() || !events.isEmpty() || !crossings.isEmpty()))
        record(QStringLiteral("tracks"), line);

    // The camera follows the target nearest to it.
    const int nearest = m_scenario.nearestTarget();
    if (nearest != m_currentTrack) {
        m_currentTrack = nearest;
        m_camera->setValue(QStringLiteral("tracks"), QJsonArray {nearest}, true);
        m_camera->setValue(QStringLiteral("current_track"), nearest, true);
    }
}

void SimDevice::telemetry()
{
    if (m_relay && m_relay->silent())
        return;
    const double t = m_scenario.seconds() + 97 * m_options.index;
    m_radar->pushTelemetry(QStringLiteral("mode"), QStringLiteral("PROBE"));
    m_radar->pushTelemetry(QStringLiteral("temperature"), std::round((38 + 6 * std::sin(t / 600)) * 10) / 10);
    m_radar->pushTelemetry(QStringLiteral("cpu_load"), int(35 + 15 * std::sin(t / 240)));
    m_camera->pushOrientation(std::fmod(t * 3, 360), 5 + 3 * std::sin(t / 60), 2);
}

void SimDevice::beginFaults()
{
    if (m_options.faults.count(SimFault::Huge)) {
        // One message of 16 MB of a type the client reads, whose tracks are a text no field of the
        // protocol holds: the client has to take it in whole before it can refuse it and log why.
        m_device->push(QJsonObject {{"type", "tracks"}, {"tracks", QString(16 * 1024 * 1024, QLatin1Char('x'))}});
        record(QStringLiteral("fault"), QJsonObject {{"fault", "huge"}});
    }
    if (m_options.faults.count(SimFault::Garbage))
        m_garbage.start();
    if (m_options.faults.count(SimFault::Silent) && m_relay) {
        m_relay->setSilent(true);
        record(QStringLiteral("fault"), QJsonObject {{"fault", "silent"}});
    }
}

} // namespace zelttest::sitesim
