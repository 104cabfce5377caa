#include <exception/FileError>
#include <json/JsonExceptions>
#include <json/JsonUtilities>

#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonParseError>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <unistd.h>

using namespace zelttest;

class JsonFiles : public ::testing::Test
{
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
};

namespace {

int modeOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 0777);
}

QJsonObject sample()
{
    return QJsonObject{{QStringLiteral("name"), QStringLiteral("radar")}, {QStringLiteral("port"), 8080}};
}

} // namespace

TEST_F(JsonFiles, ReadFailures)
{
    const QString missing = path("missing.json");
    const auto notFound = expectThrow<exception::FileError>([&] { json::fromFile(missing); });
    ASSERT_TRUE(notFound);
    EXPECT_EQ(errorItem<exception::json::File>(*notFound), missing);
    EXPECT_FALSE(errorItem<exception::json::Error>(*notFound).value_or(QString()).isEmpty());

    struct Case
    {
        const char* name;
        QByteArray content;
    };
    for (const Case& c : {Case{"empty.json", ""}, Case{"truncated.json", "{\"a\": [1, 2"}, Case{"comma.json", "{\"a\": 1,}"}}) {
        writeFile(path(c.name), c.content);
        const auto invalid = expectThrow<exception::json::InvalidJson>([&] { json::fromFile(path(c.name)); });
        ASSERT_TRUE(invalid) << c.name;
        EXPECT_EQ(errorItem<exception::json::File>(*invalid), path(c.name));
        EXPECT_TRUE(errorItem<exception::json::Error>(*invalid).has_value());
    }

    writeFile(path("array.json"), "[1, 2]");
    EXPECT_TRUE(json::fromFile(path("array.json")).isEmpty());

    // A directory where the file should be.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("dir.json")));
    EXPECT_THROW(json::fromFile(path("dir.json")), exception::FileError);
}

TEST_F(JsonFiles, WriteAndReadBack)
{
    writeFile(path("a.json"), QByteArray(4096, ' ') + "{\"old\": \"content that is much longer than the new one\"}");
    json::toFile(sample(), path("a.json"));
    EXPECT_EQ(readFile(path("a.json")), QJsonDocument(sample()).toJson());
    EXPECT_EQ(json::fromFile(path("a.json")), sample());
}

TEST_F(JsonFiles, WriteFailuresCreateNothing)
{
    const QString inMissingDir = path("no/such/dir/a.json");
    const auto error = expectThrow<exception::FileError>([&] { json::toFile(sample(), inMissingDir); });
    ASSERT_TRUE(error);
    EXPECT_EQ(errorItem<exception::json::File>(*error), inMissingDir);
    EXPECT_FALSE(QFileInfo::exists(path("no")));

    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("target.json")));
    EXPECT_THROW(json::toFile(sample(), path("target.json")), exception::FileError);
    EXPECT_TRUE(QFileInfo(path("target.json")).isDir());
}

TEST_F(JsonFiles, FailedRewriteKeepsTheOldContent)
{
    const QString target = path("prefs.json");
    json::toFile(sample(), target);
    const QByteArray before = readFile(target);

    // A text larger than the device's buffer fails while it is written, a short one only when
    // the buffer is written out.
    for (const int entries : {10000, 40}) {
        QJsonArray big;
        for (int i = 0; i < entries; ++i)
            big.append(QStringLiteral("entry %1").arg(i));

        // A file size limit makes the write fail half-way, as a full disk would.
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{256, 256};
            setrlimit(RLIMIT_FSIZE, &limit);
            try {
                json::toFile(QJsonObject{{QStringLiteral("big"), big}}, target);
            } catch (const exception::FileError&) {
                _exit(0);
            } catch (...) {
                _exit(2);
            }
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << entries << ": the failed write must throw FileError";
        EXPECT_EQ(readFile(target), before) << entries;
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("prefs.json")});
}

TEST_F(JsonFiles, OwnerOnlyPermissions)
{
    const QString target = path("secret.json");
    writeFile(target, "{}");
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                  | QFileDevice::ReadOther));
    json::toFile(sample(), target, json::FileAccess::OwnerOnly);
    EXPECT_EQ(modeOf(target), 0600);

    const QString fresh = path("fresh.json");
    json::toFile(sample(), fresh, json::FileAccess::OwnerOnly);
    EXPECT_EQ(modeOf(fresh), 0600);
    EXPECT_EQ(json::fromFile(fresh), sample());
}

TEST(JsonBytes, ParseAndSerialise)
{
    const auto error = expectThrow<exception::json::InvalidJson>([] { json::fromByteArray("{\"a\": 1,}"); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(errorItem<exception::json::Error>(*error).has_value());
    EXPECT_FALSE(errorItem<exception::json::File>(*error).has_value());

    EXPECT_TRUE(json::fromByteArray("[1]").isEmpty());

    const QJsonObject object{{QStringLiteral("b"), 1}, {QStringLiteral("a"), 2}};
    EXPECT_EQ(json::toByteArray(object, QJsonDocument::Compact), QByteArray("{\"a\":2,\"b\":1}"));
    const QByteArray indented = json::toByteArray(object);
    EXPECT_TRUE(indented.endsWith('\n'));
    EXPECT_EQ(json::fromByteArray(indented), object);
}

TEST(JsonBytes, RepeatedNamesReadAsTheParserReadsThem)
{
    // The last member of a name wins, as with the parser alone, and invalid texts stay invalid.
    const char* const texts[] = {
        R"({"type":"tracks","a":{"x":1},"a":{"y":2}})",
        R"({"a":{"x":1}, "b":0 ,"a":[1,2] , "a":3})",
        R"({"a":[{"k":{},"k":{"deep":[1]}}],"a":{"n":{"m":1,"m":{}}},"z":{"m":[],"m":[2]}})",
        R"({"\u0061":{"x":1},"a":5,"b\"":{},"b\"":"q"})",
        // Names that differ only in a lone surrogate are different names.
        R"({"?":1,"\ud800":2})",
        R"({"\ud800":1,"\udc00":2})",
        "{\"\xed\xa0\x80\":1,\"\\ud800\":2}",
        R"([{"a":{},"a":1},{"a":[],"b":2}])",
        R"({"a":{"x":1},"a":{"y":2},})",
        R"({"a":[1 2],"a":3})",
        R"({"a":[tru],"a":3})",
        R"({"a":{"x" 1},"a":3})",
        R"({"a":{"q\x":1},"a":3})",
        R"({"a":{},"a":1)",
        R"({"a":{}"a":1})",
    };
    std::vector<QByteArray> all(std::begin(texts), std::end(texts));
    for (const QByteArray& text : all) {
        QJsonParseError error;
        const QJsonDocument expected = QJsonDocument::fromJson(text, &error);
        if (error.error != QJsonParseError::NoError) {
            EXPECT_TRUE(expectThrow<exception::json::InvalidJson>([&text] { json::fromByteArray(text); }))
                << text.constData();
            continue;
        }
        EXPECT_EQ(json::fromByteArray(text), expected.object()) << text.constData();
    }

    // In a large object the parser alone keeps one of the repeated members at random; the last
    // one is kept, as in small objects. Names are looked up in a table from some count on.
    QByteArray many = "{";
    QJsonObject last;
    for (int i = 0; i < 40; ++i) {
        many += "\"k" + QByteArray::number(i % 25) + "\":{\"v\":" + QByteArray::number(i) + "},";
        last.insert(QStringLiteral("k%1").arg(i % 25), QJsonObject{{"v", i}});
    }
    many += "\"k3\":[],\"k\\u0034\":7}";
    last.insert("k3", QJsonArray());
    last.insert("k4", 7);
    EXPECT_EQ(json::fromByteArray(many), last);
}

namespace {

/// A JSON value as written, with the value that a reading in which the last member of a name
/// wins makes of it (built by QJsonObject::insert, member after member).
struct Written
{
    QByteArray text;
    QJsonValue value;
};

/// A value without members, read by the parser alone.
Written scalar(const QByteArray& text)
{
    return {text, QJsonDocument::fromJson("[" + text + "]").array().at(0)};
}

/// An object of \a members in this order; a key is written as given, escapes included.
Written object(const std::vector<std::pair<QByteArray, Written>>& members)
{
    Written written {"{", QJsonObject()};
    QJsonObject value;
    for (const auto& [key, member] : members) {
        if (written.text.size() > 1)
            written.text += ',';
        written.text += '"' + key + "\":" + member.text;
        value.insert(scalar('"' + key + '"').value.toString(), member.value);
    }
    written.text += '}';
    written.value = value;
    return written;
}

Written array(const std::vector<Written>& items)
{
    Written written {"[", QJsonArray()};
    QJsonArray value;
    for (const Written& item : items) {
        if (written.text.size() > 1)
            written.text += ',';
        written.text += item.text;
        value.append(item.value);
    }
    written.text += ']';
    written.value = value;
    return written;
}

std::string compact(const QJsonObject& object)
{
    return json::toByteArray(object, QJsonDocument::Compact).toStdString();
}

/// One value of each JSON type, containers with repeated names of their own among them.
std::vector<Written> everyType()
{
    return {
        scalar(R"("")"),
        scalar(R"("text \"quoted\" \u00e9")"),
        scalar("0"),
        scalar("-12.5e3"),
        scalar("true"),
        scalar("false"),
        scalar("null"),
        object({}),
        object({{"a", scalar("1")}, {"a", scalar(R"("s")")}}),
        array({}),
        array({scalar("1"), object({{"b", scalar("null")}, {"b", object({})}})}),
    };
}

/// An object of \a size members named "m0", "m1", ...; the members at the positions of
/// \a repeated (counted from 0) are named \a name instead and hold the values given there.
Written withRepeats(int size, const QByteArray& name, const std::vector<std::pair<int, Written>>& repeated)
{
    std::vector<std::pair<QByteArray, Written>> members;
    const std::vector<Written> fillers = everyType();
    for (int i = 0; i < size; ++i)
        members.emplace_back("m" + QByteArray::number(i), fillers[std::size_t(i) % fillers.size()]);
    for (const auto& [position, value] : repeated)
        members[std::size_t(position)] = {name, value};
    return object(members);
}

} // namespace

TEST(JsonBytes, LastOfRepeatedNamesWinsInObjectsOfEverySize)
{
    // A peer's message must read the same whatever the size of its objects.
    const std::vector<Written> values = everyType();
    struct Layout
    {
        const char* name;
        int size;
        std::vector<int> positions;
    };
    const Layout layouts[] = {
        {"small object", 5, {1, 3}},
        {"sixteen members", 16, {0, 15}},
        {"seventeen members", 17, {0, 16}},
        {"both before the 17th member", 30, {2, 10}},
        {"around the 17th member", 25, {3, 20}},
        {"both after the 17th member", 40, {18, 33}},
        {"three times", 30, {0, 16, 29}},
    };
    std::vector<QByteArray> wrong;
    int read = 0;
    for (const Layout& layout : layouts) {
        for (std::size_t first = 0; first < values.size(); ++first) {
            for (std::size_t step = 1; step < values.size(); ++step) {
                std::vector<std::pair<int, Written>> repeated;
                for (std::size_t k = 0; k < layout.positions.size(); ++k)
                    repeated.emplace_back(layout.positions[k], values[(first + k * step) % values.size()]);
                const Written plain = withRepeats(layout.size, "r", repeated);
                const Written escaped = withRepeats(layout.size, "\\u0072", repeated);
                // The same object inside a large object and inside an array.
                const Written nested = withRepeats(20, "n", {{18, withRepeats(layout.size, "r", repeated)}});
                const Written inArray = array({scalar("1"), plain});
                for (const Written& written : {plain, escaped, nested, object({{"list", inArray}})}) {
                    ++read;
                    if (json::fromByteArray(written.text) != written.value.toObject())
                        wrong.push_back(QByteArray(layout.name) + ": " + written.text);
                }
            }
        }
    }
    EXPECT_GT(read, 0);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << read
                               << " read wrongly, the first: " << wrong.front().constData();

    // A replaced container whose own members repeat names, in a large object.
    const Written deep = withRepeats(
        24, "d",
        {{1, withRepeats(20, "x", {{0, scalar("1")}, {19, object({{"y", scalar("2")}, {"y", scalar("3")}})}})},
         {22, withRepeats(18, "x", {{2, array({})}, {17, scalar("false")}})}});
    EXPECT_EQ(compact(json::fromByteArray(deep.text)), compact(deep.value.toObject()));

    // 17 members, "k3" twice, first as a string, last as an object: the parser alone keeps the
    // string.
    const Written empty = object({});
    const Written four = object({{"", scalar("4")}});
    const Written capture = object({{"k0", empty},
                                    {"1", empty},
                                    {"2", empty},
                                    {"k3", scalar(R"("")")},
                                    {"k4", four},
                                    {"k5", empty},
                                    {"k", empty},
                                    {"k9", empty},
                                    {"10", object({{"", scalar("7")}})},
                                    {"02", empty},
                                    {"k3", four},
                                    {"", four},
                                    {"6", object({{"", scalar("6")}})},
                                    {"7", empty},
                                    {"8", empty},
                                    {"0", object({{"v", scalar("5")}})},
                                    {"9", empty}});
    ASSERT_EQ(
        capture.text,
        QByteArray(
            R"({"k0":{},"1":{},"2":{},"k3":"","k4":{"":4},"k5":{},"k":{},"k9":{},"10":{"":7},"02":{},"k3":{"":4},"":{"":4},"6":{"":6},"7":{},"8":{},"0":{"v":5},"9":{}})"));
    const QJsonObject read17 = json::fromByteArray(capture.text);
    EXPECT_EQ(compact(read17.value("k3").toObject()), R"({"":4})");
    EXPECT_EQ(compact(read17), compact(capture.value.toObject()));
}

TEST(JsonBytes, TooDeepADocumentIsRefusedAtOnce)
{
    // Each level repeats a name whose first member holds the level below, so cutting the replaced
    // members would leave a shallow object: the parser alone refuses the depth, and so does the
    // reading, without checking every replaced member on its own.
    const auto nested = [](int depth) {
        QByteArray text;
        for (int i = 0; i < depth; ++i)
            text += R"({"a":)";
        text += "0";
        for (int i = 0; i < depth; ++i)
            text += R"(,"a":0})";
        return text;
    };
    // The deepest document the parser takes is still read, with the last members winning.
    EXPECT_EQ(json::fromByteArray(nested(1024)), (QJsonObject {{"a", 0}}));
    EXPECT_TRUE(expectThrow<exception::json::InvalidJson>([&] { json::fromByteArray(nested(1025)); }));

    const QByteArray text = nested(5000);
    QElapsedTimer clock;
    clock.start();
    const auto error = expectThrow<exception::json::InvalidJson>([&text] { json::fromByteArray(text); });
    const qint64 elapsed = clock.elapsed();
    ASSERT_TRUE(error);
    QJsonParseError deep;
    deep.error = QJsonParseError::DeepNesting;
    EXPECT_EQ(errorItem<exception::json::Error>(*error), deep.errorString());
    // Milliseconds at this depth; each level checked on its own took several seconds.
    EXPECT_LT(elapsed, 1500) << "ms";
}

TEST(JsonBytes, RepeatedObjectNamesDoNotGrowTheProcess)
{
    // A replaced object or array used to stay allocated: about 150 bytes for each of these.
    const QByteArray frame = R"({"type":"tracks","a":{"x":1,"y":[1,2,3]},"a":{"y":2},"b":[{"c":1}],"b":0})";
    for (int i = 0; i < 100; ++i)
        json::fromByteArray(frame);
    const std::size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 20000; ++i)
        json::fromByteArray(frame);
    const std::size_t after = mallinfo2().uordblks;
    EXPECT_LT(after, before + 20000) << "bytes kept: " << (after - before);
}

TEST(JsonBytes, MergeIsShallow)
{
    QJsonObject to = json::fromByteArray(R"({"a": 1, "n": {"x": 1}})");
    json::merge(to, json::fromByteArray(R"({"n": {"y": 2}, "b": 3})"));
    EXPECT_EQ(to, json::fromByteArray(R"({"a": 1, "b": 3, "n": {"y": 2}})"));
}
