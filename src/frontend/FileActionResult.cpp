#include "frontend/FileActionResult.h"

#include <exception/General>
#include <json/JsonExceptions>
#include <log/Log2>

#include <QCoreApplication>
#include <QDir>
#include <QVariantMap>

#include <stdexcept>

namespace oculon {

QVariant runFileAction(const QUrl& fileUrl, const QString& errorPrefix, const FileAction& action)
{
    const QString path = fileUrl.toLocalFile();
    QString error = errorPrefix.arg(path);
    try {
        if (!fileUrl.isLocalFile() || !fileUrl.host().isEmpty() || QDir::isRelativePath(path))
            throw std::invalid_argument("not an absolute local file");
        action(path);
        return QVariantMap {{QStringLiteral("ok"), true}};
    } catch (const exception::General& failure) {
        const QString* text = boost::get_error_info<exception::json::Error>(failure);
        error += text ? *text : QCoreApplication::translate("QObject", "General failure");
    } catch (const std::exception& failure) {
        error += QString::fromUtf8(failure.what());
    } catch (...) {
        error += QCoreApplication::translate("QObject", "General failure");
    }
    APPKIT_LOG(appkit::logger::SeverityLevel::Warning) << error;
    return QVariantMap {{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

} // namespace oculon
