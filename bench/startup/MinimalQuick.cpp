// The smallest Qt Quick program of the client's modules: GStreamer, the Material style and an
// empty ApplicationWindow, or with the argument "map" a window filled by a map on the client's
// default tile plug-in. Prints "Main window shown" once the window has drawn its first frame.
#include <zeltgst/RtspProtocols>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

int quitPipe[2] = {-1, -1};

void requestQuit(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(quitPipe[1], &byte, 1);
}

/// SIGTERM and SIGINT end the event loop, so that main returns and removes the tile cache: the
/// benchmark ends every run with SIGTERM.
void quitOnSignals(QCoreApplication& application)
{
    if (::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, &QCoreApplication::quit);
    struct sigaction action {};
    action.sa_handler = requestQuit;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace

int main(int argc, char* argv[])
{
    zelt::gst::gstInit(argc, argv);
    QGuiApplication application(argc, argv);
    quitOnSignals(application);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const bool withMap = argc > 1 && std::strcmp(argv[1], "map") == 0;
    // A fresh tile cache for every run: the client starts with an empty one too.
    QTemporaryDir mapCache;
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("mapCacheDirectory"), mapCache.path());
    engine.load(QUrl(withMap ? QStringLiteral("qrc:/MinimalMap.qml") : QStringLiteral("qrc:/Minimal.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [] {
        static bool reported = false;
        if (!reported) {
            reported = true;
            std::printf("Main window shown\n");
            std::fflush(stdout);
        }
    });
    return application.exec();
}
