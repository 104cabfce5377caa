#include "ControllerClient.h"

#include "ControllerFileDownloader.h"
#include "ControllerFileUploader.h"

#include <core/ControllerCommands.h>

#include <exception/MissingEntity>
#include <json/JsonComposer>
#include <json/JsonParser>
#include <log/Log2>
#include <qt/Base64>
#include <qt/Strings>

#include <http/HttpDefinitions>
#include <json/JsonUtilities>

#include <QThreadPool>
#include <QtConcurrent>

#include <cctype>
#include <optional>
#include <cstring>
#include <limits>

namespace oculon {

using appkit::logger::SeverityLevel;

namespace {

constexpr int noLimit = std::numeric_limits<int>::max();
constexpr std::uint64_t defaultPartSize = 1048576;
/// Copies of one read of an agent's state that may wait to go out to one agent.
constexpr int waitingCopiesOfARead = 2;

QJsonObject jsonifyEnabled(bool enabled)
{
    return QJsonObject {{QStringLiteral("enabled"), enabled ? QStringLiteral("true") : QStringLiteral("false")}};
}

QJsonObject serviceBody(const QString& service)
{
    return QJsonObject {{QStringLiteral("service_name"), service}};
}

/// A failure in the form of the agent's failed process results, for texts of this client's own.
QJsonObject errorObject(const QString& text)
{
    return QJsonObject {
        {QStringLiteral("exit_status"), ToJsonConverter<QProcess::ExitStatus>::convert(QProcess::CrashExit)},
        {QStringLiteral("error_output"), ToJsonConverter<QByteArray>::convert(text.toUtf8())}};
}

QJsonObject invalidAnswer(const QString& command, const std::exception& error)
{
    return errorObject(QStringLiteral("Invalid answer to %1: %2").arg(command, QString::fromUtf8(error.what())));
}

/// A part size of the settings as the workers take it: one that is not positive cannot cut a
/// file into parts.
std::uint64_t partSize(int configured, const char* key)
{
    if (configured > 0)
        return static_cast<std::uint64_t>(configured);
    APPKIT_LOG(SeverityLevel::Warning) << "Controller setting " << key << " is " << configured << ", using "
                                       << defaultPartSize;
    return defaultPartSize;
}

/// Reads a file part's answer, {..., "file_content": "<Base64>", ...}, with the content taken
/// out before the rest is read as JSON: a JSON object holding a megabyte-long text costs more
/// than the part's transfer. False for an answer of any other shape, which is then read whole.
bool readPartAnswer(const QByteArray& text, QJsonObject& rest, QByteArray& content)
{
    static const QByteArray key = QByteArrayLiteral("\"file_content\"");
    const int size = text.size();
    int at = text.indexOf(key);
    if (at < 0)
        return false;
    at += key.size();
    auto skipSpace = [&] {
        while (at < size && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
    };
    skipSpace();
    if (at >= size || text[at] != ':')
        return false;
    ++at;
    skipSpace();
    if (at >= size || text[at] != '"')
        return false;
    const int begin = at + 1;
    const int end = text.indexOf('"', begin);
    if (end < 0 || std::memchr(text.constData() + begin, '\\', std::size_t(end - begin)))
        return false;
    content.resize((end - begin) / 4 * 3);
    const std::ptrdiff_t decoded = base64::decode(text.constData() + begin, std::size_t(end - begin), content.data());
    if (decoded < 0)
        return false;
    content.truncate(int(decoded));
    // Through the kit's reader, as every answer: the parser alone would keep what repeated names
    // replace, on every part.
    try {
        rest = json::fromByteArray(text.left(begin) + text.mid(end));
    } catch (const std::exception&) {
        return false;
    }
    // The emptied text must be that member's value, not part of another text.
    if (rest.value(QStringLiteral("file_content")) != QJsonValue(QString()))
        return false;
    rest.remove(QStringLiteral("file_content"));
    return true;
}

/// An answer's text read whole; empty when it is not a JSON object.
QJsonObject wholeAnswer(const QByteArray& text)
{
    try {
        return text.isEmpty() ? QJsonObject() : json::fromByteArray(text);
    } catch (const std::exception&) {
        return QJsonObject();
    }
}

/// Hands a call's answer, read as a JSON object, to \a handler when there is one.
std::function<void(http::Call&)> objectAnswer(const ControllerClient::Handler& handler)
{
    return [handler](http::Call& call) {
        if (handler)
            call.onSuccess(handler);
    };
}

bool succeeded(const QJsonObject& answer)
{
    return ControllerClient::getExitStatus(answer) == QProcess::NormalExit && ControllerClient::getExitCode(answer) == 0;
}

} // namespace

struct ControllerClient::UploadPart
{
    DeviceId id;
    QByteArray body;
    int index = 0;
    int count = 0;
    std::uint64_t request = 0;
};

struct ControllerClient::Upload
{
    std::shared_ptr<ControllerFileUploader> worker;
    std::uint64_t transfer = 0;
    DeviceId id;
    /// The transfer has given its outcome, or was cancelled: nothing more is reported.
    bool over = true;
    /// A part of this transfer is on its way; the worker's next part waits in following until
    /// its answer has come, so that one part at a time travels.
    bool sending = false;
    std::optional<UploadPart> following;
};

struct ControllerClient::Download
{
    QString partTag;
    QString cancelTag;
    QString checksumText;
    QString busyText;
    bool& loading;
    std::uint64_t& bytes;
    void (ControllerClient::*percent)(const DeviceId&, double);
    void (ControllerClient::*error)(const DeviceId&, const QJsonObject&);
    void (ControllerClient::*done)(const DeviceId&, const QJsonObject&);
    /// An error answer breaks the download off (service logs) or asks for the part again.
    bool retryOnError;
    std::shared_ptr<ControllerFileDownloader> worker;
    std::uint64_t transfer = 0;
    DeviceId id {};
    bool over = true;
    /// The text of the last part's answer, read as a whole only when the download is done.
    QByteArray lastAnswer {};
    /// The last failed answer to a part asked for again: the outcome if that part's tries run out.
    QJsonObject lastFailure {};
};

ControllerClient::ControllerClient(const ControllerSettings& settings, QObject* parent)
    : QObject(parent)
    , m_preferences(settings)
    , m_upload(std::make_unique<Upload>())
    , m_pool(std::make_unique<QThreadPool>())
{
    m_pool->setMaxThreadCount(3);
    using namespace orvexcontroller;
    m_upload->worker = std::make_shared<ControllerFileUploader>(
        partSize(settings.uploadFilePartSize, "upload_file_part_size"), nullptr);
    m_fileUploaders[loadImageTag] = m_upload->worker;
    connectUploader();

    const std::uint64_t downloadPart = partSize(settings.downloadFilePartSize, "download_file_part_size");
    m_logDownload.reset(new Download {getServiceLogsPartTag,
                                      cancelServiceLogsLoadingTag,
                                      QStringLiteral("Service log file checksum is incorrect"),
                                      QStringLiteral("A service log download is already running"),
                                      m_loadingLogFile,
                                      m_logFileBytesDownloaded,
                                      &ControllerClient::serviceLogDownloadPercentUpdated,
                                      &ControllerClient::serviceLogDownloadError,
                                      &ControllerClient::serviceLogDownloaded,
                                      false,
                                      std::make_shared<ControllerFileDownloader>(downloadPart, nullptr)});
    m_deviceInfoDownload.reset(new Download {getDeviceInfoPartTag,
                                             cancelDeviceInfoLoadingTag,
                                             QStringLiteral("Device info file checksum is incorrect"),
                                             QStringLiteral("A device info download is already running"),
                                             m_loadingDeviceInfo,
                                             m_deviceInfoBytesDownloaded,
                                             &ControllerClient::deviceInfoDownloadPercentUpdated,
                                             &ControllerClient::deviceInfoDownloadError,
                                             &ControllerClient::deviceInfoDownloaded,
                                             true,
                                             std::make_shared<ControllerFileDownloader>(downloadPart, nullptr)});
    for (Download* download : {m_logDownload.get(), m_deviceInfoDownload.get()}) {
        m_fileDownloaders[download->partTag] = download->worker;
        connectDownloader(*download);
    }
}

ControllerClient::~ControllerClient()
{
    for (auto& [tag, uploader] : m_fileUploaders)
        uploader->setBreakFlag(true);
    for (auto& [tag, downloader] : m_fileDownloaders)
        downloader->setBreakFlag(true);
    m_pool->waitForDone();
}

// ---- transport ------------------------------------------------------------------------------

void ControllerClient::updateClients(const DeviceId& id, const http::ConnectionSettings& networkSettings)
{
    const http::ConnectionSettings main {networkSettings.host, m_preferences.port};
    const http::ConnectionSettings breakAddress {networkSettings.host, m_preferences.breakPort};
    const std::chrono::milliseconds connectionTimeout(m_preferences.connectionTimeout);
    const auto known = m_clients.find(id);
    if (known == m_clients.end() || !m_breakClients.count(id)) {
        auto mainClient = std::make_shared<http::HttpClient>(main, 2, nullptr);
        auto breakClientOfId = std::make_shared<http::HttpClient>(breakAddress, 2, nullptr);
        mainClient->setConnectionTimeout(connectionTimeout);
        breakClientOfId->setConnectionTimeout(connectionTimeout);
        m_clients[id] = std::move(mainClient);
        m_breakClients[id] = std::move(breakClientOfId);
        m_hosts[id] = networkSettings.host;
        return;
    }
    // Saving a device's settings must not abort what its agent is doing.
    if (m_hosts[id] == networkSettings.host)
        return;
    m_hosts[id] = networkSettings.host;
    // The cancellation is a call of the break client, and its handler is destroyed with the call:
    // a handler that held a share of the client would, as the last one, destroy the client, and
    // with it the call, while the call is being destroyed. The maps own the clients; a client they
    // dropped in the meantime needs no new address.
    const std::weak_ptr<http::HttpClient> mainClient = known->second;
    const std::weak_ptr<http::HttpClient> breakClientOfId = m_breakClients[id];
    cancelCurrentOperation(id, [mainClient, breakClientOfId, main, breakAddress, connectionTimeout] {
        if (const std::shared_ptr<http::HttpClient> client = mainClient.lock()) {
            client->setSettings(main);
            client->setConnectionTimeout(connectionTimeout);
        }
        if (const std::shared_ptr<http::HttpClient> client = breakClientOfId.lock()) {
            client->setSettings(breakAddress);
            client->setConnectionTimeout(connectionTimeout);
        }
    });
}

void ControllerClient::removeClients(const DeviceId& id)
{
    cancelCurrentOperation(id, [this, id] {
        m_clients.erase(id);
        m_breakClients.erase(id);
        m_hosts.erase(id);
    });
}

void ControllerClient::updateDeviceId(const DeviceId& prevId, const DeviceId& id)
{
    auto move = [&prevId, &id](auto& map) {
        auto node = map.extract(prevId);
        if (node.empty())
            return;
        node.key() = id;
        map.insert(std::move(node)); // an entry already under id stays; the moved one is dropped
    };
    move(m_clients);
    move(m_breakClients);
    move(m_hosts);
    for (auto* transferId : {&m_upload->id, &m_logDownload->id, &m_deviceInfoDownload->id}) {
        if (*transferId == prevId)
            *transferId = id;
    }
}

bool ControllerClient::hasClients(const DeviceId& id) const
{
    return m_clients.count(id) != 0;
}

void ControllerClient::setTimeouts(int defaultTimeout, const QMap<QString, int>& specificTimeouts)
{
    m_defaultProcessTimeout = defaultTimeout;
    m_specificProcessTimeouts = specificTimeouts;
}

void ControllerClient::cancelCurrentOperation(const DeviceId& id, const CancelHandler& cancelHandler)
{
    if (m_loadingImageFile)
        cancelImageLoading(id);
    if (m_loadingLogFile)
        cancelLogDownloading(id);
    if (m_loadingDeviceInfo)
        cancelDeviceInfoDownloading(id);
    try {
        http::Call& call = breakClient(id).httpPost(orvexcontroller::cancelCurrentOperationTag, QJsonObject());
        call.onError([this, id](int code, const QString& message) {
            emit callError(id, orvexcontroller::cancelCurrentOperationTag, code, message);
        });
        if (cancelHandler)
            call.onComplete(cancelHandler);
        call.run();
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning) << "Failed to post cancel operation message: " << error.what();
    }
}

http::HttpClient& ControllerClient::client(const DeviceId& id)
{
    const auto it = m_clients.find(id);
    if (it == m_clients.end())
        BOOST_THROW_EXCEPTION(exception::MissingEntity() << exception::ExceptionInfo(strings::toUtf8(id)));
    return *it->second;
}

http::HttpClient& ControllerClient::breakClient(const DeviceId& id)
{
    const auto it = m_breakClients.find(id);
    if (it == m_breakClients.end())
        BOOST_THROW_EXCEPTION(exception::MissingEntity() << exception::ExceptionInfo(strings::toUtf8(id)));
    return *it->second;
}

http::HttpClient& ControllerClient::clientWithTimeout(const DeviceId& id, const QString& method)
{
    http::HttpClient& result = client(id);
    int timeout = m_specificProcessTimeouts.value(method, m_defaultProcessTimeout);
    if (timeout == 0)
        timeout = noLimit;
    result.setReadTimeout(std::chrono::milliseconds(timeout));
    result.setWriteTimeout(std::chrono::milliseconds(timeout));
    return result;
}

void ControllerClient::post(const DeviceId& id, const QString& method, const QJsonObject& params,
                            const Handler& handler)
{
    send(
        id, method, [&](http::HttpClient& client) -> http::Call& { return client.httpPost(method, params); },
        objectAnswer(handler));
}

void ControllerClient::postJsonText(const DeviceId& id, const QString& method, const QByteArray& json,
                                    const Handler& handler)
{
    send(
        id, method, [&](http::HttpClient& client) -> http::Call& { return client.httpPostJsonText(method, json); },
        objectAnswer(handler));
}

void ControllerClient::postForText(const DeviceId& id, const QString& method, const QJsonObject& params,
                                   const std::function<void(QByteArray)>& handler)
{
    send(
        id, method, [&](http::HttpClient& client) -> http::Call& { return client.httpPost(method, params); },
        [&](http::Call& call) { call.onSuccessText(handler); });
}

void ControllerClient::send(const DeviceId& id, const QString& method,
                            const std::function<http::Call&(http::HttpClient&)>& makeCall,
                            const std::function<void(http::Call&)>& takeAnswer)
{
    try {
        http::Call& call = makeCall(clientWithTimeout(id, method));
        takeAnswer(call);
        call.onError([this, id, method](int code, const QString& message) { emit callError(id, method, code, message); });
        call.run();
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning) << "Failed to post controller message: " << error.what();
    }
}

void ControllerClient::post(const DeviceId& id, const QString& method, const QJsonObject& params)
{
    post(id, method, params, Handler());
}

void ControllerClient::query(const DeviceId& id, const QString& method, const QJsonObject& params,
                             const Handler& handler)
{
    // The open tab reads its data again every few seconds. Behind an agent that has stopped
    // answering, each round would queue one more copy of every read, without end, and the
    // operator's own commands would wait behind all of them. A copy that has not gone out yet
    // fetches what another one would: once a read waits twice, a round adds no copy of it. A
    // copy that has gone out no longer counts, even if its answer never comes, so the rounds
    // go on queueing the read as the waiting copies leave.
    const auto known = m_clients.find(id);
    if (known != m_clients.end()
        && known->second->waitingCount(http::HttpMethod::POST, method, params) >= waitingCopiesOfARead) {
        APPKIT_LOG(SeverityLevel::Debug) << "Request " << method << " to " << id
                                         << " not queued: earlier ones have not gone out yet";
        return;
    }
    post(id, method, params, handler);
}

ControllerClient::ExitStatus ControllerClient::getExitStatus(const QJsonObject& obj)
{
    return json::fromObject<QProcess::ExitStatus>(obj, QStringLiteral("exit_status"));
}

int ControllerClient::getExitCode(const QJsonObject& obj)
{
    return json::fromObjectWithDefault<int>(obj, QStringLiteral("exit_code"), 0);
}

QByteArray ControllerClient::getFileContent(const QJsonObject& obj)
{
    return json::fromObject<QByteArray>(obj, QStringLiteral("file_content"));
}

QByteArray ControllerClient::getChecksum(const QJsonObject& obj)
{
    return json::fromObject<QByteArray>(obj, QStringLiteral("checksum"));
}

// ---- commands -------------------------------------------------------------------------------

void ControllerClient::getControllerPreferences(const DeviceId& id, const Handler& handler)
{
    post(id, QStringLiteral("get_preferences"), QJsonObject(), handler);
}

void ControllerClient::setDeveloperMode(const DeviceId& id, const QString& mode, const Handler& handler)
{
    post(id, QStringLiteral("set_developer_mode"), QJsonObject {{QStringLiteral("mode_name"), mode}}, handler);
}

void ControllerClient::getDeveloperMode(const DeviceId& id, const Handler& handler)
{
    query(id, QStringLiteral("get_developer_mode"), QJsonObject(), handler);
}

void ControllerClient::setVpnEnabled(const DeviceId& id, bool enabled, const Handler& handler)
{
    post(id, QStringLiteral("set_vpn_enabled"), jsonifyEnabled(enabled), handler);
}

void ControllerClient::getVpnEnabled(const DeviceId& id, const Handler& handler)
{
    query(id, QStringLiteral("get_vpn_enabled"), QJsonObject(), handler);
}

void ControllerClient::setSshEnabled(const DeviceId& id, bool enabled, const Handler& handler)
{
    post(id, QStringLiteral("set_ssh_enabled"), jsonifyEnabled(enabled), handler);
}

void ControllerClient::getSshEnabled(const DeviceId& id, const Handler& handler)
{
    query(id, QStringLiteral("get_ssh_enabled"), QJsonObject(), handler);
}

void ControllerClient::setSambaEnabled(const DeviceId& id, bool enabled, const Handler& handler)
{
    post(id, QStringLiteral("set_samba_enabled"), jsonifyEnabled(enabled), handler);
}

void ControllerClient::getSambaEnabled(const DeviceId& id, const Handler& handler)
{
    query(id, QStringLiteral("get_samba_enabled"), QJsonObject(), handler);
}

void ControllerClient::setCameraWebInterfaceEnabled(const DeviceId& id, bool enabled, const Handler& handler)
{
    post(id, QStringLiteral("set_camera_web_interface_enabled"), jsonifyEnabled(enabled), handler);
}

void ControllerClient::getCameraWebInterfaceEnabled(const DeviceId& id, const Handler& handler)
{
    query(id, QStringLiteral("get_camera_web_interface_enabled"), QJsonObject(), handler);
}

void ControllerClient::setVideoRecordEnabled(const DeviceId& id, bool enabled, const Handler& handler)
{
    post(id, QStringLiteral("set_video_record_enabled"), jsonifyEnabled(enabled), handler);
}

void ControllerClient::getVideoRecordEnabled(const DeviceId& id, const Handler& handler)
{
    query(id, QStringLiteral("get_video_record_enabled"), QJsonObject(), handler);
}

void ControllerClient::setPortFilteringEnabled(const DeviceId& id, bool enabled, const Handler& handler)
{
    post(id, QStringLiteral("set_port_filtering_enabled"), jsonifyEnabled(enabled), handler);
}

void ControllerClient::getPortFilteringEnabled(const DeviceId& id, const Handler& handler)
{
    query(id, QStringLiteral("get_port_filtering_enabled"), QJsonObject(), handler);
}

void ControllerClient::upgradeController(const DeviceId& id, const Handler& handler)
{
    post(id, QStringLiteral("controller_update"), QJsonObject(), handler);
}

void ControllerClient::getServices(const DeviceId& id, const Handler& handler)
{
    query(id, QStringLiteral("get_services"), QJsonObject(), handler);
}

void ControllerClient::getServiceVersion(const DeviceId& id, const Handler& handler)
{
    query(id, QStringLiteral("get_service_version"), QJsonObject(), handler);
}

void ControllerClient::startService(const DeviceId& id, const QString& service, const Handler& handler)
{
    post(id, QStringLiteral("start_service"), serviceBody(service), handler);
}

void ControllerClient::stopService(const DeviceId& id, const QString& service, const Handler& handler)
{
    post(id, QStringLiteral("stop_service"), serviceBody(service), handler);
}

void ControllerClient::restartService(const DeviceId& id, const QString& service, const Handler& handler)
{
    post(id, QStringLiteral("restart_service"), serviceBody(service), handler);
}

void ControllerClient::requestServiceLog(const DeviceId& id, const QString& service, const Handler& handler)
{
    m_loadingLogFile = true;
    post(id, orvexcontroller::getServiceLogsTag, serviceBody(service), handler);
}

void ControllerClient::changeServiceVersion(const DeviceId& id, const QString& service, const QString& imageName,
                                            const QString& imageId, const QString& imageTag, const Handler& handler)
{
    post(id, QStringLiteral("change_service_version"),
         QJsonObject {{QStringLiteral("service_name"), service},
                      {QStringLiteral("image"), imageName},
                      {QStringLiteral("id"), imageId},
                      {QStringLiteral("tag"), imageTag}},
         handler);
}

void ControllerClient::getImages(const DeviceId& id, const Handler& handler)
{
    query(id, QStringLiteral("get_docker_images"), QJsonObject(), handler);
}

void ControllerClient::removeImage(const DeviceId& id, const QString& imageName, const QString& imageId,
                                   const QString& imageTag, const Handler& handler)
{
    post(id, QStringLiteral("remove_image"),
         QJsonObject {{QStringLiteral("image"), imageName}, {QStringLiteral("id"), imageId}, {QStringLiteral("tag"), imageTag}},
         handler);
}

void ControllerClient::getDiskState(const DeviceId& id, const Handler& handler)
{
    query(id, QStringLiteral("get_disk_state"), QJsonObject(), handler);
}

void ControllerClient::getSystemState(const DeviceId& id, const Handler& handler)
{
    query(id, QStringLiteral("get_system_state"), QJsonObject(), handler);
}

void ControllerClient::getMemoryState(const DeviceId& id, const Handler& handler)
{
    query(id, QStringLiteral("get_memory_state"), QJsonObject(), handler);
}

void ControllerClient::getCpuLoad(const DeviceId& id, const Handler& handler)
{
    query(id, QStringLiteral("get_cpu_load"), QJsonObject(), handler);
}

void ControllerClient::getInfo(const DeviceId& id, const Handler& handler)
{
    query(id, QStringLiteral("info"), QJsonObject(), handler);
}

void ControllerClient::requestDeviceInfo(const DeviceId& id, const Handler& handler)
{
    post(id, orvexcontroller::getDeviceInfoTag, QJsonObject(), handler);
}

void ControllerClient::reboot(const DeviceId& id, const Handler& handler)
{
    post(id, QStringLiteral("reboot"), QJsonObject(), handler);
}

void ControllerClient::shutdown(const DeviceId& id, const Handler& handler)
{
    post(id, QStringLiteral("shutdown"), QJsonObject(), handler);
}

void ControllerClient::changeAdminPassword(const DeviceId& id, const QString& password, const Handler& handler)
{
    post(id, QStringLiteral("change_admin_password"), QJsonObject {{QStringLiteral("password"), password}}, handler);
}

void ControllerClient::getNetworkSettings(const DeviceId& id, const Handler& handler)
{
    query(id, QStringLiteral("get_network_settings"),
          QJsonObject {{QStringLiteral("interface"), QStringLiteral("wan")}}, handler);
}

void ControllerClient::configureNetwork(const DeviceId& id, const QVariantMap& params, const Handler& handler)
{
    QJsonObject body = QJsonObject::fromVariantMap(params);
    body.insert(QStringLiteral("interface"), QStringLiteral("wan"));
    post(id, QStringLiteral("configure_network"), body, handler);
}

void ControllerClient::setTransferTimings(std::chrono::milliseconds answerTimeout, std::chrono::milliseconds pollInterval)
{
    for (auto& [tag, uploader] : m_fileUploaders)
        uploader->setTimings(answerTimeout, pollInterval);
    for (auto& [tag, downloader] : m_fileDownloaders)
        downloader->setTimings(answerTimeout, pollInterval);
}

// ---- image upload ---------------------------------------------------------------------------

void ControllerClient::loadImage(const DeviceId& id, const QUrl& url)
{
    Upload& upload = *m_upload;
    ControllerFileUploader* worker = upload.worker.get();
    // After the outcome the task has nothing left to do but return: a new upload may start at once.
    if (!(upload.over ? worker->reserveWithin(std::chrono::seconds(2)) : worker->tryReserve())) {
        emit imageUploadError(id, errorObject(QStringLiteral("An image upload is already running")));
        return;
    }
    m_loadingImageFile = true;
    m_imageFileBytesUploaded = 0;
    ++upload.transfer;
    upload.id = id;
    upload.over = false;
    upload.sending = false;
    upload.following.reset();
    worker->setBreakFlag(false);
    QtConcurrent::run(m_pool.get(), [worker, id, url, transfer = upload.transfer] {
        worker->uploadFile(id, url, transfer);
        worker->release();
    });
}

void ControllerClient::connectUploader()
{
    ControllerFileUploader* worker = m_upload->worker.get();
    using namespace orvexcontroller;
    // As for the downloads: signals of an upload that has ended, still on their way when the next
    // one starts, are dropped.
    auto current = [this](quint64 transfer) { return transfer == m_upload->transfer; };
    connect(worker, &ControllerFileUploader::filePartUploadRequest, this,
            [this, current](const QString& id, const QByteArray& part, int index, int count, quint64 request,
                            quint64 transfer) {
                if (!current(transfer))
                    return;
                UploadPart next {id, part, index, count, request};
                if (m_upload->sending)
                    m_upload->following = std::move(next);
                else
                    sendUploadPart(next);
            });
    connect(worker, &ControllerFileUploader::fileUploadCancelRequest, this,
            [this, current](const QString& id, bool unanswered, quint64 transfer) {
                if (!current(transfer))
                    return;
                m_upload->following.reset();
                post(id, cancelImageLoadingTag, QJsonObject(), [this, transfer](const QJsonObject& answer) {
                    if (transfer == m_upload->transfer)
                        m_loadingImageFile = false;
                    try {
                        const QString file = json::fromObject<QString>(answer, QStringLiteral("filename"));
                        APPKIT_LOG(SeverityLevel::Debug) << "Upload of image " << file << " has been cancelled";
                    } catch (const std::exception& error) {
                        APPKIT_LOG(SeverityLevel::Warning)
                            << "Invalid answer to " << cancelImageLoadingTag << ": " << error.what();
                    }
                });
                if (unanswered && !m_upload->over)
                    finishUpload(id, false, errorObject(QStringLiteral("Controller did not answer in time")));
            });
    connect(worker, &ControllerFileUploader::emptyFile, this, [this, current](const QString& id, quint64 transfer) {
        if (current(transfer))
            finishUpload(id, false, errorObject(QStringLiteral("Selected file is empty")));
    });
    connect(worker, &ControllerFileUploader::error, this,
            [this, current](const QString& id, const QString& message, quint64 transfer) {
                if (current(transfer))
                    finishUpload(id, false, errorObject(message));
            });
}

void ControllerClient::sendUploadPart(const UploadPart& part)
{
    const std::uint64_t transfer = m_upload->transfer;
    m_upload->sending = true;
    postJsonText(part.id, orvexcontroller::loadImageTag, part.body,
                 [this, transfer, request = part.request, index = part.index, count = part.count,
                  id = part.id](const QJsonObject& answer) {
                     uploadPartAnswer(transfer, request, index, count, id, answer);
                 });
}

void ControllerClient::uploadPartAnswer(std::uint64_t transfer, std::uint64_t request, int part, int partsCount,
                                        const DeviceId& id, const QJsonObject& answer)
{
    Upload& upload = *m_upload;
    if (transfer != upload.transfer || upload.over)
        return; // an answer after the upload's end
    upload.sending = false;
    ControllerFileUploader& worker = *upload.worker;
    qint64 written = 0;
    try {
        if (!succeeded(answer)) {
            finishUpload(id, false, answer);
            worker.setBreakFlag(true);
            return;
        }
        written = json::fromObject<int>(answer, QStringLiteral("bytes_written"));
    } catch (const std::exception& error) {
        finishUpload(id, false, invalidAnswer(orvexcontroller::loadImageTag, error));
        worker.setBreakFlag(true);
        return;
    }
    if (!worker.setResponseReceived(request))
        return;
    // The next part goes out at once: the worker made it while this one travelled.
    if (upload.following) {
        const UploadPart next = std::move(*upload.following);
        upload.following.reset();
        sendUploadPart(next);
    }
    m_imageFileBytesUploaded += static_cast<std::uint64_t>(written);
    const std::uint64_t size = worker.fileSize();
    emit imageUploadPercentUpdated(id, double(m_imageFileBytesUploaded) / double(size));
    if (part + 1 < partsCount)
        return;
    if (m_imageFileBytesUploaded == size)
        finishUpload(id, true, answer);
    else
        finishUpload(id, false,
                     errorObject(QStringLiteral("Controller wrote %1 of %2 bytes").arg(m_imageFileBytesUploaded).arg(size)));
}

void ControllerClient::finishUpload(const DeviceId& id, bool done, const QJsonObject& obj)
{
    if (m_upload->over)
        return;
    m_upload->over = true;
    m_upload->following.reset();
    m_loadingImageFile = false;
    if (done)
        emit imageUploaded(id, obj);
    else
        emit imageUploadError(id, obj);
}

void ControllerClient::cancelImageLoading(const DeviceId& id)
{
    cancelUploading(orvexcontroller::loadImageTag, id);
}

void ControllerClient::cancelUploading(const QString& command, const DeviceId& id)
{
    if (m_upload->id != id || !m_fileUploaders.count(command))
        return; // another device's upload goes on
    m_upload->over = true;
    m_upload->following.reset();
    m_fileUploaders[command]->setBreakFlag(true);
}

// ---- downloads ------------------------------------------------------------------------------

void ControllerClient::downloadServiceLog(const DeviceId& id, const QUrl& fileUrl, std::uint64_t fileSize)
{
    startDownload(*m_logDownload, id, fileUrl, fileSize);
}

void ControllerClient::downloadDeviceInfo(const DeviceId& id, const QUrl& fileUrl, std::uint64_t fileSize)
{
    startDownload(*m_deviceInfoDownload, id, fileUrl, fileSize);
}

void ControllerClient::startDownload(Download& download, const DeviceId& id, const QUrl& fileUrl,
                                     std::uint64_t fileSize)
{
    ControllerFileDownloader* worker = download.worker.get();
    if (!(download.over ? worker->reserveWithin(std::chrono::seconds(2)) : worker->tryReserve())) {
        emit(this->*download.error)(id, errorObject(download.busyText));
        return;
    }
    download.loading = true;
    download.bytes = 0;
    ++download.transfer;
    download.id = id;
    download.over = false;
    download.lastAnswer.clear();
    download.lastFailure = QJsonObject();
    worker->setBreakFlag(false);
    emit(this->*download.percent)(id, 0.0);
    QtConcurrent::run(m_pool.get(), [worker, id, fileUrl, fileSize, transfer = download.transfer] {
        worker->downloadFile(id, fileUrl, fileSize, transfer);
        worker->release();
    });
}

void ControllerClient::connectDownloader(Download& download)
{
    ControllerFileDownloader* worker = download.worker.get();
    Download* kind = &download;
    // The worker's signals arrive queued. Those of a transfer that has ended can still be on their
    // way when the operator starts the next one; they belong to the ended one and are dropped,
    // its end relay included, which would tell the agent to end the new transfer.
    auto current = [kind](quint64 transfer) { return transfer == kind->transfer; };
    connect(worker, &ControllerFileDownloader::filePartDownloadRequest, this,
            [this, kind, current](const QString& id, const QJsonObject& body, quint64 request, quint64 transfer) {
                if (!current(transfer))
                    return;
                const qint64 length = body.value(QStringLiteral("length")).toVariant().toLongLong();
                // Read here without a JSON object around the megabyte-long content.
                postForText(id, kind->partTag, body,
                            [this, kind, transfer, request, length, id](const QByteArray& answer) {
                                downloadPartAnswer(*kind, transfer, request, length, id, answer);
                            });
            });
    connect(worker, &ControllerFileDownloader::partStored, this,
            [this, kind, current](const QString& id, quint64 bytes, quint64 transfer) {
                if (!current(transfer) || kind->over)
                    return;
                kind->bytes = bytes;
                emit(this->*kind->percent)(id, double(bytes) / double(kind->worker->fileSize()));
            });
    connect(worker, &ControllerFileDownloader::fileDownloaded, this,
            [this, kind, current](const QString& id, quint64 transfer) {
                if (current(transfer))
                    finishDownload(*kind, id, true, wholeAnswer(kind->lastAnswer));
            });
    connect(worker, &ControllerFileDownloader::checksumMismatch, this,
            [this, kind, current](const QString& id, quint64 transfer) {
                if (current(transfer))
                    finishDownload(*kind, id, false, errorObject(kind->checksumText));
            });
    connect(worker, &ControllerFileDownloader::error, this,
            [this, kind, current](const QString& id, const QString& message, quint64 transfer) {
                if (current(transfer))
                    finishDownload(*kind, id, false, errorObject(message));
            });
    connect(worker, &ControllerFileDownloader::partFailed, this,
            [this, kind, current](const QString& id, bool timedOut, quint64 transfer) {
                if (!current(transfer))
                    return;
                finishDownload(*kind, id, false,
                               timedOut || kind->lastFailure.isEmpty() ? errorObject(QStringLiteral("Timeout"))
                                                                       : kind->lastFailure);
            });
    connect(worker, &ControllerFileDownloader::fileDownloadCancelRequest, this,
            [this, kind, current](const QString& id, quint64 transfer) {
                if (!current(transfer))
                    return;
                const QString what
                    = kind == m_logDownload.get() ? QStringLiteral("log file") : QStringLiteral("device info file");
                post(id, kind->cancelTag, QJsonObject(), [this, kind, transfer, what](const QJsonObject& answer) {
                    if (transfer == kind->transfer && kind->over)
                        kind->loading = false;
                    try {
                        const QString file = json::fromObject<QString>(answer, QStringLiteral("filename"));
                        APPKIT_LOG(SeverityLevel::Debug)
                            << "Download of " << what << " " << file << " has been stopped";
                    } catch (const std::exception& error) {
                        APPKIT_LOG(SeverityLevel::Warning)
                            << "Invalid answer to " << kind->cancelTag << ": " << error.what();
                    }
                });
            });
}

void ControllerClient::downloadPartAnswer(Download& download, std::uint64_t transfer, std::uint64_t request,
                                          qint64 length, const DeviceId& id, const QByteArray& text)
{
    if (transfer != download.transfer || download.over)
        return;
    QJsonObject answer;
    QByteArray content, checksum;
    const bool contentRead = readPartAnswer(text, answer, content);
    if (!contentRead) {
        try {
            answer = text.isEmpty() ? QJsonObject() : json::fromByteArray(text);
        } catch (const std::exception& error) {
            // What the transport reports for an answer that is not JSON.
            const int code = static_cast<int>(http::HttpCode::InternalServerError);
            APPKIT_LOG(SeverityLevel::Warning)
                << "Request " << download.partTag << " is failed with a code = " << code << " " << error.what();
            emit callError(id, download.partTag, code, QString::fromUtf8(error.what()));
            return;
        }
    }
    QJsonObject failure;
    try {
        if (!succeeded(answer)) {
            failure = contentRead ? wholeAnswer(text) : answer;
        } else {
            if (!contentRead)
                content = getFileContent(answer);
            checksum = getChecksum(answer);
            if (content.size() != length)
                failure = errorObject(QStringLiteral("Controller sent %1 bytes of %2").arg(content.size()).arg(length));
        }
    } catch (const std::exception& error) {
        failure = invalidAnswer(download.partTag, error);
    }
    if (failure.isEmpty()) {
        if (download.worker->processResponse(request, content, checksum))
            download.lastAnswer = text;
        return; // else an answer to an earlier request: dropped
    }
    if (download.retryOnError) {
        // The worker asks for this part again once its wait has run out, or, when this was the
        // part's last try, gives up with this answer (partFailed, delivered after this returns).
        if (download.worker->processFailure(request))
            download.lastFailure = failure;
        return;
    }
    finishDownload(download, id, false, failure);
    download.worker->setBreakFlag(true);
}

void ControllerClient::finishDownload(Download& download, const DeviceId& id, bool done, const QJsonObject& obj)
{
    if (download.over)
        return;
    download.over = true;
    download.loading = false;
    if (done)
        emit(this->*download.done)(id, obj);
    else
        emit(this->*download.error)(id, obj);
}

void ControllerClient::cancelLogDownloading(const DeviceId& id)
{
    cancelDownloading(orvexcontroller::getServiceLogsPartTag, orvexcontroller::cancelServiceLogsLoadingTag, id);
}

void ControllerClient::cancelDeviceInfoDownloading(const DeviceId& id)
{
    cancelDownloading(orvexcontroller::getDeviceInfoPartTag, orvexcontroller::cancelDeviceInfoLoadingTag, id);
}

void ControllerClient::cancelDownloading(const QString& loaderTag, const QString& cancelTag, const DeviceId& id)
{
    Download& download = loaderTag == m_logDownload->partTag ? *m_logDownload : *m_deviceInfoDownload;
    if (download.worker->isBusy()) {
        if (download.id != id)
            return; // another device's download goes on
        download.over = true;
        download.worker->setBreakFlag(true);
        return;
    }
    post(id, cancelTag, QJsonObject());
}

} // namespace oculon
