#pragma once

#include "core/zones/GeoZone.h"
#include "core/zones/GeoZoneTag.h"

#include <QObject>

namespace oculon {

/// Holds one zone list for whoever shows or edits it. The shared handle is not a meta-type, so
/// `zonesChanged` is connected directly, on the GUI thread.
class GeoZoneProvider : public QObject
{
    Q_OBJECT

public:
    explicit GeoZoneProvider(QObject* parent = nullptr);
    ~GeoZoneProvider() override;

    virtual GeoZoneTag zonesTag() const = 0;
    /// The current list itself: changes made through it change the held list.
    virtual SharedGeoZones zones() const = 0;
    /// Takes \a zones itself (no copy) and announces it.
    virtual void setZones(SharedGeoZones zones) = 0;
    /// A new list of the provider's kind with an independent copy of the zones.
    virtual SharedGeoZones cloneZones() const = 0;

signals:
    void zonesChanged(const oculon::SharedGeoZones& zones);
};

} // namespace oculon
