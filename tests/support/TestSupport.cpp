#include "TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace zelttest {

QJsonObject jsonObject(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

QJsonValue jsonValue(const char* text)
{
    return jsonObject((std::string("{\"v\":") + text + "}").c_str()).value(QStringLiteral("v"));
}

QJsonValue replacedAt(const QJsonValue& root, const QStringList& path, const QJsonValue& value)
{
    if (path.isEmpty())
        return value;
    const QStringList rest = path.mid(1);
    bool isIndex = false;
    const int index = path.first().toInt(&isIndex);
    if (isIndex) {
        QJsonArray array = root.toArray();
        array[index] = replacedAt(array[index], rest, value);
        return array;
    }
    QJsonObject object = root.toObject();
    object[path.first()] = replacedAt(object[path.first()], rest, value);
    return object;
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace zelttest
