#include "core/properties/Sector.h"

#include <exception/InvalidValue>

#include <QtQml>

namespace Sector {

void registerTypes()
{
    qmlRegisterUncreatableMetaObject(staticMetaObject, "Oculon.Types", 1, 0, "Sector", QStringLiteral("Error: only enums"));
    qRegisterMetaType<Value>("StartSector.Value");
}

Value fromString(const QString& text)
{
    bool ok = false;
    const uint number = text.toUInt(&ok, 10);
    if (!ok)
        BOOST_THROW_EXCEPTION(exception::InvalidValue());
    return static_cast<Value>(number);
}

QString toString(const Value& value)
{
    return QString::number(static_cast<int>(value), 10);
}

} // namespace Sector
