// Connections that need no server: registration, the link on SQLite, checks, transactions and
// locks.

#include "DbTestSupport.h"
#include "EventLoop.h"
#include "LogCapture.h"

#include "core/db/qtpsql/QtPsqlDatabase.h"
#include "core/db/qtsqlite/QtSqliteDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMetaMethod>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <atomic>
#include <thread>

using namespace zelttest::db;
using namespace std::chrono_literals;
using appkit::logger::SeverityLevel;
using orvex::db::Database;
using orvex::db::QtPsqlDatabase;
using orvex::db::QtSqliteDatabase;

namespace {

/// The Qt connection names registered since \a before.
QStringList registeredSince(const QStringList& before)
{
    QStringList added;
    for (const QString& name : QSqlDatabase::connectionNames())
        if (!before.contains(name))
            added << name;
    return added;
}

int numberOf(const QString& registered, const QString& prefix)
{
    return registered.startsWith(prefix) ? registered.mid(prefix.size()).toInt() : -1;
}

TEST(DatabaseRegistrationTest, EachDriverCountsItsOwnConnectionsAndNamesAreReleased)
{
    QStringList before = QSqlDatabase::connectionNames();
    auto psql1 = std::make_unique<QtPsqlDatabase>("a", fastPolicy(), nullptr);
    const QStringList first = registeredSince(before);
    ASSERT_EQ(first.size(), 1);
    const int n = numberOf(first[0], "QPSQL");
    ASSERT_GE(n, 1);

    before = QSqlDatabase::connectionNames();
    QtSqliteDatabase sqlite("b", fastPolicy(), nullptr);
    const QStringList second = registeredSince(before);
    ASSERT_EQ(second.size(), 1);
    EXPECT_GE(numberOf(second[0], "SQLITE"), 1);

    before = QSqlDatabase::connectionNames();
    QtPsqlDatabase psql2("c", fastPolicy(), nullptr);
    const QStringList third = registeredSince(before);
    ASSERT_EQ(third.size(), 1);
    EXPECT_EQ(third[0], QStringLiteral("QPSQL%1").arg(n + 1));

    psql1.reset();
    EXPECT_FALSE(QSqlDatabase::connectionNames().contains(first[0]));
    EXPECT_EQ(static_cast<const Database&>(psql2).connectionName(), "c");
}

TEST(DatabaseRegistrationTest, CurrentUserIsTheGivenPostgresUserAndEmptyForSqlite)
{
    QtPsqlDatabase psql("p", fastPolicy(), nullptr);
    const Database& psqlDb = psql;
    EXPECT_EQ(psqlDb.currentUser(), "");
    psql.setupConnection("127.0.0.1", "archive", "operator", "secret");
    EXPECT_EQ(psqlDb.currentUser(), "operator");

    QtSqliteDatabase sqlite("s", fastPolicy(), nullptr);
    sqlite.setupConnection("/tmp/x.db");
    EXPECT_EQ(static_cast<const Database&>(sqlite).currentUser(), "");
}

TEST(DatabaseRegistrationTest, TheConnectionAnswersToItsStableDatabaseInterfaceByName)
{
    QtSqliteDatabase sqlite("s", fastPolicy(), nullptr);
    QObject* object = &sqlite;
    EXPECT_EQ(object->qt_metacast("StableDatabase"), static_cast<orvex::db::StableDatabase*>(&sqlite));
    EXPECT_EQ(qobject_cast<orvex::db::StableDatabase*>(object), static_cast<orvex::db::StableDatabase*>(&sqlite));
    const QMetaObject& meta = orvex::db::QtBaseDatabase::staticMetaObject;
    EXPECT_STREQ(meta.className(), "orvex::db::QtBaseDatabase");
    ASSERT_EQ(meta.methodCount() - meta.methodOffset(), 4);
    const char* expected[] = {"databaseOpened()", "databaseClosed()", "databaseInterrupted()", "databaseResponded()"};
    for (int i = 0; i < 4; ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        EXPECT_EQ(method.methodSignature(), QByteArray(expected[i]));
        EXPECT_EQ(method.methodType(), QMetaMethod::Signal);
    }
    EXPECT_STREQ(QtSqliteDatabase::staticMetaObject.className(), "orvex::db::QtSqliteDatabase");
    EXPECT_STREQ(QtPsqlDatabase::staticMetaObject.className(), "orvex::db::QtPsqlDatabase");
}

class SqliteConnectionTest : public ::testing::Test
{
protected:
    std::string file(const char* name) const { return m_dir.filePath(name).toStdString(); }

    QTemporaryDir m_dir;
};

TEST_F(SqliteConnectionTest, GoesOnlineAndOfflineWithItsLinkStatesAndLogLines)
{
    zelttest::LogCapture log(SeverityLevel::Info);
    QtSqliteDatabase connection("journal", fastPolicy(), nullptr);
    StableDatabase& db = connection;
    connection.setupConnection(file("journal.db"));
    std::vector<StableLinkState> states;
    QObject::connect(db.linkSignals().get(), &zelt::net::StableLinkSignals::linkStateChanged,
                     [&](const StableLinkState& state) { states.push_back(state); });
    EXPECT_EQ(db.linkState(), StableLinkState::OFFLINE);
    EXPECT_FALSE(db.isConnected());

    db.switchToOnline();
    ASSERT_TRUE(waitForState(db, StableLinkState::CONNECTED));
    EXPECT_TRUE(db.isConnected());
    EXPECT_TRUE(log.contains("Opened database 'journal'"));
    EXPECT_EQ(states.front(), StableLinkState::CONNECTING);

    // Checks keep the link up past several responding periods.
    zelttest::spinEventLoop(300);
    EXPECT_EQ(db.linkState(), StableLinkState::CONNECTED);

    log.clear();
    db.switchToOffline();
    ASSERT_TRUE(waitForState(db, StableLinkState::OFFLINE));
    EXPECT_FALSE(db.isConnected());
    EXPECT_EQ(log.messages(SeverityLevel::Info).at(0), "Closed database 'journal'");
}

TEST_F(SqliteConnectionTest, AFailedOpenIsLoggedAndRetriedUntilItSucceeds)
{
    zelttest::LogCapture log(SeverityLevel::Info);
    const QString folder = m_dir.filePath("later");
    const std::string path = (folder + "/x.db").toStdString();
    QtSqliteDatabase connection("late", fastPolicy(), nullptr);
    StableDatabase& db = connection;
    connection.setupConnection(path);
    db.switchToOnline();
    ASSERT_TRUE(zelttest::spinUntil([&] { return log.contains("Can't open SQLite db: " + path + " error: "); }));
    zelttest::spinEventLoop(200);
    EXPECT_NE(db.linkState(), StableLinkState::CONNECTED);

    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(waitForState(db, StableLinkState::CONNECTED));
}

TEST_F(SqliteConnectionTest, ChecksReportAClosedHandleEvenWhileOffline)
{
    zelttest::LogCapture log(SeverityLevel::Info);
    auto policy = fastPolicy();
    policy.respondingTimeout = 2ms; // a check on every pass of the event loop
    QtSqliteDatabase connection("idle", policy, nullptr);
    int interruptions = 0;
    QObject::connect(&connection, &orvex::db::QtBaseDatabase::databaseInterrupted, [&] { ++interruptions; });
    ASSERT_TRUE(zelttest::spinUntil([&] { return interruptions >= 3; }, 5000));
    EXPECT_TRUE(log.contains("Database connection interrupted for 'idle'"));
    EXPECT_EQ(static_cast<StableDatabase&>(connection).linkState(), StableLinkState::OFFLINE);

    // Opened outside the supervision: the checks now report responses, the link stays offline.
    connection.setupConnection(file("idle.db"));
    ASSERT_TRUE(connection.syncConnect());
    int responses = 0;
    QObject::connect(&connection, &orvex::db::QtBaseDatabase::databaseResponded, [&] { ++responses; });
    ASSERT_TRUE(zelttest::spinUntil([&] { return responses >= 3; }, 5000));
    EXPECT_EQ(static_cast<StableDatabase&>(connection).linkState(), StableLinkState::OFFLINE);
}

TEST_F(SqliteConnectionTest, WithoutARespondingTimeoutTheCheckRunsEverySecond)
{
    auto policy = fastPolicy();
    policy.respondingTimeout.reset();
    QtSqliteDatabase connection("slow", policy, nullptr);
    int interruptions = 0;
    QObject::connect(&connection, &orvex::db::QtBaseDatabase::databaseInterrupted, [&] { ++interruptions; });
    zelttest::spinEventLoop(500);
    EXPECT_EQ(interruptions, 0);
    ASSERT_TRUE(zelttest::spinUntil([&] { return interruptions >= 1; }, 5000));
}

TEST_F(SqliteConnectionTest, TransactionsAreSeenByASecondConnectionOnlyOnceCommitted)
{
    QtSqliteDatabase writer("writer", fastPolicy(), nullptr);
    QtSqliteDatabase reader("reader", fastPolicy(), nullptr);
    writer.setupConnection(file("shared.db"));
    reader.setupConnection(file("shared.db"));
    ASSERT_TRUE(writer.syncConnect());
    ASSERT_TRUE(reader.syncConnect());
    checkTransactionsAsSeenBy(writer, reader);
}

TEST_F(SqliteConnectionTest, TransactionFailuresAreLoggedWithTheDriversError)
{
    QtSqliteDatabase connection("closed", fastPolicy(), nullptr);
    Database& db = connection;
    zelttest::LogCapture log(SeverityLevel::Error);
    EXPECT_FALSE(db.beginTransaction());
    db.commitTransaction();
    db.rollbackTransaction();
    const auto messages = log.messages(SeverityLevel::Error);
    ASSERT_EQ(messages.size(), 3u);
    const char* prefixes[] = {
        "Can't start transaction, error: ", "Can't commit transaction, error: ", "Can't rollback transaction, error: "};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(messages[i].rfind(prefixes[i], 0), 0u) << messages[i];
    }
}

TEST(PsqlOpenTest, AnUnconfiguredConnectionsOpenErrorLeavesItsValuesEmpty)
{
    zelttest::LogCapture log(SeverityLevel::Info);
    QtPsqlDatabase connection("bare", fastPolicy(), nullptr);
    StableDatabase& db = connection;
    db.switchToOnline();
    ASSERT_TRUE(zelttest::spinUntil([&] { return log.contains("Can't open PostgreSQL database"); }));
    for (const std::string& message : log.messages()) {
        if (message.rfind("Can't open", 0) == 0) {
            EXPECT_EQ(message.rfind("Can't open PostgreSQL database on host:  database name:  user:  error: ", 0), 0u)
                << message;
        }
    }
    db.switchToOffline();
    EXPECT_TRUE(waitForState(db, StableLinkState::OFFLINE));
}

// ---- Locks --------------------------------------------------------------------------------------

TEST(DatabaseLockTest, SqliteConnectionsShareOneLockAndATimedOutLockLeavesTheHolderAlone)
{
    EXPECT_EQ(orvex::db::LockDatabase::waitLimit(), std::chrono::minutes(5));
    LockWaitLimit limit(200ms);
    zelttest::LogCapture log(SeverityLevel::Trace);
    QtSqliteDatabase first("first", fastPolicy(), nullptr);
    QtSqliteDatabase second("second", fastPolicy(), nullptr);
    auto held = static_cast<Database&>(first).lockConnection(ORVEX_SOURCE_LOCATION());
    ASSERT_TRUE(held->isLocked());

    bool lockedElsewhere = true;
    int line = 0;
    onOtherThread([&] {
        // clang-format off
        line = __LINE__; auto lock = static_cast<Database&>(second).lockConnection(ORVEX_SOURCE_LOCATION());
        // clang-format on
        lockedElsewhere = lock->isLocked();
    });
    EXPECT_FALSE(lockedElsewhere);

    const std::string site = std::string(__FILE__) + ":" + std::to_string(line) + " operator()";
    const auto messages = log.messages(SeverityLevel::Trace);
    const auto has
        = [&](const std::string& text) { return std::find(messages.begin(), messages.end(), text) != messages.end(); };
    EXPECT_TRUE(has("Start lock DB 'second' connection " + site + " ... "));
    EXPECT_TRUE(has("Finish lock DB 'second' connection timeout " + site));
    EXPECT_TRUE(has("Unlock DB 'second' connection " + site));

    // The destroyed timed-out lock did not release the first holder's lock.
    EXPECT_FALSE(lockableElsewhere(first));
    held.reset();
    EXPECT_TRUE(lockableElsewhere(second));
}

TEST(DatabaseLockTest, EachPostgresConnectionHasItsOwnLock)
{
    LockWaitLimit limit(200ms);
    zelttest::LogCapture log(SeverityLevel::Trace);
    QtPsqlDatabase first("first", fastPolicy(), nullptr);
    QtPsqlDatabase second("second", fastPolicy(), nullptr);
    auto held = static_cast<Database&>(first).lockConnection(ORVEX_SOURCE_LOCATION());
    ASSERT_TRUE(held->isLocked());
    EXPECT_TRUE(lockableElsewhere(second));
    EXPECT_FALSE(lockableElsewhere(first));
    EXPECT_TRUE(log.contains("Finish lock DB 'second' connection successfully "));
}

TEST(DatabaseLockTest, AWaitingLockIsGrantedOnceTheHolderLetsGo)
{
    LockWaitLimit limit(30s);
    QtPsqlDatabase connection("shared", fastPolicy(), nullptr);
    Database& db = connection;
    auto held = db.lockConnection(ORVEX_SOURCE_LOCATION());
    std::atomic<bool> waiting {false};
    std::atomic<bool> granted {false};
    std::thread other([&] {
        waiting = true;
        granted = db.lockConnection(ORVEX_SOURCE_LOCATION())->isLocked();
    });
    while (!waiting)
        std::this_thread::yield();
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(granted);
    held.reset();
    other.join();
    EXPECT_TRUE(granted);
}

} // namespace
