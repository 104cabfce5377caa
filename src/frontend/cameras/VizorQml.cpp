#include "frontend/cameras/VizorQml.h"
#include "core/camera/Vizor.h"

#include <log/Log2>

namespace oculon {

using appkit::logger::SeverityLevel;

VizorQml::VizorQml(std::weak_ptr<orvexcore::Vizor> vizor, QObject* parent)
    : QObject(parent)
    , m_vizor(std::move(vizor))
{
    const std::shared_ptr<orvexcore::Vizor> locked = m_vizor.lock();
    if (!locked) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to create adapter for deleted camera control";
        return;
    }
    // The facet shares the control's ownership: a weak reference to the same object.
    m_connection = new ConnectionControlQml(
        std::shared_ptr<orvexcore::ConnectionControl>(locked, static_cast<orvexcore::ConnectionControl*>(locked.get())),
        this);
    // The steering facets are public bases of the control: each weak reference shares its ownership.
    m_orientation = new CameraOrientationControlQml(locked, this);
    m_filters = new CameraFiltersControlQml(locked, this);
    m_tracks = new CameraTracksControlQml(locked, this);
}

VizorQml::~VizorQml() = default;

ConnectionControlQml* VizorQml::connection() const
{
    return m_connection;
}

CameraOrientationControlQml* VizorQml::orientation() const
{
    return m_orientation;
}

CameraFiltersControlQml* VizorQml::filters() const
{
    return m_filters;
}

CameraTracksControlQml* VizorQml::tracks() const
{
    return m_tracks;
}

} // namespace oculon
