#include "SourceApiAdapter.h"

#include "core/archive/sources/SourceSpec.h"
#include "core/utils/BadFile.h"

#include <json/JsonComposer>
#include <json/JsonParser>
#include <json/JsonUtilities>
#include <log/Log2>

#include <QJsonArray>
#include <QUrl>

#include <algorithm>

namespace orvex {
namespace archive {
namespace client {

using appkit::logger::SeverityLevel;

namespace {

const QString sourcesKey = QStringLiteral("sources");

QJsonObject specBody(const QString& name, const QString& host, const core::SourceCredentials& credentials)
{
    return json::toValue(core::SourceSpec {name, host, credentials}).toObject();
}

/// The id as one percent-encoded path segment. A segment of dots alone would climb the path, so
/// its dots are encoded too; elsewhere a dot stays as it is.
QByteArray pathSegment(const QString& id)
{
    const bool dotsOnly = std::all_of(id.begin(), id.end(), [](QChar c) { return c == QLatin1Char('.'); });
    return QUrl::toPercentEncoding(id, QByteArray(), dotsOnly ? QByteArray(".") : QByteArray());
}

/// Tells a request that the REST client refuses inside the call (not connected) from one that the
/// server refuses later: the error handler sees which of the two it is.
struct SendWatch
{
    bool sending = true;
    bool refusedAtOnce = false;

    /// True, once, for an error reported while the request was being handed over.
    bool takeRefusal()
    {
        if (!sending)
            return false;
        refusedAtOnce = true;
        return true;
    }
};

} // namespace

SourceApiAdapter::SourceApiAdapter(RestClient restClient, core::SourceSettings sourceSettings)
    : m_restClient(restClient)
    , m_sourceSettings(std::move(sourceSettings))
    , m_sourceSignalsPin(std::make_unique<core::SourceSignals>())
{ }

SourceApiAdapter::~SourceApiAdapter() = default;

core::Source::ID SourceApiAdapter::id() const
{
    return m_sourceSettings.id;
}

core::Source::DeviceId SourceApiAdapter::deviceId() const
{
    return m_sourceSettings.deviceId;
}

void SourceApiAdapter::changeHost(const QString& host, const QString& login, const QString& password)
{
    // The id is the server's, but it must stay one path segment: "/", "..", "?" and "#" would
    // otherwise reach another route or be cut from the path.
    if (m_sourceSettings.id.isEmpty()) {
        APPKIT_LOG(SeverityLevel::Warning) << "Archive source without id: host change not sent";
        return;
    }
    core::SourceCredentials credentials;
    credentials.zydoServerCredentials = http::Credentials {login, password};
    const QString segment = QString::fromLatin1(pathSegment(m_sourceSettings.id));
    auto watch = std::make_shared<SendWatch>();
    m_restClient->post(QStringLiteral("source/%1/change_host").arg(segment), specBody(QString(), host, credentials),
                       [watch](int) { watch->takeRefusal(); });
    watch->sending = false;
    if (watch->refusedAtOnce) {
        APPKIT_LOG(SeverityLevel::Warning)
            << "Host of archive source '" << m_sourceSettings.id << "' not changed: the archive is not connected";
        return;
    }
    emit m_sourceSignalsPin->hostChanged(host);
}

core::SourceSettings SourceApiAdapter::settings() const
{
    return m_sourceSettings;
}

core::Source::SourceSignalsPin SourceApiAdapter::sourceSignals() const
{
    return m_sourceSignalsPin.get();
}

SourceManagerApiAdapter::SourceManagerApiAdapter(RestClient restClient, const QString& cacheFileName)
    : m_restClient(restClient)
    , m_cacheFileName(cacheFileName)
    , m_sourceManagerSignalPin(std::make_unique<core::SourceManagerSignals>())
    , m_alive(std::make_shared<bool>(true))
{
    load();
}

SourceManagerApiAdapter::~SourceManagerApiAdapter() = default;

core::SourceManager::FutureSource SourceManagerApiAdapter::add(const QString& name, const QString& host,
                                                               const core::SourceCredentials& credentials)
{
    std::weak_ptr<bool> alive = m_alive;
    m_restClient->post(
        QStringLiteral("source/add"), specBody(name, host, credentials),
        [this, alive](const QJsonObject& reply) {
            if (alive.expired())
                return;
            core::SourceSettings settings;
            try {
                settings = json::fromValue<core::SourceSettings>(reply);
            } catch (const std::exception& error) {
                APPKIT_LOG(SeverityLevel::Warning) << "Unreadable archive source added: " << error.what();
                return;
            }
            if (findSource(settings.id) != m_sources.end())
                return;
            addSource(settings);
            save();
        },
        [](int) {});
    return FutureSource();
}

void SourceManagerApiAdapter::remove(const SourceId& id)
{
    const auto found = findSource(id);
    if (found == m_sources.end()) {
        save();
        return;
    }
    const core::SourceSettings settings = (*found)->settings();
    auto watch = std::make_shared<SendWatch>();
    std::weak_ptr<bool> alive = m_alive;
    QJsonObject body;
    body.insert(QStringLiteral("id"), id);
    m_restClient->del(QStringLiteral("source/delete"), body, [this, alive, watch, settings](int code) {
        if (watch->takeRefusal() || alive.expired())
            return;
        APPKIT_LOG(SeverityLevel::Warning)
            << "Archive server refused to delete source '" << settings.id << "' (code " << code << "); it is kept";
        if (findSource(settings.id) != m_sources.end())
            return;
        addSource(settings);
        save();
    });
    watch->sending = false;
    if (watch->refusedAtOnce) {
        APPKIT_LOG(SeverityLevel::Warning) << "Archive source '" << id << "' not removed: the archive is not connected";
        return;
    }
    emit m_sourceManagerSignalPin->sourceAboutToRemove(id);
    // The handlers may have changed the list; find the entry again.
    const auto position = findSource(id);
    if (position != m_sources.end())
        m_sources.erase(position);
    emit m_sourceManagerSignalPin->sourceRemoved(id);
    save();
}

core::SourceManager::SourceOptional SourceManagerApiAdapter::find(const SourceId& id) const
{
    const auto found = findSource(id);
    return found == m_sources.end() ? nullptr : found->get();
}

core::SourceManager::SourceList SourceManagerApiAdapter::findAll() const
{
    if (m_sources.empty()) {
        requestSources();
        return {};
    }
    SourceList list;
    list.reserve(m_sources.size());
    for (const auto& source : m_sources)
        list.emplace_back(source.get());
    return list;
}

core::SourceManager::SourceManagerSignalsPin SourceManagerApiAdapter::sourceManagerSignals() const
{
    return m_sourceManagerSignalPin.get();
}

void SourceManagerApiAdapter::load()
{
    try {
        updateSources(json::fromFile(m_cacheFileName));
        return;
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning) << "Unable to load archive source settings: " << error.what();
    }
    if (!orvex::utils::keepBadFile(m_cacheFileName, "Archive source file"))
        m_saveBlocked = true;
}

void SourceManagerApiAdapter::save() const
{
    if (m_saveBlocked)
        return;
    try {
        QJsonArray sources;
        for (const auto& source : m_sources)
            sources.append(json::toValue(source->settings()));
        QJsonObject object;
        object.insert(sourcesKey, sources);
        json::toFile(object, m_cacheFileName, json::FileAccess::OwnerOnly);
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning) << "Unable to save archive source settings: " << error.what();
    }
}

void SourceManagerApiAdapter::requestSources() const
{
    std::weak_ptr<bool> alive = m_alive;
    m_restClient->get(QStringLiteral("source/find_all"), [this, alive](const QJsonObject& reply) {
        if (alive.expired())
            return;
        try {
            updateSources(reply);
        } catch (const std::exception& error) {
            APPKIT_LOG(SeverityLevel::Warning) << "Unreadable archive source list: " << error.what();
        }
    });
}

core::Source* SourceManagerApiAdapter::addSource(const core::SourceSettings& settings) const
{
    m_sources.push_back(std::make_unique<SourceApiAdapter>(m_restClient, settings));
    core::Source* source = m_sources.back().get();
    emit m_sourceManagerSignalPin->sourceAdded(source);
    return source;
}

void SourceManagerApiAdapter::updateSources(const QJsonObject& object) const
{
    // Read whole before anything is appended: an unreadable element leaves the list as it was.
    const auto records = json::fromObjectWithDefault<std::vector<core::SourceSettings>>(
        object, sourcesKey, std::vector<core::SourceSettings>());
    for (const core::SourceSettings& settings : records) {
        if (findSource(settings.id) == m_sources.end())
            addSource(settings);
    }
}

SourceManagerApiAdapter::UniqueSourceList::const_iterator SourceManagerApiAdapter::findSource(const SourceId& id) const
{
    return std::find_if(m_sources.begin(), m_sources.end(),
                        [&id](const std::unique_ptr<core::Source>& source) { return source->id() == id; });
}

} // namespace client
} // namespace archive
} // namespace orvex
