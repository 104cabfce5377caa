#include "frontend/targets/TargetSelectionQml.h"

#include <log/Log2>

namespace oculon {

TargetSelectionQml::TargetSelectionQml(gsl::not_null<TrackObjectsProvider*> trackObjectsProvider,
                                       gsl::not_null<ManualModeWatcher*> manualModeWatcher,
                                       gsl::not_null<CamerasHelper*> camerasHelper, QObject* parent)
    : QObject(parent)
    , m_trackObjectsProvider(trackObjectsProvider)
    , m_manualModeWatcher(manualModeWatcher)
    , m_camerasHelper(camerasHelper)
{
    connect(m_manualModeWatcher, &ManualModeWatcher::expired, this, &TargetSelectionQml::onManualModeExpired);
}

TargetSelectionQml::~TargetSelectionQml() = default;

void TargetSelectionQml::selectTarget(const orvexcore::TrackId& trackId, bool force)
{
    m_trackObjectsProvider->toggleSelection(trackId);
    if (force)
        m_camerasHelper->setForcingTrack(trackId.device, trackId.source);
    else
        m_camerasHelper->setCurrentTrack(trackId.device, trackId.source);
}

bool TargetSelectionQml::manualMode() const
{
    return m_manualMode;
}

void TargetSelectionQml::setManualMode(bool manualMode)
{
    if (manualMode == m_manualMode)
        return;
    m_manualMode = manualMode;
    emit manualModeChanged(manualMode);
    m_manualModeWatcher->setActive(manualMode);
}

void TargetSelectionQml::onManualModeExpired()
{
    APPKIT_LOG(appkit::logger::SeverityLevel::Info) << "Manual mode switched off due to user inactivity";
    setManualMode(false);
}

} // namespace oculon
