#include <qt/TranslationInstaller>

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace qt {

namespace {

QStringList installTranslation(const QString& name, const QString& path)
{
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(name, path))
        return {};
    // Without an application object nothing can be installed, and that must not be reported
    // as an installed file.
    if (!QCoreApplication::installTranslator(translator.get()))
        return {};
    translator.release(); // owned by the application from here on
    return {QDir::toNativeSeparators(QStringLiteral("%1/%2").arg(path, name))};
}

QString localisedName(const QString& name, const QLocale& locale)
{
    return QStringLiteral("%1_%2").arg(name, locale.name());
}

} // namespace

QStringList installUserTranslations(const QString& path, const QLocale& locale)
{
    static const QString pattern = QStringLiteral("*_%1*");

    const QDir dir(path);
    const QString localeName = locale.name();
    const QString language = localeName.split(QLatin1Char('_'), Qt::KeepEmptyParts).first();
    const QStringList filters{pattern.arg(language), pattern.arg(localeName)};

    QStringList installed;
    for (const QString& file : dir.entryList(filters, QDir::Files))
        installed += installTranslation(file, path);
    return installed;
}

QStringList installUserTranslation(const QString& name, const QString& path, const QLocale& locale)
{
    return installTranslation(localisedName(name, locale), path);
}

QStringList installSystemTranslation(const QString& name, const QLocale& locale)
{
    return installTranslation(localisedName(name, locale), QLibraryInfo::location(QLibraryInfo::TranslationsPath));
}

} // namespace qt
