#pragma once

#include "frontend/cameras/CameraFiltersControlQml.h"
#include "frontend/cameras/CameraOrientationControlQml.h"
#include "frontend/cameras/CameraTracksControlQml.h"
#include "frontend/radar/ConnectionControlQml.h"

#include <QObject>

#include <memory>

namespace orvexcore {
class Vizor;
}

namespace oculon {

/// What QML sees as a camera's `control`: the adapters over the facets of the camera's control
/// interface, all four or (when the control is already gone) none. Holds only a weak reference,
/// so it never keeps the control alive.
class VizorQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(oculon::ConnectionControlQml* connection READ connection CONSTANT)
    Q_PROPERTY(oculon::CameraOrientationControlQml* orientation READ orientation CONSTANT)
    Q_PROPERTY(oculon::CameraFiltersControlQml* filters READ filters CONSTANT)
    Q_PROPERTY(oculon::CameraTracksControlQml* tracks READ tracks CONSTANT)

public:
    VizorQml(std::weak_ptr<orvexcore::Vizor> vizor, QObject* parent);
    ~VizorQml() override;

    ConnectionControlQml* connection() const;
    CameraOrientationControlQml* orientation() const;
    CameraFiltersControlQml* filters() const;
    CameraTracksControlQml* tracks() const;

private:
    std::weak_ptr<orvexcore::Vizor> m_vizor;
    ConnectionControlQml* m_connection = nullptr;
    CameraOrientationControlQml* m_orientation = nullptr;
    CameraFiltersControlQml* m_filters = nullptr;
    CameraTracksControlQml* m_tracks = nullptr;
};

} // namespace oculon
