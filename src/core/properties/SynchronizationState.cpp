#include "core/properties/SynchronizationState.h"

#include <qt/MetaEnum>

#include <QMetaEnum>

#include <iterator>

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
    const QMetaEnum metaEnum = staticMetaObject.enumerator(staticMetaObject.indexOfEnumerator("Value"));
    return QString::fromLatin1(metaEnum.valueToKey(static_cast<int>(value)));
}

QString SynchronizationState::toDisplayString(SynchronizationState::Value value)
{
    const auto index = static_cast<quint32>(value);
    if (index >= std::size(synchronizationStateTexts))
        return tr(QT_TRANSLATE_NOOP("orvexcore::SynchronizationState", "Invalid value"));
    return tr(synchronizationStateTexts[index]);
}

} // namespace orvexcore
