#include "core/properties/RecordsPlayer.h"

#include "core/properties/ValueNamespace.h"

namespace RecordsPlayer {

void registerTypes()
{
    orvexcore::detail::registerValueNamespace<Commands>(staticMetaObject, "Oculon.Types", "RecordsPlayer", nullptr);
}

} // namespace RecordsPlayer
