#include "PreferencesHolder.h"

#include "core/utils/BadFile.h"

namespace oculon {
namespace detail {

bool keepBadPreferences(const QString& filename)
{
    return orvex::utils::keepBadFile(filename, "Preference file");
}

} // namespace detail
} // namespace oculon
