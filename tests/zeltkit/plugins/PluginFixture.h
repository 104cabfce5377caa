#pragma once

#include <boost/SignalTracker>
#include <plugins/PluginsLoader>

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelttest {

/// A temporary plug-in directory filled from the fixture libraries built by the test tree.
class PluginDirectory
{
public:
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    /// Copies the fixture library lib<fixture>.so, under its own name or \a as.
    void copy(const char* fixture, const QString& as = {}) const
    {
        const QString source = QStringLiteral(ZELTTEST_PLUGIN_DIR "/lib%1.so").arg(QLatin1String(fixture));
        const QString target = filePath(as.isEmpty() ? QStringLiteral("lib%1.so").arg(QLatin1String(fixture)) : as);
        ASSERT_TRUE(QFile::copy(source, target)) << source.toStdString();
    }

    void write(const QString& name, const QByteArray& content = "text") const { writeFile(filePath(name), content); }

    void link(const QString& target, const QString& name) const
    {
        ASSERT_TRUE(QFile::link(filePath(target), filePath(name)));
    }

    void mkdir(const QString& name) const { ASSERT_TRUE(QDir(path()).mkpath(name)); }

private:
    QTemporaryDir m_dir;
};

/// Every signal of a loader as one line: "Probing <name>", "Failed <name>: <text>"...
class EventRecorder
{
public:
    explicit EventRecorder(const appkit::plugins::PluginsLoader& loader)
    {
        loader.onProbing([this](QString name) { events << "Probing " + name; }, m_tracker());
        loader.onSkipped([this](QString name) { events << "Skipped " + name; }, m_tracker());
        loader.onLoaded([this](QString name) { events << "Loaded " + name; }, m_tracker());
        loader.onFailed([this](QString name, QString error) { events << "Failed " + name + ": " + error; },
                        m_tracker());
    }

    QStringList events;

private:
    boostsignals::SignalTracker m_tracker;
};

inline std::vector<std::shared_ptr<appkit::plugins::PluginWrapper>> wrappersOf(
    const appkit::plugins::PluginsLoader& loader)
{
    return {loader.begin(), loader.end()};
}

} // namespace zelttest
