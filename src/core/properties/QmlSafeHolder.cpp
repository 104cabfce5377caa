#include "core/properties/QmlSafeHolder.h"

#include <log/Log2>
#include <qt/Strings>

#include <QMetaEnum>
#include <QMetaMethod>
#include <QString>

namespace orvexcore {
namespace detail {

namespace {

int fallbackValue(const QMetaObject& metaObject)
{
    const QMetaEnum values = metaObject.enumerator(metaObject.indexOfEnumerator("Value"));
    for (const char* name : {"UNDEFINED", "UNKNOWN", "COUNT"}) {
        bool found = false;
        const int value = values.keyToValue(name, &found);
        if (found)
            return value;
    }
    int last = -1;
    for (int i = 0; i < values.keyCount(); ++i)
        last = std::max(last, values.value(i));
    return last + 1;
}

QString argumentText(const QMetaMethod& method, void** args)
{
    if (method.parameterCount() < 1 || !args[1])
        return {};
    if (method.parameterType(0) == QMetaType::QString)
        return QLatin1Char('"') + *static_cast<const QString*>(args[1]) + QLatin1Char('"');
    return QString::number(*static_cast<const qint32*>(args[1]));
}

} // namespace

void reportFailedQmlCall(const QMetaObject& metaObject, int methodIndex, void** args)
{
    const QMetaMethod method = metaObject.method(methodIndex);
    APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
        << metaObject.className() << "::" << method.name().constData() << " called from QML: no entry for "
        << argumentText(method, args);
    if (!args[0])
        return;
    if (method.returnType() == QMetaType::QString)
        *static_cast<QString*>(args[0]) = QString();
    else
        *static_cast<qint32*>(args[0]) = fallbackValue(metaObject);
}

} // namespace detail
} // namespace orvexcore
