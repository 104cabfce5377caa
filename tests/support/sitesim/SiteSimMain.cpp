// A simulated site for the client: device services whose targets move, RTSP cameras, an archive
// server and management agents, all on loopback.
//   site-sim --dir DIR [--devices 3] [--targets 20] [--rate 5] [--seed 1]
//            [--first-address 127.0.5.1] [--login admin] [--password ""]
//            [--site-devices N --first-index K]
//            [--fault KIND[@device-index]]... [--fault-after-ms 5000] [--refuse ROUTE[@device-index]]...
//            [--no-cameras] [--no-archive] [--no-agents] [--record tracks|events]
//            [--http-port 18080] [--ws-port 23502] [--rtsp-port 18554]
//            [--agent-port 18081] [--agent-break-port 18082] [--agent-file-size 65536]
//            [--blank-zones FILE]
// Fault kinds: garbage, huge, slow, silent. --refuse answers a REST route (e.g.
// "radar/set_sensitivity") with 403, as a service refuses a setting it does not permit.
// Writes DIR/site.json, DIR/record.jsonl, the client's cache files in DIR/client and its
// configuration in DIR/etc, then prints "site-sim ready". SIGINT and SIGTERM end it cleanly.
// Each agent keeps its files in DIR/agents/N: the service log and device information file it
// prepares (of --agent-file-size bytes) and, in uploads/, the images it was sent. The record holds
// every request with its body (the first 64 KB and the size), every agent command and each
// image that arrived whole, with its SHA-256. --blank-zones gives the site blank zones, which its
// services hold from their start: FILE in the form of the client's blank zone file (an object whose
// member "blank_zones" holds the list); without it the site has none.
#include "Site.h"
#include "TerminateHandler.h"

#include <qt/UnixSignalHandler>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>

#include <gst/gst.h>

#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "site-sim: %s\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    zelttest::installTerminateHandler();
    gst_init(&argc, &argv);
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({
        {"dir", "Directory of the site's files.", "dir"},
        {"devices", "Number of device services.", "count", "3"},
        {"site-devices", "Devices of the whole site, when several simulations serve it (0: --devices).", "count", "0"},
        {"first-index", "The site's index of the first device of this simulation.", "index", "0"},
        {"targets", "Targets per device service.", "count", "20"},
        {"rate", "Track pushes per second.", "hz", "5"},
        {"seed", "Seed of the scenario.", "seed", "1"},
        {"first-address", "Loopback address of the first device service.", "address", "127.0.5.1"},
        {"login", "Login of the device services.", "login", "admin"},
        {"password", "Password of the device services.", "password", ""},
        {"fault", "KIND[@device-index]: garbage, huge, slow or silent.", "fault"},
        {"refuse", "ROUTE[@device-index]: answer the REST route with 403.", "route"},
        {"fault-after-ms", "Delay of the push faults after the first WebSocket peer.", "ms", "5000"},
        {"no-cameras", "Start no RTSP cameras."},
        {"no-archive", "Start no archive server."},
        {"no-agents", "Start no management agents."},
        {"record", "What the record holds: tracks (every push) or events.", "what", "tracks"},
        {"http-port", "HTTP port of the device services and the archive.", "port", "18080"},
        {"ws-port", "WebSocket port of the device services and the archive.", "port", "23502"},
        {"rtsp-port", "RTSP port of the cameras.", "port", "18554"},
        {"agent-port", "Main port of the agents.", "port", "18081"},
        {"agent-break-port", "Break port of the agents.", "port", "18082"},
        {"agent-file-size", "Bytes of each file an agent prepares for download.", "bytes", "65536"},
        {"blank-zones", "The site's blank zones, in the form of the client's blank zone file.", "file"},
    });
    parser.process(app);

    zelttest::sitesim::SiteOptions options;
    if (!parser.isSet("dir"))
        return fail(QStringLiteral("--dir is required"));
    options.directory = QDir(parser.value("dir")).absolutePath();
    bool ok = true;
    const auto number = [&parser, &ok](const char* name, int low, int high) {
        bool read = false;
        const int value = parser.value(name).toInt(&read);
        if (!read || value < low || value > high) {
            std::fprintf(stderr, "site-sim: --%s must be a whole number from %d to %d\n", name, low, high);
            ok = false;
        }
        return value;
    };
    options.devices = number("devices", 1, 250);
    options.targets = number("targets", 0, 5000);
    options.siteDevices = number("site-devices", 0, 10000);
    options.firstIndex = number("first-index", 0, 10000);
    options.httpPort = number("http-port", 1, 65535);
    options.webSocketPort = number("ws-port", 1, 65535);
    options.rtspPort = number("rtsp-port", 1, 65535);
    options.agentPort = number("agent-port", 1, 65535);
    options.agentBreakPort = number("agent-break-port", 1, 65535);
    options.faultAfter = std::chrono::milliseconds(number("fault-after-ms", 0, 3600000));
    options.agentFileSize = number("agent-file-size", 0, 512 * 1024 * 1024);
    bool read = false;
    options.rate = parser.value("rate").toDouble(&read);
    if (!read || options.rate <= 0 || options.rate > 100)
        return fail(QStringLiteral("--rate must be above 0 and at most 100"));
    options.seed = parser.value("seed").toUInt(&read);
    if (!read)
        return fail(QStringLiteral("--seed must be a whole number"));
    if (!ok)
        return 2;
    if (options.siteDevices > 0 && options.firstIndex + options.devices > options.siteDevices)
        return fail(QStringLiteral("--first-index plus --devices exceeds --site-devices"));
    const QHostAddress first(parser.value("first-address"));
    if (first.isNull() || !first.isLoopback() || first.protocol() != QAbstractSocket::IPv4Protocol)
        return fail(QStringLiteral("--first-address must be an IPv4 loopback address"));
    options.firstAddress = first.toString();
    options.login = parser.value("login");
    options.password = parser.value("password");
    for (const QString& text : parser.values("fault")) {
        std::pair<zelttest::sitesim::SimFault, int> fault;
        if (!zelttest::sitesim::parseFault(text, fault) || fault.second >= options.devices)
            return fail(QStringLiteral("unknown fault \"%1\" (garbage, huge, slow or silent, @index below --devices)")
                            .arg(text));
        options.faults.push_back(fault);
    }
    for (const QString& text : parser.values("refuse")) {
        const QString route = text.section('@', 0, 0);
        bool numbered = true;
        const int index = text.contains('@') ? text.section('@', 1).toInt(&numbered) : -1;
        if (route.isEmpty() || !numbered || index >= options.devices)
            return fail(QStringLiteral("bad refusal \"%1\" (ROUTE[@index below --devices])").arg(text));
        options.refusals.emplace_back(route, index);
    }
    options.cameras = !parser.isSet("no-cameras");
    options.archive = !parser.isSet("no-archive");
    options.agents = !parser.isSet("no-agents");
    if (parser.value("record") != QLatin1String("tracks") && parser.value("record") != QLatin1String("events"))
        return fail(QStringLiteral("--record must be tracks or events"));
    options.recordTracks = parser.value("record") == QLatin1String("tracks");
    if (parser.isSet("blank-zones")) {
        QFile file(parser.value("blank-zones"));
        const QJsonObject zones = file.open(QIODevice::ReadOnly)
            ? QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("blank_zones")).toObject()
            : QJsonObject();
        options.blankZones = zones;
        bool readable = !zones.isEmpty();
        try {
            if (readable)
                zelttest::sitesim::Site::blankZones(options);
        } catch (const std::exception&) {
            readable = false;
        }
        if (!readable)
            return fail(QStringLiteral("--blank-zones %1 holds no blank zone list").arg(parser.value("blank-zones")));
    }

    appkit::installUnixSignalHandler(&app);
    zelttest::sitesim::Site site(options);
    try {
        site.start();
    } catch (const std::exception& error) {
        return fail(QString::fromLocal8Bit(error.what()));
    }
    std::printf("site-sim ready\n");
    std::fflush(stdout);
    return app.exec();
}
