// The client's end, by every way it can come, with its windows, dialogs, popups and menus open:
// the exit status and the files it wrote, with the window sizes that the run changed in them.

#include "E2eHarness.h"
#include "OperatorSteps.h"

#include "LoopbackBlocks.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

namespace zelttest::e2e {

/// Every way the client's run ends: the two signals of an orderly quit, the window system's
/// request to close the main window (what its close button sends), and the X server gone.
enum class Ending { Sigterm, Sigint, MainWindowClosed, DisplayLost };

namespace {

const char* endingName(Ending ending)
{
    switch (ending) {
    case Ending::Sigterm:
        return "SIGTERM";
    case Ending::Sigint:
        return "SIGINT";
    case Ending::MainWindowClosed:
        return "main window closed";
    case Ending::DisplayLost:
        return "display lost";
    }
    return "?";
}

// What the operator opens, each by its button, in the order below: a view the list names opens
// after those it needs (the archive player's own views after the player).
const char* const archivePlayer = "archive player";
const char* const archiveDisplaySettings = "archive display settings window";
const char* const archiveCameraWindow = "archive camera video window";
const char* const archiveSettings = "archive settings popup";
const char* const camerasWindow = "cameras window";
const char* const displaySettings = "display settings window";
const char* const camerasMenu = "cameras menu";
const char* const mainSettings = "settings dialog";
// What needs a device: the display settings' trace colour dialog (a dialog in a window of its
// own), a device stream's camera window and its camera settings window, the settings dialog's
// device pages.
const char* const traceColourDialog = "display settings trace colour dialog";
const char* const deviceCameraWindow = "device camera window";
const char* const deviceCameraSettings = "device camera settings window";
const char* const deviceControllerPage = "settings dialog device controller page";

/// Every view in opening order; the cameras menu and the settings dialog are each the last of a
/// window's, since a press outside a popup closes a menu and a modal dialog takes the window's
/// presses.
const std::vector<const char*>& everyView()
{
    static const std::vector<const char*> views {archivePlayer, archiveDisplaySettings, archiveCameraWindow,
                                                 archiveSettings,  camerasWindow,          displaySettings,
                                                 camerasMenu,      mainSettings,           traceColourDialog,
                                                 deviceCameraWindow, deviceCameraSettings, deviceControllerPage};
    return views;
}

/// The functions by which the main window and the archive player open what they open; each must
/// be one a view above opens (the settings dialog's device pages are the settings dialog).
const std::map<QString, const char*>& openers()
{
    static const std::map<QString, const char*> rows {
        {"MainWindow.qml openDeviceStatus", deviceControllerPage},
        {"MainWindow.qml openDeviceSettings", deviceControllerPage},
        {"MainWindow.qml openDeviceCameraSettings", deviceControllerPage},
        {"MainWindow.qml openDeviceConnection", deviceControllerPage},
        {"MainWindow.qml createWindow", mainSettings},
        {"MainWindow.qml recreateWindow", mainSettings},
        {"MainWindow.qml openDisplaySettings", displaySettings},
        {"MainWindow.qml openArchiveWindow", archivePlayer},
        {"MainWindow.qml openCamerasWindow", camerasWindow},
        {"MainWindow.qml openCameraWindow", deviceCameraWindow},
        {"MainWindow.qml openCameraSettingsWindow", deviceCameraSettings},
        {"MainWindow.qml openCamerasMenu", camerasMenu},
        {"archive/ArchivePlayerWindow.qml openCameraWindow", archiveCameraWindow},
        {"archive/ArchivePlayerWindow.qml openSettings", archiveSettings},
        {"archive/ArchivePlayerWindow.qml openDisplaySettings", archiveDisplaySettings},
    };
    return rows;
}

// The window sizes the run gives, which the files must then hold.
const QSize mainSize(1200, 780);
const QSize archiveSize(1000, 740);

// Places in the main window, from its top right corner: its buttons, and the cameras menu's first
// entry ("All").
const QPoint settingsButton(-40, 40);
const QPoint displaySettingsButton(-40, 85);
const QPoint archiveButton(-40, 154);
const QPoint camerasButton(-40, 199);
const QPoint allCamerasEntry(-132, 230);
// Places in the archive player, from its top right corner.
const QPoint archiveSettingsButton(-40, 40);
const QPoint archiveDisplaySettingsButton(-40, 85);
const QPoint archiveCameraVideoButton(-40, 155);
// The cameras menu's first stream entry ("Site 1: Main").
const QPoint firstStreamEntry(-132, 278);
// Where the test puts the display settings window, and places in it from its top left corner:
// its tabs' forward arrow, the "Tracks" tab once the arrow was pressed twice, the "Show traces"
// switch and the traces' colour on that tab.
const QPoint displaySettingsPlace(400, 300);
const QPoint tabsForward(392, 32);
const QPoint tracksTab(214, 32);
const QPoint showTracesSwitch(49, 188);
const QPoint tracesColour(32, 300);
// The camera window's size as the test gives it, and its "Camera settings" button from its top
// left corner.
const QSize cameraWindowSize(640, 480);
const QPoint cameraSettingsButton(614, 416);

std::string outcomeOf(const Process& process)
{
    if (process.exitStatus() == QProcess::CrashExit)
        return "signal";
    return "status " + std::to_string(process.exitCode());
}

/// Asks the window manager's way for \a window on \a display to close: the WM_DELETE_WINDOW
/// message its close button sends.
bool requestClose(const QString& display, quint32 window)
{
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection(
        xcb_connect(display.toLocal8Bit().constData(), &screenNumber), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return false;
    const auto atom = [&](const char* name) {
        const std::unique_ptr<xcb_intern_atom_reply_t, void (*)(void*)> reply(
            xcb_intern_atom_reply(connection.get(), xcb_intern_atom(connection.get(), 0, strlen(name), name), nullptr),
            &free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    const xcb_atom_t protocols = atom("WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");
    if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE)
        return false;
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = deleteWindow;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // Checked: the server has taken the message before the connection goes.
    const std::unique_ptr<xcb_generic_error_t, void (*)(void*)> error(
        xcb_request_check(connection.get(), xcb_send_event_checked(connection.get(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                                   reinterpret_cast<const char*>(&event))),
        &free);
    return !error;
}

} // namespace

/// The client on an X server of the test's own, with no peers: what it opens needs none.
class ExitE2eTest : public OperatorE2eTest
{
protected:
    /// The first visible window whose whole title is \a title, waited for; 0 with a failure added.
    quint64 windowTitled(const QString& title)
    {
        quint64 window = 0;
        waitUntilShown(
            [&] {
                const QStringList ids
                    = xdotool({"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(title) + "$"})
                          .split('\n', Qt::SkipEmptyParts);
                window = ids.isEmpty() ? 0 : ids.first().toULongLong();
                return window != 0;
            },
            "no window \"" + title.toStdString() + "\" was shown", 200);
        return window;
    }

    /// Gives \a window the size \a size and waits until it has it; its frame, or an empty one.
    QRect resize(quint64 window, const QSize& size)
    {
        xdotool({"windowsize", QString::number(window), QString::number(size.width()), QString::number(size.height())});
        QRect frame;
        waitUntilShown(
            [&] {
                frame = windowGeometry(window);
                return frame.size() == size;
            },
            "a window never took its new size", 200);
        return frame.size() == size ? frame : QRect();
    }

    /// Clicks at \a at and waits until the window titled \a title shows.
    bool openWindow(const QPoint& at, const QString& title)
    {
        return click(at) && windowTitled(title) != 0;
    }

    /// In the display settings window (just opened, the main window's): puts it in its place,
    /// walks to the "Tracks" tab, turns the traces on (a preference of the run) and opens the
    /// traces' colour dialog, which is then moved clear of the main window's buttons.
    bool openTraceColourDialog(const QString& tag)
    {
        const quint64 window = windowTitled("Display settings");
        if (!window)
            return false;
        xdotool({"windowmove", QString::number(window), QString::number(displaySettingsPlace.x()),
                 QString::number(displaySettingsPlace.y())});
        QRect frame;
        if (!waitUntilShown([&] { return (frame = windowGeometry(window)).topLeft() == displaySettingsPlace; },
                            "the display settings window did not move"))
            return false;
        const QRect tabs(frame.topLeft(), QSize(frame.width(), 70));
        const QRect page(frame.topLeft() + QPoint(0, 70), QSize(frame.width(), 300));
        for (int step = 0; step < 2; ++step) {
            if (clickAndSettle(frame.topLeft() + tabsForward, tag + QString("display_tabs%1").arg(step), tabs).isNull())
                return false;
        }
        if (clickAndSettle(frame.topLeft() + tracksTab, tag + "display_tracks", page).isNull()
            || clickAndSettle(frame.topLeft() + showTracesSwitch, tag + "display_traces_on", page).isNull())
            return false;
        const quint64 dialog = click(frame.topLeft() + tracesColour) ? windowTitled("Choose trace color") : 0;
        if (!dialog)
            return false;
        xdotool({"windowmove", QString::number(dialog), "0", "500"});
        return true;
    }

    /// Opens \a views in the order of everyView() on the running client, after giving the main
    /// window and the archive player the run's sizes; false, with a failure added, when one did
    /// not show. Each step is grabbed into the test's artefacts.
    bool open(const std::vector<const char*>& views, const QString& tag)
    {
        const auto wanted = [&](const char* view) { return std::find(views.begin(), views.end(), view) != views.end(); };
        m_mainWindow = findWindow("Oculon");
        if (!m_mainWindow)
            return false;
        const QRect main = resize(m_mainWindow, mainSize);
        if (main.isEmpty())
            return false;
        const QPoint corner = main.topRight() + QPoint(1, 0);
        if (wanted(archivePlayer)) {
            const quint64 player = click(corner + archiveButton) ? windowTitled("Archive player") : 0;
            const QRect frame = player ? resize(player, archiveSize) : QRect();
            if (frame.isEmpty())
                return false;
            const QPoint archiveCorner = frame.topRight() + QPoint(1, 0);
            if (wanted(archiveDisplaySettings)
                && !openWindow(archiveCorner + archiveDisplaySettingsButton, "Archive display settings"))
                return false;
            if (wanted(archiveCameraWindow) && !openWindow(archiveCorner + archiveCameraVideoButton, "Camera video player"))
                return false;
            // The popup stands over the right side of the player's map.
            if (wanted(archiveSettings)
                && clickAndSettle(archiveCorner + archiveSettingsButton, tag + "archive_settings",
                                  QRect(frame.right() - 400, frame.top() + 80, 300, 300))
                       .isNull())
                return false;
        }
        if (wanted(camerasWindow)) {
            if (clickAndSettle(corner + camerasButton, tag + "cameras_menu_for_all",
                               QRect(corner + QPoint(-200, 180), QSize(200, 120)))
                    .isNull()
                || !openWindow(corner + allCamerasEntry, "Cameras"))
                return false;
        }
        if (wanted(deviceCameraWindow)) {
            // The first device's stream, from the cameras menu; its window goes to the screen's
            // top left corner, clear of the main window's buttons.
            if (clickAndSettle(corner + camerasButton, tag + "cameras_menu_for_stream",
                               QRect(corner + QPoint(-200, 180), QSize(200, 180)))
                    .isNull())
                return false;
            const quint64 camera = click(corner + firstStreamEntry) ? windowTitled("Site 1: Main") : 0;
            if (!camera)
                return false;
            xdotool({"windowmove", QString::number(camera), "0", "0"});
            const QRect frame = resize(camera, cameraWindowSize);
            if (frame.isEmpty())
                return false;
            // Its settings window stands below it, clear of the main window's buttons.
            if (wanted(deviceCameraSettings)) {
                const quint64 settings
                    = click(frame.topLeft() + cameraSettingsButton) ? windowTitled("Settings: Site 1") : 0;
                if (!settings)
                    return false;
                xdotool({"windowmove", QString::number(settings), "0", QString::number(frame.bottom() + 10)});
            }
        }
        if (wanted(displaySettings) && !openWindow(corner + displaySettingsButton, "Display settings"))
            return false;
        if (wanted(traceColourDialog) && !openTraceColourDialog(tag))
            return false;
        if (wanted(camerasMenu)
            && clickAndSettle(corner + camerasButton, tag + "cameras_menu", QRect(corner + QPoint(-200, 180), QSize(200, 120)))
                   .isNull())
            return false;
        // The modal dialog dims the whole main window, the strip of its buttons too, which no
        // other window covers.
        if (wanted(mainSettings)
            && clickAndSettle(corner + settingsButton, tag + "settings",
                              QRect(corner + QPoint(-150, 250), QSize(140, 300)))
                   .isNull())
            return false;
        if (wanted(deviceControllerPage) && openDevicePage(main, 0, ControllerPage, nullptr).isEmpty())
            return false;
        grab(tag + "opened");
        return true;
    }

    /// One run: the client started on a screen of its own, \a views opened, and its end by
    /// \a ending. Its outcome and what its files hold, as a line for the figures; failures added.
    std::string run(const std::vector<const char*>& views, Ending ending, int round)
    {
        Process* screen = nullptr;
        const QString display = startScreen(QString("screen-%1").arg(round), &screen);
        if (display.isEmpty())
            return "no screen";
        useScreen(display);
        const QString tag = QString("run%1_").arg(round);
        const int logStart = clientLog().size();
        // Each run starts from no preference files, or from the site's (which hold no window
        // sizes): what they hold afterwards is this run's.
        for (const char* file : {"orvex-oculon.conf", "orvex-oculon_archive_prefs.json"})
            QFile::remove(cacheFile(file));
        if (m_site)
            installClientFiles(*m_site);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display);
        const bool started = startClientOn(environment);
        const bool opened = started && open(views, tag);
        std::string line;
        if (opened) {
            const int outputBeforeEnd = client()->output().size();
            switch (ending) {
            case Ending::Sigterm:
                client()->signal(SIGTERM);
                break;
            case Ending::Sigint:
                client()->signal(SIGINT);
                break;
            case Ending::MainWindowClosed:
                EXPECT_TRUE(requestClose(display, static_cast<quint32>(m_mainWindow)));
                break;
            case Ending::DisplayLost:
                screen->signal(SIGKILL);
                break;
            }
            const bool ended = client()->waitForExit(60000);
            if (!ended)
                client()->signal(SIGKILL);
            const std::string outcome = ended ? outcomeOf(*client()) : std::string("hang");
            const QJsonObject mainUi = readCacheJson("orvex-oculon.conf").value("ui").toObject();
            const QJsonObject archiveUi = readCacheJson("orvex-oculon_archive_prefs.json").value("ui").toObject();
            const int mainWidth = mainUi.value("window").toObject().value("rect_width").toInt();
            const int archiveWidth = archiveUi.value("main_window").toObject().value("rect_width").toInt();
            const bool archiveOpened = std::find(views.begin(), views.end(), archivePlayer) != views.end();
            const std::string expected = ending == Ending::DisplayLost ? "status 1" : "status 0";
            const QString exitLog = clientLog().mid(logStart);
            EXPECT_EQ(outcome, expected) << client()->output().toStdString();
            EXPECT_EQ(mainWidth, mainSize.width()) << "orvex-oculon.conf lacks the main window's width of the run";
            if (archiveOpened) {
                EXPECT_EQ(archiveWidth, archiveSize.width())
                    << "orvex-oculon_archive_prefs.json lacks the archive player's width of the run";
            }
            // Both hold tokens: owner-only, as written.
            for (const char* file : {"orvex-oculon.conf", "orvex-oculon_archive_prefs.json"}) {
                const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther
                    | QFileDevice::WriteGroup | QFileDevice::WriteOther;
                if (QFile::exists(cacheFile(file))) {
                    EXPECT_FALSE(QFile::permissions(cacheFile(file)) & others) << file;
                }
            }
            if (ending == Ending::DisplayLost) {
                EXPECT_TRUE(exitLog.contains("The files of the exit are written")) << exitLog.right(4000).toStdString();
            } else {
                // The files are written as the loop ends, before any window goes.
                const int loopEnded = exitLog.indexOf("The event loop ended with status 0");
                EXPECT_GE(loopEnded, 0) << exitLog.right(4000).toStdString();
                EXPECT_GT(exitLog.indexOf("The files of the run are written"), loopEnded)
                    << exitLog.right(4000).toStdString();
                EXPECT_TRUE(exitLog.contains("Teardown finished")) << exitLog.right(4000).toStdString();
            }
            EXPECT_FALSE(exitLog.contains("|FATAL|")) << exitLog.toStdString();
            // No QML warning (a document's place, then the message), at the end or before it.
            const QRegularExpression qmlWarning("^(qrc|file):\\S+:\\d+(:\\d+)?: .*$",
                                                QRegularExpression::MultilineOption);
            const QRegularExpressionMatch warning = qmlWarning.match(client()->output());
            EXPECT_FALSE(warning.hasMatch())
                << (warning.capturedStart() < outputBeforeEnd ? "before the end: " : "at the end: ")
                << warning.captured(0).toStdString();
            line = outcome + ", main width " + std::to_string(mainWidth)
                + (archiveOpened ? ", archive width " + std::to_string(archiveWidth) : std::string());
        } else {
            line = started ? "not opened" : "not started";
        }
        if (client() && client()->running()) {
            client()->signal(SIGKILL);
            client()->waitForExit(10000);
        }
        if (screen->running()) {
            screen->signal(SIGKILL);
            screen->waitForExit(10000);
        }
        // A server killed outright leaves its socket file behind; only this test takes numbers
        // by -displayfd on this machine's namespace, one server at a time.
        QFile::remove(QStringLiteral("/tmp/.X11-unix/X") + display.mid(1));
        QFile::remove(QStringLiteral("/tmp/.X") + display.mid(1) + QStringLiteral("-lock"));
        useScreen(QString());
        return line;
    }

    /// Each of \a runs (its views opened in one start of the client) ended \a ending's way.
    void runEach(const std::vector<std::vector<const char*>>& runs, Ending ending)
    {
        int round = 0;
        for (const auto& views : runs) {
            QStringList names;
            for (const char* view : views)
                names << view;
            SCOPED_TRACE(names.join(", ").toStdString());
            const std::string line = run(views, ending, round++);
            std::cerr << endingName(ending) << " with " << names.join(", ").toStdString() << ": " << line << "\n";
        }
    }

    /// Starts the real program with \a environment on the screen it names and waits until its
    /// main window shows and its splash window has gone.
    bool startClientOn(QProcessEnvironment environment)
    {
        ++m_clientStarts;
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("LIBGL_ALWAYS_SOFTWARE", "1");
        const int logStart = clientLog().size();
        m_client = std::make_unique<Process>("client", path(QString("client-%1.out").arg(m_clientStarts)));
        if (!m_client->start(OCULON_PROGRAM, {}, environment)) {
            ADD_FAILURE() << "cannot start the client";
            return false;
        }
        const auto shown = [&] { return clientLog().indexOf("Main window shown", logStart) >= 0; };
        if (!waitUntilShown([&] { return shown() || !m_client->running(); }, "the main window never showed")
            || !shown())
            return false;
        const auto splashGone = [&] {
            return xdotool({"search", "--onlyvisible", "--class", "."}).split('\n', Qt::SkipEmptyParts).size() <= 1;
        };
        return waitUntilShown([&] { return !m_client->running() || splashGone(); }, "the splash window did not close")
            && m_client->running();
    }

    quint64 m_mainWindow = 0;
    /// The simulated site the client's devices are, for the views that need a device.
    Site* m_site = nullptr;
};

/// The functions of the main window and the archive player that open something, found in their
/// sources: each is one whose view the runs below open.
TEST(ExitViews, EveryOpenerOfTheTwoWindowsIsOpenedByARun)
{
    const QRegularExpression function("^\\s*function\\s+(\\w+)\\s*\\(", QRegularExpression::MultilineOption);
    int found = 0;
    for (const char* file : {"MainWindow.qml", "archive/ArchivePlayerWindow.qml"}) {
        const QString text = QString::fromUtf8(readFile(QStringLiteral(OCULON_SOURCE_DIR "/src/orvex-oculon/qml/") + file));
        ASSERT_FALSE(text.isEmpty()) << file;
        auto matches = function.globalMatch(text);
        while (matches.hasNext()) {
            const QString name = matches.next().captured(1);
            // What makes a window, a dialog or a menu, or calls what does.
            const int body = text.indexOf(QRegularExpression("\\bfunction\\s+" + name + "\\b"));
            const int end = text.indexOf(QRegularExpression("\\n\\s*function\\s|\\n    \\}\\n"), body + 1);
            const QString code = text.mid(body, end - body);
            if (!code.contains("createObject") && !code.contains("recreateWindow") && !code.contains("openCamera"))
                continue;
            ++found;
            const auto row = openers().find(QString(file) + " " + name);
            EXPECT_NE(row, openers().end()) << file << " opens something in " << name.toStdString()
                                            << " that no run opens";
        }
    }
    EXPECT_GE(found, 10);
}


class ExitE2eEndingTest : public ExitE2eTest, public ::testing::WithParamInterface<Ending>
{
};

// Every view at once, in two starts (the settings dialog and the cameras menu cannot be open
// together), then ended one way: the exit is orderly (status 0; 1 for a lost display, as its end
// says) and the files hold the sizes the run gave. ZELT_EXIT_EVERY_VIEW=1 also runs each view
// alone, with the views it opens from.
TEST_P(ExitE2eEndingTest, WritesTheFilesAndEndsInOrderWithEveryViewOpen)
{
    const Ending ending = GetParam();
    std::vector<std::vector<const char*>> runs {
        {archivePlayer, archiveDisplaySettings, archiveCameraWindow, archiveSettings, camerasWindow, displaySettings,
         mainSettings},
        {archivePlayer, archiveSettings, camerasWindow, displaySettings, camerasMenu},
    };
    if (qEnvironmentVariableIntValue("ZELT_EXIT_EVERY_VIEW")) {
        for (const char* view : everyView()) {
            // Those that need a device run in the device test below.
            if (view == traceColourDialog || view == deviceCameraWindow || view == deviceCameraSettings
                || view == deviceControllerPage)
                continue;
            if (view == archivePlayer || view == camerasWindow || view == displaySettings || view == camerasMenu
                || view == mainSettings)
                runs.push_back({view});
            else
                runs.push_back({archivePlayer, view});
        }
    }
    runEach(runs, ending);
}

class ExitE2eDeviceEndingTest : public ExitE2eEndingTest
{
};

// The views that need a device, against a simulated site of one device: the display settings'
// trace colour dialog (in a window of its own), the device stream's camera window and its camera
// settings window at once, and the camera window alone, then ended one way, judged as above. ZELT_EXIT_EVERY_VIEW=1 also
// runs the settings dialog's device pages (the Controller page) and each device view alone.
TEST_P(ExitE2eDeviceEndingTest, WritesTheFilesAndEndsInOrderWithEveryDeviceViewOpen)
{
    const Ending ending = GetParam();
    SiteOptions options;
    options.devices = 1;
    options.targets = 3;
    options.firstAddress = loopback::e2eHarness.address(40);
    options.extraArguments = QStringList {"--no-agents"};
    m_site = startSite("site", options);
    ASSERT_NE(m_site, nullptr);
    // The camera window alone is its run's last view: the cameras menu whose entry opened it is
    // still closing as the end comes, the main window drawing nothing since.
    std::vector<std::vector<const char*>> runs {
        {displaySettings, traceColourDialog, deviceCameraWindow, deviceCameraSettings},
        {deviceCameraWindow},
    };
    if (qEnvironmentVariableIntValue("ZELT_EXIT_EVERY_VIEW")) {
        runs.push_back({deviceControllerPage});
        runs.push_back({displaySettings, traceColourDialog});
        runs.push_back({deviceCameraWindow, deviceCameraSettings});
    }
    runEach(runs, ending);
}

INSTANTIATE_TEST_SUITE_P(EveryEnding, ExitE2eDeviceEndingTest,
                         ::testing::Values(Ending::Sigterm, Ending::Sigint, Ending::MainWindowClosed,
                                           Ending::DisplayLost),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             QString name = endingName(info.param);
                             return name.replace(' ', '_').toStdString();
                         });

INSTANTIATE_TEST_SUITE_P(EveryEnding, ExitE2eEndingTest,
                         ::testing::Values(Ending::Sigterm, Ending::Sigint, Ending::MainWindowClosed,
                                           Ending::DisplayLost),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             QString name = endingName(info.param);
                             return name.replace(' ', '_').toStdString();
                         });

} // namespace zelttest::e2e
