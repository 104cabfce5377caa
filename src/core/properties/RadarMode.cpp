#include "core/properties/RadarMode.h"

#include <QtQml>

namespace RadarMode {

void registerTypes()
{
    qmlRegisterUncreatableMetaObject(staticMetaObject, "Oculon.Types", 1, 0, "RadarMode", QStringLiteral("Error: only enums"));
    qRegisterMetaType<Value>("RadarMode.Value");
}

} // namespace RadarMode
