#include "core/properties/UnitCondition.h"

#include "core/properties/StateHolder.h"

#include <qt/MetaEnum>

namespace orvexcore {

namespace {

const char* const unitConditionTexts[] = {
    QT_TRANSLATE_NOOP("orvexcore::UnitCondition", "Normal"),
    QT_TRANSLATE_NOOP("orvexcore::UnitCondition", "Interference"),
    QT_TRANSLATE_NOOP("orvexcore::UnitCondition", "Critical"),
    QT_TRANSLATE_NOOP("orvexcore::UnitCondition", "Failure"),
};

} // namespace

UnitCondition::UnitCondition(QObject* parent)
    : QObject(parent)
{
}

UnitCondition::~UnitCondition() = default;

UnitCondition::Value UnitCondition::fromQString(const QString& string)
{
    return qt::metaEnumFromString<Value>(string);
}

QString UnitCondition::toQString(UnitCondition::Value value)
{
    return detail::enumeratorName<UnitCondition>(value);
}

QString UnitCondition::toDisplayString(UnitCondition::Value value)
{
    return detail::holderDisplayText<UnitCondition>(unitConditionTexts, value);
}

} // namespace orvexcore
