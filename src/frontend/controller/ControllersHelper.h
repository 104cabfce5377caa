#pragma once

#include "ControllerClient.h"
#include "ControllerObjectsProvider.h"

#include <gsl/pointers>

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <set>
#include <utility>

/// The one object through which the controller settings page administers the management agents.
/// Every operation names the controller by its device id, sends one agent command through the
/// controller client and returns at once; the reply is checked, what it carries is stored in the
/// controller's record, and the outcome of an operator's action is reported by success or error
/// under the category of the page's tab ("status", "services", "development", "network"). Reads
/// of data report to the log only. The data of the open tab is polled on a timer. GUI thread only.
class ControllersHelper : public QObject
{
    Q_OBJECT

public:
    using DeviceId = oculon::ControllerClient::DeviceId;

    ControllersHelper(gsl::not_null<oculon::ControllerClient*> client,
                      gsl::not_null<oculon::ControllerObjectsProvider*> provider, QObject* parent);

    /// The interval of both polling timers (10 s); tests shorten it.
    void setPollingInterval(int milliseconds);
    int pollingInterval() const;

    Q_INVOKABLE void getControllerPreferences(const QString& id);

    Q_INVOKABLE void setDeveloperMode(const QString& id, const QString& mode);
    Q_INVOKABLE void getDeveloperMode(const QString& id);
    Q_INVOKABLE void setVpnEnabled(const QString& id, bool enabled);
    Q_INVOKABLE void getVpnEnabled(const QString& id);
    Q_INVOKABLE void setSshEnabled(const QString& id, bool enabled);
    Q_INVOKABLE void getSshEnabled(const QString& id);
    Q_INVOKABLE void setSambaEnabled(const QString& id, bool enabled);
    Q_INVOKABLE void getSambaEnabled(const QString& id);
    Q_INVOKABLE void setCameraWebInterfaceEnabled(const QString& id, bool enabled);
    Q_INVOKABLE void getCameraWebInterfaceEnabled(const QString& id);
    Q_INVOKABLE void setVideoRecordEnabled(const QString& id, bool enabled);
    Q_INVOKABLE void getVideoRecordEnabled(const QString& id);
    Q_INVOKABLE void setPortFilteringEnabled(const QString& id, bool enabled);
    Q_INVOKABLE void getPortFilteringEnabled(const QString& id);

    Q_INVOKABLE void upgradeController(const QString& id);
    Q_INVOKABLE void getServices(const QString& id);
    Q_INVOKABLE void getServiceVersion(const QString& id);
    Q_INVOKABLE void startService(const QString& id, const QString& service);
    Q_INVOKABLE void stopService(const QString& id, const QString& service);
    Q_INVOKABLE void restartService(const QString& id, const QString& service);
    /// \a image is "repository:id:tag" as the page shows an image.
    Q_INVOKABLE void changeServiceVersion(const QString& id, const QString& service, const QString& image);
    Q_INVOKABLE void requestServiceLog(const QString& id, const QString& service);
    Q_INVOKABLE void downloadServiceLog(const QString& id, const QUrl& folder, const QString& fileName,
                                        uint64_t fileSize);
    Q_INVOKABLE void getImages(const QString& id);
    Q_INVOKABLE void loadImage(const QString& id, const QUrl& fileUrl);
    Q_INVOKABLE void removeImage(const QString& id, const QString& image);

    Q_INVOKABLE void getDiskState(const QString& id);
    Q_INVOKABLE void getSystemState(const QString& id);
    Q_INVOKABLE void getMemoryState(const QString& id);
    Q_INVOKABLE void getCpuLoad(const QString& id);
    Q_INVOKABLE void getInfo(const QString& id);
    Q_INVOKABLE void requestDeviceInfo(const QString& id);
    Q_INVOKABLE void downloadDeviceInfo(const QString& id, const QUrl& folder, const QString& fileName,
                                        uint64_t fileSize);

    Q_INVOKABLE void reboot(const QString& id);
    Q_INVOKABLE void shutdown(const QString& id);
    /// The password goes into the command's body only: never into a log line or a signal.
    Q_INVOKABLE void changeAdminPassword(const QString& id, const QString& password);
    Q_INVOKABLE void getNetworkSettings(const QString& id);
    Q_INVOKABLE void configureNetwork(const QString& id, const QVariantMap& params);

    Q_INVOKABLE void startNetworkDataRequest(const QString& id);
    Q_INVOKABLE void startStatusDataRequest(const QString& id);
    Q_INVOKABLE void startServicesDataRequest(const QString& id);
    Q_INVOKABLE void startDevelopmentDataRequest(const QString& id);
    Q_INVOKABLE void stopDataRequest();
    Q_INVOKABLE void cancelCurrentOperation(const QString& id);

    /// The display name of an agent command; a command without one is added with the empty name.
    static QString getCommandName(const QString& command);
    static QString getOutputTag();

signals:
    void success(const QString& id, const QString& category, const QString& operation);
    void error(const QString& id, const QString& category, const QString& operation, const QString& message);
    void preferencesReceived(const QString& id);
    void getPreferencesFailed(const QString& id, const QString& message);
    void networkAddressChanged(const QString& id);
    void imageUploadPercentUpdated(const QString& id, double value);
    void serviceLogDownloadPercentUpdated(const QString& id, double value);
    void readyForServiceLogDownload(const QString& id, const QString& fileName, uint64_t fileSize);
    void deviceInfoDownloadPercentUpdated(const QString& id, double value);
    void readyForDeviceInfoDownload(const QString& id, const QString& fileName, uint64_t fileSize);

private slots:
    void requestData();
    void requestServiceVersions();
    void handleCallError(const QString& id, const QString& operation, int code, const QString& errorStr);

private:
    friend class ControllersHelperProbe;

    enum DataRequestType { NONE = 0, NETWORK = 1, STATUS = 2, SERVICES = 3, DEVELOPMENT = 4 };

    using Handler = oculon::ControllerClient::Handler;
    /// Reads a reply's data and stores it; false when it has logged a reason of its own to drop it.
    using Reader = std::function<bool(const QJsonObject&)>;

    /// True when \a response reports a failed command; \a errorStr is its text. Throws the kit's
    /// JSON exceptions for a reply it cannot read.
    bool checkForErrors(const QJsonObject& response, QString& errorStr) const;
    void logError(QString id, const QString& operation, const QString& errorStr) const;
    void logSuccess(QString id, const QString& operation) const;
    /// A failed operator's action: the warning line, then error.
    void reportFailure(const QString& id, const QString& command, const QString& category, const QString& text);

    /// The reply handler of an operator's action: check, then \a store (which may throw), log and
    /// signal under \a category, then \a then on success.
    Handler actionHandler(const QString& id, const QString& command, const QString& category,
                          std::function<void()> store = {}, std::function<void()> then = {});
    /// The reply handler of a read: check, then \a read under a guard; failures reach the log only.
    Handler queryHandler(const QString& id, const QString& command, Reader read);
    /// The reply handler of a read whose reply carries no process result to check.
    Handler uncheckedHandler(const QString& id, const QString& command, Reader read);
    Handler preparedFileHandler(const QString& id, const QString& command, const QString& category,
                                void (ControllersHelper::*ready)(const QString&, const QString&, uint64_t));
    void handleTransferOutcome(const QString& id, const QJsonObject& object, bool flagged, const QString& failedCommand,
                               const QString& doneCommand, const QString& category);
    void startDownload(const QString& id, const QUrl& folder, const QString& fileName, uint64_t fileSize,
                       const QString& command, const QString& category,
                       void (oculon::ControllerClient::*download)(const DeviceId&, const QUrl&, std::uint64_t));
    /// Splits an image description into repository, id and tag, preferring an image of the record.
    bool resolveImage(const QString& id, const QString& image, QString& repository, QString& imageId,
                      QString& tag) const;

    template<typename Param, typename ProviderFn, typename ClientFn>
    void setControllerParam(const QString& id, Param param, const QString& setParamTag, const QString& category,
                            ProviderFn providerSetParamFn, ClientFn clientSetParamFn);
    template<typename Param, typename ProviderFn, typename ClientFn>
    void getControllerParam(const QString& id, const QString& getParamTag, ProviderFn providerSetParamFn,
                            ClientFn clientGetParamFn);

    void startDataRequest(const QString& id);

    gsl::not_null<oculon::ControllerClient*> m_client;
    gsl::not_null<oculon::ControllerObjectsProvider*> m_provider;
    QTimer m_requestDataTimer;
    QTimer m_requestVersionsTimer;
    QString m_currentId;
    DataRequestType m_dataRequestType = NONE;
    int m_pollingInterval = 10000;
};
