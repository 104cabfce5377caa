#include <translations/Translations>

#include <boost/locale/message.hpp>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>

namespace fs = std::filesystem;

TEST(MatchTranslationFiles, AcceptsOnlyNamesEndingInDotMo)
{
    const struct {
        const char* path;
        bool expected;
    } cases[] = {
        {"app.mo", true},
        {"/x/ru/LC_MESSAGES/app.mo", true},
        {"app.ru.mo", true},
        {".mo", true},
        {"app.MO", false},
        {"app.mo.bak", false},
        {"app.po", false},
        {"appmo", false},
        {"dir.mo/app.po", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(appkit::translate::matchTranslationFiles(c.path), c.expected) << c.path;
}

// Each test sets the locale of the environment it needs and gets the process's global locale
// and environment back afterwards.
class BoostTranslation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.path().toStdString();
        const char* old = std::getenv("LC_ALL");
        m_oldLcAll = old ? std::optional<std::string>(old) : std::nullopt;
    }

    void TearDown() override
    {
        std::locale::global(m_oldLocale);
        if (m_oldLcAll)
            ::setenv("LC_ALL", m_oldLcAll->c_str(), 1);
        else
            ::unsetenv("LC_ALL");
    }

    static void useLocale(const char* name) { ::setenv("LC_ALL", name, 1); }

    void addCatalogue(const std::string& language, const std::string& fileName)
    {
        const fs::path dir = fs::path(m_root) / language / "LC_MESSAGES";
        fs::create_directories(dir);
        fs::copy_file(fs::path(ZELTTEST_CATALOGUES) / language / "LC_MESSAGES" / "zelttest.mo", dir / fileName);
    }

    static std::string hello() { return boost::locale::translate("Hello").str(); }

    QTemporaryDir m_dir;
    std::string m_root;
    std::locale m_oldLocale;
    std::optional<std::string> m_oldLcAll;
};

TEST_F(BoostTranslation, FindsTheDomainInEveryLanguageAndTranslatesForTheEnvironment)
{
    addCatalogue("ru", "zelttest.mo");
    addCatalogue("de", "zelttest.mo");
    std::ofstream(fs::path(m_root) / "ru" / "LC_MESSAGES" / "notes.MO") << "x";
    std::ofstream(fs::path(m_root) / "ru" / "LC_MESSAGES" / "zelttest.mo.orig") << "x";

    useLocale("ru_RU.UTF-8");
    const auto domains = appkit::translate::installBoostTranslation(m_root);
    EXPECT_EQ(domains, (std::vector<std::string>{"zelttest", "zelttest"}));
    EXPECT_EQ(hello(), "Привет");

    useLocale("de_DE.UTF-8");
    appkit::translate::installBoostTranslation(m_root, {"zelttest"});
    EXPECT_EQ(hello(), "Hallo");

    // A language without a catalogue keeps the original text.
    useLocale("fr_FR.UTF-8");
    appkit::translate::installBoostTranslation(m_root, {"zelttest"});
    EXPECT_EQ(hello(), "Hello");
}

TEST_F(BoostTranslation, FollowsLinksToFilesButNotToDirectories)
{
    addCatalogue("ru", "app.v2.mo");
    const fs::path elsewhere = fs::path(m_root) / "elsewhere";
    fs::create_directories(elsewhere / "LC_MESSAGES");
    fs::copy_file(fs::path(m_root) / "ru" / "LC_MESSAGES" / "app.v2.mo", elsewhere / "LC_MESSAGES" / "hidden.mo");
    fs::create_directory_symlink(elsewhere, fs::path(m_root) / "linkeddir");
    fs::create_symlink(fs::path(m_root) / "ru" / "LC_MESSAGES" / "app.v2.mo", fs::path(m_root) / "linked.mo");
    fs::create_symlink(fs::path(m_root) / "nowhere.mo", fs::path(m_root) / "dangling.mo");

    useLocale("ru_RU.UTF-8");
    auto domains = appkit::translate::installBoostTranslation(m_root);
    std::sort(domains.begin(), domains.end());
    // "hidden" is met once through the real directory, never through the link to it.
    EXPECT_EQ(domains, (std::vector<std::string>{"app.v2", "hidden", "linked"}));
}

TEST_F(BoostTranslation, DirectoryWithoutCataloguesInstallsALocaleThatKeepsTexts)
{
    useLocale("ru_RU.UTF-8");
    EXPECT_TRUE(appkit::translate::installBoostTranslation(m_root).empty());
    EXPECT_EQ(hello(), "Hello");
    EXPECT_NO_THROW(appkit::translate::installBoostTranslation(m_root + "/absent", {"zelttest"}));
    EXPECT_EQ(hello(), "Hello");
}

TEST_F(BoostTranslation, MissingDirectoryLeavesTheGlobalLocaleInPlace)
{
    addCatalogue("ru", "zelttest.mo");
    useLocale("ru_RU.UTF-8");
    appkit::translate::installBoostTranslation(m_root);
    ASSERT_EQ(hello(), "Привет");

    EXPECT_THROW(appkit::translate::installBoostTranslation(m_root + "/absent"), fs::filesystem_error);
    EXPECT_EQ(hello(), "Привет");
}
