// The archive source manager and its sources: exact orders through an in-process REST client,
// and the change of host against the fake archive server's raw paths.
#include "../CoreTestSupport.h"
#include "ArchiveServerFixture.h"
#include "EventLoop.h"
#include "LogCapture.h"

#include <FakeRestClient.h>

#include "core/archive/client/SourceApiAdapter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace orvex::archive;
using zelttest::FakeRestClient;
using zelttest::readFile;
using zelttest::writeFile;

namespace {

QJsonObject sourceJson(const QString& id)
{
    core::SourceSettings settings;
    settings.id = id;
    settings.name = "Name " + id;
    settings.deviceId = "device-" + id;
    settings.fullSizeStream.password = "secret";
    return json::toValue(settings).toObject();
}

QJsonObject sourceList(const QStringList& ids)
{
    QJsonArray array;
    for (const QString& id : ids)
        array.append(sourceJson(id));
    return QJsonObject {{"sources", array}};
}

class SourceManagerTest : public ::testing::Test
{
protected:
    std::unique_ptr<client::SourceManagerApiAdapter> makeManager()
    {
        auto manager = std::make_unique<client::SourceManagerApiAdapter>(&rest, cacheFile);
        const auto* holder = manager->sourceManagerSignals().get();
        QObject::connect(holder, &core::SourceManagerSignals::sourceAdded,
                         [this](core::Source* source) { events << "added " + source->id(); });
        QObject::connect(holder, &core::SourceManagerSignals::sourceAboutToRemove,
                         [this, raw = manager.get()](const QString& id) {
                             events << "aboutToRemove " + id + (raw->find(id) ? " (held)" : " (gone)");
                         });
        QObject::connect(holder, &core::SourceManagerSignals::sourceRemoved,
                         [this, raw = manager.get()](const QString& id) {
                             events << "removed " + id + (raw->find(id) ? " (held)" : " (gone)");
                         });
        return manager;
    }

    static QStringList ids(const core::SourceManager& manager)
    {
        QStringList list;
        for (const auto& source : manager.findAll())
            list << source->id();
        return list;
    }

    QStringList cachedIds() const
    {
        QStringList list;
        const QJsonObject object = QJsonDocument::fromJson(readFile(cacheFile)).object();
        for (const QJsonValue& value : object.value("sources").toArray())
            list << value.toObject().value("id").toString();
        return list;
    }

    QStringList take()
    {
        QStringList taken;
        taken.swap(events);
        return taken;
    }

    QTemporaryDir dir;
    QString cacheFile = dir.filePath("orvex-oculon_archive_sources.json");
    FakeRestClient rest;
    QStringList events;
    zelttest::LogCapture log {appkit::logger::SeverityLevel::Warning};
};

TEST_F(SourceManagerTest, FirstStartAsksTheServerAndWritesNothing)
{
    auto manager = makeManager();
    EXPECT_TRUE(log.contains("Unable to load archive source settings: "));
    EXPECT_TRUE(manager->findAll().empty());
    EXPECT_TRUE(manager->findAll().empty());
    EXPECT_EQ(rest.sent(), (QStringList {"GET source/find_all", "GET source/find_all"}));
    rest.reply(0, sourceList({"A", "B"}));
    rest.reply(1, sourceList({"A", "B", "C"}));
    EXPECT_EQ(take(), (QStringList {"added A", "added B", "added C"})) << "an id already held is not appended";
    EXPECT_EQ(ids(*manager), (QStringList {"A", "B", "C"}));
    EXPECT_FALSE(QFile::exists(cacheFile));
    EXPECT_FALSE(QFile::exists(cacheFile + ".bad"));
}

TEST_F(SourceManagerTest, RepliesAfterTheManagerIsGoneReachNothing)
{
    auto manager = makeManager();
    manager->findAll();
    manager->add("n", "h", core::SourceCredentials());
    rest.connected = true;
    writeFile(cacheFile, QJsonDocument(sourceList({"A"})).toJson());
    auto other = makeManager();
    other->remove("A");
    other.reset();
    take();
    manager.reset();
    rest.reply(0, sourceList({"X"}));
    rest.reply(1, sourceJson("Y"));
    rest.fail(2, 500);
    EXPECT_TRUE(take().isEmpty());
    EXPECT_TRUE(cachedIds().isEmpty()) << "the refused removal wrote nothing back";
}

TEST_F(SourceManagerTest, CacheFilesThatLoadOrNot)
{
    const struct
    {
        const char* content;
        bool loads;
        int sources;
    } cases[] = {
        {"{}", true, 0},
        {R"({"sources": null})", true, 0},
        {R"({"sources": {}})", false, 0},
        {R"({"sources": [{"id": 5}]})", false, 0},
        {"not json", false, 0},
    };
    for (const auto& c : cases) {
        writeFile(cacheFile, c.content);
        QFile::remove(cacheFile + ".bad");
        log.clear();
        auto manager = makeManager();
        EXPECT_EQ(log.contains("Unable to load archive source settings: "), !c.loads) << c.content;
        EXPECT_EQ(QFile::exists(cacheFile + ".bad"), !c.loads) << c.content;
        if (!c.loads) {
            EXPECT_EQ(readFile(cacheFile + ".bad"), QByteArray(c.content));
        }
        take();
    }

    // An unreadable list reply changes nothing.
    writeFile(cacheFile, "{}");
    auto manager = makeManager();
    rest.connected = true;
    manager->findAll();
    log.clear();
    rest.reply(int(rest.sent().size()) - 1,
               QJsonObject {{"sources", QJsonArray {sourceJson("A"), QJsonObject {{"id", 1}}}}});
    EXPECT_TRUE(log.contains("Unreadable archive source list: "));
    EXPECT_TRUE(take().isEmpty());
    EXPECT_EQ(readFile(cacheFile), QByteArray("{}"));
}

TEST_F(SourceManagerTest, AddedSourcesAreCachedOwnerOnlyAndReadBack)
{
    {
        auto manager = makeManager();
        manager->findAll();
        rest.reply(0, sourceList({"A", "B"}));
        core::SourceCredentials credentials;
        credentials.zydoServerCredentials = {"operator", "pw"};
        const auto future = manager->add("North", "10.0.0.5", credentials);
        EXPECT_TRUE(future.isStarted() && future.isFinished() && future.isCanceled());
        EXPECT_EQ(future.resultCount(), 0);
        EXPECT_EQ(rest.sent().last(), "POST source/add");
        EXPECT_EQ(rest.request(1).body,
                  (QJsonObject {{"name", "North"},
                                {"host", "10.0.0.5"},
                                {"credentials",
                                 QJsonObject {{"controller", QJsonObject {{"login", ""}}},
                                              {"service", QJsonObject {{"login", ""}}},
                                              {"zydo_server", QJsonObject {{"login", "operator"}}}}}}))
            << "no password goes to the server";
        take();
        rest.reply(1, sourceJson("C"));
        EXPECT_EQ(take(), QStringList {"added C"});
        EXPECT_EQ(cachedIds(), (QStringList {"A", "B", "C"}));
        EXPECT_EQ(QFileInfo(cacheFile).permissions() & 0x0FFF
                      & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
                  0);

        // An unreadable add reply, and a failed add, change nothing.
        manager->add("x", "y", credentials);
        manager->add("x", "y", credentials);
        rest.reply(2, QJsonObject {{"id", 3}});
        rest.fail(3, 500);
        EXPECT_TRUE(log.contains("Unreadable archive source added: "));
        EXPECT_EQ(ids(*manager), (QStringList {"A", "B", "C"}));
        take();
    }
    EXPECT_TRUE(take().isEmpty()) << "destruction announces nothing";
    EXPECT_EQ(cachedIds(), (QStringList {"A", "B", "C"}));

    const int sentBefore = rest.sent().size();
    auto reread = makeManager();
    EXPECT_EQ(ids(*reread), (QStringList {"A", "B", "C"}));
    EXPECT_EQ(rest.sent().size(), sentBefore) << "held sources: nothing asked";
    EXPECT_EQ(reread->find("B")->settings().fullSizeStream.password, "secret");
    EXPECT_EQ(reread->find("Z"), nullptr);
}

TEST_F(SourceManagerTest, RemoveTellsTheServerFirst)
{
    writeFile(cacheFile, QJsonDocument(sourceList({"A", "B", "A2"})).toJson());
    auto manager = makeManager();
    take();

    // Not connected: refused at once, nothing removed.
    rest.connected = false;
    manager->remove("B");
    EXPECT_TRUE(take().isEmpty());
    EXPECT_EQ(ids(*manager), (QStringList {"A", "B", "A2"}));
    EXPECT_TRUE(log.contains("not removed"));

    rest.connected = true;
    manager->remove("B");
    EXPECT_EQ(rest.sent(), QStringList {"DELETE source/delete"});
    EXPECT_EQ(rest.request(0).body, (QJsonObject {{"id", "B"}}));
    EXPECT_EQ(take(), (QStringList {"aboutToRemove B (held)", "removed B (gone)"}));
    EXPECT_EQ(cachedIds(), (QStringList {"A", "A2"}));

    // Refused later by the server: the source comes back and is cached again.
    log.clear();
    rest.fail(0, 403);
    EXPECT_EQ(take(), QStringList {"added B"});
    EXPECT_EQ(cachedIds(), (QStringList {"A", "A2", "B"}));
    EXPECT_TRUE(log.contains("refused to delete source 'B'"));

    // Unknown id: the cache is written again, nothing sent or announced.
    QFile::remove(cacheFile);
    manager->remove("Q");
    EXPECT_EQ(rest.sent().size(), 1);
    EXPECT_TRUE(take().isEmpty());
    EXPECT_EQ(cachedIds(), (QStringList {"A", "A2", "B"}));
}

TEST_F(SourceManagerTest, ChangeHostSendsOneSegmentAndAnnouncesWhenSent)
{
    writeFile(cacheFile, QJsonDocument(sourceList({"S1", ""})).toJson());
    auto manager = makeManager();
    core::Source* source = manager->find("S1");
    ASSERT_NE(source, nullptr);
    QStringList hosts;
    QObject::connect(source->sourceSignals().get(), &core::SourceSignals::hostChanged,
                     [&](const QString& host) { hosts << host; });
    const auto before = source->settings();
    source->changeHost("10.1.1.1", "zlogin", "zpass");
    EXPECT_EQ(rest.sent(), QStringList {"POST source/S1/change_host"});
    EXPECT_EQ(rest.request(0).body,
              (QJsonObject {{"name", ""},
                            {"host", "10.1.1.1"},
                            {"credentials",
                             QJsonObject {{"controller", QJsonObject {{"login", ""}}},
                                          {"service", QJsonObject {{"login", ""}}},
                                          {"zydo_server", QJsonObject {{"login", "zlogin"}}}}}}));
    EXPECT_EQ(hosts, QStringList {"10.1.1.1"});
    EXPECT_EQ(json::toValue(source->settings()), json::toValue(before));
    EXPECT_EQ(source->id(), "S1");
    EXPECT_EQ(source->deviceId(), "device-S1");

    rest.connected = false;
    source->changeHost("10.2.2.2", "", "");
    EXPECT_EQ(hosts.size(), 1) << "not sent: not announced";

    rest.connected = true;
    core::Source* anonymous = manager->find("");
    ASSERT_NE(anonymous, nullptr);
    anonymous->changeHost("10.3.3.3", "", "");
    EXPECT_EQ(rest.sent().size(), 1) << "an empty id sends nothing";
}

class SourceChangeHostLoop : public zelttest::ArchiveServerFixture
{
};

TEST_F(SourceChangeHostLoop, IdsReachTheServerAsOneSegment)
{
    connectAndLogIn();
    QTemporaryDir dir;
    const QStringList ids {"plain", "a/b", "..", "what?x=1", "frag#ment", "sp ace", "cam.1"};
    archive->setSources(sourceList(ids).value("sources").toArray());
    client::SourceManagerApiAdapter manager(client.get(), dir.filePath("sources.json"));
    manager.findAll();
    ASSERT_TRUE(zelttest::spinUntil([&] { return manager.findAll().size() == size_t(ids.size()); }, 20000));
    for (const QString& id : ids)
        manager.find(id)->changeHost("10.0.0.9", "z", "p");
    ASSERT_TRUE(
        zelttest::spinUntil([&] { return archive->requests("source/(.+)/change_host").size() == ids.size(); }, 20000));
    QStringList raw = archive->rawPaths().filter("/change_host");
    raw.sort();
    EXPECT_EQ(raw,
              (QStringList {"/api/v1/source/%2E%2E/change_host", "/api/v1/source/a%2Fb/change_host",
                            "/api/v1/source/cam.1/change_host", "/api/v1/source/frag%23ment/change_host",
                            "/api/v1/source/plain/change_host", "/api/v1/source/sp%20ace/change_host",
                            "/api/v1/source/what%3Fx%3D1/change_host"}));
}

} // namespace
