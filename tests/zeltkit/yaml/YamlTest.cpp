#include <yaml/yamlConverter>
#include <yaml/yamlUtilities>

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace zelttest;

class YamlFiles : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

TEST_F(YamlFiles, NonAsciiFileNamesReachTheFileSystemAsUtf8)
{
    const QString name = path(QStringLiteral("настройки.yaml"));
    {
        // Written through the standard library with the raw UTF-8 bytes as the path.
        std::ofstream out(name.toUtf8().toStdString());
        out << "key: значение\n";
    }
    const YAML::Node loaded = YAML::LoadFile(name);
    EXPECT_EQ(loaded["key"].as<QString>(), QStringLiteral("значение"));

    const QString saved = path(QStringLiteral("сохранено.yaml"));
    YAML::SaveFile(loaded, saved);
    std::ifstream in(saved.toUtf8().toStdString());
    ASSERT_TRUE(in.good());
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "key: значение");
}

TEST_F(YamlFiles, SavingReplacesTheWholeFileWithoutAddingANewline)
{
    const QString name = path(QStringLiteral("out.yaml"));
    writeFile(name, QByteArray(4096, 'x'));

    YAML::Node node;
    node["a"] = 1;
    node["b"] = QStringLiteral("text");
    YAML::SaveFile(node, name);
    EXPECT_EQ(readFile(name), QByteArray("a: 1\nb: text"));

    YAML::Emitter emitter;
    emitter << YAML::BeginSeq << "x" << "y" << YAML::EndSeq;
    YAML::SaveFile(emitter, name);
    EXPECT_EQ(readFile(name), QByteArray(emitter.c_str()));
    EXPECT_EQ(YAML::LoadFile(name).size(), 2u);
}

TEST_F(YamlFiles, EmitterWritingIntoItsOwnStreamLeavesTheFileEmpty)
{
    const QString name = path(QStringLiteral("stream.yaml"));
    writeFile(name, "old content");
    std::stringstream sink;
    YAML::Emitter emitter(sink);
    emitter << YAML::BeginMap << YAML::Key << "k" << YAML::Value << "v" << YAML::EndMap;

    EXPECT_NO_THROW(YAML::SaveFile(emitter, name));
    EXPECT_TRUE(QFile::exists(name));
    EXPECT_TRUE(readFile(name).isEmpty());
}

TEST_F(YamlFiles, UnopenableFilesRaiseBadFileNamingTheFile)
{
    const QString missingDir = path(QStringLiteral("missing/out.yaml"));
    const YAML::Node node(42);

    const struct {
        const char* what;
        std::function<void()> action;
    } cases[] = {
        {"save node into a missing directory", [&] { YAML::SaveFile(node, missingDir); }},
        {"save emitter into a missing directory", [&] {
             YAML::Emitter emitter;
             emitter << "x";
             YAML::SaveFile(emitter, missingDir);
         }},
        {"save over a directory", [&] { YAML::SaveFile(node, m_dir.path()); }},
        {"load a missing file", [&] { YAML::LoadFile(path(QStringLiteral("absent.yaml"))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto error = expectThrow<YAML::BadFile>(c.action);
        ASSERT_TRUE(error);
        EXPECT_NE(std::string(error->what()).find("bad file"), std::string::npos) << error->what();
    }
    const auto error = expectThrow<YAML::BadFile>([&] { YAML::SaveFile(node, missingDir); });
    ASSERT_TRUE(error);
    EXPECT_NE(std::string(error->what()).find(missingDir.toStdString()), std::string::npos) << error->what();
    EXPECT_FALSE(QDir(path(QStringLiteral("missing"))).exists());
}

TEST_F(YamlFiles, WriteFailureAfterOpeningIsReported)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full here";
    YAML::Node node;
    node["a"] = std::string(100000, 'a');
    EXPECT_THROW(YAML::SaveFile(node, QStringLiteral("/dev/full")), YAML::BadFile);
}

TEST_F(YamlFiles, InvalidYamlRaisesTheParserException)
{
    const QString name = path(QStringLiteral("broken.yaml"));
    writeFile(name, "a: [1, 2\nb: }");
    EXPECT_THROW(YAML::LoadFile(name), YAML::ParserException);
}

TEST(YamlConverter, DecodesScalarsAndRefusesEverythingElse)
{
    const YAML::Node doc = YAML::Load("empty: ''\nnothing: ~\nlist: [1, 2]\nmap: {a: 1}\ncyr: Привет, мир\n");

    QString out = QStringLiteral("unchanged");
    EXPECT_TRUE(YAML::convert<QString>::decode(doc["empty"], out));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(doc["cyr"].as<QString>(), QStringLiteral("Привет, мир"));

    for (const char* key : {"nothing", "list", "map"}) {
        SCOPED_TRACE(key);
        out = QStringLiteral("unchanged");
        const auto error =
            expectThrow<YAML::TypedBadConversion<std::string>>([&] { YAML::convert<QString>::decode(doc[key], out); });
        ASSERT_TRUE(error);
        EXPECT_NE(std::string(error->what()).find("bad conversion"), std::string::npos);
        EXPECT_EQ(out, QStringLiteral("unchanged"));
    }

    const YAML::Node& constDoc = doc;
    out = QStringLiteral("unchanged");
    EXPECT_THROW(YAML::convert<QString>::decode(constDoc["absent"], out), YAML::InvalidNode);
    EXPECT_EQ(out, QStringLiteral("unchanged"));
}

TEST(YamlConverter, EncodesTheUtf8Bytes)
{
    const QString text = QStringLiteral("Привет");
    const YAML::Node encoded = YAML::convert<QString>::encode(text);
    EXPECT_TRUE(encoded.IsScalar());
    EXPECT_EQ(encoded.Scalar(), std::string("Привет"));
    EXPECT_EQ(encoded.as<QString>(), text);
    EXPECT_EQ(YAML::convert<QString>::encode(QString()).Scalar(), std::string());

    YAML::Node node;
    node["name"] = text;
    EXPECT_EQ(node["name"].Scalar(), std::string("Привет"));
}

TEST(YamlConverter, OptionalIsNullWithoutValueAndTheValuesOwnFormWithOne)
{
    EXPECT_TRUE(YAML::Node(std::optional<int>()).IsNull());
    EXPECT_EQ(YAML::Dump(YAML::Node(std::optional<int>(-12))), "-12");
    EXPECT_EQ(YAML::Dump(YAML::Node(std::optional<QString>(QStringLiteral("ё")))), "ё");

    const YAML::Node doc = YAML::Load("tilde: ~\nword: null\nempty:\nnumber: 42\ntext: \"\"\nbad: 4x\nlist: [1]");
    for (const char* key : {"tilde", "word", "empty"}) {
        SCOPED_TRACE(key);
        std::optional<std::size_t> out = 9;
        EXPECT_TRUE(YAML::convert<std::optional<std::size_t>>::decode(doc[key], out));
        EXPECT_EQ(out, std::nullopt);
    }
    EXPECT_EQ(doc["number"].as<std::optional<std::size_t>>(), std::optional<std::size_t>(42));
    // An empty text is a value, not an absence.
    EXPECT_EQ(doc["text"].as<std::optional<QString>>(), std::optional<QString>(QString()));
    EXPECT_THROW(doc["bad"].as<std::optional<int>>(), YAML::TypedBadConversion<int>);
    EXPECT_THROW(doc["list"].as<std::optional<int>>(), YAML::TypedBadConversion<int>);
    EXPECT_THROW(doc["absent"].as<std::optional<int>>(), YAML::InvalidNode);
}

TEST(YamlConverter, MillisecondsAreTheirSigned64BitCount)
{
    using std::chrono::milliseconds;
    EXPECT_EQ(YAML::Dump(YAML::Node(milliseconds(-250))), "-250");
    EXPECT_EQ(YAML::Dump(YAML::Node(milliseconds::max())), "9223372036854775807");

    const YAML::Node doc = YAML::Load("small: 1000\nbig: 9223372036854775807\nnegative: -5\n"
                                      "nothing: ~\nfraction: 1.5\nunit: 10ms\nhuge: 9223372036854775808\nlist: [1]");
    EXPECT_EQ(doc["small"].as<milliseconds>(), milliseconds(1000));
    EXPECT_EQ(doc["big"].as<milliseconds>(), milliseconds::max());
    EXPECT_EQ(doc["negative"].as<milliseconds>(), milliseconds(-5));
    for (const char* key : {"nothing", "fraction", "unit", "huge", "list"}) {
        SCOPED_TRACE(key);
        EXPECT_THROW(doc[key].as<milliseconds>(), YAML::TypedBadConversion<milliseconds>);
    }
    EXPECT_EQ(doc["nothing"].as<std::optional<milliseconds>>(), std::nullopt);
    EXPECT_EQ(doc["small"].as<std::optional<milliseconds>>(), std::optional<milliseconds>(1000));
}
