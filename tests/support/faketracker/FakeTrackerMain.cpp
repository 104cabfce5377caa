// A standalone camera tracker on 127.0.0.1 for end-to-end tests: it sends one packet every
// interval to the connected client and prints each answer as JSON on its own line.
//
//   fake-tracker [--port N] [--interval-ms N] [--air-points N]
//
// The first line printed is "listening <port>".
#include "FakeTracker.h"
#include "TerminateHandler.h"

#include <google/protobuf/util/json_util.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    zelttest::installTerminateHandler();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"port", "TCP port on 127.0.0.1 (0: any free port).", "port", "0"});
    parser.addOption({"interval-ms", "Time between two packets.", "ms", "100"});
    parser.addOption({"air-points", "Air target points in each packet.", "count", "0"});
    parser.process(app);

    zelttest::FakeTracker tracker;
    if (!tracker.listen(quint16(parser.value("port").toUInt()))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value("port")));
        return 1;
    }
    std::printf("listening %u\n", unsigned(tracker.port()));
    std::fflush(stdout);

    QObject::connect(&tracker, &zelttest::FakeTracker::answerReceived, [](const protocol::SendingData& answer) {
        std::string text;
        (void)google::protobuf::util::MessageToJsonString(answer, &text);
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
    });

    const int points = parser.value("air-points").toInt();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&tracker, points]() {
        if (!tracker.hasClient())
            return;
        protocol::SendingData packet;
        packet.set_control_x(0.25f);
        packet.set_control_y(0.1f);
        packet.set_control_z(0.5f);
        for (int i = 0; i < points; ++i) {
            protocol::struct156* point = packet.add_air_point();
            point->set_id(quint32(i + 1));
            point->set_x(float(i));
            point->set_obj_type(protocol::DRONE);
        }
        tracker.send(packet);
    });
    timer.start(parser.value("interval-ms").toInt());
    return app.exec();
}
