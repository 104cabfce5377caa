#include "QmlRegistrations.h"

#include "core/TargetType.h"
#include "core/alarm/AlarmLevel.h"
#include "core/properties/OperationResult.h"
#include "core/properties/PropertiesHelper.h"
#include "core/properties/RadarMode.h"
#include "core/properties/SynchronizationState.h"
#include "core/properties/UnitCondition.h"
#include "core/tracks/ObjectClass.h"

#include <QByteArray>
#include <QtQml>

namespace {

const char* const typesModule = "Oculon.Types";

/// One enumeration holder as a QML singleton of "Oculon.Types", and its Value enumeration as the
/// meta type "<name>::Value".
template<typename Holder>
void registerValueSingleton(const char* name)
{
    qmlRegisterSingletonType<Holder>(typesModule, 1, 0, name,
                                     [](QQmlEngine*, QJSEngine*) -> QObject* { return new Holder(); });
    qRegisterMetaType<typename Holder::Value>(QByteArray(name).append("::Value").constData());
}

} // namespace

void qmlRegisterUncreatableTypes()
{
    // The panels' adapters and models are registered here as their subsystems arrive, in the
    // order of the client's registration table.
}

void registerQmlValueSingletons()
{
    // Holders not built yet (device, authentication and connection states, unit type, link and
    // connection states, priority mode, target highlight, segment type) join at their places.
    registerValueSingleton<orvexcore::UnitCondition>("UnitCondition");
    registerValueSingleton<orvexcore::SynchronizationState>("SynchronizationState");
    registerValueSingleton<orvexcore::OperationResult>("OperationResult");
    registerValueSingleton<orvexcore::ObjectClass>("ObjectClass");
    registerValueSingleton<orvexcore::AlarmLevel>("AlarmLevel");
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
}
