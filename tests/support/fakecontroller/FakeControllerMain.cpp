// A fake management agent for end-to-end tests of the client:
//   fake-controller [--address 127.0.0.1] [--port 0] [--break-port 0] [--results results.json]
//                   [--service-log file] [--device-info file]
// results.json: {"get_services": {...process result...}, ...};
// the files are served by "get_service_logs_part" and "get_device_info_part".
// Prints "fake-controller ready <port> <break port>" once both ports listen; runs until killed.
#include "FakeController.h"
#include "TerminateHandler.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

#include <cstdio>
#include <malloc.h>

int main(int argc, char** argv)
{
    zelttest::installTerminateHandler();
    // Every file part allocates buffers of a megabyte or more; keep them in the heap for reuse
    // rather than mapping and faulting in fresh pages for each part.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({
        {"address", "Loopback address to bind.", "address", "127.0.0.1"},
        {"port", "Main port (0: any).", "port", "0"},
        {"break-port", "Break port (0: any).", "port", "0"},
        {"results", "JSON file of command results.", "file"},
        {"service-log", "File served as the service log.", "file"},
        {"device-info", "File served as the device information.", "file"},
    });
    parser.process(app);

    zelttest::FakeControllerOptions options;
    options.address = parser.value("address");
    options.port = parser.value("port").toInt();
    options.breakPort = parser.value("break-port").toInt();
    options.recordBodies = false;
    zelttest::FakeController controller(options);
    if (parser.isSet("results")) {
        QFile file(parser.value("results"));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "fake-controller: cannot read %s\n", qPrintable(file.fileName()));
            return 1;
        }
        const QJsonObject results = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = results.begin(); it != results.end(); ++it)
            controller.setResult(it.key(), it.value().toObject());
    }
    if (parser.isSet("service-log"))
        controller.prepareFile("get_service_logs_part", parser.value("service-log"));
    if (parser.isSet("device-info"))
        controller.prepareFile("get_device_info_part", parser.value("device-info"));
    if (!controller.start()) {
        std::fprintf(stderr, "fake-controller: cannot bind %s\n", qPrintable(options.address));
        return 1;
    }
    std::printf("fake-controller ready %d %d\n", controller.port(), controller.breakPort());
    std::fflush(stdout);
    return app.exec();
}
