#include "TypeQt.h"

#include "Type.h"

namespace orvex {
namespace archive {
namespace core {
namespace segments {

static_assert(static_cast<int>(TypeQt::Value::BROADCAST) == static_cast<int>(Type::BROADCAST)
                  && static_cast<int>(TypeQt::Value::VIDEO) == static_cast<int>(Type::VIDEO)
                  && static_cast<int>(TypeQt::Value::TRACKS) == static_cast<int>(Type::TRACKS),
              "QML compares the numbers of both enumerations");

TypeQt::TypeQt(QObject* parent)
    : QObject(parent)
{ }

QString TypeQt::toDisplayString(TypeQt::Value value)
{
    switch (value) {
    case Value::BROADCAST:
    case Value::TRACKS:
        return tr("Tracks");
    case Value::VIDEO:
        return tr("Video");
    }
    return tr("Invalid value");
}

QString TypeQt::toInternalString(TypeQt::Value value)
{
    switch (value) {
    case Value::BROADCAST:
        return QStringLiteral("BROADCAST");
    case Value::VIDEO:
        return QStringLiteral("VIDEO");
    case Value::TRACKS:
        return QStringLiteral("TRACKS");
    }
    return QStringLiteral("Invalid value");
}

} // namespace segments
} // namespace core
} // namespace archive
} // namespace orvex
