#include "frontend/ConnectionControlQml.h"

#include <log/Log2>

namespace oculon {

using appkit::logger::SeverityLevel;

ConnectionControlQml::ConnectionControlQml(std::weak_ptr<orvexcore::ConnectionControl> control, QObject* parent)
    : QObject(parent)
    , m_control(std::move(control))
{
    const auto locked = m_control.lock();
    if (!locked) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to connect to deleted radar";
        return;
    }
    const auto* holder = locked->connectionSignals().get();
    connect(holder, &orvexcore::ConnectionSignals::addressChanged, this, &ConnectionControlQml::addressChanged);
    connect(holder, &orvexcore::ConnectionSignals::connectedChanged, this, &ConnectionControlQml::connectedChanged);
    connect(holder, &orvexcore::ConnectionSignals::connectionStateChanged, this,
            &ConnectionControlQml::connectionStateChanged);
}

QVariantMap ConnectionControlQml::address() const
{
    const auto locked = m_control.lock();
    if (!locked)
        return {};
    const orvexcore::NetworkAddress address = locked->address();
    return {{QStringLiteral("host"), address.host}, {QStringLiteral("port"), address.port}};
}

bool ConnectionControlQml::connected() const
{
    const auto locked = m_control.lock();
    return locked && locked->connected();
}

void ConnectionControlQml::setConnected(bool connected)
{
    const auto locked = m_control.lock();
    if (!locked) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to set connected for deleted radar";
        return;
    }
    locked->setConnected(connected);
}

orvexcore::ConnectionState::Value ConnectionControlQml::connectionState() const
{
    const auto locked = m_control.lock();
    return locked ? locked->connectionState() : orvexcore::ConnectionState::DISCONNECTED;
}

} // namespace oculon
