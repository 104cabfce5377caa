#include "core/TargetType.h"

#include "core/properties/ValueNamespace.h"

namespace TargetType {

void registerTypes()
{
    orvexcore::detail::registerValueNamespace<Value>(staticMetaObject, "Oculon.Types", "TargetType", "TargetType.Value");
    orvexcore::detail::registerValueNamespace<Value>(staticMetaObject, "Archive.Types", "ArchiveTargetType", "ArchiveTargetType.Value");
}

} // namespace TargetType
