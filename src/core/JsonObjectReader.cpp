#include "core/JsonObjectReader.h"

namespace orvexcore {

JsonObjectReader::JsonObjectReader(QJsonObject object)
    : m_object(std::move(object))
{
}

QJsonObject JsonObjectReader::operator[](const JsonNodeKey& key) const
{
    return m_object.value(key).toObject();
}

QJsonObject JsonObjectReader::operator[](const JsonNodePath& path) const
{
    if (path.isEmpty())
        return QJsonObject();
    QJsonObject current = m_object;
    for (const QString& key : path)
        current = current.value(key).toObject();
    return current;
}

JsonObjectReader::operator QJsonObject() const
{
    return m_object;
}

void JsonObjectReader::reset()
{
    m_object = QJsonObject();
}

} // namespace orvexcore
