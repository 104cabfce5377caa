#include "core/alarm/AlarmLevel.h"

#include <exception/InvalidValue>

#include <vector>

namespace orvexcore {

namespace {

struct AlarmLevelRow
{
    AlarmLevel::Value value;
    QString key;
    QString display;
};

// Display texts are translated once, with the translator installed at the first lookup.
const std::vector<AlarmLevelRow>& levelDictionary()
{
    static const std::vector<AlarmLevelRow> rows{
        {AlarmLevel::NONE, QStringLiteral("none"), AlarmLevel::tr("None")},
        {AlarmLevel::MEDIUM, QStringLiteral("medium"), AlarmLevel::tr("Medium")},
        {AlarmLevel::HIGH, QStringLiteral("high"), AlarmLevel::tr("High")},
        {AlarmLevel::CRITICAL, QStringLiteral("critical"), AlarmLevel::tr("Critical")},
    };
    return rows;
}

const AlarmLevelRow& levelRow(AlarmLevel::Value value)
{
    for (const AlarmLevelRow& row : levelDictionary()) {
        if (row.value == value)
            return row;
    }
    BOOST_THROW_EXCEPTION(exception::InvalidValue());
}

} // namespace

AlarmLevel::AlarmLevel(QObject* parent)
    : QObject(parent)
{
}

AlarmLevel::Value AlarmLevel::fromString(const QString& string)
{
    for (const AlarmLevelRow& row : levelDictionary()) {
        if (row.key == string)
            return row.value;
    }
    BOOST_THROW_EXCEPTION(exception::InvalidValue());
}

QString AlarmLevel::toString(const AlarmLevel::Value& value)
{
    return levelRow(value).key;
}

QString AlarmLevel::toQString(const AlarmLevel::Value& value)
{
    return toString(value);
}

QString AlarmLevel::toDisplayString(const AlarmLevel::Value& value)
{
    return levelRow(value).display;
}

} // namespace orvexcore
