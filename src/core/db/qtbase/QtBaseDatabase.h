#pragma once

#include "core/db/Database.h"

#include <zeltnet/StableLinkPolicy>

#include <QObject>
#include <QSqlDatabase>

#include <chrono>

namespace zelt::net {
class StableLinkController;
}

namespace orvex::db {

/// The Qt connection shared by both drivers: a Qt SQL handle supervised by a link controller.
/// Opens, closes and checks run on the thread that made the connection, driven by its event loop.
class QtBaseDatabase : public QObject, public StableDatabase
{
    Q_OBJECT
    Q_INTERFACES(orvex::db::StableDatabase)

public:
    using StableLinkPolicySettings = zelt::net::StableLinkPolicySettings;

    QtBaseDatabase(const std::string& connectionName, const StableLinkPolicySettings& linkPolicySettings,
                   const QSqlDatabase& db, QObject* parent);
    /// Closes the handle without a log or a signal and unregisters it from Qt.
    ~QtBaseDatabase() override;

    /// Opens the handle at once, outside the link supervision; the driver's result.
    bool syncConnect();

signals:
    void databaseOpened();
    void databaseClosed();
    void databaseInterrupted();
    void databaseResponded();

protected:
    void switchToOnline() override;
    void switchToOffline() override;
    LinkState linkState() const override;
    LinkSignalsPin linkSignals() const override;
    const std::string& connectionName() const override;
    bool isConnected() const override;
    bool beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;

    /// The text that reports a failed open; carries no password.
    virtual std::string databaseError() const = 0;
    /// Whether an open handle still reaches its database. The handle of a server that has gone
    /// stays open, so a driver whose database can go away asks it here.
    virtual bool probeDatabase();
    /// Prepares a newly opened handle for this layer's conventions.
    virtual void setupSession();

    QSqlDatabase m_db;

private:
    void setupLinkController();
    void setupCheckDatabaseStateTimer(std::chrono::milliseconds checkInterval);
    void openDatabase();
    void closeDatabase();
    void checkDatabaseState();

    zelt::net::StableLinkController* m_linkController;
    const std::string m_connectionName;
};

} // namespace orvex::db
