#include "frontend/cameras/ZydoDetectorSchemaQml.h"

#include <json/JsonUtilities>
#include <log/Log2>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace oculon {

using appkit::logger::SeverityLevel;

namespace {

/// A JSON value as the pages read it: objects as maps, arrays as lists and every number as a
/// double (Qt's own conversion would give whole numbers as 64-bit integers).
QVariant toVariant(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Object: {
        QVariantMap map;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), toVariant(it.value()));
        return map;
    }
    case QJsonValue::Array: {
        QVariantList list;
        for (const QJsonValue& element : value.toArray())
            list.append(toVariant(element));
        return list;
    }
    case QJsonValue::Double:
        return value.toDouble();
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool();
    default:
        return QVariant();
    }
}

/// True when the file holds a JSON document whose top level is not an object (an array).
bool topLevelIsNotObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return !document.isNull() && !document.isObject();
}

} // namespace

ZydoDetectorSchemaQml::ZydoDetectorSchemaQml(const QString& path, QObject* parent)
    : QObject(parent)
{
    try {
        m_params = toVariant(json::fromFile(path)).toMap();
        // An array would read as an empty schema without a word; the site should hear of it.
        if (m_params.isEmpty() && topLevelIsNotObject(path)) {
            APPKIT_LOG(SeverityLevel::Warning)
                << "Unable to load zydo-detector parameters schema: " << path << ": the top level is not an object";
        }
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning) << "Unable to load zydo-detector parameters schema: " << error.what();
    }
}

QVariantMap ZydoDetectorSchemaQml::params() const
{
    return m_params;
}

} // namespace oculon
