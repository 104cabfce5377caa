#include "core/camera/CameraSignals.h"

namespace orvexcore {

CameraOrientationSignals::CameraOrientationSignals(QObject* parent)
    : QObject(parent)
{ }

CameraFiltersSignals::CameraFiltersSignals(QObject* parent)
    : QObject(parent)
{ }

CameraTracksSignals::CameraTracksSignals(QObject* parent)
    : QObject(parent)
{ }

} // namespace orvexcore
