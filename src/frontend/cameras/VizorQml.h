#pragma once

#include "frontend/radar/ConnectionControlQml.h"

#include <QObject>

#include <memory>

namespace orvexcore {
class Vizor;
}

namespace oculon {

/// What QML sees as a camera's `control`: the adapters over the facets of the camera's control
/// interface. Holds only a weak reference, so it never keeps the control alive. The steering
/// adapters (orientation, filters, tracks) come with the camera steering panels and are null
/// until then; their properties are plain objects here and take their adapter types with them.
class VizorQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(oculon::ConnectionControlQml* connection READ connection CONSTANT)
    Q_PROPERTY(QObject* orientation READ orientation CONSTANT)
    Q_PROPERTY(QObject* filters READ filters CONSTANT)
    Q_PROPERTY(QObject* tracks READ tracks CONSTANT)

public:
    VizorQml(std::weak_ptr<orvexcore::Vizor> vizor, QObject* parent);
    ~VizorQml() override;

    ConnectionControlQml* connection() const;
    QObject* orientation() const;
    QObject* filters() const;
    QObject* tracks() const;

private:
    std::weak_ptr<orvexcore::Vizor> m_vizor;
    ConnectionControlQml* m_connection = nullptr;
    QObject* m_orientation = nullptr;
    QObject* m_filters = nullptr;
    QObject* m_tracks = nullptr;
};

} // namespace oculon
