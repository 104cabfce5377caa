#include "PluginFixture.h"

#include "FactoryInterface.h"
#include "PluginException"

#include <exception/InvalidPath>
#include <plugins/ServicePluginInterface>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zelttest;
using appkit::plugins::PluginsLoader;

class PluginsLoaderTest : public ::testing::Test
{
protected:
    PluginDirectory m_dir;
    PluginsLoader m_loader;
    EventRecorder m_recorder{m_loader};
};

TEST_F(PluginsLoaderTest, LoadsPluginsAndPassesOverOtherFilesInNameOrder)
{
    m_dir.write("README");
    m_dir.copy("alpha");
    m_dir.write("B.txt");
    m_dir.write(".hidden.so");
    m_dir.mkdir("sub.so");

    m_loader.load(false, m_dir.path(), "");
    EXPECT_EQ(m_recorder.events, (QStringList{"Probing B.txt", "Skipped B.txt", "Probing libalpha.so",
                                              "Loaded libalpha.so", "Probing README", "Skipped README"}));
    ASSERT_EQ(m_loader.size(), 1u);
    const auto plugin = *m_loader.begin();
    EXPECT_EQ(plugin->libraryName(), "libalpha.so");
    EXPECT_EQ(plugin->className(), "zelttest::AlphaFactory");
    EXPECT_EQ(plugin->instance()->objectName(), "AlphaFactory");
    ASSERT_TRUE(plugin->isInterfaceSupported<FactoryInterface>());
    EXPECT_EQ(plugin->instance<FactoryInterface>()->product(), "alpha product");
    EXPECT_FALSE(plugin->isInterfaceSupported<appkit::plugins::ServicePluginInterface>());
}

TEST_F(PluginsLoaderTest, KnownFileNamesAndClassNamesArePassedOver)
{
    m_dir.copy("alpha");
    m_loader.load(false, m_dir.path(), ".");
    m_recorder.events.clear();

    // Again: the same file, then a twin library of the same class, then the same file name in
    // another directory.
    m_dir.copy("alphatwin");
    m_loader.load(false, m_dir.path(), "");
    PluginDirectory other;
    other.copy("alphatwin", "libalpha.so");
    m_loader.load(false, other.path(), "");

    EXPECT_EQ(m_recorder.events, (QStringList{"Probing libalpha.so", "Skipped libalpha.so", "Probing libalphatwin.so",
                                              "Skipped libalphatwin.so", "Probing libalpha.so", "Skipped libalpha.so"}));
    EXPECT_EQ(m_loader.size(), 1u);
}

TEST_F(PluginsLoaderTest, ServicePluginsOnlyInServiceMode)
{
    m_dir.copy("service");
    m_loader.load(false, m_dir.path(), "");
    EXPECT_EQ(m_recorder.events, (QStringList{"Probing libservice.so", "Skipped libservice.so"}));
    EXPECT_EQ(m_loader.size(), 0u);

    m_loader.load(true, m_dir.path(), "");
    EXPECT_EQ(m_recorder.events.mid(2), (QStringList{"Probing libservice.so", "Loaded libservice.so"}));
    ASSERT_EQ(m_loader.size(), 1u);
    auto* service = (*m_loader.begin())->instance<appkit::plugins::ServicePluginInterface>();
    ASSERT_NE(service, nullptr);
    EXPECT_TRUE(service->start());
}

TEST_F(PluginsLoaderTest, LibrariesWithoutARootObjectFailWithQtsText)
{
    m_dir.copy("notplugin");
    m_dir.write("libgarbage.so.1", "not an ELF file");
    m_loader.load(false, m_dir.path(), "");

    ASSERT_EQ(m_recorder.events.size(), 4);
    EXPECT_EQ(m_recorder.events[0], "Probing libgarbage.so.1");
    EXPECT_TRUE(m_recorder.events[1].startsWith("Failed libgarbage.so.1: ")) << m_recorder.events[1].toStdString();
    EXPECT_EQ(m_recorder.events[2], "Probing libnotplugin.so");
    EXPECT_TRUE(m_recorder.events[3].startsWith("Failed libnotplugin.so: ")) << m_recorder.events[3].toStdString();
    EXPECT_GT(m_recorder.events[3].size(), QString("Failed libnotplugin.so: ").size());
    EXPECT_EQ(m_loader.size(), 0u);
}

TEST_F(PluginsLoaderTest, DirectoriesAreResolvedLikeQDir)
{
    m_dir.mkdir("plugins/sub");
    PluginDirectory plugins; // an absolute sub-directory elsewhere
    plugins.copy("alpha");

    m_loader.load(false, m_dir.path(), plugins.path());
    EXPECT_EQ(m_loader.size(), 1u);

    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(plugins.path()));
    PluginsLoader relative;
    EventRecorder recorder(relative);
    relative.load(false, "", "");
    relative.load(false, ".", "");
    QDir::setCurrent(previous);
    EXPECT_EQ(recorder.events,
              (QStringList{"Probing libalpha.so", "Loaded libalpha.so", "Probing libalpha.so", "Skipped libalpha.so"}));
}

TEST_F(PluginsLoaderTest, MissingDirectoriesNameTheBaseDirectory)
{
    const QString missing = m_dir.filePath("missing");
    for (const auto& [base, sub] : {std::pair{missing, QString()}, std::pair{m_dir.path(), QString("missing")}}) {
        const auto error = expectThrow<exception::InvalidPath>([&] { m_loader.load(true, base, sub); });
        ASSERT_TRUE(error);
        EXPECT_EQ(errorItem<exception::PathInfo>(*error), QDir(base).absolutePath().toStdString());
    }
    EXPECT_TRUE(m_recorder.events.isEmpty());
}

TEST_F(PluginsLoaderTest, AddedObjectsBlockTheirNames)
{
    auto* first = new QObject;
    QObject kept;
    m_loader.add("libalpha.so", first);
    m_loader.add("libalpha.so", &kept); // ignored: stays the caller's
    m_loader.add("nothing", nullptr);
    EXPECT_TRUE(m_recorder.events.isEmpty());

    m_dir.copy("alpha");
    m_loader.load(false, m_dir.path(), "");
    EXPECT_EQ(m_recorder.events, (QStringList{"Probing libalpha.so", "Skipped libalpha.so"}));

    const auto plugins = wrappersOf(m_loader);
    ASSERT_EQ(plugins.size(), 2u);
    EXPECT_EQ(plugins[0]->instance(), first);
    EXPECT_EQ(plugins[0]->className(), "libalpha.so");
    EXPECT_EQ(plugins[1]->instance(), nullptr);
}

TEST_F(PluginsLoaderTest, WrapperCopiesOutliveTheLoader)
{
    m_dir.copy("alpha");
    m_dir.copy("service");
    std::shared_ptr<appkit::plugins::PluginWrapper> kept;
    {
        PluginsLoader loader;
        loader.load(true, m_dir.path(), "");
        const auto plugins = wrappersOf(loader);
        ASSERT_EQ(plugins.size(), 2u);
        EXPECT_EQ(plugins[0]->libraryName(), "libalpha.so");
        EXPECT_EQ(plugins[1]->libraryName(), "libservice.so");
        kept = plugins[0];
    }
    EXPECT_EQ(kept->instance<FactoryInterface>()->product(), "alpha product");
}

TEST_F(PluginsLoaderTest, OneRootObjectSharedByTwoWrappersIsDeletedOnce)
{
    m_dir.copy("alpha");
    m_dir.link("libalpha.so", "libalpha-link.so");

    auto first = std::make_unique<PluginsLoader>();
    EventRecorder recorder(*first);
    int destroyed = 0;
    boostsignals::SignalTracker tracker;
    first->onLoaded(
        [&](QString) {
            for (const auto& plugin : *first)
                QObject::connect(plugin->instance(), &QObject::destroyed, [&] { ++destroyed; });
        },
        tracker());
    first->load(false, m_dir.path(), "");
    EXPECT_EQ(recorder.events, (QStringList{"Probing libalpha-link.so", "Loaded libalpha-link.so",
                                            "Probing libalpha.so", "Skipped libalpha.so"}));
    ASSERT_EQ(first->size(), 1u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ((*first->begin())->instance<FactoryInterface>()->product(), "alpha product");

    // A second loader of the same library shares the root object too.
    auto second = std::make_unique<PluginsLoader>();
    second->load(false, m_dir.path(), "");
    ASSERT_EQ(second->size(), 1u);
    EXPECT_EQ((*second->begin())->instance(), (*first->begin())->instance());
    second.reset();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ((*first->begin())->instance<FactoryInterface>()->product(), "alpha product");

    // The last holder deletes it.
    first.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(PluginsLoaderTest, ExceptionsFromSlots)
{
    m_dir.copy("alpha");
    m_dir.write("README");
    boostsignals::SignalTracker tracker;
    // A plug-in exception from a Loaded slot is reported as a failure; the plug-in stays.
    m_loader.onLoaded([](QString) { BOOST_THROW_EXCEPTION(appkit::plugins::PluginException()); }, tracker());
    m_loader.load(false, m_dir.path(), "");
    EXPECT_EQ(m_recorder.events, (QStringList{"Probing libalpha.so", "Loaded libalpha.so",
                                              "Failed libalpha.so: Unknown error", "Probing README",
                                              "Skipped README"}));
    EXPECT_EQ(m_loader.size(), 1u);

    // Any other exception from a Probing slot ends the walk.
    m_recorder.events.clear();
    m_loader.onProbing([](QString) { throw std::runtime_error("stop"); }, tracker());
    EXPECT_THROW(m_loader.load(false, m_dir.path(), ""), std::runtime_error);
    EXPECT_EQ(m_recorder.events, QStringList{"Probing libalpha.so"});
}
