#pragma once

#include "core/radar/RadarGeneralControl.h"

#include <QObject>
#include <QString>

#include <memory>

namespace oculon {

/// QML view of a radar's model, monitoring mode and classifier name; read-only. Every
/// notification of the radar is passed on, equal or not.
class RadarGeneralControlQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Model::Value model READ model NOTIFY modelChanged)
    Q_PROPERTY(bool monitoringMode READ monitoringMode NOTIFY monitoringModeChanged)
    Q_PROPERTY(QString classifierName READ classifierName NOTIFY classifierNameChanged)

public:
    RadarGeneralControlQml(std::weak_ptr<orvexcore::RadarGeneralControl> control, QObject* parent);

    Model::Value model() const;
    bool monitoringMode() const;
    QString classifierName() const;

signals:
    void modelChanged(Model::Value model);
    void monitoringModeChanged(bool monitoringMode);
    void classifierNameChanged(const QString& classifierName);

private:
    void connectToControl();

    const std::weak_ptr<orvexcore::RadarGeneralControl> m_control;
    Model::Value m_model = Model::UNKNOWN;
    bool m_monitoringMode = false;
    QString m_classifierName;
};

} // namespace oculon
