#include "PluginFixture.h"

#include <exception/InvalidPath>
#include <plugins/FactoryLoader>

#include <gtest/gtest.h>

#include <memory>

using namespace zelttest;
using appkit::plugins::FactoryLoader;
using appkit::plugins::PluginsLoader;

class FactoryLoaderTest : public ::testing::Test
{
protected:
    FactoryLoader::Log logInto(QStringList& lines)
    {
        return [&lines](const QString& line) { lines << line; };
    }

    PluginDirectory m_dir;
    PluginsLoader m_loader;
    QStringList m_log;
};

TEST_F(FactoryLoaderTest, LogsEveryStepOfTheWalk)
{
    m_dir.write("README");
    m_dir.copy("alpha");
    m_dir.copy("service");
    m_dir.copy("notplugin");

    FactoryLoader factories(logInto(m_log));
    factories.loadPlugins(m_loader, m_dir.path(), "");

    ASSERT_EQ(m_log.size(), 9) << m_log.join('\n').toStdString();
    EXPECT_EQ(m_log.mid(0, 3),
              (QStringList{"Loading plugins from " + m_dir.path() + "/", "Loading libalpha.so", "Loaded libalpha.so"}));
    EXPECT_EQ(m_log[3], "Loading libnotplugin.so");
    EXPECT_TRUE(m_log[4].startsWith("Failed to load libnotplugin.so: ")) << m_log[4].toStdString();
    EXPECT_EQ(m_log.mid(5),
              (QStringList{"Loading libservice.so", "Skipped libservice.so", "Loading README", "Skipped README"}));
    ASSERT_EQ(m_loader.size(), 1u);
    EXPECT_EQ((*m_loader.begin())->libraryName(), "libalpha.so");
}

TEST_F(FactoryLoaderTest, ConnectionsLastAsLongAsTheFactoryLoader)
{
    m_dir.copy("alpha");
    QStringList secondLog;
    QStringList order;
    {
        FactoryLoader first([&](const QString& line) { m_log << line; order << "first"; });
        first.loadPlugins(m_loader, m_dir.path(), "");
        first.loadPlugins(m_loader, m_dir.path(), "");
        EXPECT_EQ(m_log.mid(3), (QStringList{"Loading plugins from " + m_dir.path() + "/", "Loading libalpha.so",
                                             "Loading libalpha.so", "Skipped libalpha.so", "Skipped libalpha.so"}));

        m_log.clear();
        order.clear();
        FactoryLoader second([&](const QString& line) { secondLog << line; order << "second"; });
        second.loadPlugins(m_loader, m_dir.path(), ".");
        EXPECT_EQ(secondLog, (QStringList{"Loading plugins from " + m_dir.path() + "/.", "Loading libalpha.so",
                                          "Skipped libalpha.so"}));
        EXPECT_EQ(m_log.size(), 4); // the first one's two connections of each kind, no start message
        EXPECT_EQ(order.mid(1, 3), (QStringList{"first", "first", "second"}));
    }
    m_log.clear();
    secondLog.clear();
    m_loader.load(false, m_dir.path(), "");
    EXPECT_TRUE(m_log.isEmpty());
    EXPECT_TRUE(secondLog.isEmpty());
}

TEST_F(FactoryLoaderTest, MissingDirectoryLogsOnlyTheStart)
{
    FactoryLoader factories(logInto(m_log));
    EXPECT_THROW(factories.loadPlugins(m_loader, m_dir.path(), "absent"), exception::InvalidPath);
    EXPECT_EQ(m_log, QStringList{"Loading plugins from " + m_dir.path() + "/absent"});
}

TEST(FactoryLoaderDeathTest, EmptyLogFunctionTerminates)
{
    EXPECT_DEATH(FactoryLoader(FactoryLoader::Log()), "");
}
