#include "PreferencesHolder.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace oculon {
namespace detail {

bool keepBadPreferences(const QString& filename)
{
    if (!QFileInfo::exists(filename))
        return true;
    const QString badFilename = filename + QStringLiteral(".bad");
    // rename(2) replaces an older ".bad" file in one step.
    if (std::rename(QFile::encodeName(filename).constData(), QFile::encodeName(badFilename).constData()) != 0) {
        APPKIT_LOG(appkit::logger::SeverityLevel::Error) << "Unable to keep preference file '" << filename << "' as '"
                                                         << badFilename << "': " << std::strerror(errno);
        return false;
    }
    APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
        << "Preference file '" << filename << "' failed to load and was kept as '" << badFilename << "'";
    return true;
}

} // namespace detail
} // namespace oculon
