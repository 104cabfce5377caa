#include "core/properties/RecordsPlayer.h"

#include <QtQml>

namespace RecordsPlayer {

void registerTypes()
{
    qmlRegisterUncreatableMetaObject(staticMetaObject, "Oculon.Types", 1, 0, "RecordsPlayer", QStringLiteral("Error: only enums"));
}

} // namespace RecordsPlayer
