#include "core/TargetType.h"

#include <QtQml>

namespace TargetType {

void registerTypes()
{
    const QString reason = QStringLiteral("Error: only enums");
    qmlRegisterUncreatableMetaObject(staticMetaObject, "Oculon.Types", 1, 0, "TargetType", reason);
    qRegisterMetaType<Value>("TargetType.Value");
    qmlRegisterUncreatableMetaObject(staticMetaObject, "Archive.Types", 1, 0, "ArchiveTargetType", reason);
    qRegisterMetaType<Value>("ArchiveTargetType.Value");
}

} // namespace TargetType
