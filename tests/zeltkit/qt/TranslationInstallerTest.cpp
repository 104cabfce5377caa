#include <qt/TranslationInstaller>

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace zelttest;

class TranslationInstaller : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    void TearDown() override
    {
        for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

    void copyQm(const char* name, const QString& as = {})
    {
        const QString source = QStringLiteral(ZELTTEST_QM_DIR "/%1.qm").arg(QLatin1String(name));
        ASSERT_TRUE(QFile::copy(source, path(as.isEmpty() ? QString::fromLatin1(name) + ".qm" : as))) << name;
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString native(const QString& name) const { return QDir::toNativeSeparators(m_dir.path() + "/" + name); }

    static QString hello() { return QCoreApplication::translate("zelttest", "Hello"); }

    QTemporaryDir m_dir;
};

TEST_F(TranslationInstaller, InstallsLanguageThenCountryFilesInNameOrder)
{
    copyQm("app_ru");
    copyQm("app_ru_RU");
    copyQm("app_de");
    copyQm("Other_RU");
    writeFile(path("broken_ru.qm"), "not a translation");
    writeFile(path("readme.txt"), "text");
    QDir(m_dir.path()).mkdir("sub_ru");
    copyQm("app_ru", ".hidden_ru.qm");

    const QStringList installed = qt::installUserTranslations(m_dir.path(), QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(installed, (QStringList{native("app_ru.qm"), native("app_ru_RU.qm"), native("Other_RU.qm")}));
    // The country file was installed later and takes precedence.
    EXPECT_EQ(hello(), QStringLiteral("Привет (ru_RU)"));
    EXPECT_EQ(QCoreApplication::translate("zelttest", "Bye"), QStringLiteral("Другой"));
}

TEST_F(TranslationInstaller, CLocaleAndMissingDirectoriesInstallNothingUnexpected)
{
    copyQm("app_de");
    EXPECT_TRUE(qt::installUserTranslations(m_dir.path(), QLocale::c()).isEmpty());
    EXPECT_TRUE(qt::installUserTranslations(path("absent"), QLocale(QLocale::German, QLocale::Germany)).isEmpty());
    EXPECT_EQ(hello(), QStringLiteral("Hello"));

    copyQm("app_de", "app_C.qm");
    EXPECT_EQ(qt::installUserTranslations(m_dir.path(), QLocale::c()), QStringList{native("app_C.qm")});
}

TEST_F(TranslationInstaller, SingleFileFallsBackToTheLanguageButReportsTheNameAskedFor)
{
    copyQm("app_de");
    const QLocale austria(QLocale::German, QLocale::Austria);
    EXPECT_EQ(qt::installUserTranslation("app", m_dir.path(), austria), QStringList{native("app_de_AT")});
    EXPECT_EQ(hello(), QStringLiteral("Hallo"));
    EXPECT_TRUE(qt::installUserTranslation("none", m_dir.path(), austria).isEmpty());
}

TEST_F(TranslationInstaller, QtsOwnTranslation)
{
    const QString qtDir = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(qtDir + "/qt_ru.qm"))
        GTEST_SKIP() << "Qt's Russian translation is not installed";
    EXPECT_EQ(qt::installSystemTranslation("qt", QLocale(QLocale::Russian, QLocale::Russia)),
              QStringList{QDir::toNativeSeparators(qtDir + "/qt_ru_RU")});
    EXPECT_TRUE(qt::installSystemTranslation("nosuchcatalogue", QLocale(QLocale::Russian, QLocale::Russia)).isEmpty());
}
