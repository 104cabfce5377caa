// The smallest Qt Quick program of the client's modules: GStreamer, the Material style and an
// empty ApplicationWindow, or with the argument "map" a window filled by a map on the client's
// default tile plug-in. Prints "Main window shown" once the window has drawn its first frame.
#include <qt/SignalHandler>
#include <zeltgst/RtspProtocols>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    zelt::gst::gstInit(argc, argv);
    QGuiApplication application(argc, argv);
    // SIGTERM and SIGINT end the event loop, so that main returns and removes the tile cache: the
    // benchmark ends every run with SIGTERM.
    appkit::installSignalHandler(&application);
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
