#include "core/properties/DeviceType.h"

#include "core/properties/ValueNamespace.h"

namespace DeviceType {

namespace {

QMap<QString, Value> deviceTypeValues()
{
    static const QMap<QString, Value> data = [] {
        QMap<QString, Value> table;
        table.insert(QStringLiteral("360"), SECTORS_360);
        table.insert(QStringLiteral("180"), SECTORS_180);
        table.insert(QStringLiteral("120"), SECTORS_120);
        table.insert(QStringLiteral("60"), SECTORS_60);
        return table;
    }();
    return data;
}

} // namespace

void registerTypes()
{
    orvexcore::detail::registerValueNamespace<Value>(staticMetaObject, "Oculon.Types", "DeviceType", "DeviceType.Value");
}

Value fromString(const QString& text)
{
    return orvexcore::detail::valueOfText(deviceTypeValues(), text, COUNT);
}

QString toString(const Value& value)
{
    return orvexcore::detail::textOfValue(deviceTypeValues(), value);
}

int sectorsCount(const Value& value)
{
    switch (value) {
    case SECTORS_360:
        return 6;
    case SECTORS_180:
        return 3;
    case SECTORS_120:
        return 2;
    case SECTORS_60:
        return 1;
    default:
        return 0;
    }
}

} // namespace DeviceType
