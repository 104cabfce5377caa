#include "QmlRegistrations.h"

#include "core/TargetType.h"
#include "core/alarm/AlarmLevel.h"
#include "core/devices/DeviceAuthenticationState.h"
#include "core/devices/DeviceConnectionState.h"
#include "core/devices/DeviceState.h"
#include "core/devices/DeviceUnitType.h"
#include "core/priority/PriorityMode.h"
#include "core/properties/OperationResult.h"
#include "core/properties/PropertiesHelper.h"
#include "core/properties/QmlSafeHolder.h"
#include "core/properties/RadarMode.h"
#include "core/properties/SynchronizationState.h"
#include "core/properties/UnitCondition.h"
#include "core/rest/ConnectionState.h"
#include "core/tracks/ObjectClass.h"
#include "frontend/controller/ControllersModel.h"
#include "frontend/map/MapDisplaySettingsModel.h"
#include "frontend/targets/TargetHighlight.h"
#include "frontend/zones/GeoZoneDisplayModel.h"
#include "frontend/zones/GeoZoneEditorModel.h"

#include <http/Types>
#include <vizor/Vizor>
#include <zeltnet/StableLink>

#include <QByteArray>
#include <QtQml>

namespace {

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
    qmlRegisterUncreatableType<MapDisplaySettingsModel>("Oculon.Models", 1, 0, "MapDisplaySettingsModel",
                                                        "You can't create an instance of the MapDisplaySettingsModel");
    qmlRegisterUncreatableType<ControllersModel>("Oculon.Models", 1, 0, "ControllersModel",
                                                 "You can't create an instance of the ControllersModel");
    qmlRegisterUncreatableType<GeoZoneEditorModel>("Oculon.Models", 1, 0, "GeoZoneEditorModel",
                                                   "You can't create an instance of the GeoZoneEditorModel");
    qmlRegisterUncreatableType<BlankZoneEditorModel>("Oculon.Models", 1, 0, "BlankZoneEditorModel",
                                                     "You can't create an instance of the BlankZoneEditorModel");
    qmlRegisterUncreatableType<LogicalZoneEditorModel>("Oculon.Models", 1, 0, "LogicalZoneEditorModel",
                                                       "You can't create an instance of the LogicalZoneEditorModel");
    qmlRegisterUncreatableType<GeoZoneDisplayModel>("Oculon.Models", 1, 0, "GeoZoneDisplayModel",
                                                    "You can't create an instance of the GeoZoneDisplayModel");

    // Enumeration-only names; the radar status and the coordinate validator kinds join here.
    qmlRegisterUncreatableMetaObject(vizor::Vizor::staticMetaObject, "Oculon.Camera.ControlModes", 1, 0, "ControlMode",
                                     "Error: only enums");

    // Further names of declared types; the archive player state joins here.
    qRegisterMetaType<http::AuthTokens>("Http.AuthTokens");
}

void registerQmlValueSingletons()
{
    // The archive segment type joins at its place once its subsystem exists.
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
    // The archive segment type joins here.
}

void registerTypes()
{
    Properties::Helper::registerTypes();
    TargetType::registerTypes();
    RadarMode::registerTypes();
    // RadarColorTheme::registerTypes() follows with the radar panels.
}

void qmlRegisterSingletonTypes()
{
    // The style and defaults singletons are QML files that arrive with the main window's screens.
    qmlRegisterSingletonType(QUrl(QStringLiteral("qrc:///defaults/DefaultsFont.qml")), "Defaults.Fonts", 1, 0,
                             "DefaultsFont");
    qmlRegisterSingletonType(QUrl(QStringLiteral("qrc:///defaults/DefaultsIcon.qml")), "Defaults.Icon", 1, 0,
                             "DefaultsIcon");
    qmlRegisterSingletonType(QUrl(QStringLiteral("qrc:///alarms/AlarmStyle.qml")), "Style.Alarm", 1, 0, "StyleAlarm");
}
