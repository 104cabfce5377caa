#include "frontend/cameras/CameraTracksControlQml.h"

#include <QVariantMap>

namespace oculon {

using appkit::logger::SeverityLevel;
using orvexcore::CameraTracksControl;

CameraTracksControlQml::CameraTracksControlQml(std::weak_ptr<CameraTracksControl> control, QObject* parent)
    : QObject(parent)
    , m_control(std::move(control))
{
    connectToControl();
}

void CameraTracksControlQml::connectToControl()
{
    const auto control = m_control.lock();
    if (!control) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to create adapter for deleted camera";
        return;
    }
    connect(control->tracksSignals().get(), &orvexcore::CameraTracksSignals::currentTrackChanged, this,
            [](int id) { APPKIT_LOG(SeverityLevel::Debug) << "Current track changed " << id; });
}

QVariantList CameraTracksControlQml::getTracks() const
{
    QVariantList tracks;
    const auto control = m_control.lock();
    if (!control) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to get tracks";
        return tracks;
    }
    for (const int id : control->tracks())
        tracks.append(QVariantMap {{QStringLiteral("id"), id}});
    return tracks;
}

int CameraTracksControlQml::getCurrentTrack() const
{
    if (const auto control = m_control.lock())
        return control->currentTrack();
    APPKIT_LOG(SeverityLevel::Error) << "Failed to get current track";
    return -1;
}

void CameraTracksControlQml::setCurrentTrack(int id)
{
    invokeControl(&CameraTracksControl::setCurrentTrack, "setCurrentTrack", id);
}

void CameraTracksControlQml::setForcingTrack(int id)
{
    invokeControl(&CameraTracksControl::setForcingTrack, "setForcingTrack", id);
}

void CameraTracksControlQml::setNextTrack()
{
    invokeControl(&CameraTracksControl::setNextTrack, "setNextTrack");
}

} // namespace oculon
