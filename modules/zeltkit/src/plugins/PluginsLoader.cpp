#include <plugins/PluginsLoader>
#include <plugins/ServicePluginInterface>

#include "PluginException"

#include <exception/InvalidPath>
#include <qt/Strings>

#include <QDir>
#include <QLibrary>

#include <algorithm>

namespace appkit::plugins {

PluginsLoader::PluginsLoader() = default;

PluginsLoader::~PluginsLoader() = default;

bool PluginsLoader::hasLibrary(const QString& libraryName) const
{
    return std::any_of(m_plugins.begin(), m_plugins.end(),
                       [&](const auto& plugin) { return plugin->libraryName() == libraryName; });
}

bool PluginsLoader::hasClass(const QString& className) const
{
    return std::any_of(m_plugins.begin(), m_plugins.end(),
                       [&](const auto& plugin) { return plugin->className() == className; });
}

void PluginsLoader::load(bool serviceMode, const QString& baseDir, const QString& subDir)
{
    QDir dir(baseDir);
    if (!dir.exists() || !dir.cd(subDir))
        BOOST_THROW_EXCEPTION(exception::InvalidPath(strings::toUtf8(dir.absolutePath())));

    const QStringList names = dir.entryList(QStringList{QStringLiteral("*")}, QDir::Files);
    for (const QString& name : names) {
        m_Probing(name);
        if (hasLibrary(name) || !QLibrary::isLibrary(name)) {
            m_Skipped(name);
            continue;
        }
        try {
            auto wrapper = std::make_shared<PluginWrapper>(name, dir);
            if (!serviceMode && wrapper->isInterfaceSupported<ServicePluginInterface>()) {
                m_Skipped(name);
            } else if (hasClass(wrapper->className())) {
                m_Skipped(name);
            } else {
                m_plugins.push_back(wrapper);
                m_Loaded(name);
            }
        } catch (const PluginException& error) {
            const QString* reason = boost::get_error_info<ValueInfo>(error);
            m_Failed(name, reason ? *reason : QObject::tr("Unknown error"));
        }
    }
}

void PluginsLoader::add(const QString& name, QObject* object)
{
    if (hasClass(name))
        return;
    m_plugins.push_back(std::make_shared<PluginWrapper>(name, object));
}

} // namespace appkit::plugins
