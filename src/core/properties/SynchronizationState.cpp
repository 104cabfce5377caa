#include "core/properties/SynchronizationState.h"

#include "core/properties/StateHolder.h"

#include <qt/MetaEnum>

namespace orvexcore {

namespace {

const char* const synchronizationStateTexts[] = {
    QT_TRANSLATE_NOOP("orvexcore::SynchronizationState", "Unknown"),
    QT_TRANSLATE_NOOP("orvexcore::SynchronizationState", "Synchronized"),
    QT_TRANSLATE_NOOP("orvexcore::SynchronizationState", "Wait confirmation"),
    QT_TRANSLATE_NOOP("orvexcore::SynchronizationState", "Confirmed"),
    QT_TRANSLATE_NOOP("orvexcore::SynchronizationState", "Different"),
    QT_TRANSLATE_NOOP("orvexcore::SynchronizationState", "Not permitted"),
};

} // namespace

SynchronizationState::SynchronizationState(QObject* parent)
    : QObject(parent)
{
}

SynchronizationState::~SynchronizationState() = default;

SynchronizationState::Value SynchronizationState::fromQString(const QString& string)
{
    return qt::metaEnumFromString<Value>(string);
}

QString SynchronizationState::toQString(const SynchronizationState::Value& value)
{
    return detail::enumeratorName<SynchronizationState>(value);
}

QString SynchronizationState::toDisplayString(SynchronizationState::Value value)
{
    return detail::holderDisplayText<SynchronizationState>(synchronizationStateTexts, value);
}

} // namespace orvexcore
