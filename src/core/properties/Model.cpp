#include "core/properties/Model.h"

#include "core/properties/ValueNamespace.h"

namespace Model {

namespace {

// The translation of "Unknown" is taken once, with the translator of the first use.
QMap<QString, Value> models()
{
    static const QMap<QString, Value> data = [] {
        QMap<QString, Value> table;
        table.insert(QObject::tr("Unknown"), UNKNOWN);
        table.insert(QStringLiteral("TQ-210"), TQ_210);
        table.insert(QStringLiteral("TQ-340"), TQ_340);
        return table;
    }();
    return data;
}

} // namespace

void registerTypes()
{
    orvexcore::detail::registerValueNamespace<Value>(staticMetaObject, "Oculon.Types", "Model", "Model.Value");
}

Value fromString(const QString& text)
{
    return orvexcore::detail::valueOfText(models(), text, COUNT);
}

QString toString(const Value& value)
{
    return orvexcore::detail::textOfValue(models(), value);
}

} // namespace Model
