#include "Site.h"

#include "FakeArchive.h"
#include "FakeController.h"
#include "FakeDevice.h"
#include "FakeRtspCamera.h"

#include <core/RtspEntrySettings.h>
#include <core/alarm/AlarmSettings.h>
#include <core/archive/SettingsStorage.h>
#include <core/devices/Device.h>
#include <core/tracks/FiltrationSettings.h>
#include <core/zones/GeoZone.h>
#include <core/zones/GeoZoneStorage.h>
#include <core/zones/LogicalZoneList.h>

#include <json/JsonComposer>

#include <yaml-cpp/yaml.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <fstream>
#include <random>
#include <stdexcept>

namespace zelttest::sitesim {

namespace {

/// Devices stand in a row from west to east, this far apart.
constexpr double deviceSpacing = 4000.0;
constexpr double areaRadius = 2500.0;
/// Thresholds the services start with; the client adopts them.
constexpr double mediumThreshold = 30.0;
constexpr double highThreshold = 60.0;
/// The archive holds the scenario of the last hour, sampled every five seconds.
constexpr int archiveSeconds = 3600;
/// Ten minutes in the middle of the archive's hour hold no recording: the timeline shows the gap,
/// and a Play from inside it lands on the first moment after it.
constexpr int archiveGapFrom = 1800;
constexpr int archiveGapSeconds = 600;
constexpr double archiveRate = 0.2;

const std::pair<const char*, SimFault> faultNames[] = {
    {"garbage", SimFault::Garbage},
    {"huge", SimFault::Huge},
    {"slow", SimFault::Slow},
    {"silent", SimFault::Silent},
};

QString deviceIdOf(int index)
{
    return QStringLiteral("sim-device-%1").arg(index + 1);
}

/// The client keeps one unit of each type, whichever device named it last, and shows the tracks of
/// units it knows: every service of a site names its units alike.
QString radarUnitOf(int)
{
    return QStringLiteral("radar-unit");
}

void writeJson(const QString& path, const QJsonObject& object)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(QJsonDocument(object).toJson()) < 0) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

/// A command's answer of a process that ended well and printed \a text.
QJsonObject output(const QByteArray& text)
{
    return QJsonObject {{"exit_status", "NormalExit"},
                        {"exit_code", 0},
                        {"process_output", QString::fromLatin1(text.toBase64())}};
}

/// The network settings as a host prints them, a "key: value" line each.
QByteArray networkText(const QJsonObject& settings)
{
    QByteArray text;
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        if (it.key() != QLatin1String("interface"))
            text += it.key().toLatin1() + ": " + it.value().toVariant().toString().toLatin1() + '\n';
    }
    return text;
}

/// What a healthy host answers to the status, version, service and network queries, as its tools
/// print it: a static address with two name servers.
void answerAsHealthyHost(FakeController& agent)
{
    agent.setResult(QStringLiteral("get_network_settings"),
                    output(networkText(QJsonObject {{"use_dhcp", "false"},
                                                    {"address", "192.168.10.21"},
                                                    {"netmask", "255.255.255.0"},
                                                    {"gateway", "192.168.10.1"},
                                                    {"dns_mode", "manual"},
                                                    {"dns_nameservers", "8.8.8.8 8.8.4.4"}})));
    agent.setResult(QStringLiteral("get_cpu_load"), output("7.5\n"));
    agent.setResult(QStringLiteral("get_system_state"), output("running\n"));
    agent.setResult(QStringLiteral("get_disk_state"), output("Size Used Avail Use%\n64G 21G 40G 35%\n"));
    agent.setResult(QStringLiteral("get_memory_state"),
                    output("       total  used  free  shared  buff/cache  available\n"
                           "Mem:   7.7Gi  2.1Gi  3.2Gi  120Mi  2.4Gi  5.3Gi\nSwap:  2.0Gi  0B  2.0Gi\n"));
    agent.setResult(QStringLiteral("get_services"),
                    output("radar-service:3f2a9c1d:running:healthy\ncamera-service:7b1e04aa:running:healthy\n"));
    agent.setResult(QStringLiteral("get_service_version"), output("radar-service:1.4.2\ncamera-service:1.4.2\n"));
    agent.setResult(QStringLiteral("get_docker_images"),
                    output("site/radar-service|3f2a9c1d|1.4.2|2026-11-02 10:00:00 +0000 UTC\n"));
    // No command has a time-out of its own but an image upload, which may take its time.
    agent.setResult(QStringLiteral("get_preferences"),
                    QJsonObject {{"exit_status", "NormalExit"},
                                 {"exit_code", 0},
                                 {"default_process_timeout", 30000},
                                 {"specific_process_timeouts",
                                  QJsonArray {QJsonObject {{"first", "load_image"}, {"second", 120000}}}},
                                 {"developer_mode", "stable"}});
    QJsonObject info = output("");
    info.insert(QStringLiteral("version"), QStringLiteral("1.4.2"));
    info.insert(QStringLiteral("revision"), QStringLiteral("sim"));
    agent.setResult(QStringLiteral("info"), info);
}

/// Writes \a size bytes drawn from \a seed to \a path; their SHA-256 in hex.
QString writeSeededFile(const QString& path, qint64 size, unsigned seed)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    std::mt19937 random(seed);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (qint64 left = size; left > 0; left -= block.size()) {
        block.resize(int(std::min<qint64>(left, 64 * 1024)));
        for (char& byte : block)
            byte = char(random() & 0xff);
        hash.addData(block);
        if (file.write(block) != block.size())
            throw std::runtime_error("cannot write " + path.toStdString());
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString sha256OfFile(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

/// A camera of the site at \a address: a block of \a blockColor in the middle of a moving picture,
/// with the detection metadata that boxes it.
FakeCameraOptions siteCamera(const QString& address, int port, const QColor& blockColor)
{
    FakeCameraOptions camera;
    camera.address = address;
    camera.port = port;
    camera.mount = QStringLiteral("/camera");
    camera.width = 640;
    camera.height = 360;
    camera.rate = 15;
    camera.block = QRect(280, 150, 80, 60);
    camera.blockColor = blockColor;
    camera.record = true;
    camera.sweep = true;
    camera.bitrate = 1000000;
    return camera;
}

YAML::Node rtspNode(int port, const QString& path)
{
    orvexcore::RtspEntrySettings entry;
    entry.port = port;
    entry.path = path;
    return YAML::convert<orvexcore::RtspEntrySettings>::encode(entry);
}

} // namespace

bool parseFault(const QString& text, std::pair<SimFault, int>& fault)
{
    const QString kind = text.section(QLatin1Char('@'), 0, 0);
    const QString index = text.section(QLatin1Char('@'), 1);
    for (const auto& [name, value] : faultNames) {
        if (kind != QLatin1String(name))
            continue;
        fault.first = value;
        fault.second = -1;
        if (index.isEmpty())
            return true;
        bool ok = false;
        fault.second = index.toInt(&ok);
        return ok && fault.second >= 0;
    }
    return false;
}

Site::Site(SiteOptions options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
{ }

Site::~Site()
{
    // The devices' pushes stop before the rest goes.
    m_devices.clear();
    m_cameras.clear();
    m_agents.clear();
    m_archive.reset();
}

QString Site::address(int index) const
{
    return QHostAddress(QHostAddress(m_options.firstAddress).toIPv4Address() + quint32(index)).toString();
}

QGeoCoordinate Site::deviceCentre(int index) const
{
    return deviceCentre(m_options, m_options.firstIndex + index);
}

namespace {

int siteDeviceCount(const SiteOptions& options)
{
    return options.siteDevices > 0 ? options.siteDevices : options.devices;
}

int gridColumns(int devices)
{
    return devices <= 4 ? devices : int(std::ceil(std::sqrt(double(devices))));
}

} // namespace

QGeoCoordinate Site::deviceCentre(const SiteOptions& options, int siteIndex)
{
    const int devices = siteDeviceCount(options);
    const int columns = gridColumns(devices);
    const int rows = (devices + columns - 1) / columns;
    const double east = (siteIndex % columns - (columns - 1) / 2.0) * deviceSpacing;
    const double north = ((rows - 1) / 2.0 - siteIndex / columns) * deviceSpacing;
    const QGeoCoordinate& c = options.centre;
    return QGeoCoordinate(c.latitude() + north / 111320.0,
                          c.longitude() + east / (111320.0 * std::cos(c.latitude() * M_PI / 180)), c.altitude());
}

QJsonObject Site::logicalZones(const SiteOptions& options)
{
    // One restricted square north-east of every radar, where crossing targets pass.
    oculon::LogicalZoneList list;
    auto type = std::make_shared<oculon::LogicalZone::Type>();
    type->name = QStringLiteral("Restricted");
    type->color = QColor(QStringLiteral("#e53935"));
    list.types().append(type);
    for (int i = 0; i < siteDeviceCount(options); ++i) {
        const QGeoCoordinate c = deviceCentre(options, i);
        const double dLat = 1.0 / 111320.0;
        const double dLon = 1.0 / (111320.0 * std::cos(c.latitude() * M_PI / 180));
        QGeoPolygon area;
        for (const auto& [east, north] : {std::pair {-100.0, -100.0}, std::pair {900.0, -100.0},
                                          std::pair {900.0, 900.0}, std::pair {-100.0, 900.0}}) {
            area.addCoordinate(QGeoCoordinate(c.latitude() + north * dLat, c.longitude() + east * dLon, 1000));
        }
        list.append(area, type->id);
    }
    return list.writeToJson();
}

QJsonObject Site::blankZones(const SiteOptions& options)
{
    // Its services report the list even when it is empty, as a device service reports each of its
    // zone lists, so that a client's blank zones of an earlier site give way to this one's as the
    // client connects.
    oculon::BlankZoneList list;
    if (!options.blankZones.isEmpty())
        list.readFromJson(options.blankZones);
    return list.writeToJson();
}

void Site::start()
{
    if (!QDir().mkpath(m_options.directory) || !QDir(m_options.directory).mkpath(QStringLiteral("client"))
        || !QDir(m_options.directory).mkpath(QStringLiteral("etc"))) {
        throw std::runtime_error("cannot create " + m_options.directory.toStdString());
    }
    m_recorder = std::make_unique<Recorder>(QDir(m_options.directory).filePath(QStringLiteral("record.jsonl")),
                                            m_options.recordTracks);
    if (!m_recorder->isOpen())
        throw std::runtime_error("cannot write the record in " + m_options.directory.toStdString());

    const QJsonObject serviceSettings {
        {"blank_zones", blankZones(m_options)},
        {"logical_zones", logicalZones(m_options)},
        {"alarm", json::toValue(orvexcore::AlarmSettings {mediumThreshold, highThreshold})},
    };
    for (int i = 0; i < m_options.devices; ++i) {
        const int siteIndex = m_options.firstIndex + i;
        SimDeviceOptions device;
        device.index = siteIndex;
        device.address = address(i);
        device.httpPort = m_options.httpPort;
        device.webSocketPort = m_options.webSocketPort;
        device.login = m_options.login;
        device.password = m_options.password;
        device.serviceSettings = serviceSettings;
        // The sections every service holds, as the client's device list has them at first.
        {
            const QJsonObject client = orvexcore::Device(QStringLiteral("Site %1").arg(siteIndex + 1), Model::TQ_210,
                                                         http::ConnectionSettings {device.address, m_options.httpPort})
                                           .toJson()
                                           .toObject();
            for (const char* section : {"camera", "general"})
                device.serviceSettings.insert(QLatin1String(section), client.value(QLatin1String(section)));
            device.serviceSettings.insert(QStringLiteral("filtration"), json::toValue(orvexcore::FiltrationSettings()));
        }
        device.faultAfter = m_options.faultAfter;
        for (const auto& [route, index] : m_options.refusals) {
            if (index < 0 || index == i)
                device.refusedRoutes.append(route);
        }
        for (const auto& [fault, index] : m_options.faults) {
            if (index < 0 || index == i)
                device.faults.insert(fault);
        }
        ScenarioOptions& scenario = device.scenario;
        scenario.seed = m_options.seed;
        scenario.deviceIndex = siteIndex;
        scenario.targets = m_options.targets;
        scenario.rate = m_options.rate;
        scenario.centre = deviceCentre(i);
        scenario.radius = areaRadius;
        scenario.deviceId = deviceIdOf(siteIndex);
        scenario.radarUnit = radarUnitOf(siteIndex);
        scenario.mediumThreshold = mediumThreshold;
        scenario.highThreshold = highThreshold;
        m_devices.push_back(std::make_unique<SimDevice>(device, m_recorder.get(), this));
    }
    for (auto& device : m_devices) {
        try {
            device->start();
        } catch (const std::exception& error) {
            throw std::runtime_error(
                QStringLiteral("device %1 at %2: %3")
                    .arg(device->deviceId(), device->options().address, QString::fromLocal8Bit(error.what()))
                    .toStdString());
        }
    }

    if (m_options.cameras) {
        for (int i = 0; i < m_options.devices; ++i) {
            // The camera keeps its target in the middle of the picture: the detection box stays there.
            m_cameras.push_back(std::make_unique<FakeRtspCamera>(
                siteCamera(address(i), m_options.rtspPort, QColor(230, 200, 40))));
            m_cameras.back()->start();
            m_devices[std::size_t(i)]->setStreamUrl(m_cameras.back()->url());
        }
    }

    const QString archiveAddress = address(m_options.devices);
    if (m_options.archive) {
        FakeArchiveOptions archive;
        archive.device.address = archiveAddress;
        archive.device.httpPort = m_options.httpPort;
        archive.device.webSocketPort = m_options.webSocketPort;
        archive.seed = m_options.seed;
        archive.begin = QDateTime::currentDateTimeUtc().addSecs(-archiveSeconds);
        archive.days = 1;
        archive.recorded = std::chrono::seconds(archiveSeconds);
        m_archiveGap = {archive.begin.addSecs(archiveGapFrom), archive.begin.addSecs(archiveGapFrom + archiveGapSeconds)};
        archive.gaps = {m_archiveGap};
        archive.tracks = archiveTracks();
        // A second of the recording per second, as an archive server replays it: the client's
        // clock runs on by itself between the moments the server tells.
        archive.playTick = std::chrono::milliseconds(1000);
        archive.login = m_options.login;
        // The client logs in to the archive with the login alone.
        archive.password = QString();
        m_archive = std::make_unique<FakeArchive>(archive, this);
        m_archive->start();
        // The archive replays its recorded video where the client looks for it: at the archive's
        // address, on the cameras' port and path.
        m_cameras.push_back(
            std::make_unique<FakeRtspCamera>(siteCamera(archiveAddress, m_options.rtspPort, QColor(40, 160, 230))));
        try {
            m_cameras.back()->start();
        } catch (const std::exception& error) {
            throw std::runtime_error("archive video at " + archiveAddress.toStdString() + ": " + error.what());
        }
    }
    if (m_options.agents) {
        const int agents = m_options.devices + (m_options.archive ? 1 : 0);
        for (int i = 0; i < agents; ++i)
            startAgent(i);
    }

    writeJson(QDir(m_options.directory).filePath(QStringLiteral("site.json")), description());
    writeClientFiles();
}

void Site::startAgent(int index)
{
    // Each agent keeps its files in a folder of its own: what it was sent, what it prepares.
    const QString folder = QDir(m_options.directory).filePath(QStringLiteral("agents/%1").arg(index));
    const QString uploads = QDir(folder).filePath(QStringLiteral("uploads"));
    if (!QDir().mkpath(uploads))
        throw std::runtime_error("cannot create " + uploads.toStdString());
    FakeControllerOptions agent;
    agent.address = address(index);
    agent.port = m_options.agentPort;
    agent.breakPort = m_options.agentBreakPort;
    agent.recordBodies = false;
    agent.uploadDirectory = uploads;
    m_agents.push_back(std::make_unique<FakeController>(agent));
    FakeController& controller = *m_agents.back();
    answerAsHealthyHost(controller);

    // The files it prepares on request, named as a host names them, of seeded bytes.
    const QString host
        = index < m_options.devices ? deviceIdOf(m_options.firstIndex + index) : QStringLiteral("orvex-archive");
    QJsonObject files {{"directory", folder}, {"uploads", uploads}};
    struct Prepared
    {
        const char* key;
        const char* partCommand;
        const char* name;
    };
    const Prepared prepared[] = {{"service_logs", "get_service_logs_part", "%1-services.log.gz"},
                                 {"device_info", "get_device_info_part", "%1-device-info.gz"}};
    unsigned seed = m_options.seed * 1000003u + unsigned(index) * 2u;
    for (const Prepared& file : prepared) {
        const QString name = QString::fromLatin1(file.name).arg(host);
        const QString path = QDir(folder).filePath(name);
        const QString sha256 = writeSeededFile(path, m_options.agentFileSize, seed++);
        controller.prepareFile(QString::fromLatin1(file.partCommand), path);
        files.insert(
            QString::fromLatin1(file.key),
            QJsonObject {
                {"name", name}, {"path", path}, {"size", double(m_options.agentFileSize)}, {"sha256", sha256}});
    }
    m_agentFiles.push_back(files);

    // What the agent was asked and what it was sent go to the record.
    Recorder* recorder = m_recorder.get();
    controller.observeRequests(
        [recorder, index, &controller](FakeController::Port port, const QString& command, const QJsonObject& body) {
            // A host takes the network it is given and reports it from then on.
            if (command == QLatin1String("configure_network"))
                controller.setResult(QStringLiteral("get_network_settings"), output(networkText(body)));
            recorder->write(QJsonObject {{"kind", "agent-request"},
                                         {"agent", index},
                                         {"port", port == FakeController::Port::Main ? "main" : "break"},
                                         {"command", command},
                                         {"body", body}});
        });
    controller.observeUploads([recorder, index](const QString& name, const QString& path, qint64 size) {
        recorder->write(QJsonObject {{"kind", "upload"},
                                     {"agent", index},
                                     {"filename", name},
                                     {"file", path},
                                     {"size", double(size)},
                                     {"sha256", sha256OfFile(path)}});
    });
    if (!controller.start())
        throw std::runtime_error("agent at " + agent.address.toStdString() + ": ports taken");
}

QJsonArray Site::archiveTracks() const
{
    // The same scenario, sampled coarsely: each target of the hour becomes one recorded track.
    QJsonArray all;
    const QDateTime begin = QDateTime::currentDateTimeUtc().addSecs(-archiveSeconds);
    for (int i = 0; i < m_options.devices; ++i) {
        ScenarioOptions options;
        options.seed = m_options.seed;
        options.deviceIndex = m_options.firstIndex + i;
        options.targets = std::min(m_options.targets, 20);
        options.rate = archiveRate;
        options.centre = deviceCentre(i);
        options.radius = areaRadius;
        options.deviceId = deviceIdOf(m_options.firstIndex + i);
        options.radarUnit = radarUnitOf(m_options.firstIndex + i);
        Scenario scenario(options);
        const std::vector<ZoneArea> zones = zonesFromJson(logicalZones(m_options));
        std::map<int, orvexcore::Track> open;
        const auto close = [&all, &open](int number) {
            const auto found = open.find(number);
            if (found == open.end())
                return;
            if (found->second.points.size() > 1)
                all.append(json::toValue(found->second));
            open.erase(found);
        };
        const int steps = int(archiveSeconds * archiveRate);
        for (int step = 0; step < steps; ++step) {
            const QDateTime at = begin.addMSecs(qint64(step * 1000 / archiveRate));
            const TickResult result = scenario.step(at, zones);
            for (const auto& id : result.removed)
                close(id.source);
            const qint64 since = begin.secsTo(at);
            if (since >= archiveGapFrom && since < archiveGapFrom + archiveGapSeconds)
                // Nothing was recorded in the gap: the targets move on unseen.
                continue;
            for (const orvexcore::Track& update : result.tracks) {
                auto& track = open[update.id.source];
                if (track.points.isEmpty()) {
                    track = update;
                    continue;
                }
                for (orvexcore::AlarmEvent event : update.alarmEvents) {
                    event.pointIndex = track.points.size();
                    track.alarmEvents.append(event);
                }
                track.points.append(update.points);
                track.objectClass = update.objectClass;
                track.alarmLevel = std::max(track.alarmLevel, update.alarmLevel);
                track.priorityScore = std::max(track.priorityScore, update.priorityScore);
            }
        }
        for (const int number : scenario.targetNumbers())
            close(number);
    }
    return all;
}

QJsonObject Site::agentDescription(int index, const QString& address) const
{
    QJsonObject agent {{"address", address}, {"port", m_options.agentPort}, {"break_port", m_options.agentBreakPort}};
    if (index < int(m_agentFiles.size())) {
        const QJsonObject& files = m_agentFiles[std::size_t(index)];
        for (auto it = files.begin(); it != files.end(); ++it)
            agent.insert(it.key(), it.value());
    }
    return agent;
}

QJsonObject Site::description() const
{
    QJsonArray devices;
    for (int i = 0; i < int(m_devices.size()); ++i) {
        const SimDevice& device = *m_devices[std::size_t(i)];
        const QGeoCoordinate centre = deviceCentre(i);
        QJsonObject entry {{"index", i},
                           {"site_index", device.options().index},
                           {"id", device.deviceId()},
                           {"name", QStringLiteral("Site %1").arg(device.options().index + 1)},
                           {"address", device.options().address},
                           {"http_port", m_options.httpPort},
                           {"ws_port", m_options.webSocketPort},
                           {"login", m_options.login},
                           {"radar_id", device.radarUnit()},
                           {"camera_id", device.cameraUnit()},
                           {"combiner_id", device.combinerUnit()},
                           {"latitude", centre.latitude()},
                           {"longitude", centre.longitude()},
                           {"altitude", centre.altitude()},
                           {"radius", areaRadius}};
        if (!device.streamUrl().isEmpty())
            entry.insert(QStringLiteral("rtsp_url"), device.streamUrl());
        if (m_options.agents)
            entry.insert(QStringLiteral("agent"), agentDescription(i, device.options().address));
        QJsonArray faults;
        for (const SimFault fault : device.options().faults) {
            for (const auto& [name, value] : faultNames) {
                if (value == fault)
                    faults.append(QString::fromLatin1(name));
            }
        }
        entry.insert(QStringLiteral("faults"), faults);
        devices.append(entry);
    }
    QJsonObject site {{"devices", devices},
                      {"seed", double(m_options.seed)},
                      {"targets", m_options.targets},
                      {"rate", m_options.rate},
                      {"latitude", m_options.centre.latitude()},
                      {"longitude", m_options.centre.longitude()},
                      {"client_cache", QDir(m_options.directory).filePath(QStringLiteral("client"))},
                      {"client_config", QDir(m_options.directory).filePath(QStringLiteral("etc"))},
                      {"record", QDir(m_options.directory).filePath(QStringLiteral("record.jsonl"))}};
    if (m_archive) {
        site.insert(QStringLiteral("archive"),
                    QJsonObject {{"address", m_archive->httpSettings().host},
                                 {"http_port", m_archive->httpSettings().port},
                                 {"ws_port", m_archive->webSocketSettings().port},
                                 {"login", m_options.login},
                                 {"tracks", m_archive->tracks().size()},
                                 {"gap", QJsonObject {{"begin", m_archiveGap.first.toString(Qt::ISODate)},
                                                      {"end", m_archiveGap.second.toString(Qt::ISODate)}}}});
        if (m_options.agents)
            site.insert(QStringLiteral("archive_agent"),
                        agentDescription(int(m_devices.size()), m_archive->httpSettings().host));
    }
    return site;
}

void Site::writeClientFiles() const
{
    const QDir client(QDir(m_options.directory).filePath(QStringLiteral("client")));

    // The device list, in the registry's own form.
    QJsonArray devices;
    for (int i = 0; i < int(m_devices.size()); ++i) {
        const SimDevice& sim = *m_devices[std::size_t(i)];
        orvexcore::Device device(QStringLiteral("Site %1").arg(sim.options().index + 1), Model::TQ_210,
                                 http::ConnectionSettings {sim.options().address, m_options.httpPort});
        if (!sim.streamUrl().isEmpty()) {
            // The camera's stream: its full-size picture and its preview from the one camera.
            orvexcore::CameraSettings camera = device.settings().camera();
            camera.streams.push_back({QStringLiteral("Main"), sim.streamUrl(), sim.streamUrl()});
            device.settings().setCamera(camera);
        }
        QJsonObject entry = device.toJson().toObject();
        // The radar as its service has it, so that the first comparison finds nothing to change.
        entry.insert(QStringLiteral("radar"), sim.radarSettings());
        entry.insert(QStringLiteral("id"), sim.deviceId());
        entry.insert(QStringLiteral("enabled"), true);
        entry.insert(QStringLiteral("credentials"),
                     json::toValue(http::Credentials {m_options.login, m_options.password}));
        devices.append(entry);
    }
    writeJson(client.filePath(QStringLiteral("orvex-oculon_devices.json")), QJsonObject {{"devices", devices}});

    // The zones the services hold, so that the first comparison finds nothing to change.
    {
        oculon::LogicalZoneStorage storage(client.filePath(QStringLiteral("orvex-oculon_logical_zones.json")));
        auto zones = std::make_shared<oculon::LogicalZoneList>();
        zones->readFromJson(logicalZones(m_options));
        storage.setZones(zones);
    }

    // The main map over the whole site; the agents' ports.
    // Web Mercator: 156543 m a pixel at zoom 0 on the equator; the site across some 1100 pixels.
    const int columns = gridColumns(siteDeviceCount(m_options));
    const double spanMetres = (columns - 1) * deviceSpacing + 2 * areaRadius;
    const double zoom = std::clamp(
        std::log2(156543.0 * std::cos(m_options.centre.latitude() * M_PI / 180) * 1100 / spanMetres), 3.0, 16.0);
    // The archive map over the same site: its window is smaller, so a step further out.
    writeJson(client.filePath(QStringLiteral("orvex-oculon_archive_prefs.json")),
              QJsonObject {{"map_display",
                            QJsonObject {{"3D", false},
                                         {"bearing", 0},
                                         {"latitude", m_options.centre.latitude()},
                                         {"longitude", m_options.centre.longitude()},
                                         {"name", "View"},
                                         {"radar_theme", "DARK"},
                                         {"satellite", false},
                                         {"target_icon_size", 18},
                                         {"tilt", 0},
                                         {"zoom", std::floor(zoom * 10) / 10 - 0.5}}},
                           {"plugin", QJsonObject {{"name", "osm"}}}});
    writeJson(client.filePath(QStringLiteral("orvex-oculon.conf")),
              QJsonObject {{"map_parameters",
                            QJsonObject {{"latitude", m_options.centre.latitude()},
                                         {"longitude", m_options.centre.longitude()},
                                         {"zoom", std::floor(zoom * 10) / 10},
                                         {"bearing", 0},
                                         {"tilt", 0}}},
                           {"plugin", QJsonObject {{"name", "osm"}}},
                           // Every target draws its track behind it.
                           {"target_display", QJsonObject {{"target_display_track_highlight", "ALL"}}},
                           {"controller",
                            QJsonObject {{"controller_port", m_options.agentPort},
                                         {"controller_break_port", m_options.agentBreakPort},
                                         {"connection_timeout", 2000},
                                         {"upload_file_part_size", 1048576},
                                         {"download_file_part_size", 1048576}}}});

    if (m_archive) {
        // Written through the client's own storage: each setter writes the file.
        const orvex::archive::core::Settings settings = m_archive->clientSettings();
        const QString path = client.filePath(QStringLiteral("orvex-oculon_archive.json"));
        QFile::remove(path);
        // The recorded video is asked for at the archive's address, on the cameras' port and path.
        orvex::archive::core::Settings defaults;
        defaults.mediaStream.rtsp.host = settings.restEntry.broadcastAddress.host;
        defaults.mediaStream.rtsp.port = m_options.rtspPort;
        defaults.mediaStream.rtsp.path = QStringLiteral("/camera");
        orvex::archive::core::SettingsStorage storage(defaults, path);
        storage.setHttpSettings(settings.restEntry.httpAddress);
        storage.setWebsocketSettings(settings.restEntry.broadcastAddress);
        storage.setAuthSettings(http::Credentials {settings.restEntry.login, QString()}, http::Token());
        storage.setConnectOnStartup(true);
    }

    // The deployment configuration: the cameras' RTSP port and path, the archive.
    YAML::Node root;
    root["rest_entry"]["address"]["host"] = address(0).toStdString();
    root["rest_entry"]["address"]["port"] = m_options.httpPort;
    root["rest_entry"]["login"] = m_options.login.toStdString();
    root["stream"]["rtsp"] = rtspNode(m_options.rtspPort, QStringLiteral("/camera"));
    root["preview_stream"]["rtsp"] = rtspNode(m_options.rtspPort, QStringLiteral("/camera"));
    root["orvex_archive"]["rest_entry"]["address"]["host"] = address(m_options.devices).toStdString();
    root["orvex_archive"]["rest_entry"]["address"]["http_port"] = m_options.httpPort;
    root["orvex_archive"]["rest_entry"]["address"]["broadcast_port"] = m_options.webSocketPort;
    root["orvex_archive"]["rest_entry"]["login"] = m_options.login.toStdString();
    root["orvex_archive"]["stream"]["rtsp"] = rtspNode(m_options.rtspPort, QStringLiteral("/camera"));
    const std::string config
        = QDir(m_options.directory).filePath(QStringLiteral("etc/orvex-oculon.yaml")).toStdString();
    std::ofstream out(config);
    out << root << "\n";
    if (!out)
        throw std::runtime_error("cannot write " + config);
}

} // namespace zelttest::sitesim
