#include <zeltnet/StableLinkController>
#include <zeltnet/StableLinkStateMachine>

#include <log/Log2>
#include <qt/Strings>

#include <QCoreApplication>
#include <QEvent>
#include <QFinalState>
#include <QState>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace zelt {
namespace net {

using appkit::logger::SeverityLevel;

StableLinkController::StableLinkController(std::unique_ptr<StableLinkPolicy> policy, QObject* parent)
    : QObject(parent)
    , m_linkState(LinkState::OFFLINE)
    , m_linkSignals(new LinkSignals(this))
    , m_stateMachine(new StableLinkStateMachine(this))
    , m_timer(new QTimer(this))
    , m_linkPolicy(std::move(policy))
{
    m_timer->setSingleShot(true);
    setupLinkStateTransitions();
    connectToLinkState();
    m_stateMachine->start();
    // start() only posts the machine's start to it; delivering just that enters "offline" now,
    // without running anything else that waits in this thread's queue.
    QCoreApplication::sendPostedEvents(m_stateMachine, QEvent::MetaCall);
}

StableLinkController::~StableLinkController() = default;

void StableLinkController::setPolicy(std::unique_ptr<StableLinkPolicy> policy)
{
    m_linkPolicy = std::move(policy);
}

void StableLinkController::switchToOnline()
{
    m_stateMachine->switchToOnline();
}

void StableLinkController::switchToOffline()
{
    m_stateMachine->switchToOffline();
}

StableLinkController::LinkState StableLinkController::linkState() const
{
    return m_linkState;
}

StableLinkController::LinkSignalsPin StableLinkController::linkSignals() const
{
    return m_linkSignals;
}

void StableLinkController::setupLinkStateTransitions()
{
    StableLinkStateMachine* machine = m_stateMachine;

    machine->connecting()->addTransition(this, &StableLinkController::linkConnected, machine->connected());
    machine->connecting()->addTransition(this, &StableLinkController::linkInterrupted, machine->connectionFailed());
    machine->connecting()->addTransition(m_timer, &QTimer::timeout, machine->reconnecting());
    machine->addSwitchToOfflineTransition(machine->connecting(), machine->aborting());

    machine->connected()->addTransition(this, &StableLinkController::linkInterrupted, machine->connectionFailed());
    machine->addSwitchToOfflineTransition(machine->connected(), machine->disconnecting());

    machine->disconnecting()->addTransition(this, &StableLinkController::linkDisconnected, machine->onlineFinal());

    // Leaving and entering "responding" again restarts the watchdog.
    machine->responding()->addTransition(this, &StableLinkController::linkResponded, machine->responding());
    machine->responding()->addTransition(m_timer, &QTimer::timeout, machine->notResponding());

    machine->addSwitchToReconnectingTransition(machine->notResponding(), machine->reconnecting());
    machine->addSwitchToOfflineTransition(machine->notResponding(), machine->disconnecting());

    machine->delayConnecting()->addTransition(m_timer, &QTimer::timeout, machine->connecting());
    machine->addSwitchToOfflineTransition(machine->delayConnecting(), machine->onlineFinal());

    // Passing states.
    machine->reconnecting()->addTransition(machine->delayConnecting());
    machine->aborting()->addTransition(machine->onlineFinal());
    machine->connectionFailed()->addTransition(machine->delayConnecting());
}

void StableLinkController::connectToLinkState()
{
    StableLinkStateMachine* machine = m_stateMachine;

    connect(machine->online(), &QState::entered, this, [this] { m_linkPolicy->resetConnectingTries(); });
    connect(machine->connecting(), &QState::entered, this, &StableLinkController::onConnectingEntered);
    connect(machine->connecting(), &QState::exited, m_timer, &QTimer::stop);
    connect(machine->connected(), &QState::entered, this, &StableLinkController::onConnectedEntered);
    connect(machine->responding(), &QState::entered, this, &StableLinkController::onRespondingEntered);
    connect(machine->notResponding(), &QState::entered, this, &StableLinkController::onNotRespondingEntered);
    connect(machine->connected(), &QState::exited, this, &StableLinkController::onConnectedExited);
    connect(machine->disconnecting(), &QState::entered, this, &StableLinkController::disconnectLink);
    connect(machine->connectionFailed(), &QState::entered, this,
            [this] { APPKIT_LOG(SeverityLevel::Error) << logName() << "Connection failed"; });
    connect(machine->reconnecting(), &QState::entered, this, &StableLinkController::abortLink);
    connect(machine->aborting(), &QState::entered, this, &StableLinkController::abortLink);
    connect(machine->delayConnecting(), &QState::entered, this, &StableLinkController::onDelayConnectingEntered);
    connect(machine->delayConnecting(), &QState::exited, m_timer, &QTimer::stop);
    connect(machine->offline(), &QState::entered, this, [this] { notifyLinkState(LinkState::OFFLINE); });
}

void StableLinkController::notifyLinkState(LinkState state)
{
    m_linkState = state;
    emit m_linkSignals->linkStateChanged(m_linkState);
}

void StableLinkController::startLinkTimer(StableLinkPolicy::Duration duration)
{
    // QTimer refuses a negative interval and takes no more than an int: an unclamped value
    // would leave the controller waiting for ever.
    const auto count
        = std::clamp<StableLinkPolicy::Duration::rep>(duration.count(), 0, std::numeric_limits<int>::max());
    m_timer->start(static_cast<int>(count));
}

QString StableLinkController::logName() const
{
    return QLatin1Char('[') + objectName() + QStringLiteral("]: ");
}

void StableLinkController::onConnectingEntered()
{
    if (const StableLinkPolicy::Timeout timeout = m_linkPolicy->offerConnectingTimeout())
        startLinkTimer(*timeout);
    notifyLinkState(LinkState::CONNECTING);
    emit connecting();
    emit connectLink();
}

void StableLinkController::onConnectedEntered()
{
    m_linkPolicy->resetConnectingTries();
    notifyLinkState(LinkState::CONNECTED);
    emit connected();
}

void StableLinkController::onRespondingEntered()
{
    if (const StableLinkPolicy::Timeout timeout = m_linkPolicy->offerRespondingTimeout())
        startLinkTimer(*timeout);
}

void StableLinkController::onNotRespondingEntered()
{
    APPKIT_LOG(SeverityLevel::Error) << logName() << "Connection not responding";
    switch (m_linkPolicy->offerNotRespondingAction()) {
    case StableLinkPolicy::Action::Reconnect:
        m_stateMachine->switchToReconnecting();
        break;
    case StableLinkPolicy::Action::Disconnect:
        m_stateMachine->switchToOffline();
        break;
    }
}

void StableLinkController::onConnectedExited()
{
    m_timer->stop();
    notifyLinkState(LinkState::DISCONNECTED);
    emit disconnected();
}

void StableLinkController::onDelayConnectingEntered()
{
    if (const StableLinkPolicy::Delay delay = m_linkPolicy->offerConnectingDelay()) {
        APPKIT_LOG(SeverityLevel::Info) << logName() << "Trying to reconnect after " << delay->count() << "ms";
        startLinkTimer(*delay);
    } else {
        APPKIT_LOG(SeverityLevel::Info) << logName() << "Tries to reconnect ended";
        m_stateMachine->switchToOffline();
    }
}

} // namespace net
} // namespace zelt
