#include "core/utils/BadFile.h"

#include <log/Log2>

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orvex {
namespace utils {

bool keepBadFile(const QString& filename, const char* what)
{
    if (!QFileInfo::exists(filename))
        return true;
    const QString badFilename = filename + QStringLiteral(".bad");
    // rename(2) replaces an older ".bad" file in one step.
    if (std::rename(QFile::encodeName(filename).constData(), QFile::encodeName(badFilename).constData()) != 0) {
        APPKIT_LOG(appkit::logger::SeverityLevel::Error) << "Unable to keep " << what << " '" << filename << "' as '"
                                                         << badFilename << "': " << std::strerror(errno);
        return false;
    }
    APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
        << what << " '" << filename << "' failed to load and was kept as '" << badFilename << "'";
    return true;
}

} // namespace utils
} // namespace orvex
