#include <zeltnet/StableLinkStateMachine>

#include <log/Log2>
#include <qt/Strings>

#include <QFinalState>
#include <QState>

namespace zelt {
namespace net {

using appkit::logger::SeverityLevel;

StableLinkStateMachine::StableLinkStateMachine(QObject* parent)
    : QStateMachine(parent)
    , m_offline(new QState(this))
    , m_online(new QState(this))
    , m_onlineFinal(new QFinalState(m_online))
    , m_connecting(new QState(m_online))
    , m_connected(new QState(m_online))
    , m_disconnecting(new QState(m_online))
    , m_responding(new QState(m_connected))
    , m_notResponding(new QState(m_connected))
    , m_delayConnecting(new QState(m_online))
    , m_reconnecting(new QState(m_online))
    , m_aborting(new QState(m_online))
    , m_connectionFailed(new QState(m_online))
{
    setInitialState(m_offline);
    m_offline->addTransition(this, &StableLinkStateMachine::switchingToOnline, m_online);
    m_online->addTransition(m_online, &QState::finished, m_offline);
    m_online->setInitialState(m_connecting);
    m_connected->setInitialState(m_responding);
    connectTrace();
}

StableLinkStateMachine::~StableLinkStateMachine() = default;

void StableLinkStateMachine::switchToOnline()
{
    emit switchingToOnline();
}

void StableLinkStateMachine::switchToOffline()
{
    emit switchingToOffline();
}

void StableLinkStateMachine::switchToReconnecting()
{
    emit switchingToReconnecting();
}

void StableLinkStateMachine::addSwitchToOfflineTransition(QState* source, QAbstractState* target) const
{
    source->addTransition(this, &StableLinkStateMachine::switchingToOffline, target);
}

void StableLinkStateMachine::addSwitchToReconnectingTransition(QState* source, QAbstractState* target) const
{
    source->addTransition(this, &StableLinkStateMachine::switchingToReconnecting, target);
}

void StableLinkStateMachine::connectTrace()
{
    // "responding" is entered again on every sign of life of the link, so it is not traced.
    connectTrace(m_offline, QStringLiteral("offline"));
    connectTrace(m_online, QStringLiteral("online"));
    connectTrace(m_onlineFinal, QStringLiteral("onlineFinal"));
    connectTrace(m_connecting, QStringLiteral("connecting"));
    connectTrace(m_connected, QStringLiteral("connected"));
    connectTrace(m_disconnecting, QStringLiteral("disconnecting"));
    connectTrace(m_notResponding, QStringLiteral("notResponding"));
    connectTrace(m_delayConnecting, QStringLiteral("delayConnecting"));
    connectTrace(m_reconnecting, QStringLiteral("reconnecting"));
    connectTrace(m_aborting, QStringLiteral("aborting"));
    connectTrace(m_connectionFailed, QStringLiteral("connectionFailed"));
}

void StableLinkStateMachine::connectTrace(QAbstractState* state, const QString& name)
{
    connect(
        state, &QAbstractState::entered, state,
        [name] { APPKIT_LOG(SeverityLevel::Trace) << "StableLinkStateMachine entered " << name; },
        Qt::DirectConnection);
    connect(
        state, &QAbstractState::exited, state,
        [name] { APPKIT_LOG(SeverityLevel::Trace) << "StableLinkStateMachine exited  " << name; },
        Qt::DirectConnection);
}

} // namespace net
} // namespace zelt
