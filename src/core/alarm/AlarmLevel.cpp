#include "core/alarm/AlarmLevel.h"

#include "core/utils/Dictionary.h"

#include <vector>

namespace orvexcore {

namespace {

// Display texts are translated once, with the translator installed at the first lookup.
const std::vector<detail::DisplayRow<AlarmLevel::Value>>& levelDictionary()
{
    static const std::vector<detail::DisplayRow<AlarmLevel::Value>> rows{
        {AlarmLevel::NONE, QStringLiteral("none"), AlarmLevel::tr("None")},
        {AlarmLevel::MEDIUM, QStringLiteral("medium"), AlarmLevel::tr("Medium")},
        {AlarmLevel::HIGH, QStringLiteral("high"), AlarmLevel::tr("High")},
        {AlarmLevel::CRITICAL, QStringLiteral("critical"), AlarmLevel::tr("Critical")},
    };
    return rows;
}

} // namespace

AlarmLevel::AlarmLevel(QObject* parent)
    : QObject(parent)
{
}

AlarmLevel::Value AlarmLevel::fromString(const QString& string)
{
    return detail::rowOfKey(levelDictionary(), string).value;
}

QString AlarmLevel::toString(const AlarmLevel::Value& value)
{
    return detail::rowOfValue(levelDictionary(), value).key;
}

QString AlarmLevel::toQString(const AlarmLevel::Value& value)
{
    return toString(value);
}

QString AlarmLevel::toDisplayString(const AlarmLevel::Value& value)
{
    return detail::rowOfValue(levelDictionary(), value).display;
}

} // namespace orvexcore
