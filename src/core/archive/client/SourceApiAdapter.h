#pragma once

#include "core/archive/sources/SourceManager.h"

#include <rest/HttpWsClient>

#include <gsl/pointers>

#include <memory>
#include <vector>

namespace orvex {
namespace archive {
namespace client {

using RestClient = gsl::not_null<const zelt::rest::Client*>;

/// One archive source of the source manager. The client must outlive it.
class SourceApiAdapter : public core::Source
{
public:
    SourceApiAdapter(RestClient restClient, core::SourceSettings sourceSettings);
    ~SourceApiAdapter() override;

    ID id() const override;
    DeviceId deviceId() const override;
    /// Sends "source/<id>/change_host" with the id as one percent-encoded path segment; announces
    /// the host only when the request went out (not for an empty id).
    void changeHost(const QString& host, const QString& login, const QString& password) override;
    core::SourceSettings settings() const override;
    SourceSignalsPin sourceSignals() const override;

private:
    RestClient m_restClient;
    core::SourceSettings m_sourceSettings;
    std::unique_ptr<core::SourceSignals> m_sourceSignalsPin;
};

/// The operator's archive sources, mirrored in a cache file (owner-only, written whole and
/// atomically; the full-size stream's password is part of the server's record). A cache file that
/// does not load is set aside as "<file>.bad". The server is asked for its list while none is held.
class SourceManagerApiAdapter : public core::SourceManager
{
public:
    SourceManagerApiAdapter(RestClient restClient, const QString& cacheFileName);
    ~SourceManagerApiAdapter() override;

    /// The source joins the list when the server's reply arrives. The future carries nothing.
    FutureSource add(const QString& name, const QString& host, const core::SourceCredentials& credentials) override;
    /// Tells the server first: a request refused at once (not connected) removes nothing; one the
    /// server refuses later puts the source back.
    void remove(const SourceId& id) override;
    SourceOptional find(const SourceId& id) const override;
    SourceList findAll() const override;
    SourceManagerSignalsPin sourceManagerSignals() const override;

private:
    using UniqueSourceList = std::vector<std::unique_ptr<core::Source>>;

    void load();
    void save() const;
    void requestSources() const;
    core::Source* addSource(const core::SourceSettings& settings) const;
    /// Appends the readable sources of a "sources" list whose ids are not held yet.
    void updateSources(const QJsonObject& object) const;
    UniqueSourceList::const_iterator findSource(const SourceId& id) const;

    RestClient m_restClient;
    QString m_cacheFileName;
    std::unique_ptr<core::SourceManagerSignals> m_sourceManagerSignalPin;
    // Grows from the const findAll() through the list request's reply.
    mutable UniqueSourceList m_sources;
    /// Set when the cache file could not be set aside: writing would destroy it.
    bool m_saveBlocked = false;
    /// Whether this manager still lives, for replies that arrive after it.
    std::shared_ptr<bool> m_alive;
};

} // namespace client
} // namespace archive
} // namespace orvex
