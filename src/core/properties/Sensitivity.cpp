#include "core/properties/Sensitivity.h"

#include "core/properties/ValueNamespace.h"

namespace Sensitivity {

namespace {

QMap<QString, Value> sensitivityValues()
{
    static const QMap<QString, Value> data = [] {
        QMap<QString, Value> table;
        table.insert(QStringLiteral("0"), LEVEL_0);
        table.insert(QStringLiteral("+1"), LEVEL_1);
        table.insert(QStringLiteral("+2"), LEVEL_2);
        table.insert(QStringLiteral("+3"), LEVEL_3);
        table.insert(QObject::tr("Manual", "sensitivity"), MANUAL);
        return table;
    }();
    return data;
}

} // namespace

void registerTypes()
{
    orvexcore::detail::registerValueNamespace<Value>(staticMetaObject, "Oculon.Types", "Sensitivity", "Sensitivity.Value");
}

Value fromString(const QString& text)
{
    return orvexcore::detail::valueOfText(sensitivityValues(), text, COUNT);
}

QString toString(const Value& value)
{
    return orvexcore::detail::textOfValue(sensitivityValues(), value);
}

} // namespace Sensitivity
