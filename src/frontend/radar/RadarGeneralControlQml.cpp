#include "frontend/radar/RadarGeneralControlQml.h"

#include "frontend/radar/AdapterSupport.h"

namespace oculon {

namespace {

/// The classifier configuration's "name" when it is a string, else empty.
QString nameOf(const QJsonObject& classifier)
{
    return classifier.value(QStringLiteral("name")).toString();
}

} // namespace

RadarGeneralControlQml::RadarGeneralControlQml(std::weak_ptr<orvexcore::RadarGeneralControl> control, QObject* parent)
    : QObject(parent)
    , m_control(std::move(control))
{
    connectToControl();
}

Model::Value RadarGeneralControlQml::model() const
{
    return m_model;
}

bool RadarGeneralControlQml::monitoringMode() const
{
    return m_monitoringMode;
}

QString RadarGeneralControlQml::classifierName() const
{
    return m_classifierName;
}

void RadarGeneralControlQml::connectToControl()
{
    const auto control = adapter::lockOrLog(m_control, adapter::connectFailure);
    if (!control)
        return;
    m_model = control->model();
    m_monitoringMode = control->monitoringMode();
    m_classifierName = nameOf(control->classifier());
    const auto* holder = control->generalSignals().get();
    connect(holder, &orvexcore::RadarGeneralSignals::modelChanged, this, [this](Model::Value model) {
        m_model = model;
        emit modelChanged(m_model);
    });
    connect(holder, &orvexcore::RadarGeneralSignals::monitoringModeChanged, this, [this](bool monitoringMode) {
        m_monitoringMode = monitoringMode;
        emit monitoringModeChanged(m_monitoringMode);
    });
    connect(holder, &orvexcore::RadarGeneralSignals::classifierChanged, this, [this](const QJsonObject& classifier) {
        m_classifierName = nameOf(classifier);
        emit classifierNameChanged(m_classifierName);
    });
}

} // namespace oculon
