#include "core/properties/RadarMode.h"

#include "core/properties/ValueNamespace.h"

namespace RadarMode {

void registerTypes()
{
    orvexcore::detail::registerValueNamespace<Value>(staticMetaObject, "Oculon.Types", "RadarMode", "RadarMode.Value");
}

} // namespace RadarMode
