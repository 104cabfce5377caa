#include "core/db/qtbase/QtBaseDatabase.h"

#include <log/Log2>
#include <qt/Strings>
#include <zeltnet/StableLinkController>

#include <QSqlError>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace orvex::db {

using appkit::logger::SeverityLevel;

namespace {

// Without a responding watchdog nothing asks for responses, but a lost database must still be
// noticed.
constexpr std::chrono::milliseconds defaultCheckInterval {1000};

std::chrono::milliseconds checkIntervalOf(const zelt::net::StableLinkPolicySettings& settings)
{
    if (!settings.respondingTimeout)
        return defaultCheckInterval;
    // Three checks per watchdog period; the remainder of the division is dropped.
    return std::chrono::milliseconds(settings.respondingTimeout->count() / 3);
}

} // namespace

QtBaseDatabase::QtBaseDatabase(const std::string& connectionName, const StableLinkPolicySettings& linkPolicySettings,
                               const QSqlDatabase& db, QObject* parent)
    : QObject(parent)
    , m_db(db)
    , m_linkController(new zelt::net::StableLinkController(
          std::make_unique<zelt::net::PeriodicalLinkPolicy>(linkPolicySettings), this))
    , m_connectionName(connectionName)
{
    setupLinkController();
    setupCheckDatabaseStateTimer(checkIntervalOf(linkPolicySettings));
}

QtBaseDatabase::~QtBaseDatabase()
{
    // The controller outlives the handle (children go last): nothing it says may reach it.
    m_linkController->disconnect(this);
    const QString registeredName = m_db.connectionName();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(registeredName);
}

bool QtBaseDatabase::syncConnect()
{
    return m_db.open();
}

void QtBaseDatabase::switchToOnline()
{
    m_linkController->switchToOnline();
}

void QtBaseDatabase::switchToOffline()
{
    m_linkController->switchToOffline();
}

QtBaseDatabase::LinkState QtBaseDatabase::linkState() const
{
    return m_linkController->linkState();
}

QtBaseDatabase::LinkSignalsPin QtBaseDatabase::linkSignals() const
{
    return m_linkController->linkSignals();
}

const std::string& QtBaseDatabase::connectionName() const
{
    return m_connectionName;
}

bool QtBaseDatabase::isConnected() const
{
    return m_db.isOpen();
}

bool QtBaseDatabase::beginTransaction()
{
    if (m_db.transaction())
        return true;
    APPKIT_LOG(SeverityLevel::Error) << "Can't start transaction, error: " << m_db.lastError().text();
    return false;
}

void QtBaseDatabase::commitTransaction()
{
    if (!m_db.commit())
        APPKIT_LOG(SeverityLevel::Error) << "Can't commit transaction, error: " << m_db.lastError().text();
}

void QtBaseDatabase::rollbackTransaction()
{
    if (!m_db.rollback())
        APPKIT_LOG(SeverityLevel::Error) << "Can't rollback transaction, error: " << m_db.lastError().text();
}

bool QtBaseDatabase::probeDatabase()
{
    return true;
}

void QtBaseDatabase::setupSession() { }

void QtBaseDatabase::setupLinkController()
{
    using zelt::net::StableLinkController;
    m_linkController->setObjectName(QString::fromStdString(m_connectionName));
    // Queued: the controller hears of an open only after it has finished entering the state
    // whose command opened the handle.
    connect(this, &QtBaseDatabase::databaseOpened, m_linkController, &StableLinkController::linkConnected,
            Qt::QueuedConnection);
    connect(this, &QtBaseDatabase::databaseClosed, m_linkController, &StableLinkController::linkDisconnected,
            Qt::QueuedConnection);
    connect(this, &QtBaseDatabase::databaseInterrupted, m_linkController, &StableLinkController::linkInterrupted,
            Qt::QueuedConnection);
    connect(this, &QtBaseDatabase::databaseResponded, m_linkController, &StableLinkController::linkResponded,
            Qt::QueuedConnection);

    connect(m_linkController, &StableLinkController::connectLink, this, [this] { openDatabase(); });
    connect(m_linkController, &StableLinkController::disconnectLink, this, [this] { closeDatabase(); });
    connect(m_linkController, &StableLinkController::abortLink, this, [this] { closeDatabase(); });
}

void QtBaseDatabase::setupCheckDatabaseStateTimer(std::chrono::milliseconds checkInterval)
{
    auto* timer = new QTimer(this);
    timer->setSingleShot(false);
    timer->setInterval(static_cast<int>(std::clamp<long long>(checkInterval.count(), 0, INT_MAX)));
    connect(timer, &QTimer::timeout, this, [this] { checkDatabaseState(); });
    timer->start();
}

void QtBaseDatabase::openDatabase()
{
    if (m_db.open()) {
        setupSession();
        APPKIT_LOG(SeverityLevel::Info) << "Opened database '" << m_connectionName << "'";
        emit databaseOpened();
        return;
    }
    APPKIT_LOG(SeverityLevel::Info) << databaseError();
    emit databaseInterrupted();
}

void QtBaseDatabase::closeDatabase()
{
    APPKIT_LOG(SeverityLevel::Info) << "Closed database '" << m_connectionName << "'";
    m_db.close();
    emit databaseClosed();
}

void QtBaseDatabase::checkDatabaseState()
{
    // A handle whose database has gone is closed here, so that it reports like any closed one
    // and the next open starts afresh.
    if (m_db.isOpen() && !probeDatabase())
        m_db.close();
    if (m_db.isOpen()) {
        emit databaseResponded();
        return;
    }
    APPKIT_LOG(SeverityLevel::Info) << "Database connection interrupted for '" << m_connectionName << "'";
    emit databaseInterrupted();
}

} // namespace orvex::db
