#include <plugins/FactoryLoader>
#include <plugins/PluginsLoader>

#include <gsl/gsl>

namespace appkit::plugins {

FactoryLoader::FactoryLoader(Log logger, QObject* parent) : QObject(parent), m_logger(std::move(logger))
{
    Expects(static_cast<bool>(m_logger));
}

FactoryLoader::~FactoryLoader() = default;

void FactoryLoader::loadPlugins(PluginsLoader& pluginsLoader, const QString& path, const QString& subdir)
{
    m_logger(tr("Loading plugins from %1/%2").arg(path, subdir));

    // Each slot keeps its own copy of the log function and nothing of this object.
    const Log log = m_logger;
    pluginsLoader.onProbing([log](QString name) { log(QObject::tr("Loading %1").arg(name)); }, m_tracker());
    pluginsLoader.onSkipped([log](QString name) { log(QObject::tr("Skipped %1").arg(name)); }, m_tracker());
    pluginsLoader.onLoaded([log](QString name) { log(QObject::tr("Loaded %1").arg(name)); }, m_tracker());
    pluginsLoader.onFailed(
        [log](QString name, QString error) { log(QObject::tr("Failed to load %1: %2").arg(name, error)); },
        m_tracker());

    pluginsLoader.load(false, path, subdir);
}

} // namespace appkit::plugins
