// The shell's scripts, controls, settings window and dialogs under Qt Quick Test, with the
// client's own registrations and resources; a warning fails the run.
#include <QmlRegistrations.h>

#include <frontend/CommonSettings.h>
#include <frontend/CommonSettingsQml.h>
#include <frontend/MainWindowHelper.h>
#include <frontend/ManualModeWatcher.h>
#include <frontend/map/MapControls.h>
#include <gui/controls/ImageSectorProvider.h>
#include <frontend/WindowHelper.h>
#include <frontend/WindowSettings.h>
#include <gui/controls/Validators.h>

#include <QDir>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

namespace {

// The common settings record of the main preferences and the manual mode supervisor, one each
// for the whole run, as the program has them.
oculon::CommonSettings commonSettings;

} // namespace

class ShellSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        qmlRegisterUncreatableTypes();
        registerQmlValueSingletons();
        registerTypes();
        qmlRegisterSingletonTypes();
        registerValidators();
        static auto* manualModeWatcher = new oculon::ManualModeWatcher(this);
        qmlRegisterSingletonType<oculon::CommonSettingsQml>(
            "Oculon.Types", 1, 0, "CommonSettings", [](QQmlEngine*, QJSEngine*) -> QObject* {
                return new oculon::CommonSettingsQml(&commonSettings, manualModeWatcher, nullptr);
            });
    }

    // Every test file gets an engine of its own with fresh window records: the main window's
    // and one whose saved screen is no longer attached.
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        auto* mainSettings = new WindowSettings;
        mainSettings->rect = QRect(0, 0, 1200, 768);
        auto* detachedSettings = new WindowSettings;
        detachedSettings->screenId = QStringLiteral("detached-screen");
        detachedSettings->rect = QRect(10, 20, 300, 200);
        auto* freshSettings = new WindowSettings;
        freshSettings->rect = QRect(30, 40, 320, 240);
        QObject::connect(engine, &QObject::destroyed, [mainSettings, detachedSettings, freshSettings] {
            delete mainSettings;
            delete detachedSettings;
            delete freshSettings;
        });
        QQmlContext* context = engine->rootContext();
        QDir().mkpath(QStringLiteral(SHELL_ARTEFACTS));
        context->setContextProperty(QStringLiteral("artefactDirectory"), QStringLiteral(SHELL_ARTEFACTS));
        auto* sectors = new ImageSectorProvider();
        sectors->setSource(QStringLiteral(":/icons/radar_big.png"));
        engine->addImageProvider(QStringLiteral("radarSectors"), sectors);
        // The main map runs "osm"; no choice for the next start is pending.
        auto* mapControls = new MapControls(engine);
        mapControls->setPlugin({{QStringLiteral("current"), QStringLiteral("osm")},
                                {QStringLiteral("attributes"), QVariantMap()},
                                {QStringLiteral("parameters"), QVariantMap()}});
        mapControls->registrate(context, QStringLiteral("mainMapControls"));
        context->setContextProperty(QStringLiteral("mainWindowHelper"), new MainWindowHelper(mainSettings, engine));
        context->setContextProperty(QStringLiteral("detachedWindowHelper"),
                                    new WindowHelper(detachedSettings, QSize(425, 400), engine));
        context->setContextProperty(QStringLiteral("freshWindowHelper"),
                                    new WindowHelper(freshSettings, QSize(425, 400), engine));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(oculonshell, ShellSetup)

#include "ShellTestMain.moc"
