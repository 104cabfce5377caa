// Grabs the X screen of $DISPLAY into a PNG file: screen-grab FILE [X Y WIDTH HEIGHT]; with an
// area, only that part of the screen (a window as it shows, the windows over it included). For
// the demo's screenshot and the soak's record of what the client showed.
#include "TerminateHandler.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    zelttest::installTerminateHandler();
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: screen-grab FILE.png [X Y WIDTH HEIGHT]\n");
        return 2;
    }
    int area[4] = {0, 0, -1, -1};
    for (int i = 0; argc == 6 && i < 4; ++i) {
        bool ok = false;
        area[i] = QString::fromLocal8Bit(argv[2 + i]).toInt(&ok);
        if (!ok || (i >= 2 && area[i] <= 0)) {
            std::fprintf(stderr, "screen-grab: the area is four whole numbers, its size above 0\n");
            return 2;
        }
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen
        || !screen->grabWindow(0, area[0], area[1], area[2], area[3]).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "screen-grab: cannot grab the screen into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
