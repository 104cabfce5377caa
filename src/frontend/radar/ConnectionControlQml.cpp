#include "frontend/radar/ConnectionControlQml.h"

#include "frontend/radar/AdapterSupport.h"

namespace oculon {

namespace {

QVariantMap toVariant(const orvexcore::NetworkAddress& address)
{
    return {{QStringLiteral("host"), address.host}, {QStringLiteral("port"), address.port}};
}

} // namespace

ConnectionControlQml::ConnectionControlQml(std::weak_ptr<orvexcore::ConnectionControl> control, QObject* parent)
    : QObject(parent)
    , m_control(std::move(control))
{
    connectToControl();
}

QVariantMap ConnectionControlQml::address() const
{
    return m_address;
}

bool ConnectionControlQml::connected() const
{
    return m_connected;
}

ConnectionControlQml::ConnectionState ConnectionControlQml::connectionState() const
{
    adapter::guarded("Failed to get connection state", [this] {
        if (const auto control = m_control.lock())
            m_connectionState = control->connectionState();
    });
    return m_connectionState;
}

void ConnectionControlQml::setConnected(bool value)
{
    const auto control = adapter::lockOrLog(m_control, "Failed to set connected for deleted radar");
    if (!control)
        return;
    adapter::guarded("Failed to set connected", [&] {
        control->setConnected(value);
        m_connected = control->connected();
    });
}

void ConnectionControlQml::connectToControl()
{
    const auto control = adapter::lockOrLog(m_control, adapter::connectFailure);
    if (!control)
        return;
    m_address = toVariant(control->address());
    m_connected = control->connected();
    m_connectionState = control->connectionState();
    const auto* holder = control->connectionSignals().get();
    connect(holder, &orvexcore::ConnectionSignals::addressChanged, this,
            [this](const orvexcore::NetworkAddress& address) {
                m_address = toVariant(address);
                emit addressChanged(m_address);
            });
    connect(holder, &orvexcore::ConnectionSignals::connectedChanged, this, [this](bool connected) {
        m_connected = connected;
        emit connectedChanged(m_connected);
    });
    connect(holder, &orvexcore::ConnectionSignals::connectionStateChanged, this,
            [this](const orvexcore::ConnectionState::Value& state) {
                m_connectionState = state;
                emit connectionStateChanged(m_connectionState);
            });
}

} // namespace oculon
