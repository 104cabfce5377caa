// A fake archive server for end-to-end tests of the client:
//   fake-archive [--address 127.0.0.1] [--http-port 0] [--ws-port 23510] [--login archivist]
//                [--password ""] [--seed 1] [--tracks 100] [--points 3] [--days 3]
//                [--play-tick-ms 1000] [--fault route=status[@delay-ms]]... [--malformed route]...
// --fault answers a route with a status instead (0: an empty 200), after an optional delay;
// --malformed answers a route with an object of the wrong shape.
// Prints "fake-archive ready <http port> <ws port>" once both servers listen.
#include "FakeArchive.h"
#include "TerminateHandler.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    zelttest::installTerminateHandler();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({
        {"address", "Loopback address to bind.", "address", "127.0.0.1"},
        {"http-port", "HTTP port (0: any).", "port", "0"},
        {"ws-port", "WebSocket port (0: any).", "port", "23510"},
        {"login", "Accepted login.", "login", "archivist"},
        {"password", "Accepted password.", "password", ""},
        {"seed", "Seed of the generated archive.", "seed", "1"},
        {"tracks", "Number of tracks.", "count", "100"},
        {"points", "Points per track.", "count", "3"},
        {"days", "Recorded days.", "count", "3"},
        {"play-tick-ms", "Interval of the player's track pushes.", "ms", "1000"},
        {"fault", "route=status[@delay-ms]: answer the route so (status 0: an empty 200).", "fault"},
        {"malformed", "Answer the route with an object of the wrong shape.", "route"},
    });
    parser.process(app);

    zelttest::FakeArchiveOptions options;
    options.device.address = parser.value("address");
    options.device.httpPort = parser.value("http-port").toInt();
    options.device.webSocketPort = parser.value("ws-port").toInt();
    options.login = parser.value("login");
    options.password = parser.value("password");
    options.seed = parser.value("seed").toUInt();
    options.trackCount = parser.value("tracks").toInt();
    options.pointsPerTrack = parser.value("points").toInt();
    options.days = parser.value("days").toInt();
    options.playTick = std::chrono::milliseconds(parser.value("play-tick-ms").toInt());
    zelttest::FakeArchive archive(options);

    for (const QString& fault : parser.values("fault"))
        archive.device().setFaultOption(fault);
    for (const QString& route : parser.values("malformed"))
        archive.setMalformed(route);

    try {
        archive.start();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fake-archive: %s\n", error.what());
        return 1;
    }
    std::printf("fake-archive ready %d %d\n", archive.httpSettings().port, archive.webSocketSettings().port);
    std::fflush(stdout);
    return app.exec();
}
