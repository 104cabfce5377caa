#include "core/IdUtility.h"

#include <qt/Strings>
#include <utils/RandomString>

namespace orvexcore {

QString generateDeviceId()
{
    return strings::fromUtf8(utils::randomLatinString(20));
}

} // namespace orvexcore
