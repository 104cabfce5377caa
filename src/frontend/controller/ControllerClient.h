#pragma once

#include "ControllerSettings.h"

#include <core/devices/Device.h>

#include <http/HttpClient>
#include <http/Types>

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QThreadPool;

namespace oculon {

class ControllerFileUploader;
class ControllerFileDownloader;

/// The client of the management agents (controllers) that run on every device host and on the
/// archive server. Every command is a JSON POST to the agent's main port; only the cancellation
/// of the agent's current operation goes to its break port. Answers reach the caller's handler on
/// this object's thread; every failed request is reported by callError. Images are uploaded and
/// service logs and device information downloaded in checksummed parts, one transfer of each
/// kind at a time, on threads of a pool this client owns.
class ControllerClient : public QObject
{
    Q_OBJECT

public:
    using DeviceId = orvexcore::Device::ID;
    using Handler = std::function<void(QJsonObject)>;
    using CancelHandler = std::function<void()>;
    using Clients = std::map<QString, std::shared_ptr<http::HttpClient>>;
    using ExitStatus = QProcess::ExitStatus;

    ControllerClient(const ControllerSettings& settings, QObject* parent);
    /// Stops every transfer and waits for its thread; nothing more is sent to the agents.
    ~ControllerClient() override;

    /// Creates the two clients of a new device at \a networkSettings' host (the ports are the
    /// settings'); a known device with another host has its agent's current operation cancelled,
    /// then moves. An unchanged host changes nothing.
    void updateClients(const DeviceId& id, const http::ConnectionSettings& networkSettings);
    /// Cancels the agent's current operation, then forgets both clients of the device.
    void removeClients(const DeviceId& id);
    void updateDeviceId(const DeviceId& prevId, const DeviceId& id);
    /// Whether commands to \a id have a client to go through (else they are logged and dropped).
    bool hasClients(const DeviceId& id) const;
    /// The agent's process time-outs in milliseconds, by command name; 0 means no limit.
    void setTimeouts(int defaultTimeout, const QMap<QString, int>& specificTimeouts);
    /// Stops this device's transfers and asks its agent, on the break port, to cancel its current
    /// operation; \a cancelHandler runs when that request has ended, whatever its outcome.
    void cancelCurrentOperation(const DeviceId& id, const CancelHandler& cancelHandler = CancelHandler());

    void getControllerPreferences(const DeviceId& id, const Handler& handler);
    void setDeveloperMode(const DeviceId& id, const QString& mode, const Handler& handler);
    void getDeveloperMode(const DeviceId& id, const Handler& handler);
    void setVpnEnabled(const DeviceId& id, bool enabled, const Handler& handler);
    void getVpnEnabled(const DeviceId& id, const Handler& handler);
    void setSshEnabled(const DeviceId& id, bool enabled, const Handler& handler);
    void getSshEnabled(const DeviceId& id, const Handler& handler);
    void setSambaEnabled(const DeviceId& id, bool enabled, const Handler& handler);
    void getSambaEnabled(const DeviceId& id, const Handler& handler);
    void setCameraWebInterfaceEnabled(const DeviceId& id, bool enabled, const Handler& handler);
    void getCameraWebInterfaceEnabled(const DeviceId& id, const Handler& handler);
    void setVideoRecordEnabled(const DeviceId& id, bool enabled, const Handler& handler);
    void getVideoRecordEnabled(const DeviceId& id, const Handler& handler);
    void setPortFilteringEnabled(const DeviceId& id, bool enabled, const Handler& handler);
    void getPortFilteringEnabled(const DeviceId& id, const Handler& handler);
    void upgradeController(const DeviceId& id, const Handler& handler);
    void getServices(const DeviceId& id, const Handler& handler);
    void getServiceVersion(const DeviceId& id, const Handler& handler);
    void startService(const DeviceId& id, const QString& service, const Handler& handler);
    void stopService(const DeviceId& id, const QString& service, const Handler& handler);
    void restartService(const DeviceId& id, const QString& service, const Handler& handler);
    /// The agent prepares the service's log file; from now on a cancel also reaches its download.
    void requestServiceLog(const DeviceId& id, const QString& service, const Handler& handler);
    void downloadServiceLog(const DeviceId& id, const QUrl& fileUrl, std::uint64_t fileSize);
    void changeServiceVersion(const DeviceId& id, const QString& service, const QString& imageName,
                              const QString& imageId, const QString& imageTag, const Handler& handler);
    void getImages(const DeviceId& id, const Handler& handler);
    void loadImage(const DeviceId& id, const QUrl& url);
    void removeImage(const DeviceId& id, const QString& imageName, const QString& imageId, const QString& imageTag,
                     const Handler& handler);
    void getDiskState(const DeviceId& id, const Handler& handler);
    void getSystemState(const DeviceId& id, const Handler& handler);
    void getMemoryState(const DeviceId& id, const Handler& handler);
    void getCpuLoad(const DeviceId& id, const Handler& handler);
    void getInfo(const DeviceId& id, const Handler& handler);
    void requestDeviceInfo(const DeviceId& id, const Handler& handler);
    void downloadDeviceInfo(const DeviceId& id, const QUrl& fileUrl, std::uint64_t fileSize);
    void reboot(const DeviceId& id, const Handler& handler);
    void shutdown(const DeviceId& id, const Handler& handler);
    void changeAdminPassword(const DeviceId& id, const QString& password, const Handler& handler);
    void getNetworkSettings(const DeviceId& id, const Handler& handler);
    void configureNetwork(const DeviceId& id, const QVariantMap& params, const Handler& handler);

    /// Breaks this device's service log download off, or tells the agent to end it when none runs.
    void cancelLogDownloading(const DeviceId& id);
    void cancelDeviceInfoDownloading(const DeviceId& id);

    /// Shorter transfer waits for tests: the limit of one part's wait and one pass of it.
    void setTransferTimings(std::chrono::milliseconds answerTimeout, std::chrono::milliseconds pollInterval);

    static ExitStatus getExitStatus(const QJsonObject& obj);
    static int getExitCode(const QJsonObject& obj);
    static QByteArray getFileContent(const QJsonObject& obj);
    static QByteArray getChecksum(const QJsonObject& obj);

signals:
    void imageUploadPercentUpdated(const DeviceId& id, double value);
    void imageUploadError(const DeviceId& id, const QJsonObject& obj);
    void imageUploaded(const DeviceId& id, const QJsonObject& obj);
    void serviceLogDownloadPercentUpdated(const DeviceId& id, double value);
    void serviceLogDownloadError(const DeviceId& id, const QJsonObject& obj);
    void serviceLogDownloaded(const DeviceId& id, const QJsonObject& obj);
    void deviceInfoDownloadPercentUpdated(const DeviceId& id, double value);
    void deviceInfoDownloadError(const DeviceId& id, const QJsonObject& obj);
    void deviceInfoDownloaded(const DeviceId& id, const QJsonObject& obj);
    void callError(const DeviceId& id, const QString& operation, int code, const QString& message);

private:
    struct Download;
    struct Upload;
    struct UploadPart;

    http::HttpClient& client(const DeviceId& id);
    http::HttpClient& breakClient(const DeviceId& id);
    http::HttpClient& clientWithTimeout(const DeviceId& id, const QString& method);
    void post(const DeviceId& id, const QString& method, const QJsonObject& params, const Handler& handler);
    void post(const DeviceId& id, const QString& method, const QJsonObject& params);
    /// post of a read of the agent's state, unless equal reads to \a id wait to go out already.
    void query(const DeviceId& id, const QString& method, const QJsonObject& params, const Handler& handler);
    /// post with a body that is already JSON text.
    void postJsonText(const DeviceId& id, const QString& method, const QByteArray& json, const Handler& handler);
    /// post whose answer \a handler takes as the text that came, not read as JSON.
    void postForText(const DeviceId& id, const QString& method, const QJsonObject& params,
                     const std::function<void(QByteArray)>& handler);
    void send(const DeviceId& id, const QString& method, const std::function<http::Call&(http::HttpClient&)>& makeCall,
              const std::function<void(http::Call&)>& takeAnswer);

    void cancelImageLoading(const DeviceId& id);
    void cancelUploading(const QString& command, const DeviceId& id);
    void cancelDownloading(const QString& loaderTag, const QString& cancelTag, const DeviceId& id);
    void connectUploader();
    void connectDownloader(Download& download);
    void startDownload(Download& download, const DeviceId& id, const QUrl& fileUrl, std::uint64_t fileSize);
    void downloadPartAnswer(Download& download, std::uint64_t transfer, std::uint64_t request, qint64 length,
                            const DeviceId& id, const QByteArray& answer);
    void finishDownload(Download& download, const DeviceId& id, bool done, const QJsonObject& obj);
    void sendUploadPart(const UploadPart& part);
    void uploadPartAnswer(std::uint64_t transfer, std::uint64_t request, int part, int partsCount,
                          const DeviceId& id, const QJsonObject& answer);
    void finishUpload(const DeviceId& id, bool done, const QJsonObject& obj);

    Clients m_clients;
    Clients m_breakClients;
    /// The host each device's clients address, or will once their cancellation has ended.
    std::map<QString, QString> m_hosts;
    std::map<QString, std::shared_ptr<ControllerFileUploader>> m_fileUploaders;
    std::map<QString, std::shared_ptr<ControllerFileDownloader>> m_fileDownloaders;
    bool m_loadingImageFile = false;
    std::uint64_t m_imageFileBytesUploaded = 0;
    bool m_loadingLogFile = false;
    std::uint64_t m_logFileBytesDownloaded = 0;
    bool m_loadingDeviceInfo = false;
    std::uint64_t m_deviceInfoBytesDownloaded = 0;
    ControllerSettings m_preferences;
    int m_defaultProcessTimeout = 0;
    QMap<QString, int> m_specificProcessTimeouts;

    std::unique_ptr<Upload> m_upload;
    std::unique_ptr<Download> m_logDownload;
    std::unique_ptr<Download> m_deviceInfoDownload;
    /// Runs the transfers, one thread per kind; declared last so that it goes first.
    std::unique_ptr<QThreadPool> m_pool;
};

} // namespace oculon
