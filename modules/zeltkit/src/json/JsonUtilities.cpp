#include <json/JsonExceptions>
#include <json/JsonUtilities>

#include <exception/FileError>

#include <QFile>
#include <QJsonParseError>
#include <QSaveFile>

namespace json {

namespace {

[[noreturn]] void throwFileError(const QString& filename, const QString& error)
{
    BOOST_THROW_EXCEPTION(exception::FileError() << exception::json::File(filename)
                                                 << exception::json::Error(error));
}

} // namespace

QJsonObject fromFile(const QString& filename)
{
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        throwFileError(filename, file.errorString());

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (document.isNull()) {
        BOOST_THROW_EXCEPTION(exception::json::InvalidJson() << exception::json::File(filename)
                                                             << exception::json::Error(error.errorString()));
    }
    return document.object();
}

void toFile(const QJsonObject& object, const QString& filename)
{
    toFile(object, filename, FileAccess::Default);
}

void toFile(const QJsonObject& object, const QString& filename, FileAccess access)
{
    QSaveFile file(filename);
    if (!file.open(QIODevice::WriteOnly))
        throwFileError(filename, file.errorString());

    // Drops the temporary file, so that the target keeps its old content, and reports why.
    const auto abandon = [&file, &filename]() {
        const QString error = file.errorString();
        file.cancelWriting();
        throwFileError(filename, error);
    };

    // The temporary file would otherwise inherit the permissions of the file it replaces.
    if (access == FileAccess::OwnerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        abandon();

    const QByteArray text = toByteArray(object);
    if (file.write(text) != text.size())
        abandon();
    // A short text stays in the device's buffer until commit(), which would rename the file even
    // when writing that buffer out failed: the buffer is written here, where a failure is seen.
    if (!file.flush())
        abandon();
    if (!file.commit())
        throwFileError(filename, file.errorString());
}

QByteArray toByteArray(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}

QByteArray toByteArray(const QJsonObject& object, QJsonDocument::JsonFormat format)
{
    return QJsonDocument(object).toJson(format);
}

QJsonObject fromByteArray(const QByteArray& array)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(array, &error);
    if (document.isNull())
        BOOST_THROW_EXCEPTION(exception::json::InvalidJson() << exception::json::Error(error.errorString()));
    return document.object();
}

void merge(QJsonObject& to, const QJsonObject& from)
{
    for (auto it = from.constBegin(); it != from.constEnd(); ++it)
        to.insert(it.key(), it.value());
}

} // namespace json
