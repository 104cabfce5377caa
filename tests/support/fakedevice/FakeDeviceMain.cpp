// A fake device service for end-to-end tests of the client:
//   fake-device [--address 127.0.0.2] [--http-port 8080] [--ws-port 23502]
//               [--login admin] [--password ""] [--routes routes.json]
//               [--push topics.json] [--push-interval-ms 1000] [--push-when-heard] [--login-delay-ms 0]
//               [--radar settings.json] [--radar-unit CONNECTED] [--camera]
//               [--fault route=status[@delay-ms]]...
// routes.json: {"device/get_device_id": {...reply...}, ...}, each served as POST and as GET;
// topics.json: an array of objects, each pushed to every WebSocket peer in turn; with
// --push-when-heard the turn moves on only while a peer is connected, so a peer that connects late
// still gets the first objects.
// --radar serves the radar routes from a model holding the settings snapshot of the file, with
// the radar unit in the state of --radar-unit; --camera serves the camera routes from a model.
// --fault answers a route with a status instead (0: an empty 200), after an optional delay.
// Prints "fake-device ready <http port> <ws port>" once both servers listen.
#include "FakeCamera.h"
#include "FakeDevice.h"
#include "FakeRadar.h"
#include "TerminateHandler.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

QJsonDocument readJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fake-device: cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return QJsonDocument::fromJson(file.readAll());
}

} // namespace

int main(int argc, char** argv)
{
    zelttest::installTerminateHandler();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({
        {"address", "Loopback address to bind.", "address", "127.0.0.1"},
        {"http-port", "HTTP port (0: any).", "port", "0"},
        {"ws-port", "WebSocket port.", "port", "23502"},
        {"login", "Accepted login.", "login", "admin"},
        {"password", "Accepted password.", "password", ""},
        {"routes", "JSON file of route replies.", "file"},
        {"push", "JSON file with an array of objects to push.", "file"},
        {"push-interval-ms", "Interval between pushes.", "ms", "1000"},
        {"push-when-heard", "Move on in the pushes only while a WebSocket peer is connected."},
        {"login-delay-ms", "Delay before each login answer.", "ms", "0"},
        {"radar", "Serve the radar routes; JSON file of the settings snapshot.", "file"},
        {"radar-unit", "The radar unit's connection state.", "state", "DISCONNECTED"},
        {"camera", "Serve the camera routes."},
        {"fault", "route=status[@delay-ms]: answer the route so (status 0: an empty 200).", "fault"},
    });
    parser.process(app);

    zelttest::FakeDeviceOptions options;
    options.address = parser.value("address");
    options.httpPort = parser.value("http-port").toInt();
    options.webSocketPort = parser.value("ws-port").toInt();
    zelttest::FakeDevice device(options);
    device.acceptCredentials(parser.value("login"), parser.value("password"));

    if (parser.isSet("routes")) {
        const QJsonObject routes = readJson(parser.value("routes")).object();
        for (auto it = routes.begin(); it != routes.end(); ++it) {
            device.addRoute(http::HttpMethod::POST, it.key(), it.value().toObject());
            device.addRoute(http::HttpMethod::GET, it.key(), it.value().toObject());
        }
    }

    QJsonArray pushes;
    if (parser.isSet("push"))
        pushes = readJson(parser.value("push")).array();
    QTimer pushTimer;
    int next = 0;
    const bool pushWhenHeard = parser.isSet("push-when-heard");
    QObject::connect(&pushTimer, &QTimer::timeout, [&]() {
        if (pushes.isEmpty() || (pushWhenHeard && device.webSocketPeers() == 0))
            return;
        device.push(pushes.at(next % pushes.size()).toObject());
        ++next;
    });

    std::unique_ptr<zelttest::FakeRadar> radar;
    if (parser.isSet("radar")) {
        radar = std::make_unique<zelttest::FakeRadar>(device, readJson(parser.value("radar")).object());
        radar->setUnitState(parser.value("radar-unit"), false);
    }
    std::unique_ptr<zelttest::FakeCamera> camera;
    if (parser.isSet("camera"))
        camera = std::make_unique<zelttest::FakeCamera>(device);
    for (const QString& fault : parser.values("fault"))
        device.setFaultOption(fault);

    const int loginDelay = parser.value("login-delay-ms").toInt();
    if (loginDelay > 0)
        device.setFault("login", zelttest::FakeFault::Delay, std::chrono::milliseconds(loginDelay));

    try {
        device.start();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fake-device: %s\n", error.what());
        return 1;
    }
    pushTimer.start(parser.value("push-interval-ms").toInt());
    std::printf("fake-device ready %d %d\n", device.httpSettings().port, device.webSocketPort());
    std::fflush(stdout);
    return app.exec();
}
