#include <TerminateHandler.h>

#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QtQuickTest>

// The QML libraries and controls that need no model: the zone map geometry, the wizard controls.
// The controls draw the client's icons and read two of its style singletons, so the client's
// resources are linked in and those singletons registered as the client does.
class QuickSetup : public QObject
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine*)
    {
        qmlRegisterSingletonType(QUrl(QStringLiteral("qrc:///defaults/Icons.qml")), "Defaults.Icon", 1, 0, "DefaultsIcon");
        qmlRegisterSingletonType(QUrl(QStringLiteral("qrc:///style/ToolTip.qml")), "Style.ToolTip", 1, 0, "StyleToolTip");
    }
};

// QUICK_TEST_MAIN_WITH_SETUP written out, with the terminate handler first.
int main(int argc, char** argv)
{
    zelttest::installTerminateHandler();
    QTEST_SET_MAIN_SOURCE_PATH
    QuickSetup setup;
    return quick_test_main_with_setup(argc, argv, "oculonquick", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "QuickTestMain.moc"
