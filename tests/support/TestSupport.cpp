#include "TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <malloc.h>
#include <unistd.h>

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

qint64 residentBytes()
{
    ::malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

} // namespace zelttest
