#include "QmlRegistrations.h"

#include "LogCapture.h"

#include "core/devices/DeviceUnitType.h"

#include <zeltnet/StableLink>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QFont>
#include <QColor>

#include <gtest/gtest.h>

#include <memory>

namespace {

/// Creates \a source in a fresh engine after start-up's registrations.
std::unique_ptr<QObject> create(QQmlEngine& engine, const QByteArray& source, QString* errors = nullptr)
{
    QQmlComponent component(&engine);
    component.setData(source, QUrl("qrc:/test.qml"));
    std::unique_ptr<QObject> object(component.create());
    if (errors)
        *errors = component.errorString();
    return object;
}

} // namespace

class QmlRegistrationsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qmlRegisterUncreatableTypes();
        registerQmlValueSingletons();
        registerTypes();
        qmlRegisterSingletonTypes();
    }
};

TEST_F(QmlRegistrationsTest, ValueSingletonsAndEnumerationNames)
{
    QQmlEngine engine;
    QString errors;
    auto object = create(engine, R"(
import QtQml 2.15
import Oculon.Types 1.0
import Oculon.Camera.ControlModes 1.0
QtObject {
    property int on: DeviceState.ON
    property string authenticated: DeviceAuthenticationState.toDisplayString(DeviceAuthenticationState.SUCCESS)
    property string connected: DeviceConnectionState.toQString(DeviceConnectionState.CONNECTED)
    property int radar: DeviceUnitType.RADAR
    property int waitConfirm: SynchronizationState.WAIT_CONFIRM
    property int restConnected: ConnectionState.CONNECTED
    property int drone: ObjectClass.DRONE
    property int manual: ControlMode.ManualMode
    property bool sameHolder: DeviceState === DeviceState
    property int linkConnected: StableLinkStateQt.CONNECTED
    property string linkConnecting: StableLinkStateQt.toDisplayString(StableLinkStateQt.CONNECTING)
    property string linkOffline: StableLinkStateQt.toQString(StableLinkStateQt.OFFLINE)
    property int video: TypeQt.VIDEO
    property string tracks: TypeQt.toInternalString(TypeQt.TRACKS)
})",
                         &errors);
    ASSERT_TRUE(object) << errors.toStdString();
    EXPECT_EQ(object->property("on").toInt(), 1);
    EXPECT_EQ(object->property("authenticated").toString(), "Authenticated");
    EXPECT_EQ(object->property("connected").toString(), "CONNECTED");
    EXPECT_EQ(object->property("radar").toInt(), static_cast<int>(orvexcore::DeviceUnitType::RADAR));
    EXPECT_EQ(object->property("restConnected").toInt(), 2);
    EXPECT_EQ(object->property("manual").toInt(), 1);
    EXPECT_TRUE(object->property("sameHolder").toBool());
    EXPECT_EQ(object->property("linkConnected").toInt(), static_cast<int>(zelt::net::StableLinkState::CONNECTED));
    EXPECT_EQ(object->property("linkConnecting").toString(), "Connecting");
    EXPECT_EQ(object->property("linkOffline").toString(), "OFFLINE");
    EXPECT_NE(QMetaType::type("StableLinkStateQt::Value"), QMetaType::UnknownType);
    EXPECT_EQ(object->property("video").toInt(), 1);
    EXPECT_EQ(object->property("tracks").toString(), "TRACKS");
    EXPECT_NE(QMetaType::type("TypeQt::Value"), QMetaType::UnknownType);
    EXPECT_NE(QMetaType::type("PlayerStateQt::Value"), QMetaType::UnknownType);

    // A conversion that throws is turned into a warning at the engine's edge.
    zelttest::LogCapture log;
    auto failing = create(engine, R"(
import QtQml 2.15
import Oculon.Types 1.0
QtObject { property int state: DeviceState.fromString("nonsense") })",
                          &errors);
    ASSERT_TRUE(failing) << errors.toStdString();
    EXPECT_FALSE(log.messages(appkit::logger::SeverityLevel::Warning).empty());

    // Models published by start-up cannot be made in QML.
    auto model = create(engine, R"(
import QtQml 2.15
import Oculon.Models 1.0
MapDisplaySettingsModel {})",
                        &errors);
    EXPECT_FALSE(model);
    EXPECT_TRUE(errors.contains("You can't create an instance of the MapDisplaySettingsModel")) << errors.toStdString();

    auto controllers = create(engine, R"(
import QtQml 2.15
import Oculon.Models 1.0
ControllersModel {})",
                              &errors);
    EXPECT_FALSE(controllers);
    EXPECT_TRUE(errors.contains("You can't create an instance of the ControllersModel")) << errors.toStdString();
    // The pages name the roles by the registered enumeration.
    auto roles = create(engine, R"(
import QtQml 2.15
import Oculon.Models 1.0
QtObject { property int data: ControllersModel.DataRole; property int uid: ControllersModel.UidRole })",
                        &errors);
    ASSERT_TRUE(roles) << errors.toStdString();
    EXPECT_EQ(roles->property("data").toInt(), 258);
    EXPECT_EQ(roles->property("uid").toInt(), 257);
}

TEST_F(QmlRegistrationsTest, RadarPanelsTypes)
{
    QQmlEngine engine;
    QString errors;
    auto values = create(engine, R"(
import QtQml 2.15
import Oculon.Types 1.0
QtObject {
    property int unavailable: RadarStatus.UNAVAILABLE
    property int disconnected: RadarStatus.DISCONNECTED
    property int light: RadarColorTheme.LIGHT
})",
                         &errors);
    ASSERT_TRUE(values) << errors.toStdString();
    EXPECT_EQ(values->property("unavailable").toInt(), -1);
    EXPECT_EQ(values->property("disconnected").toInt(), 5);
    EXPECT_EQ(values->property("light").toInt(), 1);

    auto status = create(engine, "import QtQml 2.15\nimport Oculon.Types 1.0\nRadarStatus {}", &errors);
    EXPECT_FALSE(status);
    EXPECT_TRUE(errors.contains("Error: only enums")) << errors.toStdString();

    // Every radar adapter and the jammer provider reach QML only through objects C++ hands out.
    const std::pair<const char*, const char*> uncreatable[] = {
        {"Oculon.Radar", "ConnectionControlQml"}, {"Oculon.Radar", "RadarPositionControlQml"},
        {"Oculon.Radar", "RadarWorkzoneQml"},     {"Oculon.Radar", "RadarGeneralControlQml"},
        {"Oculon.Radar", "RadarProbeControlQml"}, {"Oculon.Radar", "RadarTelemetryQml"},
        {"Oculon.Radar", "RadarQml"},             {"Freqscanner.Backend", "JammerDataProvider"},
    };
    for (const auto& [module, name] : uncreatable) {
        SCOPED_TRACE(name);
        auto object = create(engine, QByteArray("import QtQml 2.15\nimport ") + module + " 1.0\n" + name + " {}",
                             &errors);
        EXPECT_FALSE(object);
        EXPECT_TRUE(errors.contains(QString("You can't create an instance of the ") + name)) << errors.toStdString();
    }
}

TEST_F(QmlRegistrationsTest, ObjectsThatStartUpPublishesCannotBeMadeInQml)
{
    QQmlEngine engine;
    QString errors;
    // Module, QML name and the class named in the refusal; the five camera adapters share the
    // name "Camera", of which the stream adapter is registered last.
    const struct
    {
        const char* module;
        const char* name;
        const char* refused;
    } rows[] = {
        {"Freqscanner.Backend", "FreqScanModel", "FreqScanModel"},
        {"Oculon.Models", "DeviceModel", "DeviceModel"},
        {"Oculon.Models", "GeoZoneDisplayModel", "GeoZoneDisplayModel"},
        {"Oculon.Models", "GeoZoneEditorModel", "GeoZoneEditorModel"},
        {"Oculon.Models", "BlankZoneEditorModel", "BlankZoneEditorModel"},
        {"Oculon.Models", "LogicalZoneEditorModel", "LogicalZoneEditorModel"},
        {"Oculon.Models", "EventsModel", "EventsModel"},
        {"RadarPlayer.Model", "RecordsPlayerModel", "RecordsPlayerModel"},
        {"Oculon.Models", "DeviceUnitInfoModel", "DeviceUnitInfoModel"},
        {"RadarPlayer.Controller", "RecordsPlayerController", "RecordsPlayerController"},
        {"Oculon.Camera", "Camera", "CameraVideoQml"},
        {"Archive.Camera", "Camera", "CameraVideoQml"},
        {"Oculon.Camera", "CamerasHelper", "CamerasHelper"},
        {"Oculon.Zydo", "ZydoDetectorSchema", "ZydoDetectorSchema"},
        {"Archive.Core", "SourceQml", "SourceQml"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.module) + " " + row.name);
        auto object = create(
            engine, QByteArray("import QtQml 2.15\nimport ") + row.module + " 1.0\n" + row.name + " {}", &errors);
        EXPECT_FALSE(object);
        EXPECT_TRUE(errors.contains(QString("You can't create an instance of the ") + row.refused))
            << errors.toStdString();
    }
}

TEST_F(QmlRegistrationsTest, StyleSingletonsOfTheShell)
{
    QQmlEngine engine;
    QString errors;
    auto object = create(engine, R"(
import QtQuick 2.15
import Settings.Layout 1.0
import Settings.Font 1.0
import Defaults.Color 1.0
import Defaults.String 1.0
import Defaults.Parameters 1.0
import Defaults.Icon 1.0
import Defaults.Fonts 1.0
import Style.Color 1.0
import Style.Font 1.0
import Style.Icon 1.0
import Style.ToolTip 1.0
import Style.Window 1.0
import Cameras.Cameras 1.0
QtObject {
    property real widgetWidth: SettingsLayout.settingsWidgetWidth
    property int sectionFont: SettingsFont.sectionName.pixelSize
    property bool pressedWins: DefaultsColor.clickableBackground(true, true) === DefaultsColor.pressedColor
    property bool hovered: DefaultsColor.clickableBackground(false, true) === DefaultsColor.hoveredColor
    property string darkLine: DefaultsColor.radarColors[0].line
    property string notSet: DefaultsString.notSet
    property real geoMinimum: GeoZoneWizardParameters.minimumZoomLevel
    property real phyMinimum: PhyzoneWizardParameters.minimumZoomLevel
    property real element: PhyzoneWizardParameters.elementZoomLevel
    property size iconSize: DefaultsIcon.mediumSize
    property int styleIcon: StyleIcon.huge
    property int eventsFont: DefaultsFont.eventsWidget.pixelSize
    property color gray: StyleColor.gray2
    property int buttonCaps: StyleFont.defaultButton.capitalization
    property int tipDelay: StyleToolTip.delay
    property int onTopOnly: StyleWindow.staysOnTopFlags & ~StyleWindow.topLevelFlags
    property int stream: Cameras.defaultStream
})",
                         &errors);
    ASSERT_TRUE(object) << errors.toStdString();
    EXPECT_EQ(object->property("widgetWidth").toReal(), 360);
    EXPECT_EQ(object->property("sectionFont").toInt(), 16);
    EXPECT_TRUE(object->property("pressedWins").toBool());
    EXPECT_TRUE(object->property("hovered").toBool());
    EXPECT_EQ(object->property("darkLine").toString(), "#FCBF00");
    EXPECT_EQ(object->property("notSet").toString(), "Not set");
    EXPECT_DOUBLE_EQ(object->property("geoMinimum").toReal(), 12.0);
    EXPECT_DOUBLE_EQ(object->property("phyMinimum").toReal(), 15.2);
    EXPECT_DOUBLE_EQ(object->property("element").toReal(), 16.2);
    EXPECT_EQ(object->property("iconSize").toSizeF(), QSizeF(24, 24));
    EXPECT_EQ(object->property("styleIcon").toInt(), 48);
    EXPECT_EQ(object->property("eventsFont").toInt(), 14);
    EXPECT_EQ(object->property("gray").value<QColor>(), QColor("#363434"));
    EXPECT_EQ(object->property("buttonCaps").toInt(), static_cast<int>(QFont::AllUppercase));
    EXPECT_EQ(object->property("tipDelay").toInt(), 1000);
    EXPECT_EQ(object->property("onTopOnly").toInt(), static_cast<int>(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(object->property("stream").toInt(), 0);
}

TEST_F(QmlRegistrationsTest, FrequencyScannerAndCoordinateValidatorKinds)
{
    QQmlEngine engine;
    QString errors;
    auto values = create(engine, R"(
import QtQml 2.15
import CoordinateConverter.Validators 1.0
import Freqscanner.Backend 1.0
QtObject {
    property int latitude: ValidatorType.Latitude
    property int longitude: ValidatorType.Longitude
})",
                         &errors);
    ASSERT_TRUE(values) << errors.toStdString();
    EXPECT_EQ(values->property("latitude").toInt(), 0);
    EXPECT_EQ(values->property("longitude").toInt(), 1);

    for (const auto& [source, reason] :
         {std::pair {"import CoordinateConverter.Validators 1.0\nValidatorType {}", "Error: only enums"},
          std::pair {"import Freqscanner.Backend 1.0\nFreqScanModel {}",
                     "You can't create an instance of the FreqScanModel"}}) {
        auto object = create(engine, QByteArray("import QtQml 2.15\n") + source, &errors);
        EXPECT_FALSE(object);
        EXPECT_TRUE(errors.contains(reason)) << errors.toStdString();
    }
}
