#include "TestSupport.h"

#include <QFile>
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
