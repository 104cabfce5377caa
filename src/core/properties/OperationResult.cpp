#include "core/properties/OperationResult.h"

#include <qt/MetaEnum>

#include <QMetaEnum>

#include <iterator>

namespace orvexcore {

namespace {

const char* const operationResultTexts[] = {
    QT_TRANSLATE_NOOP("orvexcore::OperationResult", "Unknown"),
    QT_TRANSLATE_NOOP("orvexcore::OperationResult", "Success"),
    QT_TRANSLATE_NOOP("orvexcore::OperationResult", "Unauthorized"),
    QT_TRANSLATE_NOOP("orvexcore::OperationResult", "Not permitted"),
};

} // namespace

OperationResult::OperationResult(QObject* parent)
    : QObject(parent)
{
}

OperationResult::~OperationResult() = default;

OperationResult::Value OperationResult::fromQString(const QString& string)
{
    return qt::metaEnumFromString<Value>(string);
}

QString OperationResult::toQString(const OperationResult::Value& value)
{
    const QMetaEnum metaEnum = staticMetaObject.enumerator(staticMetaObject.indexOfEnumerator("Value"));
    return QString::fromLatin1(metaEnum.valueToKey(static_cast<int>(value)));
}

QString OperationResult::toDisplayString(OperationResult::Value value)
{
    const auto index = static_cast<quint32>(value);
    if (index >= std::size(operationResultTexts))
        return tr(QT_TRANSLATE_NOOP("orvexcore::OperationResult", "Invalid value"));
    return tr(operationResultTexts[index]);
}

} // namespace orvexcore
