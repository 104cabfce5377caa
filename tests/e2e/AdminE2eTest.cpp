#include "OperatorSteps.h"

#include "LoopbackBlocks.h"
#include "TestSupport.h"

#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>

#include <algorithm>
#include <functional>
#include <optional>

namespace zelttest::e2e {

namespace {

// The controller page's tab bar, from the dialog's top left corner: its right arrow, and its
// "Services" tab once the arrow has moved the bar to its end; how far around each point their
// icons and texts are drawn.
const QPoint tabBarRightArrow(328, 143);
const QSize arrowReach(10, 12);
const QPoint servicesTab(170, 142);
const QSize tabReach(30, 24);
// More arrow steps than the bar has tabs: the bar never came to its end.
constexpr int tabBarStepLimit = 8;

// The page draws the texts and icons of enabled controls in its near black foreground (lightness
// about 50), and those of disabled ones in grey (160 or lighter). Anything drawn on the page's
// near white is darker than the second.
constexpr int enabledInk = 100;
constexpr int anyInk = 200;
// A text line's glyphs have pixels at least this dark, the page's white and greys none.
constexpr int textInk = 128;

// The raised buttons of the services tab: the commands, 150 wide, and the service selector's
// refresh button, 40 wide; both drawn 27 or 28 high.
constexpr int commandMinWidth = 120;
constexpr int commandMaxWidth = 170;
constexpr int squareMinWidth = 32;
constexpr int squareMaxWidth = 48;
constexpr int buttonMinHeight = 24;
// The rows of one grid of buttons are 45 apart; the page's end lies 26 below its last row.
constexpr int gridRowGap = 30;
constexpr int pageEndGap = 50;
// The simulated host's agent reports two services, its radar and camera services; the services
// tab shows each in three lines: name and state, version, status.
constexpr int hostServices = 2;
constexpr int linesPerService = 3;

/// One raised button on the screen.
struct Button
{
    QRect rect;
    bool enabled = false;
};

/// The lightness of \a pixel, as QColor::lightness() gives it.
int lightness(QRgb pixel)
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    return (std::max({r, g, b}) + std::min({r, g, b})) / 2;
}

/// The lightness of the darkest pixel of \a area (255 when it holds none).
int darkest(const QImage& shot, const QRect& area)
{
    int dark = 255;
    const QRect box = area.intersected(shot.rect());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x)
            dark = std::min(dark, lightness(shot.pixel(x, y)));
    }
    return dark;
}

/// The face of a raised button: a neutral grey of 214 when enabled, 201 under the pointer and 221
/// when disabled; the page around is 250, the buttons' shadows 223 and lighter.
bool buttonFace(QRgb pixel)
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    const int low = std::min({r, g, b});
    const int high = std::max({r, g, b});
    return high - low <= 4 && low >= 195 && high <= 222;
}

/// The whole raised buttons inside \a area that are \a minWidth to \a maxWidth wide, top to
/// bottom and left to right; a button is enabled when its text or icon is drawn in the foreground.
QVector<Button> raisedButtons(const QImage& shot, const QRect& area, int minWidth, int maxWidth)
{
    QVector<Button> found;
    const QRect box = area.intersected(shot.rect());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        int x = box.left();
        while (x <= box.right()) {
            if (!buttonFace(shot.pixel(x, y))) {
                ++x;
                continue;
            }
            const int start = x;
            while (x <= box.right() && buttonFace(shot.pixel(x, y)))
                ++x;
            if (x - start < minWidth || x - start > maxWidth)
                continue;
            // The face's left margin holds no text: the button's height is read down it.
            const QPoint margin(start + 3, y);
            if (std::any_of(found.begin(), found.end(),
                            [&](const Button& button) { return button.rect.adjusted(-3, -3, 3, 3).contains(margin); }))
                continue;
            int bottom = y;
            while (bottom < box.bottom() && buttonFace(shot.pixel(margin.x(), bottom + 1)))
                ++bottom;
            const QRect rect(QPoint(start, y), QPoint(x - 1, bottom));
            if (rect.height() >= buttonMinHeight)
                found.append({rect, darkest(shot, rect) < enabledInk});
        }
    }
    std::sort(found.begin(), found.end(), [](const Button& a, const Button& b) {
        return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
    });
    return found;
}

/// \a buttons (sorted) in rows: those whose tops lie within a few pixels of each other.
QVector<QVector<Button>> buttonRows(const QVector<Button>& buttons)
{
    QVector<QVector<Button>> rows;
    for (const Button& button : buttons) {
        if (rows.isEmpty() || button.rect.top() - rows.last().first().rect.top() > 4)
            rows.append(QVector<Button>());
        rows.last().append(button);
    }
    return rows;
}

/// Whether \a upper and \a lower are two rows of one grid of two buttons each.
bool gridRows(const QVector<Button>& upper, const QVector<Button>& lower)
{
    return upper.size() == 2 && lower.size() == 2 && lower.first().rect.top() - upper.first().rect.bottom() <= gridRowGap;
}

/// How many lines of text \a area holds: runs of rows with glyph pixels, apart by rows without.
int textLines(const QImage& shot, const QRect& area)
{
    int lines = 0;
    bool inLine = false;
    const QRect box = area.intersected(shot.rect());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const bool ink = darkest(shot, QRect(box.left(), y, box.width(), 1)) < textInk;
        if (ink && !inLine)
            ++lines;
        inLine = ink;
    }
    return lines;
}

/// A control of the tab bar of \a dialog: something drawn around \a offset from the dialog's top
/// left corner, enabled when it is drawn in the foreground; nothing when nothing is drawn there.
std::optional<Button> tabBarControl(const QImage& shot, const QRect& dialog, const QPoint& offset, const QSize& reach)
{
    const QRect box(dialog.topLeft() + offset - QPoint(reach.width(), reach.height()), reach * 2);
    const int ink = darkest(shot, box);
    if (ink >= anyInk)
        return std::nullopt;
    return Button {box, ink < enabledInk};
}

/// The "Logs" button of the services tab scrolled to its top, once the agent's services are shown:
/// under the service selector's refresh button come the services' lines, three a service, and then
/// the grid of the service commands (Start, Stop; Restart, Logs). Before the services arrive, the
/// page shows three lines of a service it does not know, and the grid stands higher.
std::optional<Button> logsButton(const QImage& shot, const QRect& dialog, QString* why)
{
    const QVector<Button> squares = raisedButtons(shot, dialog, squareMinWidth, squareMaxWidth);
    if (squares.isEmpty()) {
        *why = QStringLiteral("no service selector");
        return std::nullopt;
    }
    const QRect refresh = squares.first().rect;
    const QVector<QVector<Button>> rows = buttonRows(raisedButtons(shot, dialog, commandMinWidth, commandMaxWidth));
    int first = 0;
    while (first < rows.size() && rows[first].first().rect.top() <= refresh.bottom())
        ++first;
    if (first + 1 >= rows.size() || !gridRows(rows[first], rows[first + 1])) {
        *why = QStringLiteral("no grid of service commands under the service selector");
        return std::nullopt;
    }
    const int lines = textLines(shot, QRect(QPoint(dialog.left() + 10, refresh.bottom() + 1),
                                            QPoint(dialog.right() - 30, rows[first].first().rect.top() - 1)));
    if (lines < hostServices * linesPerService) {
        *why = QStringLiteral("no services shown above the commands (%1 lines of text)").arg(lines);
        return std::nullopt;
    }
    return rows[first + 1][1];
}

/// The "Load" button of the services tab scrolled to its end: the left one of the page's last row
/// of buttons (Set, Remove; Load, Update), which ends the page.
std::optional<Button> loadButton(const QImage& shot, const QRect& dialog, QString* why)
{
    const QVector<QVector<Button>> rows = buttonRows(raisedButtons(shot, dialog, commandMinWidth, commandMaxWidth));
    if (rows.size() < 2 || !gridRows(rows[rows.size() - 2], rows.last())) {
        *why = QStringLiteral("no grid of image commands");
        return std::nullopt;
    }
    if (dialog.bottom() - rows.last().first().rect.bottom() > pageEndGap) {
        *why = QStringLiteral("the page is not at its end");
        return std::nullopt;
    }
    return rows.last().first();
}

/// Finds a control on a look at the screen; nothing, with the reason in its second argument, while
/// it is not shown.
using ControlFinder = std::function<std::optional<Button>(const QImage&, QString*)>;

/// Whether the file chooser is open over the page: the chooser, wider than the page and centred
/// in the window, brightens a column of its left margin where the dimmed window showed before.
bool chooserOpen(const QImage& shot, const QRect& window)
{
    if (shot.isNull())
        return false;
    const int x = window.center().x() - 270;
    for (int y = window.center().y() - 100; y <= window.center().y() + 100; y += 10) {
        if (QColor(shot.pixel(x, y)).lightness() < 235)
            return false;
    }
    return true;
}

QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

/// The agent's commands in the record, in order: "command offset" for file parts, else "command".
QStringList agentCommands(const Site& site)
{
    QStringList commands;
    for (const QJsonObject& line : site.record()) {
        if (line.value("kind").toString() != "agent-request")
            continue;
        const QJsonObject body = line.value("body").toObject();
        QString command = line.value("command").toString();
        if (body.contains("offset"))
            command += ' ' + QString::number(body.value("offset").toVariant().toLongLong());
        commands << command;
    }
    return commands;
}

/// The record's line of the image that arrived whole (empty while none did).
QJsonObject uploadOf(const Site& site)
{
    for (const QJsonObject& line : site.record()) {
        if (line.value("kind").toString() == "upload")
            return line;
    }
    return QJsonObject();
}

} // namespace

class AdminE2eTest : public OperatorE2eTest
{
protected:
    /// The settings dialog on \a shot: its sides as they were found when the page opened (its width
    /// is fixed), its top and bottom as they are now: the dialog stays centred as its page grows.
    QRect dialogNow(const QImage& shot) const
    {
        const QRect found = settingsDialog(shot, m_window);
        if (found.isEmpty())
            return QRect();
        return QRect(QPoint(m_dialog.left(), found.top()), QPoint(m_dialog.right(), found.bottom()));
    }

    /// Waits until \a find finds its control, enabled when \a enabled, in the same place and drawn
    /// the same on two looks in a row, as long as the test's time limit leaves: the pages of the
    /// controller move and enable their controls as the agent's answers arrive. The control, or
    /// nothing (with a failure named \a name added).
    std::optional<Button> waitForControl(const ControlFinder& find, const QString& name, bool enabled)
    {
        QString why;
        QImage previous;
        std::optional<Button> last;
        std::optional<Button> found;
        const bool shown = waitUntil(
            [&] {
                const QImage shot = look();
                why.clear();
                std::optional<Button> now = find(shot, &why);
                if (now && enabled && !now->enabled) {
                    why = QStringLiteral("it is disabled");
                    now.reset();
                }
                const bool stayed = now && last && now->rect == last->rect && now->enabled == last->enabled
                    && sameArea(previous, shot, now->rect);
                previous = shot;
                last = now;
                if (stayed)
                    found = now;
                return stayed;
            },
            timeLeftMs(), 150);
        if (!shown) {
            grab(name + QStringLiteral("_not_shown"));
            ADD_FAILURE() << name.toStdString() << " was not shown" << (enabled ? " and enabled" : "") << ": "
                          << why.toStdString() << " (to the end of the test's time limit)";
            return std::nullopt;
        }
        return found;
    }

    /// Clicks the control that \a find finds once it is shown and enabled in its place, and waits
    /// for the screen to answer and settle: the settled grab, saved as \a name, or a null image
    /// (with a failure added).
    QImage clickWhenShown(const ControlFinder& find, const QString& name)
    {
        const std::optional<Button> control = waitForControl(find, name, true);
        return control ? clickAndSettle(control->rect.center(), name) : QImage();
    }

    ControlFinder tabBarFinder(const QPoint& offset, const QSize& reach) const
    {
        return [this, offset, reach](const QImage& shot, QString* why) -> std::optional<Button> {
            const QRect dialog = dialogNow(shot);
            if (dialog.isEmpty()) {
                *why = QStringLiteral("no settings dialog");
                return std::nullopt;
            }
            std::optional<Button> control = tabBarControl(shot, dialog, offset, reach);
            if (!control) {
                *why = QStringLiteral("nothing drawn there");
            } else if (!dialog.contains(control->rect)) {
                // A dialog still growing to its page's height: a press there would close it.
                *why = QStringLiteral("the dialog does not hold it yet");
                control.reset();
            }
            return control;
        };
    }

    ControlFinder pageFinder(std::optional<Button> (*find)(const QImage&, const QRect&, QString*)) const
    {
        return [this, find](const QImage& shot, QString* why) -> std::optional<Button> {
            const QRect dialog = dialogNow(shot);
            if (dialog.isEmpty()) {
                *why = QStringLiteral("no settings dialog");
                return std::nullopt;
            }
            return find(shot, dialog, why);
        };
    }

    QRect m_window;
    QRect m_dialog;
};

/// On a device's controller page, an image file picked in the file chooser (a path typed into it:
/// its path field has the focus) uploads to the agent in parts and arrives whole; the service log
/// the agent prepares downloads in parts and arrives whole, under the name the agent gave it, in
/// the folder picked in the folder chooser.
TEST_F(AdminE2eTest, ImageUploadsWholeAndServiceLogArrivesInTheChosenFolder)
{
    SiteOptions options;
    options.devices = 1;
    options.targets = 0;
    options.firstAddress = loopback::e2eOperator.address(24);
    // A log of two and a half parts of the client's 1 MB.
    options.extraArguments = QStringList {"--no-archive", "--no-cameras",      "--record",
                                          "events",       "--agent-file-size", QString::number(5 * 512 * 1024)};
    const Site* site = startSite("site", options);
    ASSERT_NE(site, nullptr);
    const QJsonObject agent = site->devices().at(0).toObject().value("agent").toObject();
    const QJsonObject serviceLog = agent.value("service_logs").toObject();
    ASSERT_FALSE(serviceLog.value("name").toString().isEmpty());

    // An image of random bytes, three parts and a bit; an empty folder for the log.
    QByteArray image(3 * 1024 * 1024 + 4321, Qt::Uninitialized);
    QRandomGenerator random(31);
    for (char& byte : image)
        byte = char(random.generate() & 0xff);
    const QString imageFile = path("images/site-update.tar");
    ASSERT_TRUE(QDir().mkpath(path("images")));
    writeFile(imageFile, image);
    const QString logFolder = path("logs");
    ASSERT_TRUE(QDir().mkpath(logFolder));

    keepRadarDrawingsOff();
    ASSERT_TRUE(startClient());
    ASSERT_TRUE(waitForLog("Device Site 1 authentication state set to SUCCESS", 30000)) << clientLog().toStdString();
    const QRect window = mainWindowGeometry();
    ASSERT_TRUE(window.isValid());
    m_window = window;
    QImage shot;
    m_dialog = openDevicePage(window, 0, ControllerPage, &shot);
    ASSERT_FALSE(m_dialog.isEmpty());

    // The arrow moves the tab bar on until it stands at its end, where the arrow is disabled.
    for (int step = 0;; ++step) {
        ASSERT_LT(step, tabBarStepLimit) << "the tab bar did not come to its end";
        const std::optional<Button> arrow
            = waitForControl(tabBarFinder(tabBarRightArrow, arrowReach), QStringLiteral("tab_bar_arrow"), false);
        ASSERT_TRUE(arrow);
        if (!arrow->enabled)
            break;
        ASSERT_FALSE(clickAndSettle(arrow->rect.center(), QStringLiteral("tab_bar_%1").arg(step)).isNull());
    }
    // The services tab asks the agent for its preferences, then for its services; its commands
    // are enabled once the preferences have come, and move down as the services arrive.
    ASSERT_FALSE(clickWhenShown(tabBarFinder(servicesTab, tabReach), "services_tab").isNull());
    ASSERT_TRUE(waitForControl(pageFinder(logsButton), "services_shown", true))
        << agentCommands(*site).join(' ').toStdString();
    const QImage shown = settledGrab("services_shown");
    const QRect dialog = dialogNow(shown);
    ASSERT_FALSE(dialog.isEmpty());

    // "Load" at the page's end opens the file chooser with its path field ready for a path.
    scroll(dialog.center() + QPoint(0, 100), -10);
    ASSERT_FALSE(clickWhenShown(pageFinder(loadButton), "image_chooser").isNull());
    ASSERT_TRUE(waitUntilShown([&] { return chooserOpen(look(), window); }, "no file chooser"));
    ASSERT_TRUE(type(imageFile));
    settledGrab("image_typed");
    ASSERT_TRUE(key("Return"));

    // The image arrives whole, in parts of the client's 1 MB, each at its offset, once.
    ASSERT_TRUE(waitUntil([&] { return !uploadOf(*site).isEmpty(); }, 30000))
        << agentCommands(*site).join(' ').toStdString();
    const QJsonObject upload = uploadOf(*site);
    EXPECT_EQ(upload.value("filename").toString(), "site-update.tar");
    EXPECT_EQ(upload.value("size").toDouble(), image.size());
    EXPECT_EQ(upload.value("sha256").toString(), sha256(image));
    EXPECT_TRUE(readFile(upload.value("file").toString()) == image) << "the stored image differs";
    EXPECT_EQ(agentCommands(*site).filter("load_image"),
              (QStringList {"load_image 0", "load_image 1048576", "load_image 2097152", "load_image 3145728"}));
    ASSERT_TRUE(waitForLog("'Load image' on device 'sim-device-1' operation completed", 20000));
    settledGrab("image_uploaded");
    // The status dialog tells the success and goes by itself. While it is open, the settings
    // dialog behind it is dimmed and the bright panel down the window's centre is the status
    // dialog's short one; once it has gone, the settings dialog is bright again over its whole
    // height, and a click reaches the page.
    const auto pageUncovered = [&] {
        const QRect found = settingsDialog(look(), window);
        return found.height() >= dialog.height() * 9 / 10;
    };
    ASSERT_TRUE(waitUntilShown(pageUncovered, "the status dialog did not go"));
    settledGrab("status_dialog_gone");

    // "Logs" asks the agent to prepare the log; the folder chooser opens for its target.
    scroll(dialog.center() + QPoint(0, 100), 10);
    ASSERT_FALSE(clickWhenShown(pageFinder(logsButton), "log_chooser").isNull());
    ASSERT_TRUE(waitUntil([&] { return agentCommands(*site).contains("get_service_logs"); }, 20000));
    ASSERT_TRUE(waitUntilShown([&] { return chooserOpen(look(), window); }, "no folder chooser"));
    settledGrab("log_folder_chooser");
    ASSERT_TRUE(type(logFolder));
    ASSERT_TRUE(key("Return"));

    // The log arrives whole in the chosen folder, under the agent's name, and nothing else there.
    const QString logFile = logFolder + "/" + serviceLog.value("name").toString();
    ASSERT_TRUE(waitForLog("'Get service logs' on device 'sim-device-1' operation completed", 30000))
        << agentCommands(*site).join(' ').toStdString();
    settledGrab("log_downloaded");
    EXPECT_EQ(QDir(logFolder).entryList(QDir::Files | QDir::NoDotAndDotDot),
              QStringList {serviceLog.value("name").toString()});
    const QByteArray log = readFile(logFile);
    EXPECT_EQ(log.size(), serviceLog.value("size").toInt());
    EXPECT_EQ(sha256(log), serviceLog.value("sha256").toString());
    EXPECT_EQ(
        agentCommands(*site).filter("get_service_logs_part"),
        (QStringList {"get_service_logs_part 0", "get_service_logs_part 1048576", "get_service_logs_part 2097152"}));
    EXPECT_FALSE(clientLog().contains("|FATAL|"));
    // QML reports its errors and warnings on the program's output.
    EXPECT_FALSE(client()->output().contains("qrc:/")) << client()->output().toStdString();
}

} // namespace zelttest::e2e
