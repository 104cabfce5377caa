#include "core/properties/OperationResult.h"

#include "core/properties/StateHolder.h"

#include <qt/MetaEnum>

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
    return detail::enumeratorName<OperationResult>(value);
}

QString OperationResult::toDisplayString(OperationResult::Value value)
{
    return detail::holderDisplayText<OperationResult>(operationResultTexts, value);
}

} // namespace orvexcore
