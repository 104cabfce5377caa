// The camera views over the program's own camera objects on a real screen (VideoOutput needs
// OpenGL): the cameras window and the stream menu over two devices whose three streams play from
// fake RTSP cameras, and the camera pages of the settings window. Pictures go to
// <build>/test-artefacts/camera-screens.
#include "FakeCameraProcess.h"
#include "LogCapture.h"
#include "MaskedAddressField.h"
#include "MarkupProbe.h"
#include "PointerRest.h"
#include "ScreenGrab.h"
#include "SecondReturn.h"
#include "ShellScreens.h"
#include "WindowLayout.h"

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

#include <QClipboard>
#include <QElapsedTimer>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <random>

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
    ASSERT_TRUE(waitForLayout(*window)) << "a tile it made would be made by now";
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

    /// The settings window's page after a move to \a key, once laid out: its lists make their rows
    /// only then.
    QObject* push(const char* key, int index, const QVariant& value = QVariant())
    {
        QMetaObject::invokeMethod(settings, "push", Q_ARG(QVariant, QString::fromLatin1(key)), Q_ARG(QVariant, index),
                                  Q_ARG(QVariant, value));
        EXPECT_TRUE(waitForLayout(*window)) << "the page of " << key << " lays out";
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

    /// Calls the page's \a opener, which opens a dialog, and accepts it with \a text; done once the
    /// dialog has closed and the window has laid out what the answer changed.
    void accept(QObject* page, const char* opener, const QString* text = nullptr)
    {
        QVariant made;
        QMetaObject::invokeMethod(page, opener, Q_RETURN_ARG(QVariant, made));
        const QPointer<QObject> dialog = made.value<QObject*>();
        ASSERT_TRUE(dialog) << opener;
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }, 5000));
        if (text)
            dialog->setProperty("text", *text);
        QMetaObject::invokeMethod(dialog, "accept");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog || !dialog->property("visible").toBool(); }, 5000));
        ASSERT_TRUE(waitForLayout(*window));
    }

    /// The dialog that \a page's \a opener opens, once it is open and its \a field has the keys;
    /// null when it did not open. The dialog destroys itself once closed.
    static QPointer<QObject> openDialog(QObject* page, const char* opener, QQuickItem*& field)
    {
        QVariant made;
        QMetaObject::invokeMethod(page, opener, Q_RETURN_ARG(QVariant, made));
        QPointer<QObject> dialog = made.value<QObject*>();
        field = dialog ? dialog->findChild<QQuickItem*>(QStringLiteral("textField")) : nullptr;
        if (!field
            || !QTest::qWaitFor([&] { return dialog->property("opened").toBool() && field->hasActiveFocus(); }, 5000))
            return nullptr;
        return dialog;
    }

    /// Presses Return in the open \a dialog, which must stay open and tell \a why: its refusal
    /// label, or null when it closed (storing \a stored) or says nothing.
    QObject* refusedOnReturn(const QPointer<QObject>& dialog, const char* why, const std::function<QString()>& stored)
    {
        QTest::keyClick(window, Qt::Key_Return);
        if (!dialog || !dialog->property("opened").toBool()) {
            ADD_FAILURE() << "Return does not close it; stored " << stored().toStdString();
            return nullptr;
        }
        auto* refusal = dialog->findChild<QObject*>(QStringLiteral("refusal"));
        if (!refusal)
            return nullptr;
        EXPECT_TRUE(refusal->property("visible").toBool());
        EXPECT_TRUE(refusal->property("text").toString().contains(QLatin1String(why)))
            << refusal->property("text").toString().toStdString();
        return refusal;
    }

    /// Opens the full-size address dialog of \a page (or the one \a opener opens), lets \a edit
    /// change its field with the operator's keys, to \a typed, and presses Return. The dialog is
    /// grabbed as \a grab when given.
    void editInDialog(QObject* page, const std::function<void(QQuickItem*)>& edit, const QString& typed,
                      const char* grab = nullptr, const char* opener = "editFullSizeUrl")
    {
        QQuickItem* field = nullptr;
        const QPointer<QObject> dialog = openDialog(page, opener, field);
        ASSERT_TRUE(dialog && field);
        const QByteArray which(opener);
        const char* shown = which == "editName" ? "nameButton"
            : which == "editPreviewUrl"         ? "previewButton"
                                                : "fullSizeButton";
        const QString start = text(page, shown);
        EXPECT_EQ(field->property("text").toString(), start == "Not set" ? QString() : start)
            << "it starts from what is shown";
        edit(field);
        EXPECT_EQ(field->property("text").toString(), typed);
        if (grab)
            EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", QString::fromLatin1(grab)).isEmpty());
        QTest::keyClick(window, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog || !dialog->property("visible").toBool(); }, 5000));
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
    ASSERT_TRUE(waitForLayout(*window));
    QObject* streamPage = page();
    ASSERT_TRUE(streamPage);
    EXPECT_EQ(streamPage->property("deviceValue").toInt(), 1);
    EXPECT_EQ(text(streamPage, "nameButton"), "Night");
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

TEST_F(CameraPagesTest, StreamPageMasksPasswordsAndNeverStoresTheMask)
{
    QObject* streamPage = activeStreamPage(0);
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
        const char* name;
        std::function<void(QQuickItem*)> keys;
        const char* typed;
        const char* stored;
    };
    const Edit edits[] = {
        {"unchanged", [](QQuickItem*) {}, "rtsp://admin:*******@127.0.0.1:1/main",
         "rtsp://admin:se@cret@127.0.0.1:1/main"},
        {"host", typeAt(29, 1, "2"), "rtsp://admin:*******@127.0.0.2:1/main", "rtsp://admin:se@cret@127.0.0.2:1/main"},
        {"password", typeAt(13, 7, "fresh"), "rtsp://admin:fresh@127.0.0.2:1/main",
         "rtsp://admin:fresh@127.0.0.2:1/main"},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        editInDialog(streamPage, edit.keys, edit.typed);
        EXPECT_EQ(main->fullSizeUrl(), edit.stored);
    }
    EXPECT_EQ(text(streamPage, "fullSizeButton"), "rtsp://admin:*****@127.0.0.2:1/main");

    const QString preview = QStringLiteral("rtsp://127.0.0.1:1/main/preview");
    editInDialog(streamPage, typeAt(0, 0, preview), preview, nullptr, "editPreviewUrl");
    EXPECT_EQ(main->previewUrl(), preview);
    EXPECT_EQ(text(streamPage, "previewButton"), preview);
    editInDialog(streamPage, typeAt(0, 4, "Day"), "Day", nullptr, "editName");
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
    ASSERT_TRUE(waitForLayout(*window));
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

/// The camera pages in the program's style, whose dialogs fade out as they close, as on the
/// operator's screen.
class CameraPagesInProgramStyleTest : private ProgramStyle, public CameraPagesTest
{
};

// A second Return 50 ms after the first, while the dialog closes, adds no second stream and
// deletes no second one.
TEST_F(CameraPagesInProgramStyleTest, ASecondReturnAddsOrDeletesNoSecondStream)
{
    push("devices", -1);
    push("device", 0);
    QObject* streams = push("cameraStreams", 0);
    ASSERT_TRUE(streams);
    ASSERT_EQ(cameras->getCamera("uid-north")->streams().size(), 2);
    QQuickItem* field = nullptr;
    QPointer<QObject> dialog = openDialog(streams, "openNewStreamDialog", field);
    ASSERT_TRUE(dialog);
    for (const char key : std::string("Thermal"))
        QTest::keyClick(window, key);
    pressReturnTwice(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog || !dialog->property("visible").toBool(); }, 5000));
    ASSERT_TRUE(waitForLayout(*window));
    ASSERT_EQ(cameras->getCamera("uid-north")->streams().size(), 3) << "one stream added";
    EXPECT_EQ(stream("uid-north", 2)->name(), "Thermal");

    QObject* streamPage = openStreamPage(0, 1);
    ASSERT_TRUE(streamPage);
    QVariant made;
    QMetaObject::invokeMethod(streamPage, "confirmDelete", Q_RETURN_ARG(QVariant, made));
    QPointer<QObject> confirmation = made.value<QObject*>();
    ASSERT_TRUE(confirmation);
    ASSERT_TRUE(QTest::qWaitFor([&] { return confirmation->property("opened").toBool(); }, 5000));
    pressReturnTwice(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !confirmation || !confirmation->property("visible").toBool(); }, 5000));
    ASSERT_TRUE(waitForLayout(*window));
    EXPECT_EQ(cameras->getCamera("uid-north")->streams().size(), 2) << "one stream deleted";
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

    QString storedAddress(int index = 0)
    {
        return registry.find("uid-north")->settings().camera().streams.at(index).fullSizeUrl;
    }

    /// Opens the full-size address dialog of \a streamPage and makes \a edit in its field, which
    /// then holds \a typed: Return is refused with a request for the whole password, Escape closes
    /// the dialog, and the stream and the device record still hold \a unchanged.
    void expectRefusedInDialog(QObject* streamPage, const std::function<void(QQuickItem*)>& edit, const QString& typed,
                               const char* grab, const QString& unchanged)
    {
        QQuickItem* field = nullptr;
        const QPointer<QObject> dialog = openDialog(streamPage, "editFullSizeUrl", field);
        ASSERT_TRUE(dialog && field);
        edit(field);
        EXPECT_EQ(field->property("text").toString(), typed);
        ASSERT_TRUE(refusedOnReturn(dialog, "whole password", [&] { return stream("uid-north", 0)->fullSizeUrl(); }));
        if (grab)
            EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", QString::fromLatin1(grab)).isEmpty());
        QTest::keyClick(window, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog || !dialog->property("visible").toBool(); }, 5000));
        EXPECT_EQ(stream("uid-north", 0)->fullSizeUrl(), unchanged) << "stored nothing";
        EXPECT_EQ(storedAddress(), unchanged);
    }

    const QString stored = QStringLiteral("RTSP://op.er-2:s3cr/t?#@x!@127.0.0.1:1/camera");
    const QString masked = QStringLiteral("RTSP://op.er-2:***********@127.0.0.1:1/camera");
    const QString wide = QStringLiteral("rtsp://viewer@localhost:1/live@127.0.0.1");
    const QString wideMasked = QStringLiteral("rtsp://viewer@localhost:******@127.0.0.1");
    const QString bare = QStringLiteral("admin:s3cr@t@127.0.0.1:1/camera");
};

/// Stars of the mask deleted or added no longer read as the mask: the dialog asks for the whole
/// password, stays open, and stores nothing, whatever else changed; with as many stars as the
/// mask has, the host typed anew is stored with the stored password.
TEST_F(StreamPasswordEditTest, StarsOfTheMaskDeletedOrAddedAskForTheWholePassword)
{
    QObject* streamPage = activeStreamPage(0);
    ASSERT_TRUE(streamPage);
    EXPECT_EQ(text(streamPage, "fullSizeButton"), masked);
    const int firstStar = masked.indexOf(QLatin1Char('*'));
    const int host = masked.indexOf(QLatin1String("127.0.0.1"));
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
        QString stored; ///< null when the dialog must stay open
        const char* grab;
    };
    const Edit edits[] = {
        {"the first star deleted", keysAtStar({Qt::Key_Backspace}), QString(masked).remove(firstStar, 1), QString(),
         "settings_stream_star_deleted"},
        {"two stars added", keysAtStar({Qt::Key_Asterisk, Qt::Key_Asterisk}),
         QString(masked).insert(firstStar, "**"), QString(), "settings_stream_stars_added"},
        {"IPv6 host typed, the last six stars deleted",
         [=](QQuickItem* field) {
             typeAt(host, 9, "[::1]")(field);
             field->setProperty("cursorPosition", host - 1);
             for (int i = 0; i < 6; ++i)
                 QTest::keyClick(field->window(), Qt::Key_Backspace);
         },
         QStringLiteral("RTSP://op.er-2:*****@[::1]:1/camera"), QString(), nullptr},
        {"IPv6 host typed, the stars kept", typeAt(host, 9, "[::1]"),
         QStringLiteral("RTSP://op.er-2:***********@[::1]:1/camera"),
         QStringLiteral("RTSP://op.er-2:s3cr/t?#@x!@[::1]:1/camera"), nullptr},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const QString before = stream("uid-north", 0)->fullSizeUrl();
        if (!edit.stored.isNull()) {
            editInDialog(streamPage, edit.edit, edit.typed, edit.grab);
            EXPECT_EQ(stream("uid-north", 0)->fullSizeUrl(), edit.stored);
            EXPECT_EQ(storedAddress(), edit.stored) << "the device record holds no star";
            EXPECT_EQ(text(streamPage, "fullSizeButton"), oculon::CameraStreamQml::hideUrlPassword(edit.stored));
            continue;
        }
        expectRefusedInDialog(streamPage, edit.edit, edit.typed, edit.grab, before);
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(stream("uid-north", 0)->fullSizeUrlShort(), "[::1]:1/camera");
    EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", "settings_stream_star_edits").isEmpty());
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

/// Characters typed into the stars, over some of them or right before or after them, leave stars
/// that no longer read as the mask: the dialog asks for the whole password and stores nothing.
/// Typed over all the stars, the password is the new one, and the page shows it masked, a star for
/// each of its characters.
TEST_F(StreamPasswordEditTest, CharactersTypedIntoTheStarsAskForTheWholePassword)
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
        const char* grab;
    };
    const Edit edits[] = {
        {"a host typed over five stars", typeAt(firstStar + 3, 5, "127.0.31.2"), before + "***127.0.31.2***" + after,
         "settings_stream_typed_over_stars"},
        {"three stars replaced by abc", typeAt(firstStar + 7, 3, "abc"), before + "*******abc*" + after, nullptr},
        {"X typed before the stars", typeAt(firstStar, 0, "X"), before + "X" + QString(11, '*') + after, nullptr},
        {"Y typed after the first star", typeAt(firstStar + 1, 0, "Y"), before + "*Y" + QString(10, '*') + after,
         nullptr},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        expectRefusedInDialog(streamPage, edit.edit, edit.typed, edit.grab, stored);
        if (HasFatalFailure())
            return;
    }
    // The whole password typed over all the stars.
    editInDialog(streamPage, typeAt(firstStar, 11, "n3w/p@ss"), before + "n3w/p@ss" + after);
    const QString saved = before + "n3w/p@ss" + after;
    EXPECT_EQ(stream("uid-north", 0)->fullSizeUrl(), saved);
    EXPECT_EQ(storedAddress(), saved) << "the device record holds no star";
    EXPECT_EQ(text(streamPage, "fullSizeButton"), before + QString(8, QLatin1Char('*')) + after)
        << "the page shows the new password masked";
    EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", "settings_stream_typed_into_stars").isEmpty());
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

/// The host typed anew as an IPv6 literal, where the mask covers the port and path after it: the
/// masking then reads the stars with what the literal's colons begin as the password, which no
/// longer reads as the mask. The dialog asks for the whole password and stays open; with the stars
/// typed over, it stores what was typed.
TEST_F(StreamPasswordEditTest, HostTypedAnewBeforeAMaskedPortAndPathAsksForTheWholePassword)
{
    QObject* streamPage = activeStreamPage(1);
    ASSERT_TRUE(streamPage);
    EXPECT_EQ(text(streamPage, "fullSizeButton"), wideMasked);
    EXPECT_EQ(stream("uid-north", 1)->fullSizeUrlShort(), "127.0.0.1");
    QQuickItem* field = nullptr;
    const QPointer<QObject> dialog = openDialog(streamPage, "editFullSizeUrl", field);
    ASSERT_TRUE(dialog && field);
    const int host = wideMasked.indexOf(QLatin1String("localhost"));
    typeAt(host, 9, "[::1]")(field);
    EXPECT_EQ(field->property("text").toString(), "rtsp://viewer@[::1]:******@127.0.0.1");
    QObject* refusal = refusedOnReturn(dialog, "whole password",
                                       [&] { return stream("uid-north", 1)->fullSizeUrl(); });
    ASSERT_TRUE(refusal);
    EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", "settings_stream_host_before_mask").isEmpty());
    EXPECT_EQ(stream("uid-north", 1)->fullSizeUrl(), wide);

    typeAt(wideMasked.indexOf(QLatin1Char('*')) - 4, 6, "1/live")(field);
    EXPECT_FALSE(refusal->property("visible").toBool());
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog || !dialog->property("visible").toBool(); }, 5000));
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
    editInDialog(streamPage, typeAt(13, 9, "[::1]"), edited);
    EXPECT_EQ(stream("uid-north", 2)->fullSizeUrl(), "admin:s3cr@t@[::1]:1/camera");
    EXPECT_EQ(storedAddress(2), "admin:s3cr@t@[::1]:1/camera");
    EXPECT_EQ(text(streamPage, "fullSizeButton"), edited);
    EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", "settings_stream_without_slashes").isEmpty());
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

/// A camera whose two addresses both carry a password with a '*', edited with the operator's keys
/// through the stream page's two address dialogs.
class StreamAddressKeysTest : public CameraPagesTest
{
protected:
    void addDevices() override { addDevice("uid-north", "North", {{"Main", full, preview}}); }

    void SetUp() override
    {
        CameraPagesTest::SetUp();
        ASSERT_TRUE(streamPage = activeStreamPage(0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return text(streamPage, "nameButton") == "Main"; }, 5000));
    }

    ~StreamAddressKeysTest() override { QGuiApplication::clipboard()->clear(); }

    /// The full-size or the preview address: what the stream holds, and the device record.
    QString address(bool fullSize) const
    {
        auto* main = stream("uid-north", 0);
        return main ? (fullSize ? main->fullSizeUrl() : main->previewUrl()) : QStringLiteral("<no stream>");
    }
    QString recorded(bool fullSize)
    {
        const auto entry = registry.find("uid-north")->settings().camera().streams.at(0);
        return fullSize ? entry.fullSizeUrl : entry.previewUrl;
    }

    /// Opens the dialog of the full-size or the preview address and waits until its field has
    /// the keys. Null when it did not open.
    QQuickItem* open(bool fullSize)
    {
        QVariant made;
        QMetaObject::invokeMethod(streamPage, fullSize ? "editFullSizeUrl" : "editPreviewUrl",
                                  Q_RETURN_ARG(QVariant, made));
        dialog = made.value<QObject*>();
        auto* field = dialog ? dialog->findChild<QQuickItem*>(QStringLiteral("textField")) : nullptr;
        if (!field
            || !QTest::qWaitFor([&] { return dialog->property("opened").toBool() && field->hasActiveFocus(); }, 5000))
            return nullptr;
        return field;
    }

    /// The keys of \a op, into the active window.
    void press(const FieldOp& op)
    {
        const Qt::KeyboardModifiers shift = op.shift ? Qt::ShiftModifier : Qt::NoModifier;
        switch (op.kind) {
        case FieldOp::Left:
            return QTest::keyClick(window, Qt::Key_Left, shift);
        case FieldOp::Right:
            return QTest::keyClick(window, Qt::Key_Right, shift);
        case FieldOp::Home:
            return QTest::keyClick(window, Qt::Key_Home, shift);
        case FieldOp::End:
            return QTest::keyClick(window, Qt::Key_End, shift);
        case FieldOp::SelectAll:
            return QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        case FieldOp::Type:
            for (const QChar c : op.text)
                QTest::keyClick(window, c.toLatin1());
            return;
        case FieldOp::Backspace:
            return QTest::keyClick(window, Qt::Key_Backspace);
        case FieldOp::Delete:
            return QTest::keyClick(window, Qt::Key_Delete);
        case FieldOp::Paste:
            // A text from elsewhere is put on the clipboard first.
            if (!op.text.isNull())
                QGuiApplication::clipboard()->setText(op.text);
            return QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
        case FieldOp::Cut:
            return QTest::keyClick(window, Qt::Key_X, Qt::ControlModifier);
        case FieldOp::Copy:
            return QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
        case FieldOp::Undo:
            return QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        case FieldOp::Redo:
            return QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        }
    }

    /// What the dialog opened over \a stored must do with \a accepted, by the rule on that text,
    /// the stream's other address as it is now.
    MaskedAddressOutcome rule(const QString& stored, const QString& accepted) const
    {
        const QString other = address(true) == stored ? address(false) : address(true);
        return maskedAddressOutcome(stored, accepted, &oculon::CameraStreamQml::hideUrlPassword, &maskedSpan, other);
    }

    /// Presses \a keys in the open dialog's \a field, opened over \a stored; after each, the dialog
    /// must take the text the field holds or refuse it, saying why, as the rule on that text
    /// says. Empty, or what differed.
    QString follow(QQuickItem* field, const QString& stored, const std::vector<FieldOp>& keys)
    {
        for (const FieldOp& key : keys) {
            press(key);
            const QString shown = field->property("text").toString();
            const MaskedAddressOutcome outcome = rule(stored, shown);
            const bool refused = outcome.refused;
            if (dialog->property("acceptable").toBool() == refused || refusal().isEmpty() != !refused)
                return QStringLiteral("after %1 (\"%2\") the dialog %3, not %4")
                    .arg(key.describe(), shown, refused ? QStringLiteral("takes it") : "refuses (" + refusal() + ")",
                         refused ? QStringLiteral("refusing") : "taking it to store \"" + outcome.stored + "\"");
        }
        return QString();
    }

    /// What the open dialog's \a field shows as the next key finds it, with \a opened, the text
    /// the dialog opened with.
    static FieldState stateOf(QQuickItem* field, const QString& opened)
    {
        return {field->property("text").toString(), field->property("cursorPosition").toInt(),
                field->property("selectionStart").toInt(), field->property("selectionEnd").toInt(), opened};
    }

    /// Opens the other address's dialog, copies with \a keys and cancels it: what an operator
    /// does to paste that address into this one. Empty, or what differed.
    QString copyInOther(bool fullSize, const std::vector<FieldOp>& keys)
    {
        QQuickItem* field = open(!fullSize);
        if (!field)
            return QStringLiteral("the other dialog did not open");
        const QString differs = follow(field, address(!fullSize), keys);
        QTest::keyClick(window, Qt::Key_Escape);
        if (!closed())
            return QStringLiteral("the other dialog stays open");
        return differs;
    }

    /// Return in the open dialog; true when it closed.
    bool pressReturn()
    {
        QTest::keyClick(window, Qt::Key_Return);
        return !dialog || !dialog->property("opened").toBool();
    }

    /// Waits until the dialog is gone; false when it stays.
    bool closed()
    {
        return QTest::qWaitFor([&] { return !dialog || !dialog->property("visible").toBool(); }, 5000);
    }

    QString refusal() const
    {
        auto* label = dialog ? dialog->findChild<QObject*>(QStringLiteral("refusal")) : nullptr;
        return label && label->property("visible").toBool() ? label->property("text").toString() : QString();
    }

    static std::pair<int, int> maskedSpan(const QString& address)
    {
        return oculon::CameraStreamQml::maskedSpan(address);
    }

    /// Keys that put the cursor at \a at and select \a length characters after it.
    static std::vector<FieldOp> selecting(int at, int length)
    {
        std::vector<FieldOp> keys {{FieldOp::Home}};
        for (int i = 0; i < at; ++i)
            keys.push_back({FieldOp::Right});
        for (int i = 0; i < length; ++i)
            keys.push_back({FieldOp::Right, true});
        return keys;
    }
    static std::vector<FieldOp> typing(const QString& text) { return {{FieldOp::Type, false, text}}; }

    /// Opens the dialog of the full-size or the preview address, presses \a keys, each run in
    /// turn, and Return: the dialog closes and the edited address is \a saved, in the stream and
    /// the device record, and the other address is kept byte for byte. The field shows \a typed
    /// before Return, when given.
    void edit(bool fullSize, const std::vector<std::vector<FieldOp>>& keys, const QString& saved,
              const char* grab = nullptr, const QString& typed = QString())
    {
        const QString other = address(!fullSize);
        QQuickItem* field = open(fullSize);
        ASSERT_TRUE(field);
        const QString before = address(fullSize);
        EXPECT_EQ(field->property("text").toString(), oculon::CameraStreamQml::hideUrlPassword(before))
            << "it starts from the masked address";
        EXPECT_EQ(field->property("text").toString(), text(streamPage, fullSize ? "fullSizeButton" : "previewButton"))
            << "it starts from what the page shows";
        for (const auto& run : keys)
            EXPECT_EQ(follow(field, before, run), QString());
        const QString accepted = field->property("text").toString();
        if (!typed.isNull())
            EXPECT_EQ(accepted, typed) << "what the field shows";
        EXPECT_FALSE(rule(before, accepted).refused);
        EXPECT_EQ(rule(before, accepted).stored, saved) << "the rule on the text";
        if (grab) {
            EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", QString::fromLatin1(grab)).isEmpty());
        }
        EXPECT_TRUE(pressReturn()) << refusal().toStdString();
        ASSERT_TRUE(closed());
        EXPECT_EQ(address(fullSize), saved);
        EXPECT_EQ(recorded(fullSize), saved) << "the device record";
        EXPECT_EQ(address(!fullSize), other) << "the other address, byte for byte";
        EXPECT_EQ(recorded(!fullSize), other) << "the other address in the device record";
        EXPECT_EQ(text(streamPage, fullSize ? "fullSizeButton" : "previewButton"),
                  oculon::CameraStreamQml::hideUrlPassword(saved));
    }

    /// Opens the dialog of the full-size or the preview address, presses \a keys, each run in
    /// turn, and Return: the dialog stays open asking for the whole password, OK waits, and once
    /// cancelled nothing is stored. The field shows \a typed before Return, when given.
    void refused(bool fullSize, const std::vector<std::vector<FieldOp>>& keys, const char* grab = nullptr,
                 const QString& typed = QString())
    {
        const QString other = address(!fullSize);
        const QString before = address(fullSize);
        QQuickItem* field = open(fullSize);
        ASSERT_TRUE(field);
        for (const auto& run : keys)
            EXPECT_EQ(follow(field, before, run), QString());
        const QString accepted = field->property("text").toString();
        if (!typed.isNull())
            EXPECT_EQ(accepted, typed) << "what the field shows";
        EXPECT_TRUE(rule(before, accepted).refused) << "the rule on the text";
        if (grab) {
            EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", QString::fromLatin1(grab)).isEmpty());
        }
        const bool closedByReturn = pressReturn();
        EXPECT_FALSE(closedByReturn) << "Return does not close it; stored " << address(fullSize).toStdString();
        if (!closedByReturn) {
            EXPECT_TRUE(refusal().contains("whole password")) << refusal().toStdString();
            // Where this address stores no password, the refusal says so.
            if (maskedSpan(before).first < 0) {
                EXPECT_TRUE(refusal().contains("stores no password")) << refusal().toStdString();
            }
            EXPECT_FALSE(dialog->property("acceptable").toBool()) << "OK waits";
            QTest::keyClick(window, Qt::Key_Escape);
        }
        ASSERT_TRUE(closed());
        EXPECT_EQ(address(fullSize), before) << "stored nothing";
        EXPECT_EQ(recorded(fullSize), before);
        EXPECT_EQ(address(!fullSize), other) << "the other address, byte for byte";
        EXPECT_EQ(recorded(!fullSize), other);
    }

    QObject* streamPage = nullptr;
    QPointer<QObject> dialog;
    const QString full = QStringLiteral("rtsp://admin:Adm1n*@127.0.0.1:1/main");
    const QString fullMasked = QStringLiteral("rtsp://admin:******@127.0.0.1:1/main");
    const QString preview = QStringLiteral("rtsp://viewer:*pr3v*@127.0.0.1:1/preview");
};

TEST_F(StreamAddressKeysTest, EachDialogAcceptedUnchangedOrWithItsPortEditedKeepsTheOtherAddress)
{
    EXPECT_EQ(text(streamPage, "fullSizeButton"), fullMasked);
    EXPECT_EQ(text(streamPage, "previewButton"), "rtsp://viewer:******@127.0.0.1:1/preview");
    edit(true, {}, full, "settings_stream_unchanged_full_size");
    edit(false, {}, preview);
    const int fullPort = full.lastIndexOf(QLatin1Char(':')) + 1;
    edit(true, {selecting(fullPort, 1), typing("8554")}, "rtsp://admin:Adm1n*@127.0.0.1:8554/main");
    const int previewPort = preview.lastIndexOf(QLatin1Char(':')) + 1;
    edit(false, {selecting(previewPort, 1), typing("554")}, "rtsp://viewer:*pr3v*@127.0.0.1:554/preview",
         "settings_stream_preview_port");
    EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", "settings_stream_ports_edited").isEmpty());
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

/// Keys that change the password, the user and the host: a new password typed over all the stars,
/// a star typed over one of its stars, a user renamed to one with an '@' with its password typed
/// whole and the host changed in one visit, and 'P@ss1' typed over all the stars with the host
/// changed.
TEST_F(StreamAddressKeysTest, KeysStoreWhatTheyChanged)
{
    const int user = fullMasked.indexOf(QLatin1String("admin"));
    const int firstStar = fullMasked.indexOf(QLatin1Char('*'));
    const int host = fullMasked.indexOf(QLatin1String("127.0.0.1"));
    struct Case
    {
        const char* name;
        std::vector<std::vector<FieldOp>> keys;
        QString saved;
        QString shown;
        const char* grab;
    };
    const Case cases[] = {
        {"a new password over all the stars",
         {selecting(firstStar, 6), typing("new-pw")},
         "rtsp://admin:new-pw@127.0.0.1:1/main",
         fullMasked,
         "settings_stream_new_password"},
        // Back over the new stars: as many as before, they still stand for the new password.
        {"a star typed over a star of the new password",
         {selecting(firstStar + 2, 1), typing("*")},
         "rtsp://admin:new-pw@127.0.0.1:1/main",
         fullMasked,
         nullptr},
        // The user grows by two characters before the host; under another user the stars stand for
        // no password, so it is typed whole.
        {"a user with an '@', the password typed whole, and the host",
         {selecting(user, 5), typing("op@site"), selecting(firstStar + 2, 6), typing("new-pw"), selecting(host + 2, 9),
          typing("127.0.0.2")},
         "rtsp://op@site:new-pw@127.0.0.2:1/main",
         "rtsp://op@site:******@127.0.0.2:1/main",
         "settings_stream_user_with_at"},
        // Typed over the stars, one character shorter, and the host then one character further.
        {"'P@ss1' over the stars and the host",
         {selecting(firstStar + 2, 6), typing("P@ss1"), selecting(host + 1, 9), typing("127.0.0.3")},
         "rtsp://op@site:P@ss1@127.0.0.3:1/main",
         "rtsp://op@site:*****@127.0.0.3:1/main",
         "settings_stream_password_with_at"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit(true, c.keys, c.saved, c.grab);
        EXPECT_EQ(text(streamPage, "fullSizeButton"), c.shown);
        EXPECT_EQ(address(false), preview);
    }
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

/// The stars of a password, in either dialog, with the operator's keys and the clipboard: kept as
/// many as the mask has, they stand for the stored password whatever else changed; with a
/// character typed, pasted or deleted beside them, or a star added or taken away, they no longer
/// read as the mask, so the dialog asks for the whole password, OK waits, and nothing is stored,
/// however the stars got there (cut, copied or pasted back). A password without a star is the new
/// one; a star the stored address holds outside its password, where no reading takes it for one,
/// is stored as it stands.
TEST_F(StreamAddressKeysTest, StarsBesideTypedCharactersAskForTheWholePassword)
{
    const QString stored = QStringLiteral("rtsp://admin:Pv9kQ@10.0.0.5/camera");
    const QString shown = QStringLiteral("rtsp://admin:*****@10.0.0.5/camera");
    const int stars = shown.indexOf(QLatin1Char('*'));
    const int host = shown.indexOf(QLatin1String("10.0.0.5"));
    const QString starred = QStringLiteral("rtsp://admin:ZQ7XW@10.0.0.5/live?pw=a:*@b");
    const QString seventeen = QStringLiteral("rtsp://admin:Pv9kQ3x7Lm2Rt8Yw4@10.0.0.5/camera");
    const QString single = QStringLiteral("rtsp://admin:Q@10.0.0.5/camera");
    const std::vector<FieldOp> backspace {{FieldOp::Backspace}};
    const std::vector<FieldOp> erase {{FieldOp::Delete}};
    const std::vector<FieldOp> selectAll {{FieldOp::SelectAll}};
    const std::vector<FieldOp> copy {{FieldOp::Copy}};
    const std::vector<FieldOp> cut {{FieldOp::Cut}};
    const std::vector<FieldOp> paste {{FieldOp::Paste}};
    const auto withPassword = [&](const QString& password) {
        return QString(stored).replace(QLatin1String("Pv9kQ"), password);
    };
    struct Case
    {
        const char* name;
        QString address; ///< stored before the dialog opens
        std::vector<std::vector<FieldOp>> keys;
        QString typed; ///< what the field then shows
        QString saved; ///< null when the dialog must ask for the whole password
        const char* grab;
    };
    const Case cases[] = {
        // Characters typed beside the stars, as in a password field.
        {"'9' after the five stars", stored, {selecting(stars + 5, 0), typing("9")},
         "rtsp://admin:*****9@10.0.0.5/camera", QString(), "settings_stream_typed_after_stars"},
        {"the third star replaced by 'a'", stored, {selecting(stars + 2, 1), typing("a")},
         "rtsp://admin:**a**@10.0.0.5/camera", QString(), nullptr},
        {"'X' typed before the stars", stored, {selecting(stars, 0), typing("X")},
         "rtsp://admin:X*****@10.0.0.5/camera", QString(), nullptr},
        {"'x' after the second star, 'y' after the third", stored,
         {selecting(stars + 2, 0), typing("x"), selecting(stars + 4, 0), typing("y")},
         "rtsp://admin:**x*y**@10.0.0.5/camera", QString(), nullptr},
        {"the first star replaced by '7', the last deleted by Backspace", stored,
         {selecting(stars, 1), typing("7"), selecting(stars + 5, 0), backspace},
         "rtsp://admin:7***@10.0.0.5/camera", QString(), nullptr},
        {"'Z1' between the stars, the host changed", stored,
         {selecting(stars + 3, 0), typing("Z1"), selecting(host + 2, 8), typing("10.0.0.6")},
         "rtsp://admin:***Z1**@10.0.0.6/camera", QString(), nullptr},
        {"'!x' pasted after the stars", stored, {selecting(stars + 5, 0), {{FieldOp::Paste, false, "!x"}}},
         "rtsp://admin:*****!x@10.0.0.5/camera", QString(), nullptr},
        {"the second star deleted, '9' typed after the stars", stored,
         {selecting(stars + 1, 1), erase, selecting(stars + 4, 0), typing("9")},
         "rtsp://admin:****9@10.0.0.5/camera", QString(), nullptr},
        {"all stars but the first cut, 'abc' pasted there", stored,
         {selecting(stars + 1, 4), cut, {{FieldOp::Paste, false, "abc"}}}, "rtsp://admin:*abc@10.0.0.5/camera",
         QString(), nullptr},
        {"the last star deleted", stored, {selecting(stars + 5, 0), backspace}, "rtsp://admin:****@10.0.0.5/camera",
         QString(), nullptr},
        {"the ':' and the first star typed over by ':x'", stored, {selecting(stars - 1, 2), typing(":x")},
         "rtsp://admin:x****@10.0.0.5/camera", QString(), nullptr},
        // The whole field, or the stars, cut or copied and pasted back, then edited.
        {"all cut and pasted back, then '9' after the stars", stored,
         {selectAll, cut, paste, selecting(stars + 5, 0), typing("9")}, "rtsp://admin:*****9@10.0.0.5/camera",
         QString(), "settings_stream_pasted_back_then_typed"},
        {"all copied and pasted over itself, then '9' after the stars", stored,
         {selectAll, copy, selectAll, paste, selecting(stars + 5, 0), typing("9")},
         "rtsp://admin:*****9@10.0.0.5/camera", QString(), nullptr},
        {"the stars cut and pasted back, the third typed over by 'a'", stored,
         {selecting(stars, 5), cut, paste, selecting(stars + 2, 1), typing("a")},
         "rtsp://admin:**a**@10.0.0.5/camera", QString(), nullptr},
        {"the stars copied over themselves, the last Backspaced and 'b' typed", stored,
         {selecting(stars, 5), copy, selecting(stars, 5), paste, selecting(stars + 5, 0), backspace, typing("b")},
         "rtsp://admin:****b@10.0.0.5/camera", QString(), nullptr},
        {"seventeen stars cut and pasted back, the ninth typed over by 'Z'", seventeen,
         {selecting(stars, 17), cut, paste, selecting(stars + 8, 1), typing("Z")},
         "rtsp://admin:********Z********@10.0.0.5/camera", QString(), nullptr},
        {"a one-character password: '*9' typed over its star", single, {selecting(stars, 1), typing("*9")},
         "rtsp://admin:*9@10.0.0.5/camera", QString(), nullptr},
        {"a one-character password: '9*' typed over its star", single, {selecting(stars, 1), typing("9*")},
         "rtsp://admin:9*@10.0.0.5/camera", QString(), nullptr},
        {"a one-character password: its star cut, 'x' typed, the star pasted after it", single,
         {selecting(stars, 1), cut, typing("x"), paste}, "rtsp://admin:x*@10.0.0.5/camera", QString(), nullptr},
        // Stars in another number than the mask's, or beside what was typed over them.
        {"'x*' typed between the stars", stored, {selecting(stars + 2, 0), typing("x*")},
         "rtsp://admin:**x****@10.0.0.5/camera", QString(), "settings_stream_stars_cannot_be_told"},
        {"a star added to the stars", stored, {selecting(stars + 5, 0), typing("*")},
         "rtsp://admin:******@10.0.0.5/camera", QString(), nullptr},
        {"three stars pasted over the five", stored, {selecting(stars, 5), {{FieldOp::Paste, false, "***"}}},
         "rtsp://admin:***@10.0.0.5/camera", QString(), nullptr},
        {"the stars typed anew with '9' after them", stored, {selecting(stars, 5), typing("*****9")},
         "rtsp://admin:*****9@10.0.0.5/camera", QString(), nullptr},
        {"the stars cut, 'x' typed and the stars pasted after it", stored,
         {selecting(stars, 5), cut, typing("x"), paste}, "rtsp://admin:x*****@10.0.0.5/camera", QString(), nullptr},
        {"the field's own text pasted over the stars", stored,
         {selecting(stars, 5), {{FieldOp::Paste, false, "rtsp://admin:*****@10.0.0.5/camera"}}},
         "rtsp://admin:rtsp://admin:*****@10.0.0.5/camera@10.0.0.5/camera", QString(), nullptr},
        // The ':' or the '@' of the stars taken away: the masking reads no password, and the
        // stars, stored as they stand, would take the password's place.
        {"the ':' before the stars Backspaced", stored, {selecting(stars, 0), backspace},
         "rtsp://admin*****@10.0.0.5/camera", QString(), nullptr},
        {"the '@' after the stars deleted", stored, {selecting(stars + 5, 0), erase},
         "rtsp://admin:*****10.0.0.5/camera", QString(), nullptr},
        // A new password holding a star cannot be told from stars standing for the stored one.
        {"a new password with a star over all the stars", stored, {selecting(stars, 5), typing("N3w*pw")},
         "rtsp://admin:N3w*pw@10.0.0.5/camera", QString(), nullptr},
        // As many stars as the mask has stand for the stored password, whatever else changed.
        {"all cut and pasted back, then the host changed", stored,
         {selectAll, cut, paste, selecting(host + 7, 1), typing("6")}, "rtsp://admin:*****@10.0.0.6/camera",
         "rtsp://admin:Pv9kQ@10.0.0.6/camera", nullptr},
        {"the stars cut and pasted back, one typed over by a star", stored,
         {selecting(stars, 5), cut, paste, selecting(stars + 2, 1), typing("*")}, shown, stored, nullptr},
        {"the stars typed anew, the host changed", stored,
         {selecting(stars, 5), typing("*****"), selecting(host, 8), typing("10.0.0.6")},
         "rtsp://admin:*****@10.0.0.6/camera", "rtsp://admin:Pv9kQ@10.0.0.6/camera", nullptr},
        // Under another user the stars stand for no password.
        {"the user renamed with its ':'", stored, {selecting(7, 6), typing("viewer:")},
         "rtsp://viewer:*****@10.0.0.5/camera", QString(), "settings_stream_stars_under_another_user"},
        {"the user renamed with its ':', the password typed whole", stored,
         {selecting(7, 6), typing("viewer:"), selecting(14, 5), typing("Pv9kQ")}, "rtsp://viewer:Pv9kQ@10.0.0.5/camera",
         "rtsp://viewer:Pv9kQ@10.0.0.5/camera", nullptr},
        {"the '@' and the host typed over by another", stored, {selecting(host - 1, 9), typing("@cam.local")},
         "rtsp://admin:*****@cam.local/camera", "rtsp://admin:Pv9kQ@cam.local/camera", nullptr},
        {"the '@' typed over by itself, then the host", stored,
         {selecting(host - 1, 1), typing("@"), selecting(host + 7, 1), typing("6")},
         "rtsp://admin:*****@10.0.0.6/camera", "rtsp://admin:Pv9kQ@10.0.0.6/camera", nullptr},
        {"a one-character password's star typed over by a star, the path changed", single,
         {selecting(stars, 1), typing("*"), {{FieldOp::End}}, typing("2")}, "rtsp://admin:*@10.0.0.5/camera2",
         "rtsp://admin:Q@10.0.0.5/camera2", nullptr},
        // Without a star the password is the new one.
        {"a new password over all the stars", stored, {selecting(stars, 5), typing("N3w+pw")},
         "rtsp://admin:N3w+pw@10.0.0.5/camera", withPassword("N3w+pw"), nullptr},
        {"the stars cut, the password typed and the host changed", stored,
         {selecting(stars, 5), cut, typing("9x"), selecting(host - 3, 8), typing("10.0.0.6")},
         "rtsp://admin:9x@10.0.0.6/camera", "rtsp://admin:9x@10.0.0.6/camera", nullptr},
        // The star of the query is the stored address's own, stored as it stands while no reading
        // takes it for a password; once one does, it is asked for.
        {"the host changed before a star in the query", starred, {selecting(host, 8), typing("10.0.0.7")},
         "rtsp://admin:*****@10.0.0.7/live?pw=a:*@b", "rtsp://admin:ZQ7XW@10.0.0.7/live?pw=a:*@b", nullptr},
        {"the user, the stars and the host typed over by an IP host", starred,
         {selecting(7, 20), typing("10.0.0.7")}, "rtsp://10.0.0.7/live?pw=a:*@b", "rtsp://10.0.0.7/live?pw=a:*@b",
         nullptr},
        {"the user, the stars and the host typed over by a named host", starred,
         {selecting(7, 20), typing("localhost")}, "rtsp://localhost/live?pw=a:*@b", QString(), nullptr},
    };
    for (const bool fullSize : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(fullSize ? "full size: " : "preview: ") + c.name);
            QGuiApplication::clipboard()->clear();
            stream("uid-north", 0)->setFullSizeUrl(fullSize ? c.address : full);
            stream("uid-north", 0)->setPreviewUrl(fullSize ? preview : c.address);
            const char* button = fullSize ? "fullSizeButton" : "previewButton";
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return text(streamPage, button) == oculon::CameraStreamQml::hideUrlPassword(c.address); },
                5000));
            const QString grab = c.grab ? QString::fromLatin1(c.grab) + (fullSize ? "_full_size" : "_preview") : "";
            const QByteArray grabName = grab.toLatin1();
            if (c.saved.isNull())
                refused(fullSize, c.keys, c.grab ? grabName.constData() : nullptr, c.typed);
            else
                edit(fullSize, c.keys, c.saved, c.grab ? grabName.constData() : nullptr, c.typed);
        }
    }
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

/// Stars that no longer read as the mask, undone with Ctrl+Z in the field: the dialog takes the
/// text again, and Return stores nothing; redone with Ctrl+Shift+Z, it asks again.
TEST_F(StreamAddressKeysTest, UndoneTheStarsReadAsTheMaskAgain)
{
    const int firstStar = fullMasked.indexOf(QLatin1Char('*'));
    struct Case
    {
        const char* name;
        std::vector<std::vector<FieldOp>> keys;
        const char* grab;
    };
    const Case cases[] = {
        {"a star Backspaced", {selecting(firstStar + 1, 0), {{FieldOp::Backspace}}}, "settings_stream_star_backspaced"},
        {"'9' typed after the stars", {selecting(firstStar + 6, 0), typing("9")}, nullptr},
        {"all cut and pasted back, a star typed over by 'a'",
         {{{FieldOp::SelectAll}, {FieldOp::Cut}, {FieldOp::Paste}}, selecting(firstStar + 2, 1), typing("a")},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem* field = open(true);
        ASSERT_TRUE(field);
        for (const auto& run : c.keys)
            EXPECT_EQ(follow(field, full, run), QString());
        EXPECT_TRUE(rule(full, field->property("text").toString()).refused);
        ASSERT_FALSE(pressReturn()) << "Return does not close it; stored " << address(true).toStdString();
        EXPECT_TRUE(refusal().contains("whole password")) << refusal().toStdString();
        EXPECT_FALSE(dialog->property("acceptable").toBool()) << "OK waits";
        if (c.grab) {
            EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", QString::fromLatin1(c.grab)).isEmpty());
        }
        EXPECT_EQ(address(true), full);
        // Undone, the field reads as it opened, and the dialog takes it.
        EXPECT_EQ(follow(field, full, {{FieldOp::Undo}}), QString());
        EXPECT_EQ(field->property("text").toString(), fullMasked);
        EXPECT_EQ(refusal(), QString());
        // Redone, it asks again; undone once more, it takes it.
        EXPECT_EQ(follow(field, full, {{FieldOp::Redo}}), QString());
        EXPECT_NE(field->property("text").toString(), fullMasked);
        EXPECT_FALSE(refusal().isEmpty());
        EXPECT_EQ(follow(field, full, {{FieldOp::Undo}}), QString());
        EXPECT_TRUE(pressReturn());
        ASSERT_TRUE(closed());
        EXPECT_EQ(address(true), full);
        EXPECT_EQ(recorded(true), full);
        EXPECT_EQ(address(false), preview);
        EXPECT_EQ(recorded(false), preview);
    }
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

/// Stars pasted or typed back where the mask's stars were, with the keys and the clipboard an
/// operator uses: the text brought back as shown stores nothing; as many stars as the stored
/// password has characters, where the masking finds the password, stand for it, whatever else
/// changed; another address's masked text pasted keeps this one's password where its stars are as
/// many, and is refused where they are not, or where this address has no password.
TEST_F(StreamAddressKeysTest, StarsPastedOrTypedBackWhereTheMaskWasStandForTheStoredPassword)
{
    const QString stored = QStringLiteral("rtsp://admin:Zq7xW@10.0.0.5/live");
    const QString shown = QStringLiteral("rtsp://admin:*****@10.0.0.5/live");
    const QString ownPreview = QStringLiteral("rtsp://viewer:pr3v@10.0.0.5/preview");
    const int stars = shown.indexOf(QLatin1Char('*'));
    const int host = shown.indexOf(QLatin1String("10.0.0.5"));
    const std::vector<FieldOp> selectAll {{FieldOp::SelectAll}};
    const std::vector<FieldOp> copy {{FieldOp::Copy}};
    const std::vector<FieldOp> cut {{FieldOp::Cut}};
    const std::vector<FieldOp> paste {{FieldOp::Paste}};
    // The full-size stars copied in the full-size dialog.
    std::vector<FieldOp> copyStars = selecting(stars, 5);
    copyStars.push_back({FieldOp::Copy});
    struct Case
    {
        const char* name;
        QString preview;
        bool fullSize; ///< which dialog the keys edit
        std::vector<FieldOp> inOther; ///< keys in the other dialog first, which is then cancelled
        std::vector<std::vector<FieldOp>> keys;
        QString saved; ///< null when the dialog must stay open
        const char* grab;
    };
    const Case cases[] = {
        {"the shown text copied and pasted over itself",
         ownPreview,
         true,
         {},
         {selectAll, copy, selectAll, paste},
         stored,
         nullptr},
        {"all cut and pasted back", ownPreview, true, {}, {selectAll, cut, paste}, stored, nullptr},
        {"the stars cut and pasted back in place",
         ownPreview,
         true,
         {},
         {selecting(stars, 5), cut, paste},
         stored,
         nullptr},
        {"the shown text typed anew over all of it", ownPreview, true, {}, {selectAll, typing(shown)}, stored, nullptr},
        {"the stars typed anew and the host changed",
         ownPreview,
         true,
         {},
         {selecting(stars, 5), typing("*****"), selecting(host, 8), typing("10.0.0.6")},
         "rtsp://admin:Zq7xW@10.0.0.6/live",
         "settings_stream_stars_typed_anew"},
        {"the shown text pasted over itself, then the host changed",
         ownPreview,
         true,
         {},
         {selectAll, copy, selectAll, paste, selecting(host, 8), typing("10.0.0.6")},
         "rtsp://admin:Zq7xW@10.0.0.6/live",
         nullptr},
        {"the full-size text copied and pasted over the preview's",
         ownPreview,
         false,
         {{FieldOp::SelectAll}, {FieldOp::Copy}},
         {selectAll, paste},
         QString(),
         "settings_stream_stars_of_the_other_address"},
        {"the full-size text pasted over a preview without a password",
         "rtsp://10.0.0.5/preview",
         false,
         {{FieldOp::SelectAll}, {FieldOp::Copy}},
         {selectAll, paste},
         QString(),
         nullptr},
        // The full-size text as its page shows it: its stars stand for the full-size password,
        // not for the preview's, however long that one is.
        {"the full-size text pasted over a preview with another password as long",
         "rtsp://admin:Kp2vR@10.0.0.5/preview",
         false,
         {{FieldOp::SelectAll}, {FieldOp::Copy}},
         {selectAll, paste},
         QString(),
         nullptr},
        // Where both hold the same password, the stars stand for it.
        {"the full-size text pasted over a preview with the same password",
         QString(stored).replace(QLatin1String("/live"), QLatin1String("/preview")),
         false,
         {{FieldOp::SelectAll}, {FieldOp::Copy}},
         {selectAll, paste},
         stored,
         nullptr},
        // The preview's four stars follow "rtsp://viewer:": five stars cannot be matched to
        // its four characters.
        {"the full-size stars copied and pasted over the preview's stars, its path changed",
         ownPreview,
         false,
         copyStars,
         {selecting(14, 4), paste, {{FieldOp::End}}, typing("2")},
         QString(),
         nullptr},
        {"the full-size stars copied and pasted over as many of the preview's stars, its path changed",
         "rtsp://viewer:pr3vQ@10.0.0.5/preview",
         false,
         copyStars,
         {selecting(14, 5), paste, {{FieldOp::End}}, typing("2")},
         "rtsp://viewer:pr3vQ@10.0.0.5/preview2",
         nullptr},
        {"a password of stars alone typed into an address without one",
         "rtsp://10.0.0.5/preview",
         false,
         {},
         {selecting(7, 0), typing("admin:***@")},
         QString(),
         "settings_stream_stars_typed_as_a_password"},
        {"the password typed over the pasted stars",
         ownPreview,
         false,
         {{FieldOp::SelectAll}, {FieldOp::Copy}},
         {selectAll, paste, selecting(stars, 5), typing("N3w-pw")},
         "rtsp://admin:N3w-pw@10.0.0.5/live",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QGuiApplication::clipboard()->clear();
        stream("uid-north", 0)->setFullSizeUrl(stored);
        stream("uid-north", 0)->setPreviewUrl(c.preview);
        ASSERT_TRUE(QTest::qWaitFor([&] { return text(streamPage, "fullSizeButton") == shown; }, 5000));
        if (!c.inOther.empty())
            EXPECT_EQ(copyInOther(c.fullSize, c.inOther), QString());
        if (c.saved.isNull())
            refused(c.fullSize, c.keys, c.grab);
        else
            edit(c.fullSize, c.keys, c.saved, c.grab);
    }
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

/// The other address's masked text copied in its dialog (Ctrl+A Ctrl+C) and pasted whole into
/// this one's, then edited, in either dialog: its stars stand for this address's stored password
/// only under this address's own user, and not where the other address shows that user with as
/// many stars over another password. Over an address without a password ("Not set", none, a user
/// alone), a ':' Backspaced, the '@' deleted or the user typed over leave the stars outside any
/// password, where they cannot be told from a mask's: the dialog asks for the whole password,
/// saying that this address stores none, and stores nothing.
TEST_F(StreamAddressKeysTest, TheOtherAddresssStarsPastedAndEditedStandForNoOtherPassword)
{
    const QString source = QStringLiteral("rtsp://admin:Zq7xW@10.0.0.5/live");
    const QString shown = QStringLiteral("rtsp://admin:*****@10.0.0.5/live");
    const int stars = shown.indexOf(QLatin1Char('*'));
    const int host = shown.indexOf(QLatin1String("10.0.0.5"));
    const std::vector<FieldOp> pasteOver {{FieldOp::SelectAll}, {FieldOp::Paste}};
    struct Slip
    {
        const char* name;
        std::vector<std::vector<FieldOp>> keys;
        QString typed; ///< what the field then shows
        bool grab = false; ///< the preview's refusal is grabbed, where its row asks for it
    };
    const Slip slips[] = {
        {"pasted", {}, shown},
        {"the ':' Backspaced", {selecting(stars, 0), {{FieldOp::Backspace}}}, "rtsp://admin*****@10.0.0.5/live", true},
        {"the '@' deleted", {selecting(stars + 5, 0), {{FieldOp::Delete}}}, "rtsp://admin:*****10.0.0.5/live"},
        {"\"admin:\" typed over by \"viewer\"", {selecting(7, 6), typing("viewer")},
         "rtsp://viewer*****@10.0.0.5/live"},
        {"'2' typed after the path", {{{FieldOp::End}}, typing("2")}, "rtsp://admin:*****@10.0.0.5/live2", true},
        {"the host typed anew", {selecting(host, 8), typing("10.0.0.6")}, "rtsp://admin:*****@10.0.0.6/live"},
    };
    struct Own
    {
        const char* name;
        QString address; ///< this address, before the dialog opens
        bool kept; ///< its stars stand for the password it stores: pasted or edited, kept
        const char* grab = nullptr;
    };
    const Own owns[] = {
        {"not set", "", false, "settings_stream_other_stars_over_not_set"},
        {"without a password", "rtsp://10.0.0.5/preview", false},
        {"with a user alone", "rtsp://viewer@10.0.0.5/prev", false},
        {"another user with a password as long", "rtsp://viewer:Kp2vR@10.0.0.5/preview", false,
         "settings_stream_other_stars_over_another_user"},
        {"the same user with a password as long", "rtsp://admin:Kp2vR@10.0.0.5/preview", false,
         "settings_stream_other_stars_over_the_same_user"},
        {"the same user and password", "rtsp://admin:Zq7xW@10.0.0.5/preview", true},
    };
    for (const bool fullSize : {false, true}) {
        for (const Own& own : owns) {
            for (const Slip& slip : slips) {
                SCOPED_TRACE(std::string(fullSize ? "full size " : "preview ") + own.name + ", " + slip.name);
                QGuiApplication::clipboard()->clear();
                stream("uid-north", 0)->setFullSizeUrl(fullSize ? own.address : source);
                stream("uid-north", 0)->setPreviewUrl(fullSize ? source : own.address);
                const char* button = fullSize ? "previewButton" : "fullSizeButton";
                ASSERT_TRUE(QTest::qWaitFor([&] { return text(streamPage, button) == shown; }, 5000));
                EXPECT_EQ(copyInOther(fullSize, {{FieldOp::SelectAll}, {FieldOp::Copy}}), QString());
                std::vector<std::vector<FieldOp>> keys {pasteOver};
                keys.insert(keys.end(), slip.keys.begin(), slip.keys.end());
                // Kept under its own user and password, where the stars stay in the password's
                // place and the text no longer reads as the other address alone.
                const bool stays = slip.typed == shown || slip.typed.endsWith("live2") || slip.typed.contains("10.0.0.6");
                if (own.kept && stays)
                    edit(fullSize, keys, QString(slip.typed).replace(QLatin1String("*****"), QLatin1String("Zq7xW")),
                         nullptr, slip.typed);
                else {
                    const QByteArray grab = !fullSize && own.grab && slip.grab
                        ? QByteArray(own.grab) + (slip.typed.endsWith("live2") ? "_path_edited" : "_colon_deleted")
                        : QByteArray();
                    refused(fullSize, keys, grab.isEmpty() ? nullptr : grab.constData(), slip.typed);
                }
                if (HasFatalFailure())
                    return;
            }
        }
    }
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

/// Random visits of the two dialogs with the operator's keys and the clipboard, each key planned
/// on what the field then shows and each checked against the rule on the text the field holds:
/// the dialog takes it or refuses it saying why, and Return stores what the rule says, or stays
/// open; the other address is kept. The clipboard goes on from visit to visit, and some visits
/// start in the other dialog, copying all or part of its text there.
TEST_F(StreamAddressKeysTest, GeneratedVisitsStoreWhatTheAcceptedTextSays)
{
    // Chains of visits start from these, set on the stream as a device service would.
    const QString starts[] = {
        full,
        preview,
        "rtsp://admin:Pv9kQ@10.0.0.5/camera",
        "rtsp://admin:Q@10.0.0.5/camera",
        "RTSP://op.er-2:s3cr/t?#@x!@127.0.0.1:1/camera",
        "rtsp://admin:p@ss*@127.0.0.1:1/live?user=a@b",
        "admin:s3cr*t@127.0.0.1:1/camera",
        "rtsp://op*1:**@cam.local/live",
        "rtsp://cam.local:554/ch*1?user=a@b",
        "rtsp://127.0.0.1:1/plain",
        // Without a password, or not set, beside addresses whose stars may be pasted over them;
        // and the same user with as many stars over another password, or the same one.
        "",
        "rtsp://10.0.0.5/preview",
        "rtsp://viewer@10.0.0.5/prev",
        "rtsp://admin:Zq7xW@10.0.0.5/live",
        "rtsp://viewer:Kp2vR@10.0.0.5/preview",
        "rtsp://admin:Kp2vR@10.0.0.5/preview",
        "rtsp://admin:Zq7xW@10.0.0.5/preview",
    };
    FieldOpGenerator generator(20261220);
    VisitFaults faults(10);
    const auto fault = [&](const QString& kind, const QString& what) { faults.add(kind, what); };
    std::map<QString, int> counts;
    const int visits = 600;
    for (int visit = 0, chainEnd = 0; visit < visits; ++visit) {
        faults.startVisit();
        if (visit == chainEnd) {
            chainEnd += 1 + generator.pick(5);
            stream("uid-north", 0)->setFullSizeUrl(starts[generator.pick(int(std::size(starts)))]);
            stream("uid-north", 0)->setPreviewUrl(starts[generator.pick(int(std::size(starts)))]);
        }
        const bool fullSize = generator.pick(2) == 0;
        const QString before = address(fullSize);
        const QString other = address(!fullSize);
        const QString otherMasked = oculon::CameraStreamQml::hideUrlPassword(other);
        generator.setOther(otherMasked);
        QStringList done;
        QString differs;
        const bool fromOther = generator.pick(3) == 0;
        if (fromOther) {
            // All of the other address, its stars with the ':' and '@' around them, its user
            // with them, or all of it from its user on.
            const int colon = otherMasked.indexOf(QLatin1Char('*')) - 1;
            const int at = otherMasked.indexOf(QLatin1Char('@'), std::max(colon, 0));
            const int user = otherMasked.indexOf(QLatin1String("//")) + 2;
            std::vector<FieldOp> keys {{FieldOp::SelectAll}};
            if (colon >= 0 && at > colon && user >= 2 && user <= colon) {
                switch (generator.pick(4)) {
                case 0:
                    keys = selecting(colon, at + 1 - colon);
                    break;
                case 1:
                    keys = selecting(user, at + 1 - user);
                    break;
                case 2:
                    keys = selecting(user, int(otherMasked.size()) - user);
                    break;
                default:
                    break;
                }
            }
            keys.push_back({FieldOp::Copy});
            done << QStringLiteral("in the other dialog:");
            for (const FieldOp& key : keys)
                done << key.describe();
            differs = copyInOther(fullSize, keys);
            done << QStringLiteral("Escape, then:");
            ++counts["copied in the other dialog first"];
        }
        QQuickItem* field = open(fullSize);
        ASSERT_TRUE(field) << visit;
        const QString opened = field->property("text").toString();
        for (int operation = 0, count = differs.isEmpty() ? 1 + generator.pick(5) : 0; operation < count;
             ++operation) {
            // What was copied there is pasted first, then edited.
            const std::vector<FieldOp> keys = fromOther && operation == 0 ? generator.paste(stateOf(field, opened))
                                                                          : generator.operation(stateOf(field, opened));
            for (const FieldOp& key : keys)
                done << key.describe();
            differs = follow(field, before, keys);
            if (!differs.isEmpty())
                break;
        }
        const QString accepted = field->property("text").toString();
        const QString what = QStringLiteral("visit %1 of %2 \"%3\" by %4")
                                 .arg(visit)
                                 .arg(fullSize ? "full size" : "preview", before, done.join(", "));
        if (!differs.isEmpty()) {
            fault(QStringLiteral("a key taken or refused otherwise"), what + ": " + differs);
            QTest::keyClick(window, Qt::Key_Escape);
            ASSERT_TRUE(closed());
            continue;
        }
        const MaskedAddressOutcome outcome = rule(before, accepted);
        const bool closedByReturn = pressReturn();
        if (outcome.refused) {
            ++counts["refused"];
            if (closedByReturn)
                fault("stored where it must stay open",
                      what + ": stored \"" + address(fullSize) + "\" where the dialog must stay open");
            else if (!refusal().contains("whole password"))
                fault("stays open without asking for the whole password", what + ": stays open (" + refusal() + ")");
            else if (maskedSpan(before).first < 0 && !refusal().contains("stores no password"))
                fault("asks for a stored password where none is stored", what + ": stays open (" + refusal() + ")");
            if (!closedByReturn)
                QTest::keyClick(window, Qt::Key_Escape);
        } else if (!closedByReturn) {
            fault("stays open instead of storing",
                  what + ": stays open (" + refusal() + ") instead of storing \"" + outcome.stored + "\"");
            QTest::keyClick(window, Qt::Key_Escape);
        }
        ASSERT_TRUE(closed()) << what.toStdString();
        const QString expected = outcome.refused ? before : outcome.stored;
        counts["changed"] += expected != before ? 1 : 0;
        counts["the stored password kept with something else changed"] += outcome.kept ? 1 : 0;
        counts["read as shown after a change"]
            += accepted == opened && !done.filter(QRegularExpression("^(type|Ctrl\\+[VX]|Backspace|Delete)")).isEmpty()
            ? 1
            : 0;
        counts["with Ctrl+X"] += done.contains("Ctrl+X") ? 1 : 0;
        counts["with Ctrl+V"] += done.filter(QRegularExpression("^Ctrl\\+V")).isEmpty() ? 0 : 1;
        if (address(fullSize) != expected || recorded(fullSize) != expected)
            fault("stored otherwise",
                  what + ": \"" + accepted + "\" stored \"" + address(fullSize) + "\", recorded \""
                      + recorded(fullSize) + "\", not \"" + expected + "\"");
        // A star never becomes the password unless the stored password is kept.
        const QString after = address(fullSize);
        const auto [from, to] = maskedSpan(after);
        const auto [storedFrom, storedTo] = maskedSpan(before);
        const QString password = from >= 0 ? after.mid(from, to - from) : QString();
        if (after != before && password.contains(QLatin1Char('*'))
            && (storedFrom < 0 || password != before.mid(storedFrom, storedTo - storedFrom)))
            fault("stars stored as a password", what + ": stored \"" + after + "\"");
        if (address(!fullSize) != other || recorded(!fullSize) != other)
            fault("the other address changed",
                  what + ": the other address became \"" + address(!fullSize) + "\" from \"" + other + "\"");
        if (visit % 50 == 0) {
            const QString name = QStringLiteral("settings_stream_visit_%1").arg(visit);
            EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", name).isEmpty());
        }
    }
    const QString counted = VisitFaults::countsText(counts);
    EXPECT_TRUE(faults.empty()) << faults.wrongVisits() << " visits of " << visits << " wrong ("
                                << faults.byKind().toStdString() << ") in " << counted.toStdString()
                                << ", the first:\n"
                                << faults.first().toStdString();
    EXPECT_GT(counts["refused"], visits / 20) << counted.toStdString();
    EXPECT_GT(counts["changed"], visits / 6) << counted.toStdString();
    EXPECT_GT(counts["the stored password kept with something else changed"], visits / 20) << counted.toStdString();
    EXPECT_GT(counts["read as shown after a change"], visits / 50) << counted.toStdString();
    EXPECT_GT(counts["copied in the other dialog first"], visits / 10) << counted.toStdString();
    EXPECT_GT(counts["with Ctrl+X"], visits / 10) << counted.toStdString();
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

/// A device and its stream both named from outside with a name that reads as markup, on the
/// screens that show them.
class MarkupNameTest : public MarkupNames<CameraPagesTest>
{
public:
    using Screen = MarkupScreen<MarkupNameTest>;
    static const std::vector<Screen> screens;

protected:
    void addDevices() override
    {
        ASSERT_EQ(probe.error().toStdString(), "");
        addDevice("uid-north", qPrintable(markup), {{markup, "rtsp://127.0.0.1:1/main", ""}, {"Night", "", ""}});
    }

    /// The dialog that \a page's \a opener opens, once opened.
    static bool opened(QObject* page, const char* opener)
    {
        QVariant made;
        QMetaObject::invokeMethod(page, opener, Q_RETURN_ARG(QVariant, made));
        auto* dialog = made.value<QObject*>();
        return dialog && QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }, 5000);
    }
};

const std::vector<MarkupNameTest::Screen> MarkupNameTest::screens {
    {"devicesList",
     [](MarkupNameTest& t) {
         t.push("devices", -1);
         return MarkupProbe::shownOnce(t.markup);
     }},
    // The header shortens a long device name to its first seven characters.
    {"devicePage",
     [](MarkupNameTest& t) {
         t.push("devices", -1);
         t.push("device", 0);
         return MarkupProbe::shownOnce(t.markup.left(7) + "...");
     }},
    // The camera button of the device page's header names the first stream in its tool tip,
    // shown while the pointer rests on the button.
    {"headerCameraToolTip",
     [](MarkupNameTest& t) {
         t.push("devices", -1);
         t.push("device", 0);
         QQuickItem* button = findNamed(*t.window, "cameraStatusButton");
         return button && restPointerForToolTip(button, t.markup + ": ") ? MarkupProbe::shownOnce(t.markup + ": ")
                                                                         : QString();
     }},
    // Any caller of the controls' shared tool tip: an item of its own that shows the name.
    {"sharedToolTipOfAnyCaller",
     [](MarkupNameTest& t) {
         QQmlComponent component(&t.engine);
         component.setData("import QtQuick 2.15\nimport QtQuick.Controls 2.15\n"
                           "Item { property string name; width: 200; height: 40\n"
                           "  ToolTip.text: name; ToolTip.visible: name !== '' }",
                           QUrl(QStringLiteral("qrc:///SharedToolTipCaller.qml")));
         QObject* caller = component.beginCreate(t.engine.rootContext());
         if (!caller)
             return QString();
         caller->setProperty("name", t.markup);
         QQuickItem* root = findNamed(*t.window, "root");
         caller->setParent(root);
         qobject_cast<QQuickItem*>(caller)->setParentItem(root);
         component.completeCreate();
         return MarkupProbe::shownOnce(t.markup);
     }},
    {"deleteDeviceConfirmation",
     [](MarkupNameTest& t) {
         t.push("devices", -1);
         return opened(t.push("device", 0), "confirmDelete")
             ? MarkupProbe::shownOnce(QStringLiteral("Are you sure you want to delete device '%1'?").arg(t.markup))
             : QString();
     }},
    {"streamsList",
     [](MarkupNameTest& t) {
         t.push("devices", -1);
         t.push("device", 0);
         t.push("cameraStreams", 0);
         return findNamed(*t.window, "streamRow_1") ? MarkupProbe::shownOnce(t.markup) : QString();
     }},
    {"streamPage",
     [](MarkupNameTest& t) {
         QObject* page = t.openStreamPage(0, 0);
         return page && text(page, "nameButton") == t.markup ? MarkupProbe::shownOnce(t.markup) : QString();
     }},
    {"deleteStreamConfirmation",
     [](MarkupNameTest& t) {
         QObject* page = t.openStreamPage(0, 0);
         return page && opened(page, "confirmDelete")
             ? MarkupProbe::shownOnce(QStringLiteral("Are you sure to delete camera stream '%1'?").arg(t.markup))
             : QString();
     }},
    {"camerasMenu",
     [](MarkupNameTest& t) {
         QObject* menu = t.create(QStringLiteral("qrc:///cameras/CamerasMenu.qml"), findNamed(*t.window, "root"));
         if (!menu)
             return QString();
         QMetaObject::invokeMethod(menu, "open");
         return QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 5000)
             ? MarkupProbe::shownOnce(t.markup + ": " + t.markup)
             : QString();
     }},
    {"cameraPreview",
     [](MarkupNameTest& t) {
         return t.create(QStringLiteral("qrc:///cameras/CameraPreview.qml"), findNamed(*t.window, "root"),
                         {{"uid", QStringLiteral("uid-north")}})
             ? MarkupProbe::shownOnce(t.markup)
             : QString();
     }},
    // A refusal for want of a login is titled with the device's name.
    {"operationRefusal",
     [](MarkupNameTest& t) {
         QObject* refusal
             = t.create(QStringLiteral("qrc:///controls/OperationResultDialog.qml"), findNamed(*t.window, "root"));
         if (!refusal)
             return QString();
         // OperationResult.UNAUTHORIZED
         QMetaObject::invokeMethod(refusal, "reportResult", Q_ARG(QVariant, QStringLiteral("uid-north")),
                                   Q_ARG(QVariant, 2));
         return QTest::qWaitFor([&] { return refusal->property("opened").toBool(); }, 5000)
             ? MarkupProbe::shownOnce(t.markup)
             : QString();
     }},
};

TEST_P(MarkupNameTest, ShowsTheNameAsItIsAndLoadsNothing)
{
    checkCase(
        screens, engine, [this] { return window; }, "camera-screens");
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, MarkupNameTest, markupCases(int(MarkupNameTest::screens.size())),
                         [](const ::testing::TestParamInfo<MarkupCase>& info) {
                             return markupCaseName(MarkupNameTest::screens, info.param);
                         });

/// Stream names the operator types, made at random of markup, entities, pictures of the probe's
/// own and plain words.
class GeneratedMarkupNamesTest : private ProgramStyle, public CameraPagesTest
{
protected:
    void addDevices() override
    {
        addDevice("uid-north", "North", {{"Main", "rtsp://127.0.0.1:1/main", ""}, {"Night", "", ""}});
    }

    /// One to six fragments; never only blanks.
    QString randomName(std::mt19937& random) const
    {
        const QString web = probe.webPicture();
        const QStringList fragments {"Big",
                                     "Red",
                                     " ",
                                     "<b>",
                                     "</b>",
                                     "<i>",
                                     "</i>",
                                     "<u>",
                                     "<font color='red'>",
                                     "</font>",
                                     "<br>",
                                     "<p>",
                                     "<h1>",
                                     "<qt>",
                                     "<!DOCTYPE html>",
                                     "&lt;",
                                     "&amp;",
                                     "&gt;",
                                     "&nbsp;",
                                     "'",
                                     "\"",
                                     "<a href='" + web + "'>",
                                     "</a>",
                                     probe.name(MarkupProbe::Kind::FileImage),
                                     probe.name(MarkupProbe::Kind::WebImage),
                                     "<img src=\"" + web + "\">",
                                     "<img src=" + probe.filePicture() + ">"};
        std::uniform_int_distribution<int> count(1, 6);
        std::uniform_int_distribution<int> fragment(0, fragments.size() - 1);
        QString name;
        for (int n = count(random); n > 0; --n)
            name += fragments.at(fragment(random));
        return name.trimmed().isEmpty() ? QStringLiteral("<b>Big</b>") : name;
    }

    /// The stream page's name dialog, opened by a click on the name, takes \a name from the keys
    /// over its whole text, and Return.
    void renameOnThePage(const QString& name)
    {
        QObject* page = openStreamPage(0, 0);
        ASSERT_TRUE(page);
        auto* button = findNamed(page, QStringLiteral("nameButton"));
        ASSERT_TRUE(button);
        click(window, button);
        QPointer<QObject> dialog;
        QQuickItem* field = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                dialog = page->property("dialog").value<QObject*>();
                field = dialog ? dialog->findChild<QQuickItem*>(QStringLiteral("textField")) : nullptr;
                return field && dialog->property("opened").toBool() && field->hasActiveFocus();
            },
            5000));
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : name)
            QTest::keyClick(window, c.toLatin1());
        ASSERT_EQ(field->property("text").toString(), name);
        QTest::keyClick(window, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog || !dialog->property("visible").toBool(); }, 5000));
        ASSERT_EQ(stream("uid-north", 0)->name(), name);
    }

    MarkupProbe probe;
};

/// Every rename shows as it is on the stream page, in the tool tip of its header's camera button,
/// in the streams list and in the stream menu, and after each one nothing was read or asked for.
TEST_F(GeneratedMarkupNamesTest, EveryRenamedStreamShowsAsItIsAndLoadsNothing)
{
    ASSERT_EQ(probe.fileError().toStdString(), "");
    EXPECT_EQ(QQuickStyle::name(), "Material");
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 10000));
    std::mt19937 random(61);
    for (int step = 0; step < 12; ++step) {
        const QString name = randomName(random);
        SCOPED_TRACE(QStringLiteral("step %1: %2").arg(step).arg(name).toStdString());
        renameOnThePage(name);
        ASSERT_FALSE(MarkupProbe::shownOnce(name).isEmpty()) << "the page shows it";
        EXPECT_EQ(MarkupProbe::notPlain(name).join('\n').toStdString(), "");

        // The header's camera button names the first stream in its tool tip.
        QQuickItem* cameraButton = findNamed(*window, "cameraStatusButton");
        ASSERT_TRUE(cameraButton && cameraButton->isVisible());
        ASSERT_TRUE(restPointerForToolTip(cameraButton, name + ": "));
        ASSERT_FALSE(MarkupProbe::shownOnce(name + ": ").isEmpty()) << "the tool tip shows it";
        EXPECT_EQ(MarkupProbe::notPlain(name).join('\n').toStdString(), "");

        push("cameraStreams", 0);
        ASSERT_FALSE(MarkupProbe::shownOnce(name).isEmpty()) << "the list shows it";
        EXPECT_EQ(MarkupProbe::notPlain(name).join('\n').toStdString(), "");

        QObject* menu = create(QStringLiteral("qrc:///cameras/CamerasMenu.qml"), findNamed(*window, "root"));
        ASSERT_TRUE(menu);
        QMetaObject::invokeMethod(menu, "open");
        ASSERT_FALSE(MarkupProbe::shownOnce("North: " + name).isEmpty()) << "the menu shows it";
        EXPECT_EQ(MarkupProbe::notPlain(name).join('\n').toStdString(), "");
        if (step == 0) {
            EXPECT_FALSE(grabWindowScreen(*window, "camera-screens", "markup_generated_first").isEmpty());
        }
        QMetaObject::invokeMethod(menu, "close");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }, 5000));
        EXPECT_EQ(probe.loads(engine, *window).join('\n').toStdString(), "");
    }
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

/// A stream playing from fake cameras of their own colour, edited on its stream page while its
/// picture plays: the preview in the cameras window, then the full-size picture in its camera
/// window (which every video output of the stream shows once it plays).
class PlayingStreamPageTest : public CameraPagesTest
{
protected:
    void addDevices() override
    {
        for (const FakeCameraProcess* camera : {&red, &green, &blue})
            ASSERT_GT(camera->port(), 0);
        addDevice("uid-north", "North", {{"Main", red.url(), blue.url()}});
    }

    static QStringList coloured(const char* colour)
    {
        return {"--size", "320x180", "--rate", "10", "--block", "0,0,320,180", "--color", colour};
    }

    /// The colour \a window shows in \a item, off the names and buttons it carries.
    static QColor shown(QQuickWindow* window, QQuickItem* item)
    {
        const QImage picture = window->grabWindow();
        const QPointF corner = item->mapToScene(QPointF(20, 20));
        return picture.isNull() ? QColor() : QColor(picture.pixel(corner.toPoint()));
    }

    /// Opens the page's dialog \a opener, types \a address over all of its text with the keys and
    /// presses Return; grabbed as \a grab when given.
    void type(QObject* streamPage, const char* opener, const QString& address, const char* grab = nullptr)
    {
        editInDialog(
            streamPage,
            [address](QQuickItem* field) {
                QTest::keyClick(field->window(), Qt::Key_A, Qt::ControlModifier);
                for (const QChar c : address)
                    QTest::keyClick(field->window(), c.toLatin1());
            },
            address, grab, opener);
    }

    int open(FakeCameraProcess& camera)
    {
        int count = -1;
        return camera.clients(&count) ? count : -1;
    }

    LogCapture log;
    FakeCameraProcess red {coloured("#ff0000")};
    FakeCameraProcess green {coloured("#00ff00")};
    FakeCameraProcess blue {coloured("#0000ff")};
};

/// The preview and the full-size picture, each given another camera's address on the stream page
/// while it plays: within a few seconds the window that shows it shows the new camera, the old
/// camera is left without a connection, and the address typed again as it is restarts nothing.
/// The address set back brings the old camera back the same way.
TEST_F(PlayingStreamPageTest, AnAddressEditedWhileItPlaysShowsTheNewCameraWithinSeconds)
{
    oculon::CameraStreamQml* main = stream("uid-north", 0);
    ASSERT_TRUE(main);
    auto* camerasWindow = qobject_cast<QQuickWindow*>(create(QStringLiteral("qrc:///cameras/CamerasWindow.qml")));
    ASSERT_TRUE(camerasWindow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(camerasWindow, 10000));
    // Below the settings window, which keeps the stream page in sight.
    camerasWindow->setPosition(0, 640);
    QQuickItem* tile = findNamed(*camerasWindow, "preview_0");
    ASSERT_TRUE(tile);
    QObject* streamPage = activeStreamPage(0);
    ASSERT_TRUE(streamPage);
    // The camera window of the full-size case.
    QQuickWindow* cameraWindow = nullptr;
    QQuickItem* video = nullptr;
    const auto openCameraWindow = [&] {
        cameraWindow = qobject_cast<QQuickWindow*>(create(QStringLiteral("qrc:///cameras/CameraWindow.qml"), nullptr,
                                                          {{"uid", "uid-north"}, {"streamId", 0}}));
        ASSERT_TRUE(cameraWindow);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(cameraWindow, 10000));
        cameraWindow->setPosition(660, 640);
        ASSERT_TRUE(video = findNamed(*cameraWindow, "video"));
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 10000)) << "the keys go to the settings window";
    };

    struct Case
    {
        const char* name;
        const char* opener;
        bool fullSize;
        FakeCameraProcess* from;
        QColor colour;
    };
    const Case cases[] = {{"preview", "editPreviewUrl", false, &blue, Qt::blue},
                          {"full size", "editFullSizeUrl", true, &red, Qt::red}};
    constexpr int limitMs = 10000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fullSize)
            openCameraWindow();
        QQuickWindow* view = c.fullSize ? cameraWindow : camerasWindow;
        QQuickItem* item = c.fullSize ? video : tile;
        ASSERT_TRUE(view && item);
        const auto shows = [&](const QColor& colour) { return near(shown(view, item).rgb(), colour); };
        ASSERT_TRUE(QTest::qWaitFor([&] { return shows(c.colour); }, 60000))
            << "shows " << shown(view, item).name().toStdString();
        const QString address = c.from->url();
        const auto stored = [&] {
            const auto entry = registry.find("uid-north")->settings().camera().streams.at(0);
            return c.fullSize ? entry.fullSizeUrl : entry.previewUrl;
        };

        // Typed again as it is: stored as it was, and the link is not restarted. A busy machine
        // may let the picture fall silent meanwhile, and the link reconnect on its own.
        QSignalSpy links(main, &oculon::CameraStreamQml::linkStateChanged);
        log.clear();
        type(streamPage, c.opener, address);
        EXPECT_EQ(stored(), address);
        if (!log.contains("Connection not responding")) {
            EXPECT_EQ(links.count(), 0) << "the link was restarted";
        }

        // Another camera's address.
        type(streamPage, c.opener, green.url());
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(stored(), green.url()) << "the device record";
        const bool switched = QTest::qWaitFor([&] { return shows(Qt::green); }, limitMs);
        EXPECT_TRUE(switched) << "the window still shows " << shown(view, item).name().toStdString() << " "
                              << clock.elapsed() << " ms after the address of the green camera was accepted";
        if (switched)
            std::cout << c.name << ": the green camera shows " << clock.elapsed() << " ms after the address\n";
        EXPECT_TRUE(QTest::qWaitFor([&] { return open(*c.from) == 0 && open(green) == 1; }, limitMs))
            << "the old camera has " << open(*c.from) << " connections, the green one " << open(green);
        EXPECT_FALSE(
            grabWindowScreen(*view, "camera-screens", QStringLiteral("edited_%1_shows_green").arg(c.opener)).isEmpty());

        // Set back.
        type(streamPage, c.opener, address);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shows(c.colour); }, limitMs))
            << "the window still shows " << shown(view, item).name().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return open(*c.from) == 1 && open(green) == 0; }, limitMs))
            << "the old camera has " << open(*c.from) << " connections, the green one " << open(green);
    }
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

} // namespace zelttest
