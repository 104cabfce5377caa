#include "core/properties/Sector.h"

#include "core/properties/ValueNamespace.h"

#include <exception/InvalidValue>

namespace Sector {

void registerTypes()
{
    orvexcore::detail::registerValueNamespace<Value>(staticMetaObject, "Oculon.Types", "Sector", "StartSector.Value");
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
