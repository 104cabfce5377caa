// PostgreSQL connections and statements against a server that the test starts itself.

#include "DbTestSupport.h"
#include "EventLoop.h"
#include "LogCapture.h"
#include "PostgresServer.h"

#include "core/db/qtpsql/QtPsqlDatabase.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <future>
#include <thread>

using namespace zelttest::db;
using appkit::logger::SeverityLevel;
using orvex::db::Database;
using orvex::db::QtPsqlDatabase;

namespace {

class PsqlTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (zelttest::PostgresServer::binDir().isEmpty())
            return;
        s_server = new zelttest::PostgresServer;
        s_started = s_server->start();
        // The connection sets no port: libpq takes it from its environment.
        qputenv("PGPORT", QByteArray::number(s_server->port()));
    }

    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override
    {
        if (!s_server)
            GTEST_SKIP() << "PostgreSQL is not installed: initdb and pg_ctl were not found under "
                            "/usr/lib/postgresql/*/bin";
        ASSERT_TRUE(s_started) << s_server->error().toStdString();
    }

    /// A connection set up for the test server, online and connected.
    std::unique_ptr<QtPsqlDatabase> connect(const std::string& name, const std::string& password = {})
    {
        auto connection = std::make_unique<QtPsqlDatabase>(name, fastPolicy(), nullptr);
        connection->setupConnection(s_server->host().toStdString(), "postgres", s_server->user().toStdString(),
                                    password.empty() ? s_server->password().toStdString() : password);
        static_cast<StableDatabase&>(*connection).switchToOnline();
        return connection;
    }

    static zelttest::PostgresServer* s_server;
    static bool s_started;
};

zelttest::PostgresServer* PsqlTest::s_server = nullptr;
bool PsqlTest::s_started = false;

TEST_F(PsqlTest, ConnectsRunsStatementsAndReadsNulls)
{
    zelttest::LogCapture log(SeverityLevel::Info);
    auto connection = connect("archive");
    StableDatabase& db = *connection;
    ASSERT_TRUE(waitForState(db, StableLinkState::CONNECTED));
    EXPECT_TRUE(log.contains("Opened database 'archive'"));
    EXPECT_EQ(db.currentUser(), s_server->user().toStdString());

    auto statement = db.createStatement();
    ASSERT_TRUE(statement->execute("CREATE TABLE t_values (id integer, big bigint, d double precision, s text)"));
    ASSERT_TRUE(statement->prepare("INSERT INTO t_values VALUES (:id, :big, :d, :s)"));
    statement->bind(":id", 1);
    statement->bind(":big", 9007199254740993LL);
    statement->bind(":d", 2.5);
    statement->bind(":s", std::string("Пеленг ✓ 'quoted'"));
    ASSERT_TRUE(statement->execute());
    EXPECT_EQ(statement->rowsAffected(), 1);
    ASSERT_TRUE(statement->execute("INSERT INTO t_values (id) VALUES (2)"));
    ASSERT_TRUE(statement->execute("UPDATE t_values SET id = id"));
    EXPECT_EQ(statement->rowsAffected(), 2);

    auto result = statement->runSelect("SELECT big, d, s, id FROM t_values ORDER BY id");
    EXPECT_FALSE(result->failed());
    ASSERT_TRUE(result->next());
    EXPECT_EQ(result->getLong64(0), 9007199254740993LL);
    EXPECT_EQ(result->getString(2), "Пеленг ✓ 'quoted'");
    ASSERT_TRUE(result->next());
    for (int column : {0, 1, 2}) {
        EXPECT_TRUE(result->isNull(column));
        EXPECT_EQ(result->getInt(column), 0);
        EXPECT_EQ(result->getDouble(column), 0);
        EXPECT_EQ(result->getLong64(column), 0);
        EXPECT_EQ(result->getString(column), "");
    }
    EXPECT_EQ(result->getInt(3), 2);
    EXPECT_FALSE(result->next());
}

TEST_F(PsqlTest, FailuresCarryTheSqlTextAndTheServersError)
{
    auto connection = connect("errors");
    Database& db = *connection;
    ASSERT_TRUE(waitForState(*connection, StableLinkState::CONNECTED));
    auto statement = db.createStatement();
    zelttest::LogCapture log(SeverityLevel::Error);

    auto result = statement->runSelect("SELEC 1");
    EXPECT_TRUE(result->failed());
    EXPECT_FALSE(result->next());
    EXPECT_FALSE(statement->execute("DROP TABLE missing"));
    ASSERT_TRUE(statement->prepare("SELECT 1 / :zero"));
    statement->bind(":zero", 0);
    EXPECT_TRUE(statement->runSelect()->failed());
    const auto messages = log.messages(SeverityLevel::Error);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].rfind("Error run query: SELEC 1 error: ", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("syntax error"), std::string::npos) << messages[0];
    EXPECT_EQ(messages[1].rfind("Error execute query: DROP TABLE missing error: ", 0), 0u) << messages[1];
    EXPECT_NE(messages[1].find("does not exist"), std::string::npos) << messages[1];
    EXPECT_EQ(messages[2].rfind("Error execute prepared query:", 0), 0u) << messages[2];
    EXPECT_NE(messages[2].find(" error :"), std::string::npos) << messages[2];
    EXPECT_NE(messages[2].find("division by zero"), std::string::npos) << messages[2];

    // Still usable.
    auto one = statement->runSelect("SELECT 1");
    ASSERT_TRUE(one->next());
    EXPECT_EQ(one->getInt(0), 1);
}

TEST_F(PsqlTest, DateTimesAreWrittenAsUtcAndReadAsTheSameInstant)
{
    const LocalTimeZone zone("Asia/Kolkata"); // local time is not UTC here
    // Nor the session's time zone that libpq asks for.
    qputenv("PGTZ", "America/Sao_Paulo");
    auto connection = connect("dates");
    Database& db = *connection;
    ASSERT_TRUE(waitForState(*connection, StableLinkState::CONNECTED));
    qunsetenv("PGTZ");
    auto statement = db.createStatement();
    ASSERT_TRUE(statement->execute("CREATE TABLE t_dates (id integer, ts timestamp, tz timestamptz, day date)"));

    const QDateTime offset(QDate(2024, 3, 1), QTime(12, 0), Qt::OffsetFromUTC, 2 * 3600);
    const QDateTime zoned(QDate(2024, 7, 1), QTime(8, 30, 0, 250), QTimeZone("America/New_York"));
    const QDateTime local(QDate(2024, 3, 1), QTime(10, 0), Qt::LocalTime);
    const std::vector<QDateTime> cases {offset, zoned, local};
    ASSERT_TRUE(statement->prepare("INSERT INTO t_dates VALUES (:id, :ts, :ts, :day)"));
    for (size_t i = 0; i < cases.size(); ++i) {
        statement->bind(":id", int(i));
        statement->bind(":ts", cases[i]);
        statement->bind(":day", std::string("2024-02-29"));
        ASSERT_TRUE(statement->execute());
    }
    ASSERT_TRUE(statement->prepare("INSERT INTO t_dates VALUES (9, :ts, :ts, NULL)"));
    statement->bind(":ts", QDateTime());
    ASSERT_TRUE(statement->execute());

    auto stored = statement->runSelect("SELECT to_char(ts, 'HH24:MI') FROM t_dates WHERE id = 0");
    ASSERT_TRUE(stored->next());
    EXPECT_EQ(stored->getString(0), "10:00");

    auto result = statement->runSelect("SELECT ts, tz, day FROM t_dates ORDER BY id");
    for (const QDateTime& bound : cases) {
        SCOPED_TRACE(bound.toString(Qt::ISODateWithMs).toStdString());
        ASSERT_TRUE(result->next());
        for (int column : {0, 1}) {
            const QDateTime read = result->getDateTime(column);
            EXPECT_EQ(read.timeSpec(), Qt::UTC);
            EXPECT_EQ(read.toMSecsSinceEpoch(), bound.toMSecsSinceEpoch())
                << read.toString(Qt::ISODateWithMs).toStdString();
        }
        EXPECT_EQ(result->getDate(2), QDate(2024, 2, 29));
    }
    ASSERT_TRUE(result->next());
    EXPECT_TRUE(result->isNull(0));
    EXPECT_FALSE(result->getDateTime(0).isValid());
    EXPECT_FALSE(result->getDateTime(1).isValid());
    EXPECT_FALSE(result->getDate(2).isValid());
}

TEST_F(PsqlTest, TransactionsAreSeenFromASecondConnectionOnlyOnceCommitted)
{
    auto writer = connect("writer");
    auto reader = connect("reader");
    ASSERT_TRUE(waitForState(*writer, StableLinkState::CONNECTED));
    ASSERT_TRUE(waitForState(*reader, StableLinkState::CONNECTED));
    checkTransactionsAsSeenBy(*writer, *reader, [&] {
        // A failed statement spoils the transaction, not the connection: the checks keep it up.
        EXPECT_FALSE(static_cast<Database&>(*writer).createStatement()->execute("SELEC"));
        zelttest::spinEventLoop(2500);
        EXPECT_EQ(static_cast<StableDatabase&>(*writer).linkState(), StableLinkState::CONNECTED);
    });
}

TEST_F(PsqlTest, AFailedOpenNamesHostDatabaseAndUserButNeverThePassword)
{
    zelttest::LogCapture log(SeverityLevel::Info);
    const std::string wrong = "wrong-password-1234";
    auto connection = connect("refused", wrong);
    ASSERT_TRUE(zelttest::spinUntil([&] { return log.contains("Can't open PostgreSQL database"); }));
    zelttest::spinEventLoop(200);
    EXPECT_NE(static_cast<StableDatabase&>(*connection).linkState(), StableLinkState::CONNECTED);
    const auto messages = log.messages();
    const auto failure = std::find_if(messages.begin(), messages.end(),
                                      [](const std::string& m) { return m.rfind("Can't open", 0) == 0; });
    ASSERT_NE(failure, messages.end());
    const std::string expected = "Can't open PostgreSQL database on host: 127.0.0.1 database name: postgres user: "
        + s_server->user().toStdString() + " error: ";
    EXPECT_EQ(failure->rfind(expected, 0), 0u) << *failure;
    EXPECT_NE(failure->find("password authentication failed"), std::string::npos) << *failure;
    for (const std::string& message : messages) {
        EXPECT_EQ(message.find(wrong), std::string::npos) << message;
        EXPECT_EQ(message.find(s_server->password().toStdString()), std::string::npos) << message;
    }
}

TEST_F(PsqlTest, AStoppedServerTakesTheLinkDownAndARestartedOneBringsItBack)
{
    zelttest::LogCapture log(SeverityLevel::Info);
    auto connection = connect("restart");
    StableDatabase& db = *connection;
    ASSERT_TRUE(waitForState(db, StableLinkState::CONNECTED));

    // While a user holds the lock the connection is theirs: no probe runs and the link stays up.
    std::promise<void> taken;
    std::promise<void> release;
    std::thread holder([&] {
        const auto lock = db.lockConnection(ORVEX_SOURCE_LOCATION());
        taken.set_value();
        release.get_future().wait();
    });
    taken.get_future().wait();
    const bool stopped = s_server->stop();
    zelttest::spinEventLoop(2500); // two checks or more
    const StableLinkState whileLocked = db.linkState();
    release.set_value();
    holder.join();
    ASSERT_TRUE(stopped) << s_server->error().toStdString();
    EXPECT_EQ(whileLocked, StableLinkState::CONNECTED);

    ASSERT_TRUE(zelttest::spinUntil([&] { return db.linkState() != StableLinkState::CONNECTED; }, 15000));
    EXPECT_TRUE(log.contains("Database connection interrupted for 'restart'"));
    EXPECT_FALSE(db.isConnected());

    ASSERT_TRUE(s_server->start()) << s_server->error().toStdString();
    ASSERT_TRUE(waitForState(db, StableLinkState::CONNECTED, 30000));
    auto result = db.createStatement()->runSelect("SELECT 42");
    ASSERT_TRUE(result->next());
    EXPECT_EQ(result->getInt(0), 42);
}

} // namespace
