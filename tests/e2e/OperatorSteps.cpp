#include "OperatorSteps.h"

#include <QColor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

namespace zelttest::e2e {

namespace {

// Where the rows of the settings dialog's pages stand below the dialog's top edge, in pixels of
// the dialog as it is drawn at the default font: the header (back, title, page name) takes the
// first 110 or so, then rows of about 64 pixels each.
constexpr int devicesRowOffset = 130; // "Devices" on the main menu
constexpr int deviceListFirstRow = 142; // the first device on the device list
constexpr int deviceListRowHeight = 64;
constexpr int deviceMenuFirstRow = 142; // "Controller" on a device's menu
constexpr int deviceMenuRowHeight = 64;
// The dialog's header, which names its page, takes its first 90 pixels or so; the rows below it
// start lower.
constexpr int headerHeight = 90;

} // namespace

QRect settingsDialog(const QImage& shot, const QRect& window)
{
    // The dimmed window behind the dialog is never brighter than the middle grey; the dialog's
    // panel is near white except for its delimiters.
    const int x = window.center().x();
    int top = -1;
    int bottom = -1;
    for (int y = std::max(window.top(), 0); y <= std::min(window.bottom(), shot.height() - 1); ++y) {
        if (QColor(shot.pixel(x, y)).lightness() > 235) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    if (top < 0)
        return QRect();
    // The sides: the widest bright run through the centre column over the dialog's rows. One row
    // alone is cut short by the icons and texts of its page; outside the dialog the window is
    // dimmed below the panel's brightness on every row.
    int left = x;
    int right = x;
    for (int y = top; y <= bottom; ++y) {
        if (QColor(shot.pixel(x, y)).lightness() <= 200)
            continue;
        int rowLeft = x;
        while (rowLeft > window.left() && QColor(shot.pixel(rowLeft - 1, y)).lightness() > 200)
            --rowLeft;
        int rowRight = x;
        while (rowRight < window.right() && QColor(shot.pixel(rowRight + 1, y)).lightness() > 200)
            ++rowRight;
        left = std::min(left, rowLeft);
        right = std::max(right, rowRight);
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

bool sameArea(const QImage& a, const QImage& b, const QRect& area)
{
    if (a.isNull() || b.isNull())
        return false;
    const QRect box = area.intersected(a.rect()).intersected(b.rect());
    return a.copy(box) == b.copy(box);
}

bool areaChanged(const QImage& before, const QImage& now, const QRect& area)
{
    if (before.isNull() || now.isNull())
        return false;
    const QRect box = area.intersected(before.rect()).intersected(now.rect());
    return before.copy(box) != now.copy(box);
}

bool controlDrawnAt(const QImage& shot, const QPoint& at)
{
    // The square a row's button or a label's first letters take: a text or icon has some dark
    // pixels in it, and the panel under it makes up most of the rest.
    constexpr int reach = 12;
    const QRect box = QRect(at - QPoint(reach, reach), at + QPoint(reach, reach)).intersected(shot.rect());
    int dark = 0;
    int light = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const int lightness = QColor(shot.pixel(x, y)).lightness();
            dark += lightness < 110 ? 1 : 0;
            light += lightness > 220 ? 1 : 0;
        }
    }
    return !box.isEmpty() && dark >= 10 && light * 2 >= box.width() * box.height();
}

QImage OperatorE2eTest::look() const
{
    return screenNow();
}

QImage OperatorE2eTest::settledGrab(const QString& name, const QRect& area, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QImage last = look();
    while (timer.elapsed() < timeoutMs) {
        QTest::qWait(150);
        QImage next = look();
        if (!next.isNull() && sameArea(last, next, area.isEmpty() ? next.rect() : area))
            break;
        last = std::move(next);
    }
    // The settled screen is kept among the test's artefacts.
    return grab(name);
}

QImage OperatorE2eTest::clickAndSettle(const QPoint& at, const QString& name, const QRect& watched)
{
    // What the click's answer is told from: a screen that could not be read shows no answer.
    QImage before;
    if (!waitUntilShown([&] { return !(before = look()).isNull(); },
                        "the screen could not be read before a click at " + std::to_string(at.x()) + ","
                            + std::to_string(at.y()) + " (" + name.toStdString() + ")"))
        return QImage();
    const QRect area = watched.isEmpty() ? before.rect() : watched;
    if (!click(at)) {
        ADD_FAILURE() << "xdotool could not click at " << at.x() << "," << at.y();
        return QImage();
    }
    const bool answered = waitUntilShown([&] { return areaChanged(before, look(), area); },
                                         "the screen did not answer a click at " + std::to_string(at.x()) + ","
                                             + std::to_string(at.y()) + " (" + name.toStdString() + ")");
    return answered ? settledGrab(name, area) : QImage();
}

void OperatorE2eTest::scroll(const QPoint& at, int steps)
{
    QStringList arguments {QStringLiteral("mousemove"),
                           QString::number(at.x()),
                           QString::number(at.y()),
                           QStringLiteral("click"),
                           QStringLiteral("--repeat"),
                           QString::number(std::abs(steps)),
                           steps > 0 ? QStringLiteral("4") : QStringLiteral("5")};
    bool ok = false;
    xdotool(arguments, &ok);
    if (!ok)
        ADD_FAILURE() << "xdotool could not turn the wheel at " << at.x() << "," << at.y();
    settledGrab(QStringLiteral("scrolled"));
}

QRect OperatorE2eTest::settledDialog(const QRect& window, const QString& name, QImage* shot, int timeoutMs)
{
    // A page grows as its parts are laid out, and the dialog, centred, with it: it has settled
    // when it stands in one place with the same pixels on three looks in a row.
    constexpr int settledLooks = 3;
    QElapsedTimer timer;
    timer.start();
    QImage last;
    QRect lastDialog;
    int same = 0;
    while (true) {
        const QImage now = look();
        const QRect dialog = now.isNull() ? QRect() : settingsDialog(now, window);
        same = !dialog.isEmpty() && dialog == lastDialog && sameArea(last, now, dialog) ? same + 1 : 1;
        last = now;
        lastDialog = dialog;
        if (same >= settledLooks || timer.elapsed() >= timeoutMs)
            break;
        QTest::qWait(150);
    }
    // The settled screen is kept among the test's artefacts.
    const QImage kept = grab(name);
    if (shot)
        *shot = kept;
    return settingsDialog(kept, window);
}

QRect OperatorE2eTest::openDevicePage(const QRect& window, int deviceRow, int page, QImage* shot)
{
    // Targets may move on the map meanwhile: each step waits for the dialog itself, and then for
    // a change inside it, not for any change of the screen.
    // The settings button: the first of the column of buttons at the window's top right.
    const QPoint settingsButton = window.topLeft() + QPoint(window.width() - 40, 39);
    if (!click(settingsButton)) {
        ADD_FAILURE() << "xdotool could not click at " << settingsButton.x() << "," << settingsButton.y();
        return QRect();
    }
    QRect dialog;
    if (!waitUntilShown([&] { return !(dialog = settingsDialog(look(), window)).isEmpty(); }, "no settings dialog")) {
        grab(QStringLiteral("settings_menu"));
        return QRect();
    }
    QImage screen;
    dialog = settledDialog(window, QStringLiteral("settings_menu"), &screen);
    const struct
    {
        int rowOffset;
        const char* name;
        const char* missing;
    } steps[] = {{devicesRowOffset, "settings_devices", "no device list"},
                 {deviceListFirstRow + deviceRow * deviceListRowHeight, "settings_device", "no device menu"},
                 {deviceMenuFirstRow + page * deviceMenuRowHeight, "settings_page", "no device page"}};
    for (const auto& step : steps) {
        if (dialog.isEmpty())
            return QRect();
        // A pressed row is drawn pressed before its page is built, which a busy client can take
        // seconds for: the page is there once the header names it.
        const QRect header(dialog.topLeft(), QSize(dialog.width(), headerHeight));
        if (clickAndSettle(QPoint(dialog.center().x(), dialog.top() + step.rowOffset), QString::fromLatin1(step.name),
                           header)
                .isNull())
            return QRect();
        dialog = settledDialog(window, QString::fromLatin1(step.name), &screen);
        if (dialog.isEmpty())
            ADD_FAILURE() << step.missing;
    }
    if (shot)
        *shot = screen;
    return dialog;
}

QImage OperatorE2eTest::findArchiveTracks(const QPoint& origin, const QString& name)
{
    // The player's window shows before its sidebar is drawn, and a click on a sidebar not yet
    // drawn goes nowhere: "Find" is clicked once it is drawn in one place on two looks in a row.
    const QPoint find = origin + archiveFindButton;
    QImage last;
    if (!waitUntilShown(
            [&] {
                QImage now = look();
                const bool stands = controlDrawnAt(now, find) && controlDrawnAt(last, find)
                    && sameArea(last, now, QRect(find - QPoint(40, 20), QSize(80, 40)));
                last = std::move(now);
                return stands;
            },
            "the archive player's sidebar did not show its Find button")) {
        grab(name + QStringLiteral("_not_shown"));
        return QImage();
    }
    if (!click(find)) {
        ADD_FAILURE() << "xdotool could not click at " << find.x() << "," << find.y();
        return QImage();
    }
    // The list tells "Loading tracks..." where its rows go until the archive answers, and a
    // loaded machine takes long for that: what the next step acts on is the first row's button.
    const QPoint play = origin + archiveFirstTrackPlay;
    if (!waitUntilShown([&] { return controlDrawnAt(look(), play); },
                        "no found track's play button was drawn after Find (" + name.toStdString() + ")")) {
        grab(name + QStringLiteral("_not_shown"));
        return QImage();
    }
    return settledGrab(name, archiveTrackList.translated(origin));
}

QString OperatorE2eTest::startScreen(const QString& name, Process** screen)
{
    *screen = startProcess(name, "Xvfb",
                           {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"});
    if (!*screen)
        return QString();
    QString display;
    const QRegularExpression number("^(\\d+)$", QRegularExpression::MultilineOption);
    waitUntil(
        [&] {
            const QRegularExpressionMatch match = number.match((*screen)->output());
            if (match.hasMatch())
                display = QLatin1Char(':') + match.captured(1);
            return !display.isEmpty() || !(*screen)->running();
        },
        20000);
    if (display.isEmpty())
        ADD_FAILURE() << "Xvfb gave no display:\n" << (*screen)->output().toStdString();
    return display;
}

} // namespace zelttest::e2e
