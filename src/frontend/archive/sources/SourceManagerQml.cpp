#include "frontend/archive/sources/SourceManagerQml.h"

namespace orvex {
namespace archive {
namespace frontend {

SourceManagerQml::SourceManagerQml(SourceManagerSingle sourceManager, QObject* parent)
    : QObject(parent)
    , m_sourceManager(sourceManager)
{
    const core::SourceManagerSignals* managerSignals = m_sourceManager->sourceManagerSignals();
    connect(managerSignals, &core::SourceManagerSignals::sourceAdded, this,
            [this](core::Source* source) { wrap(source); });
    connect(managerSignals, &core::SourceManagerSignals::sourceRemoved, this,
            [this](const QString& id) { forget(id); });
    for (core::Source* source : m_sourceManager->findAll())
        wrap(source);
}

SourceManagerQml::~SourceManagerQml() = default;

void SourceManagerQml::addSource(const QString& name, const QString& host, const QString& login,
                                 const QString& password)
{
    core::SourceCredentials credentials;
    credentials.zydoServerCredentials = http::Credentials {login, password};
    m_sourceManager->add(name, host, credentials);
}

void SourceManagerQml::removeSource(const QString& id)
{
    m_sourceManager->remove(id);
}

SourceQml* SourceManagerQml::source(const QString& id)
{
    return m_sources.value(id, nullptr);
}

void SourceManagerQml::wrap(core::Source* source)
{
    auto* wrapper = new SourceQml(source, this);
    SourceQml*& entry = m_sources[source->id()];
    // The replaced wrapper's source may be gone already: nothing may call it any more.
    if (entry)
        entry->deleteLater();
    entry = wrapper;
}

void SourceManagerQml::forget(const QString& id)
{
    // Its source is gone: a wrapper kept until exit would point at nothing.
    if (SourceQml* wrapper = m_sources.take(id))
        wrapper->deleteLater();
}

} // namespace frontend
} // namespace archive
} // namespace orvex
