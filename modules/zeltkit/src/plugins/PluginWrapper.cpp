#include <plugins/PluginWrapper>

#include "PluginException"

#include <QDir>
#include <QHash>
#include <QPluginLoader>

#include <mutex>

namespace appkit::plugins {

namespace {

// A loaded plug-in library creates its root object once and hands the same object to every
// loader of that library (two links to one file, two plug-in loaders walking one directory).
// The wrappers holding one root object therefore share it; the last one deletes it.
class RootObjectOwners
{
public:
    void acquire(QObject* object)
    {
        if (!object)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_owners[object];
    }

    /// True when the caller held the last reference to \a object.
    bool release(QObject* object)
    {
        if (!object)
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_owners.find(object);
        if (it == m_owners.end() || --it.value() > 0)
            return false;
        m_owners.erase(it);
        return true;
    }

private:
    std::mutex m_mutex;
    QHash<QObject*, int> m_owners;
};

RootObjectOwners& rootObjectOwners()
{
    static RootObjectOwners owners;
    return owners;
}

} // namespace

PluginWrapper::PluginWrapper(const QString& fileName, const QDir& path)
    : m_libraryName(fileName), m_loader(std::make_unique<QPluginLoader>(path.absoluteFilePath(fileName))),
      m_instance(m_loader->instance())
{
    if (!m_instance)
        BOOST_THROW_EXCEPTION(PluginException() << ValueInfo(m_loader->errorString()));
    rootObjectOwners().acquire(m_instance);
    m_className = QString::fromUtf8(m_instance->metaObject()->className());
    m_instance->setObjectName(m_className.split(QStringLiteral("::"), Qt::KeepEmptyParts).last());
}

PluginWrapper::PluginWrapper(const QString& name, QObject* object)
    : m_libraryName(name), m_instance(object), m_className(name)
{
    rootObjectOwners().acquire(m_instance);
}

PluginWrapper::~PluginWrapper()
{
    if (rootObjectOwners().release(m_instance))
        delete m_instance;
    if (m_loader)
        m_loader->unload();
}

} // namespace appkit::plugins
