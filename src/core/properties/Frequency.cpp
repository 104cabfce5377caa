#include "core/properties/Frequency.h"

#include "core/properties/ValueNamespace.h"

namespace Frequency {

namespace {

QMap<QString, Value> frequencies()
{
    static const QMap<QString, Value> data = [] {
        QMap<QString, Value> table;
        for (int i = 0; i < COUNT; ++i)
            table.insert(QString::number(5640 + 18 * i), static_cast<Value>(i));
        return table;
    }();
    return data;
}

} // namespace

void registerTypes()
{
    orvexcore::detail::registerValueNamespace<Value>(staticMetaObject, "Oculon.Types", "Frequency", "Frequency.Value");
}

Value fromString(const QString& text)
{
    return orvexcore::detail::valueOfText(frequencies(), text, COUNT);
}

QString toString(const Value& value)
{
    return orvexcore::detail::textOfValue(frequencies(), value);
}

} // namespace Frequency
