#include "core/properties/ThresholdControl.h"

#include "core/properties/ValueNamespace.h"

namespace ThresholdControl {

namespace {

QMap<QString, Value> thresholdControlValues()
{
    static const QMap<QString, Value> data = [] {
        QMap<QString, Value> table;
        table.insert(QObject::tr("Auto"), AUTO);
        table.insert(QObject::tr("Manual"), MANUAL);
        return table;
    }();
    return data;
}

} // namespace

void registerTypes()
{
    orvexcore::detail::registerValueNamespace<Value>(staticMetaObject, "Oculon.Types", "ThresholdControl", "ThresholdControl.Value");
}

Value fromString(const QString& text)
{
    return orvexcore::detail::valueOfText(thresholdControlValues(), text, COUNT);
}

QString toString(const Value& value)
{
    return orvexcore::detail::textOfValue(thresholdControlValues(), value);
}

} // namespace ThresholdControl
