#include "OperatorSteps.h"

#include "LoopbackBlocks.h"
#include "TestSupport.h"

#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>

namespace zelttest::e2e {

namespace {

using AdminE2eTest = OperatorE2eTest;

// The controller page's tab bar, from the dialog's top left corner: its right arrow, and its
// "Services" tab once the arrow has moved the bar to its end.
const QPoint tabBarRightArrow(328, 143);
constexpr int tabBarSteps = 3;
const QPoint servicesTab(170, 142);
// The services tab's "Logs" button and, with the page scrolled to its end, its "Load" button,
// from the dialog's top left corner.
const QPoint logsButton(250, 494);
const QPoint loadButton(95, 671);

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
    QImage shot;
    QRect dialog = openDevicePage(window, 0, ControllerPage, &shot);
    ASSERT_FALSE(dialog.isEmpty());

    // The services tab asks the agent for its preferences, then for its services.
    for (int i = 0; i < tabBarSteps; ++i)
        ASSERT_FALSE(clickAndSettle(dialog.topLeft() + tabBarRightArrow, QStringLiteral("tab_bar_%1").arg(i)).isNull());
    ASSERT_FALSE(clickAndSettle(dialog.topLeft() + servicesTab, "services_tab").isNull());
    ASSERT_TRUE(waitUntil([&] { return agentCommands(*site).contains("get_services"); }, 20000))
        << agentCommands(*site).join(' ').toStdString();
    QImage shown = settledGrab("services_shown");
    // The page grew taller and stays centred: its top moved, its sides did not (the rows of this
    // page cross the column that the sides are looked for in).
    const QRect grown = settingsDialog(shown, window);
    ASSERT_FALSE(grown.isEmpty());
    dialog = QRect(QPoint(dialog.left(), grown.top()), QPoint(dialog.right(), grown.bottom()));

    // "Load" at the page's end opens the file chooser with its path field ready for a path.
    scroll(dialog.center() + QPoint(0, 100), -10);
    ASSERT_FALSE(clickAndSettle(dialog.topLeft() + loadButton, "image_chooser").isNull());
    ASSERT_TRUE(waitUntil([&] { return chooserOpen(look(), window); }, 10000)) << "no file chooser";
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
    ASSERT_TRUE(waitUntil(pageUncovered, 30000, 100)) << "the status dialog did not go";
    settledGrab("status_dialog_gone");

    // "Logs" asks the agent to prepare the log; the folder chooser opens for its target.
    scroll(dialog.center() + QPoint(0, 100), 10);
    ASSERT_FALSE(clickAndSettle(dialog.topLeft() + logsButton, "log_chooser").isNull());
    ASSERT_TRUE(waitUntil([&] { return agentCommands(*site).contains("get_service_logs"); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return chooserOpen(look(), window); }, 20000)) << "no folder chooser";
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
