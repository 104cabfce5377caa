#pragma once

#include "frontend/ManualModeWatcher.h"
#include "frontend/cameras/CamerasHelper.h"
#include "frontend/tracks/TrackObjectsProvider.h"

#include <core/tracks/TrackId.h>

#include <QObject>

#include <gsl/pointers>

namespace oculon {

/// The operator's choice of targets on the map: a click toggles the target's selection in the
/// live track store and hands the target to its device's camera; the manual mode flag ends by
/// itself when the manual mode timer runs out.
class TargetSelectionQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool manualMode READ manualMode WRITE setManualMode NOTIFY manualModeChanged)

public:
    /// All three must outlive the object.
    TargetSelectionQml(gsl::not_null<TrackObjectsProvider*> trackObjectsProvider,
                       gsl::not_null<ManualModeWatcher*> manualModeWatcher,
                       gsl::not_null<CamerasHelper*> camerasHelper, QObject* parent = nullptr);
    ~TargetSelectionQml() override;

    /// Toggles the selection of the track the store holds under exactly this identity (if any),
    /// then asks the device's camera to take the track as its current one, or to follow it by
    /// force, whatever the store held.
    Q_INVOKABLE void selectTarget(const orvexcore::TrackId& trackId, bool force = false);

    bool manualMode() const;
    void setManualMode(bool manualMode);

signals:
    void manualModeChanged(bool manualMode);

private:
    void onManualModeExpired();

    gsl::not_null<TrackObjectsProvider*> m_trackObjectsProvider;
    gsl::not_null<ManualModeWatcher*> m_manualModeWatcher;
    gsl::not_null<CamerasHelper*> m_camerasHelper;
    bool m_manualMode = false;
};

} // namespace oculon
