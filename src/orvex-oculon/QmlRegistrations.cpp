#include "QmlRegistrations.h"

#include "core/TargetType.h"
#include "core/alarm/AlarmLevel.h"
#include "core/archive/PlayerState.h"
#include "core/archive/segments/TypeQt.h"
#include "core/devices/DeviceAuthenticationState.h"
#include "core/devices/DeviceConnectionState.h"
#include "core/devices/DeviceState.h"
#include "core/devices/DeviceUnitType.h"
#include "core/priority/PriorityMode.h"
#include "core/properties/OperationResult.h"
#include "core/properties/PropertiesHelper.h"
#include "core/properties/QmlSafeHolder.h"
#include "core/properties/RadarMode.h"
#include "core/properties/Status.h"
#include "core/properties/SynchronizationState.h"
#include "core/properties/UnitCondition.h"
#include "core/rest/ConnectionState.h"
#include "core/tracks/ObjectClass.h"
#include "frontend/archive/sources/SourceQml.h"
#include "frontend/radar/ConnectionControlQml.h"
#include "frontend/cameras/CameraQml.h"
#include "frontend/cameras/CameraStreamQml.h"
#include "frontend/cameras/CamerasHelper.h"
#include "frontend/cameras/ZydoDetectorSchemaQml.h"
#include "frontend/cameras/VizorQml.h"
#include "frontend/controller/ControllersModel.h"
#include "frontend/devices/DeviceHelper.h"
#include "frontend/devices/DeviceModel.h"
#include "frontend/devices/DeviceUnitInfoModel.h"
#include "frontend/devices/JammerDataProvider.h"
#include "frontend/CoordinateConverter.h"
#include "gui/freqscanner/FreqScanModel.h"
#include "frontend/events/EventsModel.h"
#include "frontend/player/RecordsPlayerController.h"
#include "frontend/player/RecordsPlayerModel.h"
#include "frontend/map/MapDisplaySettingsModel.h"
#include "frontend/radar/RadarColorTheme.h"
#include "frontend/radar/RadarQml.h"
#include "frontend/targets/TargetHighlight.h"
#include "frontend/zones/GeoZoneDisplayModel.h"
#include "frontend/zones/GeoZoneEditorModel.h"
#include "gui/maps/TrackLinesItem.h"

#include <http/Types>
#include <vizor/Vizor>
#include <zeltnet/StableLink>

#include <QByteArray>
#include <QChildEvent>
#include <QCoreApplication>
#include <QQuickItem>
#include <QtQml>

namespace {

/// Makes the text label of each engine's shared tool tip, the one behind every attached
/// ToolTip.text and ToolTip.show, plain text as the engine makes it. Its callers hand it names
/// of devices and streams and texts of services and files; the style's label would read one that
/// looks like markup as such and load the pictures it names. Watched on the application, since
/// the engine makes the tool tip on first use and keeps it as a child of its own.
class PlainSharedToolTips : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded && qobject_cast<QQmlEngine*>(watched)) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child && child->inherits("QQuickToolTip")) {
                if (auto* label = child->property("contentItem").value<QQuickItem*>())
                    label->setProperty("textFormat", 0); // Text.PlainText
            }
        }
        return false;
    }
};

void watchSharedToolTips()
{
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new PlainSharedToolTips(application));
}

const char* const typesModule = "Oculon.Types";

/// One enumeration holder as a QML singleton of "Oculon.Types", and its Value enumeration as the
/// meta type "<name>::Value". The instance QML gets turns a conversion's exception into a warning,
/// since nothing may unwind through the engine.
template<typename Holder>
void registerValueSingleton(const char* name)
{
    qmlRegisterSingletonType<Holder>(typesModule, 1, 0, name, [](QQmlEngine*, QJSEngine*) -> QObject* {
        return new orvexcore::QmlSafeHolder<Holder>();
    });
    qRegisterMetaType<typename Holder::Value>(QByteArray(name).append("::Value").constData());
}

} // namespace

void qmlRegisterUncreatableTypes()
{
    // The panels' adapters and models join here as their subsystems arrive, in the order of the
    // client's registration table.
    qmlRegisterUncreatableType<oculon::ConnectionControlQml>(
        "Oculon.Radar", 1, 0, "ConnectionControlQml", "You can't create an instance of the ConnectionControlQml");
    qmlRegisterUncreatableType<oculon::RadarPositionControlQml>(
        "Oculon.Radar", 1, 0, "RadarPositionControlQml", "You can't create an instance of the RadarPositionControlQml");
    qmlRegisterUncreatableType<oculon::RadarWorkzoneQml>("Oculon.Radar", 1, 0, "RadarWorkzoneQml",
                                                         "You can't create an instance of the RadarWorkzoneQml");
    qmlRegisterUncreatableType<oculon::RadarGeneralControlQml>(
        "Oculon.Radar", 1, 0, "RadarGeneralControlQml", "You can't create an instance of the RadarGeneralControlQml");
    qmlRegisterUncreatableType<oculon::RadarProbeControlQml>(
        "Oculon.Radar", 1, 0, "RadarProbeControlQml", "You can't create an instance of the RadarProbeControlQml");
    qmlRegisterUncreatableType<oculon::RadarTelemetryQml>("Oculon.Radar", 1, 0, "RadarTelemetryQml",
                                                          "You can't create an instance of the RadarTelemetryQml");
    qmlRegisterUncreatableType<oculon::RadarQml>("Oculon.Radar", 1, 0, "RadarQml",
                                                 "You can't create an instance of the RadarQml");
    qmlRegisterUncreatableType<FreqScanModel>("Freqscanner.Backend", 1, 0, "FreqScanModel",
                                              "You can't create an instance of the FreqScanModel");
    qmlRegisterUncreatableType<oculon::JammerDataProvider>("Freqscanner.Backend", 1, 0, "JammerDataProvider",
                                                           "You can't create an instance of the JammerDataProvider");
    qmlRegisterUncreatableType<DeviceModel>("Oculon.Models", 1, 0, "DeviceModel",
                                            "You can't create an instance of the DeviceModel");
    qmlRegisterUncreatableType<GeoZoneDisplayModel>("Oculon.Models", 1, 0, "GeoZoneDisplayModel",
                                                    "You can't create an instance of the GeoZoneDisplayModel");
    qmlRegisterUncreatableType<GeoZoneEditorModel>("Oculon.Models", 1, 0, "GeoZoneEditorModel",
                                                   "You can't create an instance of the GeoZoneEditorModel");
    qmlRegisterUncreatableType<BlankZoneEditorModel>("Oculon.Models", 1, 0, "BlankZoneEditorModel",
                                                     "You can't create an instance of the BlankZoneEditorModel");
    qmlRegisterUncreatableType<LogicalZoneEditorModel>("Oculon.Models", 1, 0, "LogicalZoneEditorModel",
                                                       "You can't create an instance of the LogicalZoneEditorModel");
    qmlRegisterUncreatableType<EventsModel>("Oculon.Models", 1, 0, "EventsModel",
                                            "You can't create an instance of the EventsModel");
    qmlRegisterUncreatableType<MapDisplaySettingsModel>("Oculon.Models", 1, 0, "MapDisplaySettingsModel",
                                                        "You can't create an instance of the MapDisplaySettingsModel");
    // Every track line of a map layer, drawn by one item.
    qmlRegisterType<TrackLinesItem>("Oculon.Maps", 1, 0, "TrackLinesItem");
    qmlRegisterUncreatableType<RecordsPlayerModel>("RadarPlayer.Model", 1, 0, "RecordsPlayerModel",
                                                   "You can't create an instance of the RecordsPlayerModel");
    qmlRegisterUncreatableType<ControllersModel>("Oculon.Models", 1, 0, "ControllersModel",
                                                 "You can't create an instance of the ControllersModel");
    qmlRegisterUncreatableType<DeviceUnitInfoModel>("Oculon.Models", 1, 0, "DeviceUnitInfoModel",
                                                    "You can't create an instance of the DeviceUnitInfoModel");
    qmlRegisterUncreatableType<RecordsPlayerController>("RadarPlayer.Controller", 1, 0, "RecordsPlayerController",
                                                        "You can't create an instance of the RecordsPlayerController");
    // The camera views: a camera, its streams (live and archive) and the cameras facade.
    qmlRegisterUncreatableType<oculon::CameraQml>("Oculon.Camera", 1, 0, "Camera",
                                                  "You can't create an instance of the Camera");
    qmlRegisterUncreatableType<oculon::CameraOrientationControlQml>(
        "Oculon.Camera", 1, 0, "Camera", "You can't create an instance of the CameraOrientationControlQml");
    qmlRegisterUncreatableType<oculon::CameraFiltersControlQml>(
        "Oculon.Camera", 1, 0, "Camera", "You can't create an instance of the CameraFiltersControlQml");
    qmlRegisterUncreatableType<oculon::CameraTracksControlQml>(
        "Oculon.Camera", 1, 0, "Camera", "You can't create an instance of the CameraTracksControlQml");
    qmlRegisterUncreatableType<oculon::CameraStreamQml>("Oculon.Camera", 1, 0, "Camera",
                                                        "You can't create an instance of the CameraVideoQml");
    qmlRegisterUncreatableType<oculon::CameraStreamQml>("Archive.Camera", 1, 0, "Camera",
                                                        "You can't create an instance of the CameraVideoQml");
    qmlRegisterUncreatableType<oculon::CamerasHelper>("Oculon.Camera", 1, 0, "CamerasHelper",
                                                      "You can't create an instance of the CamerasHelper");
    qmlRegisterUncreatableType<oculon::ZydoDetectorSchemaQml>("Oculon.Zydo", 1, 0, "ZydoDetectorSchema",
                                                              "You can't create an instance of the ZydoDetectorSchema");
    qmlRegisterUncreatableType<orvex::archive::frontend::SourceQml>("Archive.Core", 1, 0, "SourceQml",
                                                                    "You can't create an instance of the SourceQml");
    qRegisterMetaType<oculon::VizorQml*>("oculon::VizorQml*");
    qRegisterMetaType<oculon::ConnectionControlQml*>("oculon::ConnectionControlQml*");
    qRegisterMetaType<QList<oculon::CameraStreamQml*>>("QList<oculon::CameraStreamQml*>");

    // Enumeration-only names; the coordinate validator kinds join here.
    qmlRegisterUncreatableMetaObject(Status::staticMetaObject, "Oculon.Types", 1, 0, "RadarStatus",
                                     "Error: only enums");
    qmlRegisterUncreatableMetaObject(Map::CoordinateConverter::staticMetaObject, "CoordinateConverter.Validators", 1,
                                     0, "ValidatorType", "Error: only enums");
    qmlRegisterUncreatableMetaObject(vizor::Vizor::staticMetaObject, "Oculon.Camera.ControlModes", 1, 0, "ControlMode",
                                     "Error: only enums");

    // Further names of declared types; the archive player state joins here.
    qRegisterMetaType<http::AuthTokens>("Http.AuthTokens");
    // The device panels' invokables and signals name these types as written, so QML passes
    // their values as numbers and the radar adapter as an object.
    qRegisterMetaType<orvexcore::DeviceConnectionState::Value>();
    qRegisterMetaType<orvexcore::DeviceAuthenticationState::Value>();
    qRegisterMetaType<orvexcore::DeviceState::Value>();
    qRegisterMetaType<orvexcore::DeviceUnitType::Value>();
    qRegisterMetaType<orvexcore::OperationResult::Value>();
    qRegisterMetaType<Model::Value>();
    qRegisterMetaType<RecordsPlayer::Commands>();
    qRegisterMetaType<oculon::RadarQml*>("oculon::RadarQml*");
    qRegisterMetaType<orvex::archive::core::PlayerStateQt::Value>("PlayerStateQt::Value");
}

void registerQmlValueSingletons()
{
    registerValueSingleton<orvexcore::DeviceState>("DeviceState");
    registerValueSingleton<orvexcore::DeviceAuthenticationState>("DeviceAuthenticationState");
    registerValueSingleton<orvexcore::DeviceConnectionState>("DeviceConnectionState");
    registerValueSingleton<orvexcore::DeviceUnitType>("DeviceUnitType");
    registerValueSingleton<orvexcore::UnitCondition>("UnitCondition");
    registerValueSingleton<orvexcore::SynchronizationState>("SynchronizationState");
    registerValueSingleton<orvexcore::OperationResult>("OperationResult");
    registerValueSingleton<zelt::net::StableLinkStateQt>("StableLinkStateQt");
    registerValueSingleton<zelt::rest::ConnectionState>("ConnectionState");
    registerValueSingleton<orvexcore::PriorityMode>("PriorityMode");
    registerValueSingleton<orvexcore::ObjectClass>("ObjectClass");
    registerValueSingleton<orvexcore::AlarmLevel>("AlarmLevel");
    registerValueSingleton<oculon::TargetHighlight>("TargetHighlight");
    registerValueSingleton<orvex::archive::core::segments::TypeQt>("TypeQt");
}

void registerTypes()
{
    Properties::Helper::registerTypes();
    TargetType::registerTypes();
    RadarMode::registerTypes();
    RadarColorTheme::registerTypes();
}

void qmlRegisterSingletonTypes()
{
    // Every engine that shows the client's documents reads these singletons, so the shared tool
    // tips of all of them, the tests' included, are made plain from here: now for this
    // application, and again for any application made later.
    static bool watched = false;
    if (!watched) {
        qAddPreRoutine(watchSharedToolTips);
        watched = true;
    }
    // Every window reads its measures, colours and fonts from these, so they exist before any window.
    struct Row
    {
        const char* module;
        const char* name;
        const char* file;
    };
    static const Row rows[] = {
        {"Settings.Layout", "SettingsLayout", "qrc:///settings/SettingsLayout.qml"},
        {"Settings.Font", "SettingsFont", "qrc:///settings/SettingsFont.qml"},
        {"Defaults.Color", "DefaultsColor", "qrc:///defaults/Colors.qml"},
        {"Defaults.String", "DefaultsString", "qrc:///defaults/Strings.qml"},
        {"Defaults.Parameters", "GeoZoneWizardParameters", "qrc:///defaults/GeoZoneWizardParameters.qml"},
        {"Defaults.Parameters", "PhyzoneWizardParameters", "qrc:///defaults/PhyzoneWizardParameters.qml"},
        {"Defaults.Icon", "DefaultsIcon", "qrc:///defaults/Icons.qml"},
        {"Defaults.Fonts", "DefaultsFont", "qrc:///defaults/Fonts.qml"},
        {"Style.Color", "StyleColor", "qrc:///style/Colors.qml"},
        {"Style.Font", "StyleFont", "qrc:///style/Fonts.qml"},
        {"Style.Icon", "StyleIcon", "qrc:///style/Icons.qml"},
        {"Style.ToolTip", "StyleToolTip", "qrc:///style/ToolTip.qml"},
        {"Style.Window", "StyleWindow", "qrc:///style/Window.qml"},
        {"Style.Alarm", "StyleAlarm", "qrc:///alarms/AlarmStyle.qml"},
        {"Style.Archive", "StyleSegment", "qrc:///archive/SegmentStyle.qml"},
        {"Cameras.Cameras", "Cameras", "qrc:///cameras/Cameras.qml"},
        {"Maps.Plugins", "MapPlugins", "qrc:///maps/MapPlugins.qml"},
    };
    for (const Row& row : rows)
        qmlRegisterSingletonType(QUrl(QString::fromLatin1(row.file)), row.module, 1, 0, row.name);
}
