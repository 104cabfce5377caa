// A fake device service for end-to-end tests of the client:
//   fake-device [--address 127.0.0.2] [--http-port 8080] [--ws-port 23502]
//               [--login admin] [--password ""] [--routes routes.json]
//               [--push topics.json] [--push-interval-ms 1000] [--login-delay-ms 0]
// routes.json: {"device/get_device_id": {...reply...}, ...}, each served as POST and as GET;
// topics.json: an array of objects, each pushed to every WebSocket peer in turn.
// Prints "fake-device ready <http port> <ws port>" once both servers listen.
#include "FakeDevice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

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
        {"login-delay-ms", "Delay before each login answer.", "ms", "0"},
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
    QObject::connect(&pushTimer, &QTimer::timeout, [&]() {
        if (pushes.isEmpty())
            return;
        device.push(pushes.at(next % pushes.size()).toObject());
        ++next;
    });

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
