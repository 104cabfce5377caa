// Statements and select results on SQLite: running, binding, reading, failures and dates.

#include "DbTestSupport.h"
#include "LogCapture.h"

#include "core/db/qtsqlite/QtSqliteDatabase.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <limits>

using namespace zelttest::db;
using appkit::logger::SeverityLevel;
using orvex::db::Database;
using orvex::db::QtSqliteDatabase;
using orvex::db::SqlStatement;

namespace {

class SqliteStatementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_connection.setupConnection(m_dir.filePath("test.db").toStdString());
        ASSERT_TRUE(m_connection.syncConnect());
        m_statement = db().createStatement();
        ASSERT_TRUE(m_statement->execute("CREATE TABLE t (id INTEGER PRIMARY KEY, i INTEGER, big INTEGER, "
                                         "d REAL, s TEXT, dt TEXT, day TEXT)"));
    }

    Database& db() { return m_connection; }
    SqlStatement& statement() { return *m_statement; }

    /// The one text column of the row with \a id.
    std::string textOf(const char* column, int id)
    {
        auto result = db().createStatement()->runSelect("SELECT " + std::string(column)
                                                        + " FROM t WHERE id = " + std::to_string(id));
        EXPECT_TRUE(result->next());
        return result->getString(0);
    }

    QTemporaryDir m_dir;
    QtSqliteDatabase m_connection {"statements", fastPolicy(), nullptr};
    Database::SqlStatementPtr m_statement;
};

TEST_F(SqliteStatementTest, BindNamesAreColonPlaceholdersNumberedFromZero)
{
    EXPECT_EQ(statement().toBindName("id"), ":id");
    EXPECT_EQ(statement().toBindNames("id", 3), (SqlStatement::Strings {":id0", ":id1", ":id2"}));
    EXPECT_TRUE(statement().toBindNames("id", 0).empty());
    EXPECT_TRUE(statement().toBindNames("id", -1).empty());
    const auto eleven = statement().toBindNames("id", 11);
    ASSERT_EQ(eleven.size(), 11u);
    EXPECT_EQ(eleven.back(), ":id10");

    // One placeholder per element of an IN list.
    ASSERT_TRUE(statement().execute("INSERT INTO t (id) VALUES (1), (2), (3), (4)"));
    const auto names = statement().toBindNames("id", 2);
    ASSERT_TRUE(statement().prepare("SELECT id FROM t WHERE id IN (" + names[0] + ", " + names[1] + ") ORDER BY id"));
    statement().bind(names[0], 4);
    statement().bind(names[1], 2);
    auto result = statement().runSelect();
    ASSERT_TRUE(result->next());
    EXPECT_EQ(result->getInt(0), 2);
    ASSERT_TRUE(result->next());
    EXPECT_EQ(result->getInt(0), 4);
    EXPECT_FALSE(result->next());
}

TEST_F(SqliteStatementTest, BoundValuesOfEveryTypeReadBackUnchanged)
{
    const std::string utf8 = "Пеленг 45° — ✓";
    ASSERT_TRUE(statement().prepare("INSERT INTO t (id, i, big, d, s) VALUES (:id, :i, :big, :d, :s)"));
    statement().bind(":id", 1);
    statement().bind(":i", -123456);
    statement().bind(":big", 9007199254740993LL);
    statement().bind(":d", 0.1 + 0.2);
    statement().bind(":s", utf8);
    ASSERT_TRUE(statement().execute());
    EXPECT_EQ(statement().rowsAffected(), 1);

    // The prepared text runs again with new values.
    statement().bind(":id", 2);
    statement().bind(":s", QStringLiteral("Qt текст"));
    ASSERT_TRUE(statement().execute());

    auto result = db().createStatement()->runSelect("SELECT i, big, d, s FROM t ORDER BY id");
    EXPECT_FALSE(result->failed());
    ASSERT_TRUE(result->next());
    EXPECT_EQ(result->getInt(0), -123456);
    EXPECT_EQ(result->getLong64(1), 9007199254740993LL);
    EXPECT_EQ(result->getDouble(2), 0.1 + 0.2);
    EXPECT_EQ(result->getString(3), utf8);
    EXPECT_EQ(result->getQString(3), QString::fromUtf8(utf8.c_str()));
    EXPECT_FALSE(result->isNull(3));
    ASSERT_TRUE(result->next());
    EXPECT_EQ(result->getQString(3), QStringLiteral("Qt текст"));
    EXPECT_FALSE(result->next());
    EXPECT_FALSE(result->next());
}

TEST_F(SqliteStatementTest, NullsOutOfRangeColumnsAndReadsBeforeTheFirstRowGiveNullValues)
{
    ASSERT_TRUE(statement().execute("INSERT INTO t (id) VALUES (1)"));
    auto result = statement().runSelect("SELECT i, d, big, s FROM t");

    const auto expectNull = [&](int column) {
        SCOPED_TRACE(column);
        EXPECT_TRUE(result->isNull(column));
        EXPECT_EQ(result->getInt(column), 0);
        EXPECT_EQ(result->getDouble(column), 0.0);
        EXPECT_EQ(result->getLong64(column), 0);
        EXPECT_EQ(result->getString(column), "");
        EXPECT_TRUE(result->getQString(column).isEmpty());
    };
    expectNull(0); // before the first next()
    ASSERT_TRUE(result->next());
    for (int column : {0, 1, 2, 3, 4, -1})
        expectNull(column);
    EXPECT_FALSE(result->next());
    expectNull(0); // past the last row
}

TEST_F(SqliteStatementTest, AResultKeepsItsRowsAfterTheStatementRunsAgainOrIsGone)
{
    ASSERT_TRUE(statement().execute("INSERT INTO t (id, i) VALUES (1, 10), (2, 20)"));
    auto first = statement().runSelect("SELECT i FROM t ORDER BY id");
    auto second = statement().runSelect("SELECT i FROM t ORDER BY id DESC");
    m_statement.reset();
    ASSERT_TRUE(first->next());
    EXPECT_EQ(first->getInt(0), 10);
    ASSERT_TRUE(second->next());
    EXPECT_EQ(second->getInt(0), 20);
}

TEST_F(SqliteStatementTest, FailuresAreLoggedWithTheTextAndTheDriversErrorAndTheStatementStaysUsable)
{
    ASSERT_TRUE(statement().execute("INSERT INTO t (id) VALUES (1)"));
    zelttest::LogCapture log;

    struct Case
    {
        const char* name;
        std::function<bool(SqlStatement&)> run;
        std::string expectedPrefix;
        std::string function;
    };
    const std::vector<Case> cases {
        {"runSelect(sql)", [](SqlStatement& s) { return !s.runSelect("SELEC 1")->failed(); },
         "Error run query: SELEC 1 error: ", "runSelect"},
        {"execute(sql)", [](SqlStatement& s) { return s.execute("INSERT INTO nowhere VALUES (1)"); },
         "Error execute query: INSERT INTO nowhere VALUES (1) error: ", "execute"},
        {"prepare", [](SqlStatement& s) { return s.prepare("SELECT FROM WHERE"); },
         "Error prepare query: SELECT FROM WHERE error: ", "prepare"},
        {"execute()",
         [](SqlStatement& s) {
             EXPECT_TRUE(s.prepare("INSERT INTO t (id) VALUES (:id)"));
             s.bind(":id", 1); // taken
             return s.execute();
         },
         "Error execute prepared query: INSERT INTO t (id) VALUES (:id) error :", "execute"},
        {"runSelect()",
         [](SqlStatement& s) {
             EXPECT_TRUE(s.prepare("SELECT abs(:v)"));
             s.bind(":v", std::numeric_limits<long long>::min()); // overflows when it runs
             return !s.runSelect()->failed();
         },
         "Error execute prepared query:SELECT abs(:v) error :", "runSelect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_FALSE(c.run(statement()));
        const auto records = log.records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].severity, SeverityLevel::Error);
        EXPECT_EQ(records[0].message.rfind(c.expectedPrefix, 0), 0u) << records[0].message;
        EXPECT_GT(records[0].message.size(), c.expectedPrefix.size()) << "no driver error";
        EXPECT_EQ(records[0].function, c.function);
        EXPECT_EQ(records[0].channel, "__default");
        EXPECT_FALSE(statement().rowsAffected().has_value());
        // Still usable.
        auto result = statement().runSelect("SELECT 7");
        ASSERT_TRUE(result->next());
        EXPECT_EQ(result->getInt(0), 7);
    }
}

TEST_F(SqliteStatementTest, AFailedSelectHasNoRowsAndSaysSoUnlikeAnEmptyOne)
{
    zelttest::LogCapture log;
    auto failed = statement().runSelect("SELECT * FROM missing");
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->failed());
    EXPECT_FALSE(failed->next());
    EXPECT_TRUE(log.contains("Error run query: SELECT * FROM missing error: no such table: missing"));

    auto empty = statement().runSelect("SELECT * FROM t");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->failed());
    EXPECT_FALSE(empty->next());

    // A prepare that failed leaves nothing to run: the select fails too, with a pointer.
    EXPECT_FALSE(statement().prepare("SELEC :x"));
    auto unprepared = statement().runSelect();
    ASSERT_TRUE(unprepared);
    EXPECT_TRUE(unprepared->failed());
    EXPECT_FALSE(unprepared->next());
}

TEST_F(SqliteStatementTest, DateTimesAreStoredAsUtcTextsAndReadBackAsTheSameInstant)
{
    const LocalTimeZone zone("Asia/Kolkata"); // local time is not UTC here
    const QDateTime utc(QDate(2024, 3, 1), QTime(12, 34, 56, 789), Qt::UTC);
    const QDateTime offset(QDate(2024, 3, 1), QTime(12, 0), Qt::OffsetFromUTC, 2 * 3600);
    const QDateTime zoned(QDate(2024, 7, 1), QTime(8, 30), QTimeZone("America/New_York"));
    const QDateTime local(QDate(2024, 3, 1), QTime(10, 0), Qt::LocalTime);
    struct Case
    {
        QDateTime bound;
        std::string stored;
    };
    const std::vector<Case> cases {
        {utc, "2024-03-01T12:34:56.789Z"},
        {offset, "2024-03-01T10:00:00.000Z"},
        {zoned, "2024-07-01T12:30:00.000Z"},
        {local, local.toUTC().toString("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'").toStdString()},
    };
    ASSERT_TRUE(statement().prepare("INSERT INTO t (id, dt) VALUES (:id, :dt)"));
    for (size_t i = 0; i < cases.size(); ++i) {
        statement().bind(":id", int(i));
        statement().bind(":dt", cases[i].bound);
        ASSERT_TRUE(statement().execute());
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(textOf("dt", int(i)), cases[i].stored);
        auto result = statement().runSelect("SELECT dt FROM t WHERE id = " + std::to_string(i));
        ASSERT_TRUE(result->next());
        const QDateTime read = result->getDateTime(0);
        EXPECT_EQ(read.timeSpec(), Qt::UTC);
        EXPECT_EQ(read.toMSecsSinceEpoch(), cases[i].bound.toMSecsSinceEpoch());
    }
}

TEST_F(SqliteStatementTest, StoredDateTimeTextsReadWithTheirZoneOrAsUtcWithoutOne)
{
    zelttest::LogCapture log(SeverityLevel::Warning);
    struct Case
    {
        const char* stored; // nullptr: NULL
        QDateTime expected;
        const char* warning;
    };
    const QDateTime tenUtc(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC);
    const std::vector<Case> cases {
        {"2024-03-01T10:00:00.000", tenUtc, nullptr}, // written before texts carried a zone
        {"2024-03-01T10:00:00", tenUtc, nullptr},
        {"2024-03-01T12:00:00.000+02:00", tenUtc, nullptr},
        {"2024-03-01T05:00:00.000-05:00", tenUtc, nullptr},
        {"2024-03-01T10:00:00.000Z", tenUtc, nullptr},
        {nullptr, QDateTime(), "String isn't valid for date time: "},
        {"yesterday", QDateTime(), "String isn't valid for date time: yesterday"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "NULL");
        log.clear();
        ASSERT_TRUE(statement().execute("DELETE FROM t"));
        ASSERT_TRUE(statement().prepare("INSERT INTO t (id, dt) VALUES (1, :dt)"));
        if (c.stored)
            statement().bind(":dt", std::string(c.stored));
        else
            statement().bind(":dt", QString());
        ASSERT_TRUE(statement().execute());
        auto result = statement().runSelect("SELECT dt FROM t");
        ASSERT_TRUE(result->next());
        const QDateTime read = result->getDateTime(0);
        if (c.expected.isValid()) {
            EXPECT_EQ(read, c.expected);
            EXPECT_EQ(read.timeSpec(), Qt::UTC);
            EXPECT_TRUE(log.messages().empty());
        } else {
            EXPECT_FALSE(read.isValid());
            EXPECT_EQ(log.messages(SeverityLevel::Warning), std::vector<std::string> {c.warning});
            EXPECT_EQ(log.records().at(0).function, "getDateTime");
        }
    }
}

TEST_F(SqliteStatementTest, DatesReadFromIsoTextsAndAnInvalidDateTimeIsStoredAsNull)
{
    ASSERT_TRUE(statement().execute("INSERT INTO t (id, day) VALUES (1, '2024-02-29'), (2, '2023-02-29'), (3, NULL)"));
    ASSERT_TRUE(statement().prepare("INSERT INTO t (id, dt) VALUES (4, :dt)"));
    statement().bind(":dt", QDateTime());
    ASSERT_TRUE(statement().execute());

    zelttest::LogCapture log(SeverityLevel::Warning);
    auto result = statement().runSelect("SELECT day, dt FROM t ORDER BY id");
    ASSERT_TRUE(result->next());
    EXPECT_EQ(result->getDate(0), QDate(2024, 2, 29));
    ASSERT_TRUE(result->next());
    EXPECT_FALSE(result->getDate(0).isValid());
    ASSERT_TRUE(result->next());
    EXPECT_FALSE(result->getDate(0).isValid());
    ASSERT_TRUE(result->next());
    EXPECT_TRUE(result->isNull(1));
    EXPECT_EQ(log.messages(SeverityLevel::Warning),
              (std::vector<std::string> {"String isn't valid for date: 2023-02-29", "String isn't valid for date: "}));
    EXPECT_EQ(log.records().at(0).function, "getDate");
}

} // namespace
