// A fake RTSP camera in a process of its own. It prints "port <n>" once it listens, then takes
// one command a line on its standard input: "refuse", "accept", "drop", "stall", "resume",
// "clients" (answered by "clients <open> <accepted>": the client connections open now and those
// accepted since the start, neither counting a connection its client closed before the camera
// took it), "quit" (end of input quits too).
#include "FakeRtspCamera.h"
#include "TerminateHandler.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <gst/gst.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

/// Writes one line of the answers in a single call: the log's records, written to the same
/// standard output from the streaming threads at any time, may then come between two lines but
/// never inside one, where they would hide the line from the test that waits for it.
void answer(const std::string& line)
{
    const std::string whole = line + "\n";
    std::fwrite(whole.data(), 1, whole.size(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    zelttest::installTerminateHandler();
    gst_init(&argc, &argv);
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption size({"s", "size"}, "Picture size WxH.", "size", "320x180");
    const QCommandLineOption rate({"r", "rate"}, "Frames a second.", "rate", "25");
    const QCommandLineOption block("block", "Coloured block x,y,w,h.", "rect");
    const QCommandLineOption color("color", "Colour of the block (#rrggbb).", "color", "#ff0000");
    const QCommandLineOption record("record", "One detection record per frame over the block.");
    const QCommandLineOption recordOffset("record-offset", "Added to each record's frame time (ns).", "ns", "0");
    const QCommandLineOption shortElement("short-element", "Cut the extension element to 100 bytes.");
    const QCommandLineOption clock("clock", "Draw the production time into every frame.");
    const QCommandLineOption mount("mount", "Mount path.", "path", "/test");
    const QCommandLineOption bitrate("bitrate", "Encoder bit rate.", "bps", "4000000");
    const QCommandLineOption audioFirst("audio-first", "Announce an audio stream before the video.");
    parser.addOptions(
        {size, rate, block, color, record, recordOffset, shortElement, clock, mount, bitrate, audioFirst});
    parser.process(application);

    zelttest::FakeCameraOptions options;
    const QStringList wh = parser.value(size).split('x');
    if (wh.size() == 2) {
        options.width = wh[0].toInt();
        options.height = wh[1].toInt();
    }
    options.rate = parser.value(rate).toInt();
    const QStringList rect = parser.value(block).split(',');
    if (rect.size() == 4)
        options.block = QRect(rect[0].toInt(), rect[1].toInt(), rect[2].toInt(), rect[3].toInt());
    options.blockColor = QColor(parser.value(color));
    options.record = parser.isSet(record);
    options.recordOffset = parser.value(recordOffset).toLongLong();
    options.shortElement = parser.isSet(shortElement);
    options.clockRows = parser.isSet(clock);
    options.mount = parser.value(mount);
    options.bitrate = parser.value(bitrate).toInt();
    options.audioFirst = parser.isSet(audioFirst);

    zelttest::FakeRtspCamera camera(options);
    try {
        camera.start();
    } catch (const std::exception& error) {
        std::cerr << "fake-rtsp-camera: " << error.what() << std::endl;
        return 1;
    }
    answer("port " + std::to_string(camera.port()));

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[256];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof(chunk));
        if (got <= 0) {
            input.setEnabled(false);
            application.quit();
            return;
        }
        pending.append(chunk, static_cast<size_t>(got));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string command = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (command == "refuse")
                camera.refuse();
            else if (command == "accept")
                camera.accept();
            else if (command == "drop")
                camera.drop();
            else if (command == "stall")
                camera.stall(true);
            else if (command == "resume")
                camera.stall(false);
            else if (command == "clients")
                answer("clients " + std::to_string(camera.clients()) + " " + std::to_string(camera.connections()));
            else if (command == "quit")
                application.quit();
            answer("done " + command);
        }
    });
    return application.exec();
}
