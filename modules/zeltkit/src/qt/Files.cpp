#include <qt/Files>
#include <qt/Strings>

#include <exception/InvalidPath>

#include <QFile>
#include <QTextStream>

namespace qt {

QString loadUtf8File(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        BOOST_THROW_EXCEPTION(exception::InvalidPath(strings::toUtf8(path)));

    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream.setAutoDetectUnicode(true);
    return stream.readAll();
}

} // namespace qt
