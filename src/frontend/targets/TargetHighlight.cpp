#include "TargetHighlight.h"

#include <qt/MetaEnum>

#include <QCoreApplication>

namespace oculon {

TargetHighlight::TargetHighlight(QObject* parent)
    : QObject(parent)
{
}

TargetHighlight::Value TargetHighlight::fromString(const QString& string)
{
    return qt::metaEnumFromString<Value>(string);
}

QString TargetHighlight::toQString(const Value& value)
{
    return qt::metaEnumToString(value);
}

QString TargetHighlight::toDisplayString(Value value)
{
    const char* context = staticMetaObject.className();
    switch (value) {
    case ALL: return QCoreApplication::translate(context, "All targets");
    case BY_PRIORITY: return QCoreApplication::translate(context, "Priority targets");
    case NONE: return QCoreApplication::translate(context, "Don't display");
    default: return QCoreApplication::translate(context, "Invalid value");
    }
}

} // namespace oculon
