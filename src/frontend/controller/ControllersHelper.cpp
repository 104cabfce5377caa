#include "ControllersHelper.h"

#include <core/ControllerCommands.h>
#include <core/ControllerCommandsNames.h>

#include <json/JsonParser>
#include <log/Log2>
#include <qt/Strings>

#include <QCoreApplication>
#include <QDate>
#include <QMap>
#include <QMetaType>
#include <QPointer>
#include <QProcess>

#include <map>

using namespace orvexcontroller;
using appkit::logger::SeverityLevel;
using oculon::ControllerClient;
using oculon::ControllerObject;
using oculon::ControllerObjectsProvider;

namespace {

const QString statusTag = QStringLiteral("status");
const QString servicesTag = QStringLiteral("services");
const QString networkTag = QStringLiteral("network");
const QString developmentTag = QStringLiteral("development");

const QString exceptionText = QStringLiteral("Exception occurred: ");

QString exceptionMessage(const std::exception& error)
{
    return exceptionText + QString::fromUtf8(error.what());
}

/// Output bytes as UTF-8 text up to the first zero byte.
QString utf8Text(const QByteArray& bytes)
{
    const int end = bytes.indexOf('\0');
    return QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
}

QString latin1Text(const QByteArray& bytes)
{
    const int end = bytes.indexOf('\0');
    return QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
}

/// The required standard output of a reply as UTF-8 text.
QString outputText(const QJsonObject& reply)
{
    return utf8Text(json::fromObject<QByteArray>(reply, processOutputTag));
}

/// The date of an image's creation time ("yyyy-MM-dd hh:mm:ss zone name") as "yyMMdd"; empty
/// when the time is not of that shape.
QString convertDockerDate(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() != 4)
        return QString();
    const QDate date = QDate::fromString(parts.first(), QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? date.toString(QStringLiteral("yyMMdd")) : QString();
}

/// A file name the agent gives is used as a local file name: it may not leave the chosen
/// folder nor carry control characters.
bool validFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')))
        return false;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

/// The commands whose failed calls are the polling's own or need no report.
bool silentOnCallError(const QString& operation)
{
    static const std::set<QString> silent {getServicesTag,
                                           getDockerImagesTag,
                                           getDiskStateTag,
                                           getSystemStateTag,
                                           getMemoryStateTag,
                                           getCpuLoadTag,
                                           infoTag,
                                           getNetworkSettingsTag,
                                           getServiceVersionTag,
                                           cancelImageLoadingTag,
                                           cancelCurrentOperationTag};
    return silent.count(operation) != 0;
}

} // namespace

ControllersHelper::ControllersHelper(gsl::not_null<ControllerClient*> client,
                                     gsl::not_null<ControllerObjectsProvider*> provider, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_provider(provider)
{
    qRegisterMetaType<uint64_t>("uint64_t");

    connect(client, &ControllerClient::callError, this, &ControllersHelper::handleCallError);
    connect(client, &ControllerClient::imageUploadPercentUpdated, this, &ControllersHelper::imageUploadPercentUpdated);
    connect(client, &ControllerClient::serviceLogDownloadPercentUpdated, this,
            &ControllersHelper::serviceLogDownloadPercentUpdated);
    connect(client, &ControllerClient::deviceInfoDownloadPercentUpdated, this,
            &ControllersHelper::deviceInfoDownloadPercentUpdated);

    connect(client, &ControllerClient::imageUploadError, this, [this](const QString& id, const QJsonObject& object) {
        handleTransferOutcome(id, object, true, loadImageTag, loadImageTag, servicesTag);
    });
    connect(client, &ControllerClient::imageUploaded, this, [this](const QString& id, const QJsonObject& object) {
        handleTransferOutcome(id, object, false, loadImageTag, loadImageTag, servicesTag);
    });
    connect(client, &ControllerClient::serviceLogDownloadError, this,
            [this](const QString& id, const QJsonObject& object) {
                handleTransferOutcome(id, object, true, getServiceLogsPartTag, getServiceLogsTag, servicesTag);
            });
    connect(client, &ControllerClient::serviceLogDownloaded, this,
            [this](const QString& id, const QJsonObject& object) {
                handleTransferOutcome(id, object, false, getServiceLogsPartTag, getServiceLogsTag, servicesTag);
            });
    connect(client, &ControllerClient::deviceInfoDownloadError, this,
            [this](const QString& id, const QJsonObject& object) {
                handleTransferOutcome(id, object, true, getDeviceInfoPartTag, getDeviceInfoTag, statusTag);
            });
    connect(client, &ControllerClient::deviceInfoDownloaded, this,
            [this](const QString& id, const QJsonObject& object) {
                handleTransferOutcome(id, object, false, getDeviceInfoPartTag, getDeviceInfoTag, statusTag);
            });

    connect(&m_requestDataTimer, &QTimer::timeout, this, &ControllersHelper::requestData);
    connect(&m_requestVersionsTimer, &QTimer::timeout, this, &ControllersHelper::requestServiceVersions);
}

void ControllersHelper::setPollingInterval(int milliseconds)
{
    m_pollingInterval = milliseconds;
}

int ControllersHelper::pollingInterval() const
{
    return m_pollingInterval;
}

QString ControllersHelper::getCommandName(const QString& command)
{
    return commandNames[command];
}

QString ControllersHelper::getOutputTag()
{
    return processOutputTag;
}

// ---- reply checking and reporting -------------------------------------------------------------

bool ControllersHelper::checkForErrors(const QJsonObject& response, QString& errorStr) const
{
    const auto exitStatus = json::fromObject<QProcess::ExitStatus>(response, exitStatusTag);
    const int exitCode = json::fromObjectWithDefault<int>(response, exitCodeTag, 0);
    const QByteArray output = json::fromObjectWithDefault<QByteArray>(response, processOutputTag, QByteArray());
    const QByteArray errorOutput = json::fromObjectWithDefault<QByteArray>(response, errorOutputTag, QByteArray());

    if (exitStatus != QProcess::NormalExit || exitCode != 0) {
        errorStr = QStringLiteral("Command execution crashed: ") + utf8Text(errorOutput);
        return true;
    }
    bool failed = true;
    QString exitCodeText = QStringLiteral("Unavailable");
    if (response.contains(exitCodeTag)) {
        exitCodeText = QString::number(json::fromObject<int>(response, exitCodeTag));
        failed = false;
    }
    QString errorTypeText = QStringLiteral("Unavailable");
    if (response.contains(errorTypeTag))
        errorTypeText = QString::number(int(json::fromObject<QProcess::ProcessError>(response, errorTypeTag)));
    // One pass: a "%" that an output holds stays as it is.
    errorStr = QStringLiteral("Error code: %1\nError type: %2\nStandard output: %3\nError output: %4")
                   .arg(exitCodeText, errorTypeText, utf8Text(output), utf8Text(errorOutput));
    return failed;
}

void ControllersHelper::logError(QString id, const QString& operation, const QString& errorStr) const
{
    APPKIT_LOG(SeverityLevel::Warning) << "Failed to execute '" << getCommandName(operation) << "' on device '" << id
                                       << "' operation:\n"
                                       << errorStr;
}

void ControllersHelper::reportFailure(const QString& id, const QString& command, const QString& category,
                                      const QString& text)
{
    logError(id, command, text);
    emit error(id, category, getCommandName(command), text);
}

void ControllersHelper::logSuccess(QString id, const QString& operation) const
{
    APPKIT_LOG(SeverityLevel::Debug) << "'" << getCommandName(operation) << "' on device '" << id
                                     << "' operation completed";
}

ControllersHelper::Handler ControllersHelper::actionHandler(const QString& id, const QString& command,
                                                            const QString& category, std::function<void()> store,
                                                            std::function<void()> then)
{
    return [self = QPointer<ControllersHelper>(this), id, command, category, store = std::move(store),
            then = std::move(then)](const QJsonObject& reply) {
        if (!self)
            return;
        QString errorText;
        bool failed = true;
        try {
            failed = self->checkForErrors(reply, errorText);
            if (!failed && store)
                store();
        } catch (const std::exception& error) {
            failed = true;
            errorText = exceptionMessage(error);
        }
        if (failed) {
            self->reportFailure(id, command, category, errorText);
            return;
        }
        self->logSuccess(id, command);
        emit self->success(id, category, getCommandName(command));
        if (then && self)
            then();
    };
}

ControllersHelper::Handler ControllersHelper::queryHandler(const QString& id, const QString& command, Reader read)
{
    return [self = QPointer<ControllersHelper>(this), id, command, read = std::move(read)](const QJsonObject& reply) {
        if (!self)
            return;
        try {
            QString errorText;
            if (self->checkForErrors(reply, errorText)) {
                self->logError(id, command, errorText);
                return;
            }
            if (read(reply))
                self->logSuccess(id, command);
        } catch (const std::exception& error) {
            self->logError(id, command, exceptionMessage(error));
        }
    };
}

ControllersHelper::Handler ControllersHelper::uncheckedHandler(const QString& id, const QString& command, Reader read)
{
    return [self = QPointer<ControllersHelper>(this), id, command, read = std::move(read)](const QJsonObject& reply) {
        if (!self)
            return;
        try {
            if (read(reply))
                self->logSuccess(id, command);
        } catch (const std::exception& error) {
            self->logError(id, command, exceptionMessage(error));
        }
    };
}

void ControllersHelper::handleCallError(const QString& id, const QString& operation, int code, const QString& errorStr)
{
    static const std::map<QString, QString> commandCategories {
        {controllerUpgradeTag, statusTag},
        {loadImageTag, servicesTag},
        {startServiceTag, servicesTag},
        {stopServiceTag, servicesTag},
        {restartServiceTag, servicesTag},
        {changeServiceVersionTag, servicesTag},
        {removeImageTag, servicesTag},
        {rebootTag, statusTag},
        {shutdownTag, statusTag},
        {changeAdminPasswordTag, statusTag},
        {configureNetworkTag, networkTag},
        {getDeviceInfoTag, statusTag},
        {getDeviceInfoPartTag, statusTag},
        {getServiceLogsTag, servicesTag},
        {getServiceLogsPartTag, servicesTag},
        {setDeveloperModeTag, developmentTag},
    };
    if (silentOnCallError(operation))
        return;
    const auto name = commandNames.find(operation);
    if (name == commandNames.end())
        return;
    const QString details = errorStr.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(errorStr);
    const QString message = QCoreApplication::translate("ControllersHelper", "Request '%1' failed with a code: %2%3")
                                .arg(operation, QString::number(code), details);
    if (operation == getPreferencesTag) {
        emit getPreferencesFailed(id, message);
        return;
    }
    const auto category = commandCategories.find(operation);
    emit error(id, category == commandCategories.end() ? QString() : category->second, name->second, message);
}

// ---- preferences ------------------------------------------------------------------------------

void ControllersHelper::getControllerPreferences(const QString& id)
{
    // The time-outs in force stay until a reply is applied: a failed call leaves them as they were.
    m_client->getControllerPreferences(id, [self = QPointer<ControllersHelper>(this), id](const QJsonObject& reply) {
        if (!self)
            return;
        try {
            const int defaultTimeout = json::fromObject<int>(reply, defaultProcessTimeoutTag);
            const auto specific = json::fromObject<std::map<QString, int>>(reply, specificProcessTimeoutsTag);
            self->m_client->setTimeouts(defaultTimeout, QMap<QString, int>(specific));
            const QString mode
                = json::fromObjectWithDefault<QString>(reply, developerModeTag, QStringLiteral("stable"));
            self->m_provider->setDeveloperMode(id, mode);
            self->logSuccess(id, getPreferencesTag);
            emit self->preferencesReceived(id);
        } catch (const std::exception& error) {
            const QString message = exceptionMessage(error);
            self->logError(id, getPreferencesTag, message);
            emit self->getPreferencesFailed(id, message);
        }
    });
}

// ---- development switches ---------------------------------------------------------------------

template<typename Param, typename ProviderFn, typename ClientFn>
void ControllersHelper::setControllerParam(const QString& id, Param param, const QString& setParamTag,
                                           const QString& category, ProviderFn providerSetParamFn,
                                           ClientFn clientSetParamFn)
{
    // A record removed while the command was under way fails the reply: nothing is stored.
    auto store = [this, id, param, providerSetParamFn] { (m_provider.get()->*providerSetParamFn)(id, param); };
    (m_client.get()->*clientSetParamFn)(id, param, actionHandler(id, setParamTag, category, store));
}

template<typename Param, typename ProviderFn, typename ClientFn>
void ControllersHelper::getControllerParam(const QString& id, const QString& getParamTag, ProviderFn providerSetParamFn,
                                           ClientFn clientGetParamFn)
{
    // An agent may answer these queries with a non-zero exit: the output alone counts.
    auto read = [this, id, providerSetParamFn](const QJsonObject& reply) {
        const QString text
            = utf8Text(json::fromObjectWithDefault<QByteArray>(reply, processOutputTag, QByteArray())).trimmed();
        if constexpr (std::is_same_v<Param, bool>)
            (m_provider.get()->*providerSetParamFn)(id, text == QLatin1String("true"));
        else
            (m_provider.get()->*providerSetParamFn)(id, text);
        return true;
    };
    (m_client.get()->*clientGetParamFn)(id, uncheckedHandler(id, getParamTag, read));
}

void ControllersHelper::setDeveloperMode(const QString& id, const QString& mode)
{
    setControllerParam<QString>(id, mode, setDeveloperModeTag, developmentTag,
                                &ControllerObjectsProvider::setDeveloperMode, &ControllerClient::setDeveloperMode);
}

void ControllersHelper::getDeveloperMode(const QString& id)
{
    getControllerParam<QString>(id, getDeveloperModeTag, &ControllerObjectsProvider::setDeveloperMode,
                                &ControllerClient::getDeveloperMode);
}

void ControllersHelper::setVpnEnabled(const QString& id, bool enabled)
{
    setControllerParam<bool>(id, enabled, setVpnEnabledTag, developmentTag, &ControllerObjectsProvider::setVpnEnabled,
                             &ControllerClient::setVpnEnabled);
}

void ControllersHelper::getVpnEnabled(const QString& id)
{
    getControllerParam<bool>(id, getVpnEnabledTag, &ControllerObjectsProvider::setVpnEnabled,
                             &ControllerClient::getVpnEnabled);
}

void ControllersHelper::setSshEnabled(const QString& id, bool enabled)
{
    setControllerParam<bool>(id, enabled, setSshEnabledTag, developmentTag, &ControllerObjectsProvider::setSshEnabled,
                             &ControllerClient::setSshEnabled);
}

void ControllersHelper::getSshEnabled(const QString& id)
{
    getControllerParam<bool>(id, getSshEnabledTag, &ControllerObjectsProvider::setSshEnabled,
                             &ControllerClient::getSshEnabled);
}

void ControllersHelper::setSambaEnabled(const QString& id, bool enabled)
{
    setControllerParam<bool>(id, enabled, setSambaEnabledTag, developmentTag,
                             &ControllerObjectsProvider::setSambaEnabled, &ControllerClient::setSambaEnabled);
}

void ControllersHelper::getSambaEnabled(const QString& id)
{
    getControllerParam<bool>(id, getSambaEnabledTag, &ControllerObjectsProvider::setSambaEnabled,
                             &ControllerClient::getSambaEnabled);
}

void ControllersHelper::setCameraWebInterfaceEnabled(const QString& id, bool enabled)
{
    setControllerParam<bool>(id, enabled, setCameraWebInterfaceEnabledTag, developmentTag,
                             &ControllerObjectsProvider::setCameraWebInterfaceEnabled,
                             &ControllerClient::setCameraWebInterfaceEnabled);
}

void ControllersHelper::getCameraWebInterfaceEnabled(const QString& id)
{
    getControllerParam<bool>(id, getCameraWebInterfaceEnabledTag,
                             &ControllerObjectsProvider::setCameraWebInterfaceEnabled,
                             &ControllerClient::getCameraWebInterfaceEnabled);
}

void ControllersHelper::setVideoRecordEnabled(const QString& id, bool enabled)
{
    setControllerParam<bool>(id, enabled, setVideoRecordEnabledTag, developmentTag,
                             &ControllerObjectsProvider::setVideoRecordEnabled,
                             &ControllerClient::setVideoRecordEnabled);
}

void ControllersHelper::getVideoRecordEnabled(const QString& id)
{
    getControllerParam<bool>(id, getVideoRecordEnabledTag, &ControllerObjectsProvider::setVideoRecordEnabled,
                             &ControllerClient::getVideoRecordEnabled);
}

void ControllersHelper::setPortFilteringEnabled(const QString& id, bool enabled)
{
    setControllerParam<bool>(id, enabled, setPortFilteringEnabledTag, developmentTag,
                             &ControllerObjectsProvider::setPortFilteringEnabled,
                             &ControllerClient::setPortFilteringEnabled);
}

void ControllersHelper::getPortFilteringEnabled(const QString& id)
{
    getControllerParam<bool>(id, getPortFilteringEnabledTag, &ControllerObjectsProvider::setPortFilteringEnabled,
                             &ControllerClient::getPortFilteringEnabled);
}

// ---- services, images and versions ------------------------------------------------------------

void ControllersHelper::getServices(const QString& id)
{
    m_client->getServices(
        id, queryHandler(id, getServicesTag, [this, id](const QJsonObject& reply) {
            QList<ControllerObject::ServiceInfo> services;
            for (const QString& line : outputText(reply).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const QStringList parts = line.split(QLatin1Char(':'));
                if (parts.size() < 4) {
                    logError(id, getServicesTag, QStringLiteral(" Incorrect response format: ") + line);
                    return false;
                }
                services.append({parts[0], parts[1], parts[2], parts[3]});
            }
            m_provider->setServices(id, services);
            return true;
        }));
}

void ControllersHelper::getServiceVersion(const QString& id)
{
    m_client->getServiceVersion(
        id, queryHandler(id, getServiceVersionTag, [this, id](const QJsonObject& reply) {
            QVariantMap versions;
            for (const QString& line : outputText(reply).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const QStringList parts = line.split(QLatin1Char(':'));
                if (parts.size() < 2) {
                    logError(id, getServiceVersionTag, QStringLiteral(" Incorrect response format: ") + line);
                    return false;
                }
                versions.insert(parts[0], parts[1]);
            }
            m_provider->setServiceVersions(id, versions);
            // Versions of another controller than the polled one do not end the polled one's wait.
            if (id == m_currentId)
                m_requestVersionsTimer.stop();
            return true;
        }));
}

void ControllersHelper::startService(const QString& id, const QString& service)
{
    m_client->startService(id, service, actionHandler(id, startServiceTag, servicesTag));
}

void ControllersHelper::stopService(const QString& id, const QString& service)
{
    m_client->stopService(id, service, actionHandler(id, stopServiceTag, servicesTag));
}

void ControllersHelper::restartService(const QString& id, const QString& service)
{
    m_client->restartService(id, service, actionHandler(id, restartServiceTag, servicesTag));
}

void ControllersHelper::getImages(const QString& id)
{
    m_client->getImages(id, queryHandler(id, getDockerImagesTag, [this, id](const QJsonObject& reply) {
                            QList<ControllerObject::ImageInfo> images;
                            for (const QString& line : outputText(reply).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                                const QStringList fields = line.split(QLatin1Char('|'));
                                if (fields.size() < 4) {
                                    logError(id, getDockerImagesTag,
                                             QStringLiteral("Incorrect response format: ") + line);
                                    return false;
                                }
                                images.append({fields[0], fields[1], fields[2], convertDockerDate(fields[3])});
                            }
                            m_provider->setImages(id, images);
                            return true;
                        }));
}

bool ControllersHelper::resolveImage(const QString& id, const QString& image, QString& repository, QString& imageId,
                                     QString& tag) const
{
    // A repository may hold ":" itself ("host:port/name"): an image of the record is taken whole.
    for (int i = 0; i < m_provider->count(); ++i) {
        const ControllerObject& record = m_provider->controller(i);
        if (record.deviceId != id)
            continue;
        for (const ControllerObject::ImageInfo& info : record.images) {
            if (info.repository + QLatin1Char(':') + info.id + QLatin1Char(':') + info.tag == image) {
                repository = info.repository;
                imageId = info.id;
                tag = info.tag;
                return true;
            }
        }
        break;
    }
    const QStringList parts = image.split(QLatin1Char(':'));
    if (parts.size() < 3)
        return false;
    repository = parts[0];
    imageId = parts[1];
    tag = parts[2];
    return true;
}

void ControllersHelper::removeImage(const QString& id, const QString& image)
{
    try {
        QString repository, imageId, tag;
        if (!resolveImage(id, image, repository, imageId, tag)) {
            const QString text = QStringLiteral("Incorrect image description: ") + image;
            reportFailure(id, removeImageTag, servicesTag, text);
            return;
        }
        m_client->removeImage(id, repository, imageId, tag, actionHandler(id, removeImageTag, servicesTag));
        APPKIT_LOG(SeverityLevel::Debug) << "'Remove image: " << repository << ":" << tag;
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("Unable to remove docker image ") + image + QStringLiteral(": ")
            + QString::fromUtf8(e.what());
        reportFailure(id, removeImageTag, servicesTag, text);
    }
}

void ControllersHelper::changeServiceVersion(const QString& id, const QString& service, const QString& image)
{
    try {
        QString repository, imageId, tag;
        if (!resolveImage(id, image, repository, imageId, tag)) {
            const QString text = QStringLiteral("Incorrect image description: ") + image;
            reportFailure(id, changeServiceVersionTag, servicesTag, text);
            return;
        }
        // The versions asked for afterwards are those of the controller that changed.
        m_client->changeServiceVersion(
            id, service, repository, imageId, tag,
            actionHandler(id, changeServiceVersionTag, servicesTag, {}, [this, id] { getServiceVersion(id); }));
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("Unable to change service version ") + image + QStringLiteral(": ")
            + QString::fromUtf8(e.what());
        reportFailure(id, changeServiceVersionTag, servicesTag, text);
    }
}

// ---- file transfers ---------------------------------------------------------------------------

ControllersHelper::Handler
ControllersHelper::preparedFileHandler(const QString& id, const QString& command, const QString& category,
                                       void (ControllersHelper::*ready)(const QString&, const QString&, uint64_t))
{
    return [self = QPointer<ControllersHelper>(this), id, command, category, ready](const QJsonObject& reply) {
        if (!self)
            return;
        QString errorText;
        try {
            if (self->checkForErrors(reply, errorText)) {
                self->reportFailure(id, command, category, errorText);
                return;
            }
        } catch (const std::exception& error) {
            self->reportFailure(id, command, category, exceptionMessage(error));
            return;
        }
        QString fileName;
        uint64_t fileSize = 0;
        try {
            fileSize = json::fromObject<uint64_t>(reply, fileSizeTag);
            fileName = utf8Text(json::fromObject<QByteArray>(reply, errorOutputTag)).trimmed();
            fileName = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
        } catch (const std::exception& error) {
            self->logError(id, command, exceptionMessage(error));
            return;
        }
        if (!validFileName(fileName)) {
            self->reportFailure(id, command, category,
                                QStringLiteral("Invalid file name from controller: ") + fileName);
            return;
        }
        emit(self->*ready)(id, fileName, fileSize);
    };
}

void ControllersHelper::handleTransferOutcome(const QString& id, const QJsonObject& object, bool flagged,
                                              const QString& failedCommand, const QString& doneCommand,
                                              const QString& category)
{
    QString errorText;
    try {
        flagged = checkForErrors(object, errorText) || flagged;
    } catch (const std::exception& error) {
        flagged = true;
        errorText = exceptionMessage(error);
    }
    if (flagged) {
        reportFailure(id, failedCommand, category, errorText);
        return;
    }
    logSuccess(id, doneCommand);
    emit success(id, category, getCommandName(doneCommand));
}

void ControllersHelper::startDownload(const QString& id, const QUrl& folder, const QString& fileName, uint64_t fileSize,
                                      const QString& command, const QString& category,
                                      void (ControllerClient::*download)(const DeviceId&, const QUrl&, std::uint64_t))
{
    // The name comes back from QML: it is checked again before it names a local file.
    if (!validFileName(fileName)) {
        const QString text = QStringLiteral("Invalid file name from controller: ") + fileName;
        reportFailure(id, command, category, text);
        return;
    }
    const QUrl target = QUrl::fromLocalFile(folder.toLocalFile() + QLatin1Char('/') + fileName);
    (m_client.get()->*download)(id, target, fileSize);
}

void ControllersHelper::requestServiceLog(const QString& id, const QString& service)
{
    m_client->requestServiceLog(
        id, service,
        preparedFileHandler(id, getServiceLogsTag, servicesTag, &ControllersHelper::readyForServiceLogDownload));
}

void ControllersHelper::downloadServiceLog(const QString& id, const QUrl& folder, const QString& fileName,
                                           uint64_t fileSize)
{
    startDownload(id, folder, fileName, fileSize, getServiceLogsTag, servicesTag,
                  &ControllerClient::downloadServiceLog);
}

void ControllersHelper::requestDeviceInfo(const QString& id)
{
    m_client->requestDeviceInfo(
        id, preparedFileHandler(id, getDeviceInfoTag, statusTag, &ControllersHelper::readyForDeviceInfoDownload));
}

void ControllersHelper::downloadDeviceInfo(const QString& id, const QUrl& folder, const QString& fileName,
                                           uint64_t fileSize)
{
    startDownload(id, folder, fileName, fileSize, getDeviceInfoTag, statusTag, &ControllerClient::downloadDeviceInfo);
}

void ControllersHelper::loadImage(const QString& id, const QUrl& fileUrl)
{
    emit imageUploadPercentUpdated(id, 0.0);
    m_client->loadImage(id, fileUrl);
}

// ---- system state -----------------------------------------------------------------------------

void ControllersHelper::getDiskState(const QString& id)
{
    m_client->getDiskState(
        id, queryHandler(id, getDiskStateTag, [this, id](const QJsonObject& reply) {
            const QString output = outputText(reply);
            const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            const QStringList values
                = lines.size() > 1 ? lines[1].split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList();
            if (values.size() < 4) {
                logError(id, getDiskStateTag, QStringLiteral("Incorrect response format: ") + output);
                return false;
            }
            m_provider->setDiskState(id, {values[0], values[1], values[2], values[3]});
            return true;
        }));
}

void ControllersHelper::getSystemState(const QString& id)
{
    m_client->getSystemState(id, queryHandler(id, getSystemStateTag, [this, id](const QJsonObject& reply) {
                                 m_provider->setSystemState(id, outputText(reply).trimmed());
                                 return true;
                             }));
}

void ControllersHelper::getMemoryState(const QString& id)
{
    m_client->getMemoryState(
        id, queryHandler(id, getMemoryStateTag, [this, id](const QJsonObject& reply) {
            const QString output = outputText(reply);
            const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            const QStringList memory
                = lines.size() > 2 ? lines[1].split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList();
            const QStringList swap
                = lines.size() > 2 ? lines[2].split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList();
            if (memory.size() < 7 || swap.size() < 4) {
                logError(id, getMemoryStateTag, QStringLiteral("Incorrect response format: ") + output);
                return false;
            }
            m_provider->setMemoryState(
                id, {memory[1], memory[2], memory[3], memory[4], memory[5], memory[6], swap[1], swap[2], swap[3]});
            return true;
        }));
}

void ControllersHelper::getCpuLoad(const QString& id)
{
    m_client->getCpuLoad(id, queryHandler(id, getCpuLoadTag, [this, id](const QJsonObject& reply) {
                             m_provider->setCpuLoad(id, outputText(reply).trimmed());
                             return true;
                         }));
}

void ControllersHelper::getInfo(const QString& id)
{
    m_client->getInfo(id, uncheckedHandler(id, infoTag, [this, id](const QJsonObject& reply) {
                          const QString version = json::fromObject<QString>(reply, versionTag);
                          const QString revision = json::fromObject<QString>(reply, revisionTag);
                          m_provider->setInfo(id, version, revision);
                          return true;
                      }));
}

// ---- host operations --------------------------------------------------------------------------

void ControllersHelper::upgradeController(const QString& id)
{
    // The versions asked for afterwards are those of the controller that was upgraded.
    m_client->upgradeController(
        id, actionHandler(id, controllerUpgradeTag, statusTag, {}, [this, id] { getServiceVersion(id); }));
}

void ControllersHelper::reboot(const QString& id)
{
    m_client->reboot(id, actionHandler(id, rebootTag, statusTag));
}

void ControllersHelper::shutdown(const QString& id)
{
    m_client->shutdown(id, actionHandler(id, shutdownTag, statusTag));
}

void ControllersHelper::changeAdminPassword(const QString& id, const QString& password)
{
    m_client->changeAdminPassword(id, password, actionHandler(id, changeAdminPasswordTag, statusTag));
}

void ControllersHelper::cancelCurrentOperation(const QString& id)
{
    m_client->cancelCurrentOperation(id, [] {});
}

// ---- network settings -------------------------------------------------------------------------

void ControllersHelper::getNetworkSettings(const QString& id)
{
    m_client->getNetworkSettings(id, queryHandler(id, getNetworkSettingsTag, [this, id](const QJsonObject& reply) {
                                     const QString text
                                         = latin1Text(json::fromObject<QByteArray>(reply, processOutputTag)).trimmed();
                                     QVariantMap settings;
                                     for (const QString& record : text.split(QLatin1Char('\n'))) {
                                         const QStringList parts = record.split(QLatin1Char(':'));
                                         // A record without ":" has no value to read: it is skipped.
                                         if (parts.size() < 2)
                                             continue;
                                         settings.insert(parts[0].trimmed(), parts[1].trimmed());
                                     }
                                     m_provider->setNetworkSettings(id, settings);
                                     return true;
                                 }));
}

void ControllersHelper::configureNetwork(const QString& id, const QVariantMap& params)
{
    auto compare = [this, id, params] {
        try {
            const QVariantMap stored = m_provider->controller(id).network;
            if (stored.value(useDHCPTag) != params.value(useDHCPTag)
                || stored.value(addressTag) != params.value(addressTag))
                emit networkAddressChanged(id);
        } catch (const std::exception& error) {
            logError(id, configureNetworkTag, exceptionMessage(error));
        }
    };
    m_client->configureNetwork(id, params, actionHandler(id, configureNetworkTag, networkTag, {}, compare));
}

// ---- polling ----------------------------------------------------------------------------------

void ControllersHelper::startNetworkDataRequest(const QString& id)
{
    m_dataRequestType = NETWORK;
    startDataRequest(id);
}

void ControllersHelper::startStatusDataRequest(const QString& id)
{
    m_dataRequestType = STATUS;
    startDataRequest(id);
}

void ControllersHelper::startServicesDataRequest(const QString& id)
{
    m_dataRequestType = SERVICES;
    startDataRequest(id);
}

void ControllersHelper::startDevelopmentDataRequest(const QString& id)
{
    m_dataRequestType = DEVELOPMENT;
    startDataRequest(id);
}

void ControllersHelper::startDataRequest(const QString& id)
{
    m_currentId = id;
    if (!m_requestDataTimer.isActive()) {
        requestData();
        m_requestDataTimer.start(m_pollingInterval);
    }
    if (!m_requestVersionsTimer.isActive()) {
        requestServiceVersions();
        m_requestVersionsTimer.start(m_pollingInterval);
    }
}

void ControllersHelper::stopDataRequest()
{
    m_requestDataTimer.stop();
    m_requestVersionsTimer.stop();
}

void ControllersHelper::requestData()
{
    if (m_currentId.isEmpty())
        return;
    const QString id = m_currentId;
    switch (m_dataRequestType) {
    case NETWORK:
        getNetworkSettings(id);
        break;
    case STATUS:
        getDiskState(id);
        getSystemState(id);
        getMemoryState(id);
        getCpuLoad(id);
        getInfo(id);
        break;
    case SERVICES:
        getServices(id);
        getImages(id);
        break;
    case DEVELOPMENT:
        getDeveloperMode(id);
        getVpnEnabled(id);
        getSshEnabled(id);
        getSambaEnabled(id);
        getCameraWebInterfaceEnabled(id);
        getVideoRecordEnabled(id);
        getPortFilteringEnabled(id);
        break;
    case NONE:
        break;
    }
}

void ControllersHelper::requestServiceVersions()
{
    if (m_currentId.isEmpty())
        return;
    getServiceVersion(m_currentId);
}
