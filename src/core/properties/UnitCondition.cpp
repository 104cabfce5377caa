#include "core/properties/UnitCondition.h"

#include <qt/MetaEnum>

#include <QMetaEnum>

#include <iterator>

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
    const QMetaEnum metaEnum = staticMetaObject.enumerator(staticMetaObject.indexOfEnumerator("Value"));
    return QString::fromLatin1(metaEnum.valueToKey(static_cast<int>(value)));
}

QString UnitCondition::toDisplayString(UnitCondition::Value value)
{
    const auto index = static_cast<quint32>(value);
    if (index >= std::size(unitConditionTexts))
        return tr(QT_TRANSLATE_NOOP("orvexcore::UnitCondition", "Invalid value"));
    return tr(unitConditionTexts[index]);
}

} // namespace orvexcore
