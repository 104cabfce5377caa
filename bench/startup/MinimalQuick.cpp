// The smallest Qt Quick program of the client's modules: GStreamer, the Material style and an
// empty ApplicationWindow. Prints "Main window shown" once the window has drawn its first frame.
#include <zeltgst/RtspProtocols>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char* argv[])
{
    zelt::gst::gstInit(argc, argv);
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/Minimal.qml")));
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
