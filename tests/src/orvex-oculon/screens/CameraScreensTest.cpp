// The camera views over the program's own camera objects on a real screen (VideoOutput needs
// OpenGL): the cameras window and the stream menu over two devices whose three streams play from
// fake RTSP cameras, and the camera pages of the settings window. Pictures go to
// <build>/test-artefacts/camera-screens.
#include "FakeCameraProcess.h"
#include "LogCapture.h"
#include "ScreenGrab.h"
#include "ShellScreens.h"

#include <OculonConfig.h>

#include <core/devices/DeviceManager.h>
#include <frontend/CameraWindowsHelper.h>
#include <frontend/WindowSettings.h>
#include <frontend/backend/BackendClient.h>
#include <frontend/cameras/CameraQml.h>
#include <frontend/cameras/CameraStreamQml.h>
#include <frontend/cameras/CamerasHelper.h>
#include <frontend/devices/DeviceHelper.h>
#include <frontend/devices/DeviceModel.h>
#include <frontend/map/MapControls.h>

#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace zelttest {

namespace {

using Streams = orvexcore::CameraSettings::Streams;

bool near(QRgb pixel, QColor expected, int tolerance = 60)
{
    return std::abs(qRed(pixel) - expected.red()) <= tolerance
        && std::abs(qGreen(pixel) - expected.green()) <= tolerance
        && std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

QString describe(QRgb pixel)
{
    return QColor(pixel).name();
}

} // namespace

class CameraScreensTest : public ::testing::Test
{
protected:
    CameraScreensTest()
    {
        registerOnce();
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
    }

    ~CameraScreensTest() override
    {
        for (QWindow* window : QGuiApplication::topLevelWindows())
            window->close();
        windows.clear();
        objects.clear();
    }

    void addDevice(const char* uid, const char* name, const Streams& streams)
    {
        orvexcore::Device device(QString::fromLatin1(name), Model::TQ_210, {});
        device.setId(QString::fromLatin1(uid));
        orvexcore::CameraSettings camera = device.settings().camera();
        camera.streams = streams;
        device.settings().setCamera(camera);
        registry.insert(std::move(device));
    }

    /// The camera objects over the devices added so far, published as start-up publishes them.
    void start()
    {
        cameras = std::make_unique<oculon::CamerasHelper>(dir.filePath("vizors.conf"), configuration, &client,
                                                          &registry, nullptr);
        windowsHelper = std::make_unique<CameraWindowsHelper>(&camerasWindow, &cameraWindows, nullptr);
        QQmlContext* context = engine.rootContext();
        mapControls->setPlugin({{QStringLiteral("current"), QStringLiteral("osm")}});
        mapControls->registrate(context, QStringLiteral("mainMapControls"));
        context->setContextProperty(QStringLiteral("deviceModel"), new DeviceModel(&registry, &engine));
        context->setContextProperty(QStringLiteral("deviceHelper"), new DeviceHelper(&client, &registry, {}, &engine));
        context->setContextProperty(QStringLiteral("camerasHelper"), cameras.get());
        context->setContextProperty(QStringLiteral("cameraWindowsHelper"), windowsHelper.get());
    }

    oculon::CameraStreamQml* stream(const char* uid, int index) const
    {
        oculon::CameraQml* camera = cameras->getCamera(QString::fromLatin1(uid));
        return camera && index < camera->streams().size() ? camera->streams().at(index) : nullptr;
    }

    bool waitPlaying(const std::vector<std::pair<const char*, int>>& which, int width)
    {
        return QTest::qWaitFor(
            [&] {
                for (const auto& [uid, index] : which) {
                    auto* s = stream(uid, index);
                    if (!s || s->previewWidth() != width
                        || s->linkState() != zelt::net::StableLinkStateQt::Value::CONNECTED)
                        return false;
                }
                return true;
            },
            60000);
    }

    /// \a source made as a document of the bundle, under the item \a parentItem when given.
    QObject* create(const QString& source, QQuickItem* parentItem = nullptr, const QVariantMap& properties = {})
    {
        QQmlComponent component(&engine, QUrl(source));
        QObject* object = component.beginCreate(engine.rootContext());
        EXPECT_TRUE(object) << component.errorString().toStdString();
        if (!object)
            return nullptr;
        for (auto it = properties.begin(); it != properties.end(); ++it)
            object->setProperty(it.key().toUtf8().constData(), it.value());
        if (parentItem) {
            object->setParent(parentItem);
            if (auto* item = qobject_cast<QQuickItem*>(object))
                item->setParentItem(parentItem);
        }
        component.completeCreate();
        objects.emplace_back(parentItem ? nullptr : object);
        return object;
    }

    /// A white window of the operator's size; its root item is named "root".
    QQuickWindow* host()
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick 2.15\nimport QtQuick.Controls 2.15\nimport QtQuick.Controls.Material 2.15\n"
                          "ApplicationWindow { width: 1000; height: 760; color: 'white'; visible: true\n"
                          "  Item { id: root; objectName: 'root'; anchors.fill: parent } }",
                          QUrl("qrc:///CameraScreensTest.qml"));
        windows.emplace_back(qobject_cast<QQuickWindow*>(component.create()));
        EXPECT_TRUE(windows.back()) << component.errorString().toStdString();
        if (windows.back())
            EXPECT_TRUE(QTest::qWaitForWindowExposed(windows.back().get(), 10000));
        return windows.back().get();
    }

    static void click(QQuickWindow* window, QQuickItem* item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }

    QtMessageCapture messages;
    QTemporaryDir dir;
    orvexcore::DeviceManagerImpl registry {dir.filePath(QStringLiteral("devices.json"))};
    oculon::BackendClient client {&registry};
    oculon::OculonConfig configuration;
    WindowSettings camerasWindow;
    std::map<QString, WindowSettings> cameraWindows;
    QQmlEngine engine;
    MapControls* mapControls = new MapControls(&engine);
    std::unique_ptr<oculon::CamerasHelper> cameras;
    std::unique_ptr<CameraWindowsHelper> windowsHelper;
    std::vector<std::unique_ptr<QQuickWindow>> windows;
    std::vector<std::unique_ptr<QObject>> objects;
};

/// Two cameras of their own colour at 1080p: "North" shows the red one in two streams, "South"
/// the green one in one.
class PlayingCamerasTest : public CameraScreensTest
{
protected:
    void SetUp() override
    {
        ASSERT_GT(red.port(), 0);
        ASSERT_GT(green.port(), 0);
        addDevice("uid-north", "North", {{"Main", red.url(), red.url()}, {"Wide", red.url(), red.url()}});
        addDevice("uid-south", "South", {{"Main", green.url(), green.url()}});
        start();
    }

    static QStringList coloured(const char* colour)
    {
        return {"--size", "1920x1080", "--rate", "5", "--block", "0,0,1920,1080", "--color", colour};
    }

    FakeCameraProcess red {coloured("#ff0000")};
    FakeCameraProcess green {coloured("#00ff00")};
};

TEST_F(PlayingCamerasTest, CamerasWindowShowsEveryStreamInItsCamerasColour)
{
    ASSERT_TRUE(waitPlaying({{"uid-north", 0}, {"uid-north", 1}, {"uid-south", 0}}, 1920));
    auto* window = qobject_cast<QQuickWindow*>(create(QStringLiteral("qrc:///cameras/CamerasWindow.qml")));
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000)) << "the window shows itself when restored";
    EXPECT_EQ(window->title(), "Cameras");
    EXPECT_EQ(window->minimumSize(), QSize(640, 480));
    window->resize(1000, 600);

    const QColor colours[] = {Qt::red, Qt::red, Qt::green};
    std::vector<QQuickItem*> tiles;
    for (int i = 0; i < 3; ++i) {
        auto* tile = findNamed(*window, QStringLiteral("preview_%1").arg(i).toLatin1().constData());
        ASSERT_TRUE(tile) << i;
        tiles.push_back(tile);
    }
    EXPECT_FALSE(findNamed(*window, "preview_3"));
    EXPECT_EQ(tiles[2]->property("uid").toString(), "uid-south");
    EXPECT_EQ(tiles[1]->property("streamId").toInt(), 1);
    for (QQuickItem* tile : tiles) {
        EXPECT_EQ(tile->width(), 320);
        EXPECT_EQ(tile->height(), 180);
    }
    auto* name = tiles[2]->findChild<QQuickItem*>(QStringLiteral("cameraName"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->property("text").toString(), "South");

    // The video arrives within a few frames.
    QImage picture;
    const auto pixelAt = [&](int i) {
        const QPointF corner = tiles[i]->mapToScene(QPointF(20, 20));
        return picture.pixel(corner.toPoint());
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            picture = window->grabWindow();
            for (int i = 0; i < 3; ++i) {
                if (!near(pixelAt(i), colours[i]))
                    return false;
            }
            return true;
        },
        20000))
        << describe(pixelAt(0)).toStdString() << " " << describe(pixelAt(1)).toStdString() << " "
        << describe(pixelAt(2)).toStdString();
    EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", "cameras_window").isEmpty());

    // A click on a tile selects its stream.
    QSignalSpy selected(window, SIGNAL(cameraSelected(QString, int)));
    click(window, tiles[1]);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toString(), "uid-north");
    EXPECT_EQ(selected.at(0).at(1).toInt(), 1);

    // The window's geometry and screen go to its record as they change.
    window->setPosition(40, 30);
    EXPECT_TRUE(QTest::qWaitFor([&] { return camerasWindow.rect.topLeft() == QPoint(40, 30); }, 5000))
        << camerasWindow.rect.x() << "," << camerasWindow.rect.y();
    EXPECT_EQ(camerasWindow.rect.size(), QSize(1000, 600));
    EXPECT_FALSE(camerasWindow.screenId.isEmpty());

    // A stream added while the window is open shows the next time it opens.
    cameras->getCamera("uid-south")->addStream(QStringLiteral("Late"));
    QTest::qWait(100);
    EXPECT_FALSE(findNamed(*window, "preview_3"));
    window->close();
    auto* reopened = qobject_cast<QQuickWindow*>(create(QStringLiteral("qrc:///cameras/CamerasWindow.qml")));
    ASSERT_TRUE(reopened);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(reopened, 10000));
    EXPECT_EQ(reopened->position(), QPoint(40, 30)) << "restored where it was left";
    EXPECT_EQ(reopened->size(), QSize(1000, 600));
    EXPECT_TRUE(findNamed(*reopened, "preview_3"));
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

TEST_F(PlayingCamerasTest, MenuOffersAllFirstThenEveryStreamBoldWhilePlaying)
{
    ASSERT_TRUE(waitPlaying({{"uid-north", 0}, {"uid-north", 1}, {"uid-south", 0}}, 1920));
    stream("uid-north", 1)->switchToOffline();
    QQuickWindow* window = host();
    ASSERT_TRUE(window);
    // A loaded machine may let a stream fall silent and reconnect: the menu is made right when
    // the two others play, with no event in between.
    using State = zelt::net::StableLinkStateQt::Value;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return stream("uid-north", 1)->linkState() == State::OFFLINE
                && stream("uid-north", 0)->linkState() == State::CONNECTED
                && stream("uid-south", 0)->linkState() == State::CONNECTED;
        },
        60000));
    QObject* menu = create(QStringLiteral("qrc:///cameras/CamerasMenu.qml"), findNamed(*window, "root"));
    ASSERT_TRUE(menu);
    QMetaObject::invokeMethod(menu, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 5000));
    ASSERT_EQ(menu->property("count").toInt(), 4);
    struct Row
    {
        const char* text;
        bool bold;
    };
    const Row rows[] = {{"All", false}, {"North: Main", true}, {"North: Wide", false}, {"South: Main", true}};
    std::vector<QQuickItem*> items;
    for (int i = 0; i < 4; ++i) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
        ASSERT_TRUE(item) << i;
        EXPECT_EQ(item->property("text").toString(), rows[i].text) << i;
        EXPECT_EQ(item->property("font").value<QFont>().bold(), rows[i].bold) << i;
        items.push_back(item);
    }
    EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", "cameras_menu").isEmpty());

    QSignalSpy selected(menu, SIGNAL(cameraSelected(QString, int)));
    click(window, items[3]);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toString(), "uid-south");
    EXPECT_EQ(selected.at(0).at(1).toInt(), 0);

    // "All" names no camera, which opens the cameras window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }, 5000)) << "a choice closes it";
    QMetaObject::invokeMethod(menu, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 5000));
    click(window, items[0]);
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.at(1).at(0).toString(), "");
    EXPECT_EQ(selected.at(1).at(1).toInt(), 0);
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

TEST_F(CameraScreensTest, MenuWithoutCamerasOffersAll)
{
    start();
    QQuickWindow* window = host();
    ASSERT_TRUE(window);
    QObject* menu = create(QStringLiteral("qrc:///cameras/CamerasMenu.qml"), findNamed(*window, "root"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->property("count").toInt(), 1);
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

/// The settings window's camera pages over cameras whose addresses lead nowhere.
class CameraPagesTest : public CameraScreensTest
{
protected:
    void SetUp() override
    {
        addDevices();
        start();
        ASSERT_TRUE(window = host());
        ASSERT_TRUE(settings = open(QStringLiteral("qrc:///settings/SettingsWidget.qml")));
    }

    virtual void addDevices()
    {
        addDevice("uid-north", "North",
                  {{"Main", "rtsp://admin:se@cret@127.0.0.1:1/main", ""},
                   {"Night", "rtsp://127.0.0.1:1/night", "rtsp://viewer:pw@127.0.0.1:1/night/preview"}});
        addDevice("uid-south", "South", {{"Main", "rtsp://127.0.0.1:1/south", ""}});
    }

    /// Creates \a source under the root with the dialog factory and opens it.
    QObject* open(const QString& source, const QVariantMap& properties = {})
    {
        QQmlComponent component(&engine);
        component.setData("import QtQml 2.15\nimport \"qrc:/Dialogs.js\" as Dialogs\n"
                          "QtObject { function make(parent, source, properties) {\n"
                          "  var d = Dialogs.createDialog(parent, source, properties); d.open(); return d } }",
                          QUrl("qrc:///CameraScreensOpener.qml"));
        opener.reset(component.create());
        EXPECT_TRUE(opener) << component.errorString().toStdString();
        QVariant made;
        QMetaObject::invokeMethod(opener.get(), "make", Q_RETURN_ARG(QVariant, made),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject*>(findNamed(*window, "root"))),
                                  Q_ARG(QVariant, source), Q_ARG(QVariant, properties));
        auto* object = made.value<QObject*>();
        EXPECT_TRUE(object);
        EXPECT_TRUE(QTest::qWaitFor([object] { return object->property("opened").toBool(); }, 5000));
        return object;
    }

    /// The settings window's page after a move to \a key.
    QObject* push(const char* key, int index, const QVariant& value = QVariant())
    {
        QMetaObject::invokeMethod(settings, "push", Q_ARG(QVariant, QString::fromLatin1(key)), Q_ARG(QVariant, index),
                                  Q_ARG(QVariant, value));
        QTest::qWait(100);
        return page();
    }

    QObject* page() const { return settings->property("page").value<QObject*>(); }

    /// The page of stream \a index of the device at \a row, reached as the operator would.
    QObject* openStreamPage(int row, int index)
    {
        push("devices", -1);
        push("device", row);
        push("cameraStreams", row);
        return push("cameraStream", row, index);
    }

    static QString text(QObject* page, const char* name)
    {
        auto* item = page->findChild<QObject*>(QString::fromLatin1(name));
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }

    /// Calls the page's \a opener, which opens a dialog, and accepts it with \a text.
    static void accept(QObject* page, const char* opener, const QString* text = nullptr)
    {
        QVariant made;
        QMetaObject::invokeMethod(page, opener, Q_RETURN_ARG(QVariant, made));
        auto* dialog = made.value<QObject*>();
        ASSERT_TRUE(dialog) << opener;
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }, 5000));
        if (text)
            dialog->setProperty("text", *text);
        QMetaObject::invokeMethod(dialog, "accept");
        QTest::qWait(50);
    }

    QQuickWindow* window = nullptr;
    QObject* settings = nullptr;
    std::unique_ptr<QObject> opener;
};

TEST_F(CameraPagesTest, StreamsPageListsAndAddsStreams)
{
    push("devices", -1);
    push("device", 0);
    QObject* streams = push("cameraStreams", 0);
    ASSERT_TRUE(streams);
    EXPECT_EQ(text(settings, "primaryText"), "Camera");
    auto* list = streams->findChild<QObject*>(QStringLiteral("streamsList"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->property("count").toInt(), 2);
    auto* first = findNamed(*window, "streamRow_0");
    auto* second = findNamed(*window, "streamRow_1");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(text(first, "streamName"), "Main");
    EXPECT_EQ(text(first, "streamAddress"), "127.0.0.1:1/main") << "an '@' in the password stays out";
    EXPECT_EQ(text(second, "streamName"), "Night");
    EXPECT_EQ(text(second, "streamAddress"), "127.0.0.1:1/night") << "no user, password or scheme";
    EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", "settings_camera_streams").isEmpty());

    const QString name = QStringLiteral("Thermal");
    accept(streams, "openNewStreamDialog", &name);
    ASSERT_EQ(cameras->getCamera("uid-north")->streams().size(), 3);
    EXPECT_EQ(stream("uid-north", 2)->name(), "Thermal");
    EXPECT_EQ(stream("uid-north", 2)->fullSizeUrl(), "");
    EXPECT_EQ(list->property("count").toInt(), 3);

    // A row leads to its stream's page; the rows were made anew for the new list.
    second = findNamed(*window, "streamRow_1");
    ASSERT_TRUE(second);
    click(window, second);
    QTest::qWait(100);
    QObject* streamPage = page();
    ASSERT_TRUE(streamPage);
    EXPECT_EQ(streamPage->property("deviceValue").toInt(), 1);
    EXPECT_EQ(text(streamPage, "nameButton"), "Night");
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

TEST_F(CameraPagesTest, StreamPageMasksPasswordsAndNeverStoresTheMask)
{
    QObject* streamPage = openStreamPage(0, 0);
    ASSERT_TRUE(streamPage);
    EXPECT_EQ(text(settings, "primaryText"), "Stream");
    EXPECT_EQ(text(streamPage, "nameButton"), "Main");
    EXPECT_EQ(text(streamPage, "fullSizeButton"), "rtsp://admin:*******@127.0.0.1:1/main");
    EXPECT_EQ(text(streamPage, "previewButton"), "Not set");
    auto* remove = streamPage->findChild<QObject*>(QStringLiteral("navigation_deleteStream"));
    ASSERT_TRUE(remove);
    EXPECT_TRUE(remove->property("enabled").toBool());
    EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", "settings_camera_stream").isEmpty());

    oculon::CameraStreamQml* main = stream("uid-north", 0);
    struct Edit
    {
        const char* typed; // null: accepted as the dialog opened
        const char* stored;
    };
    const Edit edits[] = {
        {nullptr, "rtsp://admin:se@cret@127.0.0.1:1/main"},
        {"rtsp://admin:*******@127.0.0.2:1/main", "rtsp://admin:se@cret@127.0.0.2:1/main"},
        {"rtsp://admin:fresh@127.0.0.2:1/main", "rtsp://admin:fresh@127.0.0.2:1/main"},
    };
    for (const Edit& edit : edits) {
        const QString typed = QString::fromLatin1(edit.typed);
        accept(streamPage, "editFullSizeUrl", edit.typed ? &typed : nullptr);
        EXPECT_EQ(main->fullSizeUrl(), edit.stored) << (edit.typed ? edit.typed : "unchanged");
    }
    EXPECT_EQ(text(streamPage, "fullSizeButton"), "rtsp://admin:*****@127.0.0.2:1/main");

    const QString preview = QStringLiteral("rtsp://127.0.0.1:1/main/preview");
    accept(streamPage, "editPreviewUrl", &preview);
    EXPECT_EQ(main->previewUrl(), preview);
    EXPECT_EQ(text(streamPage, "previewButton"), preview);
    const QString renamed = QStringLiteral("Day");
    accept(streamPage, "editName", &renamed);
    EXPECT_EQ(main->name(), "Day");
    EXPECT_EQ(text(streamPage, "nameButton"), "Day");
    EXPECT_EQ(registry.find("uid-north")->settings().camera().streams.at(0).fullSizeUrl,
              "rtsp://admin:fresh@127.0.0.2:1/main")
        << "the device record holds the edit";
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

TEST_F(CameraPagesTest, DeleteStreamAsksFirstAndSparesTheLastStream)
{
    QObject* streamPage = openStreamPage(0, 1);
    ASSERT_TRUE(streamPage);
    EXPECT_EQ(text(streamPage, "previewButton"), "rtsp://viewer:**@127.0.0.1:1/night/preview");
    QVariant made;
    QMetaObject::invokeMethod(streamPage, "confirmDelete", Q_RETURN_ARG(QVariant, made));
    auto* confirmation = made.value<QObject*>();
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->property("question").toString(), "Are you sure to delete camera stream 'Night'?");
    ASSERT_TRUE(QTest::qWaitFor([&] { return confirmation->property("opened").toBool(); }, 5000));
    EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", "settings_delete_stream").isEmpty());
    QMetaObject::invokeMethod(confirmation, "accept");
    QTest::qWait(100);
    EXPECT_EQ(cameras->getCamera("uid-north")->streams().size(), 1);
    EXPECT_EQ(text(settings, "primaryText"), "Camera") << "back on the streams page";

    // South's only stream cannot go.
    streamPage = openStreamPage(1, 0);
    ASSERT_TRUE(streamPage);
    EXPECT_EQ(text(streamPage, "fullSizeButton"), "rtsp://127.0.0.1:1/south");
    auto* remove = streamPage->findChild<QObject*>(QStringLiteral("navigation_deleteStream"));
    ASSERT_TRUE(remove);
    EXPECT_FALSE(remove->property("enabled").toBool());
    EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", "settings_single_stream").isEmpty());
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

/// A stream whose password holds '/', '?', '#' and '@', under a scheme in capitals and a dotted,
/// hyphenated user name, one whose mask covers port and path: "localhost" may be a user whose
/// password is "1/live", and one typed without "//".
class StreamPasswordEditTest : public CameraPagesTest
{
protected:
    void addDevices() override
    {
        addDevice("uid-north", "North", {{"Main", stored, ""}, {"Wide", wide, ""}, {"Bare", bare, ""}});
    }

    /// Opens the full-size address dialog of \a page, lets \a edit change its field as the
    /// operator's keys do, to \a typed, and presses Return. The dialog is grabbed as \a grab
    /// when given.
    void editInDialog(QObject* page, const std::function<void(QQuickItem*)>& edit, const QString& typed,
                      const char* grab = nullptr)
    {
        QVariant made;
        QMetaObject::invokeMethod(page, "editFullSizeUrl", Q_RETURN_ARG(QVariant, made));
        // The dialog destroys itself once closed.
        QPointer<QObject> dialog = made.value<QObject*>();
        ASSERT_TRUE(dialog);
        auto* field = dialog->findChild<QQuickItem*>(QStringLiteral("textField"));
        ASSERT_TRUE(field);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return dialog->property("opened").toBool() && field->hasActiveFocus(); }, 5000));
        EXPECT_EQ(field->property("text").toString(), text(page, "fullSizeButton")) << "it starts from what is shown";
        edit(field);
        EXPECT_EQ(field->property("text").toString(), typed);
        if (grab)
            EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", QString::fromLatin1(grab)).isEmpty());
        QTest::keyClick(window, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog || !dialog->property("visible").toBool(); }, 5000));
    }

    QString storedAddress(int index = 0)
    {
        return registry.find("uid-north")->settings().camera().streams.at(index).fullSizeUrl;
    }

    /// The page of stream \a index of the first camera, with the window active: keys and the
    /// Return shortcut reach the active window only. Null when either fails.
    QObject* activeStreamPage(int index)
    {
        window->requestActivate();
        if (!QTest::qWaitForWindowActive(window, 10000))
            return nullptr;
        return openStreamPage(0, index);
    }

    /// Keys that put the cursor at \a at, select \a length characters with Shift and the arrow, and
    /// type \a typed over them.
    static std::function<void(QQuickItem*)> typeAt(int at, int length, const QString& typed)
    {
        return [at, length, typed](QQuickItem* field) {
            field->setProperty("cursorPosition", at);
            for (int i = 0; i < length; ++i)
                QTest::keyClick(field->window(), Qt::Key_Right, Qt::ShiftModifier);
            for (const QChar c : typed)
                QTest::keyClick(field->window(), c.toLatin1());
        };
    }

    const QString stored = QStringLiteral("RTSP://op.er-2:s3cr/t?#@x!@127.0.0.1:1/camera");
    const QString masked = QStringLiteral("RTSP://op.er-2:***********@127.0.0.1:1/camera");
    const QString wide = QStringLiteral("rtsp://viewer@localhost:1/live@127.0.0.1");
    const QString wideMasked = QStringLiteral("rtsp://viewer@localhost:******@127.0.0.1");
    const QString bare = QStringLiteral("admin:s3cr@t@127.0.0.1:1/camera");
};

TEST_F(StreamPasswordEditTest, MaskWithStarsDeletedOrAddedKeepsTheStoredPassword)
{
    QObject* streamPage = activeStreamPage(0);
    ASSERT_TRUE(streamPage);
    EXPECT_EQ(text(streamPage, "fullSizeButton"), masked);
    const int firstStar = masked.indexOf(QLatin1Char('*'));
    const auto keysAtStar = [firstStar](std::vector<Qt::Key> keys) {
        return [firstStar, keys](QQuickItem* field) {
            field->setProperty("cursorPosition", firstStar + 1);
            for (Qt::Key key : keys)
                QTest::keyClick(field->window(), key);
        };
    };
    struct Edit
    {
        const char* name;
        std::function<void(QQuickItem*)> edit;
        QString typed;
        QString stored;
        const char* grab;
    };
    const Edit edits[] = {
        {"one star deleted", keysAtStar({Qt::Key_Backspace}), QString(masked).remove(firstStar, 1), stored,
         "settings_stream_star_deleted"},
        {"two stars added", keysAtStar({Qt::Key_Asterisk, Qt::Key_Asterisk}), QString(masked).insert(firstStar, "**"),
         stored, nullptr},
        {"IPv6 host typed, stars deleted",
         [](QQuickItem* field) { field->setProperty("text", QStringLiteral("RTSP://op.er-2:*****@[::1]:1/camera")); },
         QStringLiteral("RTSP://op.er-2:*****@[::1]:1/camera"),
         QStringLiteral("RTSP://op.er-2:s3cr/t?#@x!@[::1]:1/camera"), nullptr},
        {"back to the first host",
         [](QQuickItem* field) {
             field->setProperty("text", QStringLiteral("RTSP://op.er-2:***********@127.0.0.1:1/camera"));
         },
         QStringLiteral("RTSP://op.er-2:***********@127.0.0.1:1/camera"), stored, nullptr},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        editInDialog(streamPage, edit.edit, edit.typed, edit.grab);
        EXPECT_EQ(stream("uid-north", 0)->fullSizeUrl(), edit.stored);
        EXPECT_EQ(storedAddress(), edit.stored) << "the device record holds no star";
    }
    EXPECT_EQ(text(streamPage, "fullSizeButton"), masked);
    EXPECT_EQ(stream("uid-north", 0)->fullSizeUrlShort(), "127.0.0.1:1/camera");
    EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", "settings_stream_star_edits").isEmpty());
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

/// Characters typed into the stars, over some of them or right before or after them, are the new
/// password, without the stars; the page then shows the new password masked.
TEST_F(StreamPasswordEditTest, CharactersTypedIntoTheStarsAreTheNewPassword)
{
    QObject* streamPage = activeStreamPage(0);
    ASSERT_TRUE(streamPage);
    EXPECT_EQ(text(streamPage, "fullSizeButton"), masked);
    const int firstStar = masked.indexOf(QLatin1Char('*'));
    const QString before = masked.left(firstStar);
    const QString after = masked.mid(masked.indexOf(QLatin1Char('@'), firstStar));
    struct Edit
    {
        const char* name;
        std::function<void(QQuickItem*)> edit;
        QString typed; ///< what the field holds then
        QString password; ///< what the stream stores as its password
        const char* grab;
    };
    const Edit edits[] = {
        {"a host typed over five stars", typeAt(firstStar + 3, 5, "127.0.31.2"), before + "***127.0.31.2***" + after,
         "127.0.31.2", "settings_stream_typed_over_stars"},
        // The password above has ten characters.
        {"three stars replaced by abc", typeAt(firstStar + 7, 3, "abc"), before + "*******abc" + after, "abc", nullptr},
        {"X typed before the stars", typeAt(firstStar, 0, "X"), before + "X***" + after, "X", nullptr},
        {"Y typed after the star", typeAt(firstStar + 1, 0, "Y"), before + "*Y" + after, "Y", nullptr},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        editInDialog(streamPage, edit.edit, edit.typed, edit.grab);
        const QString saved = before + edit.password + after;
        EXPECT_EQ(stream("uid-north", 0)->fullSizeUrl(), saved);
        EXPECT_EQ(storedAddress(), saved) << "the device record holds no star";
        EXPECT_EQ(text(streamPage, "fullSizeButton"), before + QString(edit.password.size(), QLatin1Char('*')) + after)
            << "the page shows the new password masked";
    }
    EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", "settings_stream_typed_into_stars").isEmpty());
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

/// The host typed anew as an IPv6 literal, where the mask covers the port and path after it: port
/// and path are stored as they were, and no star.
TEST_F(StreamPasswordEditTest, HostTypedAnewBeforeAMaskedPortAndPathKeepsThem)
{
    QObject* streamPage = activeStreamPage(1);
    ASSERT_TRUE(streamPage);
    EXPECT_EQ(text(streamPage, "fullSizeButton"), wideMasked);
    EXPECT_EQ(stream("uid-north", 1)->fullSizeUrlShort(), "127.0.0.1");
    const int host = wideMasked.indexOf(QLatin1String("localhost"));
    editInDialog(streamPage, typeAt(host, 9, "[::1]"), "rtsp://viewer@[::1]:******@127.0.0.1",
                 "settings_stream_host_before_mask");
    const QString saved = QStringLiteral("rtsp://viewer@[::1]:1/live@127.0.0.1");
    EXPECT_EQ(stream("uid-north", 1)->fullSizeUrl(), saved);
    EXPECT_EQ(storedAddress(1), saved) << "the device record holds no star";
    // An IP literal is a host, never a user: the address holds no password any more.
    EXPECT_EQ(text(streamPage, "fullSizeButton"), oculon::CameraStreamQml::hideUrlPassword(saved));
    EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", "settings_stream_host_edited").isEmpty());
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

/// An address typed without "//" shows its password neither in the list nor on its page, and an
/// edit of its host keeps it.
TEST_F(StreamPasswordEditTest, AnAddressWithoutSlashesIsMaskedAndKeptOutOfTheList)
{
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 10000));
    push("devices", -1);
    push("device", 0);
    ASSERT_TRUE(push("cameraStreams", 0));
    QQuickItem* row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (row = findNamed(*window, "streamRow_2")) != nullptr; }, 5000));
    EXPECT_EQ(text(row, "streamName"), "Bare");
    EXPECT_EQ(text(row, "streamAddress"), "127.0.0.1:1/camera");
    EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", "settings_streams_without_slashes").isEmpty());

    push("cameraStream", 0, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page() && text(page(), "nameButton") == "Bare"; }, 5000));
    QObject* streamPage = page();
    EXPECT_EQ(text(streamPage, "fullSizeButton"), "admin:******@127.0.0.1:1/camera");
    const QString edited = QStringLiteral("admin:******@[::1]:1/camera");
    editInDialog(
        streamPage, [&](QQuickItem* field) { field->setProperty("text", edited); }, edited);
    EXPECT_EQ(stream("uid-north", 2)->fullSizeUrl(), "admin:s3cr@t@[::1]:1/camera");
    EXPECT_EQ(storedAddress(2), "admin:s3cr@t@[::1]:1/camera");
    EXPECT_EQ(text(streamPage, "fullSizeButton"), edited);
    EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", "settings_stream_without_slashes").isEmpty());
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

/// A camera whose only stream has a full-size address and no preview address, served by a fake
/// camera. The log is kept from before the camera objects are made.
class FullSizeOnlyStreamTest : public CameraPagesTest
{
protected:
    void addDevices() override
    {
        ASSERT_GT(camera.port(), 0);
        addDevice("uid-west", "West", {{"Main", camera.url(), ""}});
    }

    LogCapture log;
    FakeCameraProcess camera {{"--rate", "10"}};
};

/// While the camera window plays the full-size picture of a stream without a preview, the
/// stream's row in the camera settings and its entry in the stream menu tell it playing, like
/// the window itself; the preview provider, which has no address to play, dials nothing.
TEST_F(FullSizeOnlyStreamTest, ListAndMenuTellThePictureItPlaysAndThePreviewDialsNothing)
{
    oculon::CameraStreamQml* main = stream("uid-west", 0);
    ASSERT_TRUE(main);
    // What the camera window does while it is open.
    main->setUseFullSize(true);
    using State = zelt::net::StableLinkStateQt::Value;
    const auto playing = [&] { return main->linkState() == State::CONNECTED; };
    ASSERT_TRUE(QTest::qWaitFor(playing, 60000));

    push("devices", -1);
    push("device", 0);
    ASSERT_TRUE(push("cameraStreams", 0));
    QQuickItem* row = findNamed(*window, "streamRow_0");
    ASSERT_TRUE(row);
    auto* icon = row->findChild<QObject*>(QStringLiteral("streamIcon"));
    ASSERT_TRUE(icon);
    // A busy machine may stall the picture past the link's limit meanwhile: the link drops and
    // comes back, and the row follows it.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return icon->property("color").value<QColor>() == QColor("#4caf50") && playing(); }, 60000))
        << "green: the video plays";
    EXPECT_EQ(icon->property("toolTipText").toString(), "Video is playing");
    EXPECT_EQ(text(row, "streamAddress"), QStringLiteral("127.0.0.1:%1/test").arg(camera.port()));
    EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", "settings_full_size_only_stream").isEmpty());

    QObject* menu = create(QStringLiteral("qrc:///cameras/CamerasMenu.qml"), findNamed(*window, "root"));
    ASSERT_TRUE(menu);
    QMetaObject::invokeMethod(menu, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 5000));
    ASSERT_EQ(menu->property("count").toInt(), 2);
    QQuickItem* entry = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, 1));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->property("text").toString(), "West: Main");
    EXPECT_TRUE(QTest::qWaitFor([&] { return entry->property("font").value<QFont>().bold() && playing(); }, 60000))
        << "bold: the video plays";
    EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", "cameras_menu_full_size_only").isEmpty());

    // A provider that dialled its empty address would log its failed connection every second.
    const auto previewLines = [&] {
        std::string lines;
        for (const std::string& message : log.messages()) {
            if (message.find("PreviewProvider") != std::string::npos)
                lines += message + "\n";
        }
        return lines;
    };
    EXPECT_FALSE(QTest::qWaitFor([&] { return !previewLines().empty(); }, 10000)) << previewLines();
    EXPECT_EQ(main->linkState(), State::CONNECTED) << "the picture played throughout";
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

} // namespace zelttest
