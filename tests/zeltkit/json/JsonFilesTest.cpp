#include <exception/FileError>
#include <json/JsonExceptions>
#include <json/JsonUtilities>

#include "TestSupport.h"
#include "ThreadClock.h"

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

#include <algorithm>
#include <csignal>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <tuple>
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

namespace {

const QByteArray byteOrderMark = "\xef\xbb\xbf";

/// The reader's error text for \a text, or none when it reads it.
std::optional<QString> readError(const QByteArray& text)
{
    try {
        json::fromByteArray(text);
    } catch (const exception::json::InvalidJson& error) {
        return errorItem<exception::json::Error>(error).value_or(QStringLiteral("(no error text)"));
    }
    return std::nullopt;
}

/// The parser's own error text for \a text, or none when it takes it.
std::optional<QString> parserError(const QByteArray& text)
{
    QJsonParseError error;
    QJsonDocument::fromJson(text, &error);
    if (error.error == QJsonParseError::NoError)
        return std::nullopt;
    return error.errorString();
}

/// Texts with repeated names, valid and invalid.
std::vector<QByteArray> repeatedNameTexts()
{
    static const char* const texts[] = {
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
        // Invalid inside a replaced member, at some depth.
        R"({"a":{"b":{"c":1},"b":[1,]},"a":2})",
        R"({"a":{"b":{"c":{"d":[1 2]},"c":0},"b":0},"a":{"b":[]},"a":3})",
        "{\"a\":\"\xc0\x80\",\"a\":1}",
        "{\"a\":{\"b\":\"\xed\xa0\x80\"},\"a\":1}",
        R"({"a":"\u12","a":1})",
        R"({"a":1e,"a":1})",
        R"({"a":1e999,"a":1})",
        R"({"a":-,"a":1})",
        R"({"a":nul,"a":1})",
        R"({"a":[1],"a":2} x)",
        R"({"a":[1],"a":2)",
        // What the parser takes beyond the grammar: an unknown escape stands for the byte after
        // the backslash (one of 0x80 or more for two code units of its own), numbers need no
        // digit before or after the point, control characters and non-characters pass in strings.
        R"({"a":"\q","a":1,"\q":2,"q":3})",
        R"({"a":1.,"a":.5,"b":-.5,"b":0.1e2})",
        "{\"a\":\"\x01\x7f\",\"a\":\"\xef\xbf\xbe\",\"\\\xc3\":1,\"\xc3\x83\":2}",
        "{\"\\u00c3\":1,\"\\\xc3\":2,\"\xc3\x83\":3,\"\\\xc3\":4,\"\\ud7bf\\udfc3\":5}",
        // A pair of escaped surrogates names the character that UTF-8 spells with four bytes.
        "{\"\\ud800\\udc00\":1,\"\xf0\x90\x80\x80\":2}",
    };
    return std::vector<QByteArray>(std::begin(texts), std::end(texts));
}

} // namespace

TEST(JsonBytes, RepeatedNamesReadAsTheParserReadsThem)
{
    // The last member of a name wins, as with the parser alone, and invalid texts stay invalid.
    const std::vector<QByteArray> all = repeatedNameTexts();
    for (const QByteArray& text : all) {
        QJsonParseError error;
        const QJsonDocument expected = QJsonDocument::fromJson(text, &error);
        if (error.error != QJsonParseError::NoError) {
            EXPECT_EQ(readError(text), error.errorString()) << text.constData();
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

/// All the bytes of a literal, NUL included.
template<std::size_t N>
QByteArray bytes(const char (&text)[N])
{
    return QByteArray(text, int(N - 1));
}

/// A readable form of a text with raw NUL and bytes past 0x7f.
std::string shown(const QByteArray& text)
{
    return text.toPercentEncoding("{}[]:,\"\\").toStdString();
}

/// The ways of writing one character of a name that the parser takes: raw UTF-8, escapes, a
/// pair of escaped surrogates, an unknown escape.
const std::vector<std::vector<QByteArray>>& characterSpellings()
{
    static const std::vector<std::vector<QByteArray>> characters = {
        {"a", "\\u0061"},
        {"q", "\\q"},
        {bytes("\0"), "\\u0000"},
        {"\xc3\xa9", "\\u00E9"},
        {"\xf0\x9f\x98\x80", "\\ud83d\\uDE00"},
        // Lone surrogates, each read as U+FFFD against a name without escapes.
        {"\\ud83d"},
        {"\\ude00"},
        {"\xef\xbf\xbd", "\\ufffd"},
        // A byte past 0x7f after a backslash: two code units of its own.
        {"\\\xc3", "\\ud7bf\\udfc3"},
    };
    return characters;
}

/// Every spelling of every name of one or two of those characters, and of names with a NUL
/// between a character and another.
std::vector<QByteArray> nameSpellings()
{
    const auto& characters = characterSpellings();
    const std::vector<QByteArray>& nul = characters[2];
    std::vector<std::vector<std::vector<QByteArray>>> names;
    for (const auto& first : characters) {
        names.push_back({first});
        for (const auto& second : characters)
            names.push_back({first, second});
    }
    for (std::size_t first : {0, 3, 4})
        for (std::size_t last : {0, 1, 2, 3})
            names.push_back({characters[first], nul, characters[last]});
    std::vector<QByteArray> spellings;
    for (const auto& name : names) {
        std::vector<QByteArray> spelt {QByteArray()};
        for (const auto& character : name) {
            std::vector<QByteArray> longer;
            for (const QByteArray& start : spelt)
                for (const QByteArray& spelling : character)
                    longer.push_back(start + spelling);
            spelt = longer;
        }
        spellings.insert(spellings.end(), spelt.begin(), spelt.end());
    }
    return spellings;
}

} // namespace

TEST(JsonBytes, RepeatedNamesOfEverySpellingAreOneName)
{
    const std::vector<QByteArray> spellings = nameSpellings();
    // Two members are of one name exactly when the parser alone, which keeps the last of two
    // members of one name, reads them as one key.
    std::set<std::pair<std::size_t, std::size_t>> same;
    std::vector<std::string> wrong;
    for (std::size_t a = 0; a < spellings.size(); ++a) {
        for (std::size_t b = 0; b < spellings.size(); ++b) {
            const QByteArray text = "{\"" + spellings[a] + "\":1,\"" + spellings[b] + "\":2}";
            QJsonParseError error;
            const QJsonObject parsed = QJsonDocument::fromJson(text, &error).object();
            ASSERT_EQ(error.error, QJsonParseError::NoError) << shown(text);
            if (json::fromByteArray(text) != parsed)
                wrong.push_back(shown(text));
            if (parsed.size() == 1)
                same.emplace(a, b);
        }
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size()
                               << " pairs read otherwise than by the parser, the first: " << wrong.front();
    // Each kind of spelling meets its like.
    const std::vector<std::tuple<QByteArray, QByteArray, bool>> kinds {
        {"\xf0\x9f\x98\x80", "\\ud83d\\uDE00", true},
        {"\\ud83d\\uDE00", "\\ud83d\\ude00", true},
        {bytes("a\0q"), bytes("a\0a"), true},
        {bytes("\0\xc3\xa9"), bytes("\0\0\0"), true},
        {bytes("a\0"), "a\\u0000", true},
        {"\\ud83d", "\xef\xbf\xbd", true},
        {"\xef\xbf\xbd", "\\ude00", true},
        {"\\\xc3", "\\ud7bf\\udfc3", true},
        {"\\q", "q", true},
        {bytes("a\0q"), bytes("a\0\xc3\xa9"), false},
        {bytes("a\0q"), "a\\u0000a", false},
        {"\\ud83d", "\\ude00", false},
        {"\\ud83d", "\\ufffd", false},
    };
    for (const auto& [a, b, one] : kinds) {
        const QByteArray text = "{\"" + a + "\":1,\"" + b + "\":2}";
        EXPECT_EQ(QJsonDocument::fromJson(text).object().size() == 1, one) << shown(text);
        EXPECT_EQ(json::fromByteArray(text).size() == 1, one) << shown(text);
    }

    // The parser alone reads two keys of one name here, as its sort of names spelt in different
    // ways disagrees with itself; the last member wins.
    const QJsonObject three = json::fromByteArray("{\"\\udc00\":1,\"\xf0\x9f\x98\x80\":2,\"\\ud83d\\ude00\":3}");
    EXPECT_EQ(three.size(), 2);
    EXPECT_EQ(three.value(QString::fromUtf8("\xf0\x9f\x98\x80")), QJsonValue(3));
    EXPECT_EQ(three.value(QString(QChar(0xdc00))), QJsonValue(1));

    // Of three or more members, each goes when a later one is of its name, in small objects and
    // in large ones, where names are looked up in tables. The parser's matching is no
    // equivalence ("\ud83d" and "\ude00" are two names, yet each is the name of a raw U+FFFD),
    // so the reading wanted is built from the pairs.
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (const auto& pair : same) {
        if (pair.first != pair.second)
            pairs.push_back(pair);
    }
    std::mt19937 random(52);
    const auto pick
        = [&random](std::size_t size) { return std::uniform_int_distribution<std::size_t>(0, size - 1)(random); };
    /// A spelling of \a of's name (another than \a of where there is one).
    const auto another = [&](std::size_t of) {
        std::vector<std::size_t> found;
        for (auto it = same.lower_bound({of, 0}); it != same.end() && it->first == of; ++it) {
            if (it->second != of)
                found.push_back(it->second);
        }
        return found.empty() ? pick(spellings.size()) : found[pick(found.size())];
    };
    struct Layout
    {
        int size;
        std::vector<int> positions;
    };
    const Layout layouts[] = {{3, {0, 1, 2}}, {8, {1, 4, 7}}, {20, {0, 8, 19}}, {20, {17, 18, 19}}, {24, {3, 16, 22}}};
    int read = 0;
    std::vector<std::string> otherwise;
    for (int round = 0; round < 600; ++round) {
        const auto [a, b] = pairs[pick(pairs.size())];
        std::vector<std::size_t> chosen {a, b, another(pick(2) ? a : b)};
        std::shuffle(chosen.begin(), chosen.end(), random);
        for (const Layout& layout : layouts) {
            // Fillers "f0", "f1", ... and the chosen names at their positions.
            std::vector<std::optional<std::size_t>> members(std::size_t(layout.size));
            for (std::size_t k = 0; k < chosen.size(); ++k)
                members[std::size_t(layout.positions[k])] = chosen[k];
            const auto name
                = [&](std::size_t i) { return members[i] ? spellings[*members[i]] : "f" + QByteArray::number(int(i)); };
            // Each member holds an object with its position, and the members that no later one
            // replaces are what the parser alone reads of a text of them only.
            QByteArray text = "{";
            QByteArray kept = "{";
            int keptCount = 0;
            for (std::size_t i = 0; i < members.size(); ++i) {
                const QByteArray member = "\"" + name(i) + "\":{\"v\":[" + QByteArray::number(int(i)) + "]}";
                text += (i ? "," : "") + member;
                bool replaced = false;
                for (std::size_t j = i + 1; j < members.size() && members[i] && !replaced; ++j)
                    replaced = members[j] && same.count({*members[i], *members[j]});
                if (!replaced)
                    kept += (keptCount++ ? "," : "") + member;
            }
            text += "}";
            kept += "}";
            const QJsonObject expected = QJsonDocument::fromJson(kept).object();
            ASSERT_EQ(expected.size(), keptCount) << shown(kept);
            ++read;
            const QJsonObject object = json::fromByteArray(text);
            if (object != expected || object.size() != keptCount)
                otherwise.push_back(shown(text) + " read as " + std::to_string(object.size()) + " keys");
        }
    }
    EXPECT_GT(read, 0);
    EXPECT_TRUE(otherwise.empty()) << otherwise.size() << " of " << read
                                   << " read otherwise, the first: " << otherwise.front();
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

/// 17 members, "k3" twice, first as a string, last as an object: the parser alone keeps the
/// string.
Written seventeenMembers()
{
    const Written empty = object({});
    const Written four = object({{"", scalar("4")}});
    const Written written = object({{"k0", empty},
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
    EXPECT_EQ(
        written.text,
        QByteArray(
            R"({"k0":{},"1":{},"2":{},"k3":"","k4":{"":4},"k5":{},"k":{},"k9":{},"10":{"":7},"02":{},"k3":{"":4},"":{"":4},"6":{"":6},"7":{},"8":{},"0":{"v":5},"9":{}})"));
    return written;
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

    const Written capture = seventeenMembers();
    const QJsonObject read17 = json::fromByteArray(capture.text);
    EXPECT_EQ(compact(read17.value("k3").toObject()), R"({"":4})");
    EXPECT_EQ(compact(read17), compact(capture.value.toObject()));
}

TEST(JsonBytes, AByteOrderMarkChangesNoReading)
{
    // The parser skips a UTF-8 byte-order mark; a peer that sends one must read as one that does
    // not, the last of repeated names winning in objects of every size.
    const Written capture = seventeenMembers();
    const QJsonObject read17 = json::fromByteArray(byteOrderMark + capture.text);
    EXPECT_EQ(compact(read17.value("k3").toObject()), R"({"":4})");
    EXPECT_EQ(compact(read17), compact(capture.value.toObject()));

    const Written large = withRepeats(40, "r", {{2, object({{"x", scalar("1")}})}, {30, scalar("2")}});
    std::vector<QByteArray> texts = repeatedNameTexts();
    texts.push_back(large.text);
    texts.push_back(large.text + "\n");
    texts.push_back(" " + large.text);
    for (const char* text : {"{}", "[]", "{ }", "[1]", "", " ", "{", "x", "\xef\xbb\xbf"})
        texts.push_back(text);
    for (const QByteArray& text : texts) {
        const QByteArray marked = byteOrderMark + text;
        const std::optional<QString> error = readError(text);
        EXPECT_EQ(readError(marked), parserError(marked)) << marked.constData();
        if (!error && !readError(marked)) {
            EXPECT_EQ(compact(json::fromByteArray(marked)), compact(json::fromByteArray(text))) << text.constData();
        }
    }
    EXPECT_EQ(json::fromByteArray(byteOrderMark + large.text), large.value.toObject());
}

namespace {

/// {"a":{"a":…"<padding>"…,"a":1},"a":0}: at every level the first "a" holds the level below and
/// a later "a" replaces it; the innermost level holds a string that brings the text to \a size.
QByteArray nestedReplacements(int depth, int size = 0)
{
    QByteArray open;
    QByteArray close;
    for (int i = 0; i < depth; ++i)
        open += R"({"a":)";
    for (int i = depth - 1; i >= 0; --i)
        close += R"(,"a":)" + QByteArray::number(i) + "}";
    const int padding = std::max(0, size - int(open.size() + close.size()) - 2);
    return open + '"' + QByteArray(padding, 'p') + '"' + close;
}

using zelttest::shortestThreadRun;

/// {"a":"x","n":{"a":"x","n":…{"a":"x","a":<depth-1>}…,"a":1},"a":0}: a replaced member at every
/// level, and what the last member of each name makes of it.
Written chainOfReplacements(int depth)
{
    Written written {R"({"a":"x","a":)" + QByteArray::number(depth - 1) + "}", QJsonObject {{"a", depth - 1}}};
    for (int i = depth - 2; i >= 0; --i) {
        written.text = R"({"a":"x","n":)" + written.text + R"(,"a":)" + QByteArray::number(i) + "}";
        written.value = QJsonObject {{"a", i}, {"n", written.value}};
    }
    return written;
}

} // namespace

TEST(JsonBytes, NestedReplacementsReadInOnePass)
{
    // The last member of a name wins at every depth the parser takes, and deeper is refused.
    for (const int depth : {1, 2, 3, 16, 17, 100, 1000, 1024}) {
        EXPECT_EQ(json::fromByteArray(nestedReplacements(depth)), (QJsonObject {{"a", 0}})) << depth;
        const Written chain = chainOfReplacements(depth);
        EXPECT_EQ(json::fromByteArray(chain.text), chain.value.toObject()) << depth;
    }
    for (const QByteArray& deeper : {nestedReplacements(1025), chainOfReplacements(1025).text}) {
        QJsonParseError deep;
        deep.error = QJsonParseError::DeepNesting;
        EXPECT_EQ(readError(deeper), deep.errorString());
    }

    // A 1 MB message 1,000 levels deep took seconds (each replaced member was checked again at
    // every level above it): it now costs a few times the parser's own time.
    const QByteArray message = nestedReplacements(1000, 1024 * 1024);
    ASSERT_EQ(message.size(), 1024 * 1024);
    const qint64 parser = shortestThreadRun(3, [&message] { QJsonDocument::fromJson(message); });
    QJsonObject read;
    const qint64 reader = shortestThreadRun(1, [&message, &read] { read = json::fromByteArray(message); });
    EXPECT_EQ(read, (QJsonObject {{"a", 0}}));
    EXPECT_LT(reader, 20 * parser + 200000) << "us, against " << parser << " us for the parser alone";
}

namespace {

/// How much the resident memory grows over \a reads calls of \a read.
template<typename Read>
qint64 growthOver(int reads, Read&& read)
{
    for (int i = 0; i < 10; ++i)
        read();
    const qint64 before = residentBytes();
    for (int i = 0; i < reads; ++i)
        read();
    return residentBytes() - before;
}

/// {"s":{"o":[1],"o":1},"a":{"s":…,"a":["…",tru]…,"a":0},"a":0}, \a size bytes long: each level
/// holds an object in which a number replaces an array, and then a replaced member that holds the
/// level below; the innermost level is invalid.
QByteArray invalidBelowReplacements(int depth, int size)
{
    QByteArray open;
    QByteArray close;
    for (int i = 0; i < depth; ++i) {
        open += R"({"s":{"o":[1],"o":1},"a":)";
        close += R"(,"a":0})";
    }
    const int padding = std::max(0, size - int(open.size() + close.size()) - 8);
    return open + "[\"" + QByteArray(padding, 'p') + "\",tru]" + close;
}

} // namespace

TEST(JsonBytes, AnInvalidTextLeavesNothingBehind)
{
    // An invalid replaced member used to send the text to the parser again at every level above
    // it, and the parser keeps the arrays that repeated names replace: megabytes per read.
    const QByteArray text = invalidBelowReplacements(73, 2416);
    ASSERT_EQ(text.size(), 2416);
    const QByteArray flat = R"({"o":{"p":[1]},"o":1,"q":[1],"q":{"r":[2]},"q":"\u12"})";
    for (const QByteArray& invalid : {text, flat, byteOrderMark + text}) {
        const std::optional<QString> expected = parserError(invalid);
        ASSERT_TRUE(expected);
        EXPECT_EQ(readError(invalid), expected);
        const qint64 parser = growthOver(100, [&invalid] { QJsonDocument::fromJson(invalid); });
        const qint64 reader = growthOver(100, [&invalid] { readError(invalid); });
        EXPECT_LT(reader, 256 * 1024) << invalid.size() << " bytes of text, 100 reads: " << reader
                                      << " bytes kept, against " << parser << " for the parser alone";
    }
}

TEST(JsonBytes, LargeTextsOfNamesSpeltTwiceLeaveNothingBehind)
{
    // Thousands of names, each first with an object under one spelling, then with a number under
    // another that the parser takes for the same name: the parser alone keeps every object, for
    // good (hundreds of megabytes over a few hundred reads).
    struct Case
    {
        const char* what;
        std::function<QByteArray(int)> first;
        std::function<QByteArray(int)> last;
    };
    const auto number = [](const QByteArray& before, const QByteArray& after) {
        return [before, after](int i) { return before + QByteArray::number(i) + after; };
    };
    // Two lone surrogates: the names differ, their characters do not.
    const auto lone = [](const char* format) {
        return [format](int i) { return QString::asprintf(format, i / 64, i % 64).toLatin1(); };
    };
    const Case cases[] = {
        {"raw and escaped pair", number("n", "\xf0\x9f\x98\x80"), number("n", "\\ud83d\\ude00")},
        {"escaped pair and raw", number("n", "\\ud83d\\ude00"), number("n", "\xf0\x9f\x98\x80")},
        {"NUL, then other bytes", number("n", bytes("\0x")), number("n", bytes("\0y"))},
        {"lone surrogate and U+FFFD", number("n", "\\udc00"), number("n", "\xef\xbf\xbd")},
        {"lone surrogates of one reading", lone("\\udc%02x\\udd%02x"), lone("\\uDC%02X\\uDD%02X")},
    };
    constexpr int names = 2000;
    for (const Case& c : cases) {
        QByteArray text = "{";
        for (int i = 0; i < names; ++i)
            text += "\"" + c.first(i) + "\":{\"x\":1,\"y\":[1,2,3]},";
        for (int i = 0; i < names; ++i)
            text += "\"" + c.last(i) + "\":" + QByteArray::number(i) + ',';
        text.back() = '}';
        const QJsonObject read = json::fromByteArray(text);
        ASSERT_EQ(read.size(), names) << c.what << ": one key for each name";
        int last = 0;
        for (const QJsonValue& value : read)
            last += value.isDouble() ? 1 : 0;
        EXPECT_EQ(last, names) << c.what << ": the last member of each name";
        const qint64 reader = growthOver(100, [&text] { json::fromByteArray(text); });
        const qint64 parser = growthOver(10, [&text] { QJsonDocument::fromJson(text); });
        EXPECT_LT(reader, 256 * 1024) << c.what << ", " << text.size() << " bytes of text, 100 reads: " << reader
                                      << " bytes kept, against " << parser << " over 10 reads by the parser alone";
        // Names are found in tables whatever their spelling: a few times the parser's own time.
        // Timed in turns, so that a busy spell of a loaded machine weighs on both alike.
        qint64 parserTime = std::numeric_limits<qint64>::max();
        qint64 readerTime = parserTime;
        for (int turn = 0; turn < 9; ++turn) {
            parserTime = std::min(parserTime, shortestThreadRun(1, [&text] { QJsonDocument::fromJson(text); }));
            readerTime = std::min(readerTime, shortestThreadRun(1, [&text] { json::fromByteArray(text); }));
        }
        EXPECT_LT(readerTime, 3 * parserTime + 2000)
            << c.what << ": us, against " << parserTime << " us for the parser alone";
    }
}

TEST(JsonBytes, DamagedTextsReadAsTheParserJudgesThem)
{
    // Every text that the parser refuses is refused with its error, and every text it takes is
    // read: one byte of texts with repeated names changed, dropped or added at every position.
    // In objects of up to 16 members the parser alone keeps the last of repeated names, so there
    // the reading is the parser's own.
    std::vector<QByteArray> seeds = repeatedNameTexts();
    seeds.push_back(chainOfReplacements(4).text);
    seeds.push_back(R"({"a":{"b":[1,{"c":"\u00e9\ud800"}],"b":-1.5e3},"a":[true,false,null],"a":{}})");
    seeds.push_back("{\"a\":\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\",\"a\":[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"]}");
    const std::size_t small = seeds.size();
    seeds.push_back(seventeenMembers().text);
    // Names spelt in different ways: the parser alone sorts names spelt with and without escapes
    // by rules that disagree, and may keep two members of one name whatever the size of the
    // object (see RepeatedNamesOfEverySpellingAreOneName for their reading).
    seeds.push_back("{\"\\u00e9\":1,\"\\u00E9\":2,\"\xc3\xa9\":3,\"\\ud800\":4,\"\\ud800\\udc00\":5,"
                    "\"\xf0\x90\x80\x80\":6,\"\\q\":7,\"q\":8,\"\\/\":9,\"/\":10,\"\\\xc3\":11,\"\\ud7bf\\udfc3\":12}");
    static const char changes[] = " \t\n\r\"\\/{}[],:0-+.eEtnfu\x01\x7f\x80\xbf\xc3\xe2\xed\xf0\xf4\xff";
    const QByteArray bytes(changes, sizeof changes - 1);
    std::vector<QByteArray> wrong;
    int read = 0;
    const auto check = [&wrong, &read](const QByteArray& text, bool sameReading) {
        ++read;
        QJsonParseError error;
        const QJsonDocument parsed = QJsonDocument::fromJson(text, &error);
        const std::optional<QString> expected
            = error.error == QJsonParseError::NoError ? std::nullopt : std::optional<QString>(error.errorString());
        const std::optional<QString> actual = readError(text);
        const auto show = [](const std::optional<QString>& error) { return error.value_or("read").toUtf8(); };
        if (actual != expected)
            wrong.push_back(text.toPercentEncoding(" {}[]:,\"") + ": " + show(actual) + " against " + show(expected));
        else if (!actual && sameReading && json::fromByteArray(text) != parsed.object())
            wrong.push_back(text.toPercentEncoding(" {}[]:,\"") + ": read otherwise than by the parser");
    };
    for (std::size_t s = 0; s < seeds.size(); ++s) {
        const QByteArray& seed = seeds[s];
        const bool sameReading = s < small;
        for (int i = 0; i <= seed.size(); ++i) {
            if (i < seed.size())
                check(QByteArray(seed).remove(i, 1), sameReading);
            for (const char byte : bytes) {
                check(QByteArray(seed).insert(i, byte), sameReading);
                if (i < seed.size() && seed.at(i) != byte) {
                    QByteArray changed = seed;
                    changed[i] = byte;
                    check(changed, sameReading);
                }
            }
        }
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << read << " judged otherwise, the first: "
                               << wrong.front().constData();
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
    // A byte-order mark made no difference to that, nor did spelling a name in two ways that
    // the parser takes for one: raw and escaped, or with what follows a NUL changed.
    const QByteArray frame = R"({"type":"tracks","a":{"x":1,"y":[1,2,3]},"a":{"y":2},"b":[{"c":1}],"b":0})";
    const QByteArray spelt[] = {
        "{\"type\":\"tracks\",\"\xf0\x9f\x98\x80\":{\"x\":1,\"y\":[1,2,3]},\"\\ud83d\\ude00\":{\"y\":2}}",
        bytes("{\"type\":\"tracks\",\"a\0b\":{\"x\":1,\"y\":[1,2,3]},\"a\0c\":{\"y\":2}}"),
        "{\"\\ud800\":{\"x\":1,\"y\":[1,2,3]},\"\\udc00\":[{}],\"\xef\xbf\xbd\":{\"y\":2}}",
        "{\"\\q\xf0\x9f\x98\x80\":{\"x\":1,\"y\":[1,2,3]},\"q\\ud83d\\ude00\":{\"y\":2}}",
    };
    ASSERT_EQ(json::fromByteArray(spelt[1]).keys(), (QStringList {QString::fromUtf8("a\0c", 3), "type"}));
    for (const QByteArray& text : {frame, byteOrderMark + frame, spelt[0], spelt[1], spelt[2], spelt[3]}) {
        for (int i = 0; i < 100; ++i)
            json::fromByteArray(text);
        const std::size_t before = mallinfo2().uordblks;
        for (int i = 0; i < 20000; ++i)
            json::fromByteArray(text);
        const std::size_t after = mallinfo2().uordblks;
        EXPECT_LT(after, before + 20000) << shown(text) << ": bytes kept: " << (after - before);
    }
}

TEST(JsonBytes, MergeIsShallow)
{
    QJsonObject to = json::fromByteArray(R"({"a": 1, "n": {"x": 1}})");
    json::merge(to, json::fromByteArray(R"({"n": {"y": 2}, "b": 3})"));
    EXPECT_EQ(to, json::fromByteArray(R"({"a": 1, "b": 3, "n": {"y": 2}})"));
}
