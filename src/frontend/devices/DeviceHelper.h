#pragma once

#include "frontend/backend/BackendClient.h"

#include <core/devices/DeviceAuthenticationState.h>
#include <core/devices/DeviceConnectionState.h>
#include <core/devices/DeviceManager.h>
#include <core/devices/DeviceState.h>
#include <core/properties/Model.h>
#include <core/properties/OperationResult.h>

#include <gsl/pointers>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

/// The QML facade of the device registry. Every operation looks its device up again by uid; the
/// registry alone keeps and saves the devices. Each device's connection, login, operation results
/// and device state are forwarded with the device's current uid, so that a page follows every
/// device through this one object. An unknown uid is logged at Error and answered with a neutral
/// value; nothing throws into QML.
class DeviceHelper : public QObject
{
    Q_OBJECT

public:
    /// The client and the registry must outlive the helper. \a defaultSettings are the deployment
    /// defaults that QML offers for a new device.
    DeviceHelper(gsl::not_null<oculon::BackendSettingsClient*> client,
                 gsl::not_null<orvexcore::DeviceManager*> deviceManager, const QVariantMap& defaultSettings,
                 QObject* parent);
    ~DeviceHelper() override;

    /// The new device's uid, listed last; empty when the registry refused the device.
    Q_INVOKABLE QString addDevice(const QString& name, Model::Value model, const QString& host, int port);
    Q_INVOKABLE void removeDevice(const QString& id);
    Q_INVOKABLE QStringList devices();
    /// The first uid, undefined in QML when there is no device.
    Q_INVOKABLE QVariant firstDevice();

    Q_INVOKABLE QString name(const QString& id);
    Q_INVOKABLE Model::Value model(const QString& id);
    /// {"host", "port"} into both the connection and the login; starts nothing.
    Q_INVOKABLE void setAddress(const QString& id, const QVariantMap& address);
    Q_INVOKABLE QVariantMap address(const QString& id) const;
    /// {"login", "password"}; the password stays in memory only. Starts no login.
    Q_INVOKABLE void setAuth(const QString& id, const QVariantMap& auth);
    Q_INVOKABLE QVariantMap auth(const QString& id) const;

    /// Starts (or stops) the connection and the login, also when the flag does not change;
    /// connectionEnabledChanged only on a change.
    Q_INVOKABLE void setConnectionEnabled(const QString& id, bool enabled);
    Q_INVOKABLE bool connectionEnabled(const QString& id) const;
    /// A new login, only while the connection is enabled.
    Q_INVOKABLE void reauth(const QString& id) const;
    /// A new connection, only while the connection is enabled.
    Q_INVOKABLE void reconnect(const QString& id) const;
    Q_INVOKABLE orvexcore::DeviceConnectionState::Value connectionState(const QString& id) const;
    Q_INVOKABLE orvexcore::DeviceAuthenticationState::Value authenticationState(const QString& id) const;

    Q_INVOKABLE QVariantMap defaultSettings() const;

    Q_INVOKABLE orvexcore::DeviceState::Value deviceState(const QString& id);
    /// Only while the device is CONNECTED; a refusal puts the previous state back.
    Q_INVOKABLE void switchOn(const QString& id);
    Q_INVOKABLE void switchOff(const QString& id);

public slots:
    /// Disables the device's connection and clears its host (the port stays), then emits
    /// deviceConnectionDisabled, also for an unknown uid.
    void disableDeviceConnection(const QString& id);

signals:
    void connectionStateChanged(QString uid, orvexcore::DeviceConnectionState::Value state);
    void authenticationStateChanged(QString uid, orvexcore::DeviceAuthenticationState::Value state);
    void operationResultReceived(QString uid, const QString& operation, orvexcore::OperationResult::Value code);
    void connectionEnabledChanged(QString uid, bool enabled);
    void deviceConnectionDisabled(QString uid);
    void deviceStateChanged(QString uid, orvexcore::DeviceState::Value state);

private:
    void connectDevice(const orvexcore::Device& device);
    /// Stores \a state and sends the switch; the route's refusal takes the state back.
    void switchDevice(const QString& id, orvexcore::DeviceState::Value state, const char* direction);

    gsl::not_null<oculon::BackendSettingsClient*> m_client;
    gsl::not_null<orvexcore::DeviceManager*> m_deviceManager;
    QVariantMap m_defaultSettings;
};
