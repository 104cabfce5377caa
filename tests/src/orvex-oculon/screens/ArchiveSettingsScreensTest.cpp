#include "ArchiveWiring.h"
#include "FrameCounter.h"
#include "MarkupProbe.h"
#include "ScreenGrab.h"
#include "SecondReturn.h"
#include "ShellScreens.h"

#include <FakeArchive.h>

#include <core/archive/client/SourceApiAdapter.h>

#include <QQmlContext>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <functional>
#include <iostream>

namespace zelttest {

using orvexcore::DeviceAuthenticationState;
using zelt::rest::ConnectionState;
namespace archivefrontend = orvex::archive::frontend;

/// The archive settings popup over the connection control, the sources and the settings storage
/// as start-up wires them, against a fake archive that wants "operator" / "secret"; the stored
/// settings point at it with another login and do not connect at start.
class ArchiveSettingsScreensTest : public ShellScreensTest
{
protected:
    void SetUp() override
    {
        FakeArchiveOptions options;
        options.device.webSocketPort = 0;
        options.login = "operator";
        options.password = "secret";
        archive = std::make_unique<FakeArchive>(options);
        archive->start();
        // Another login than the server's.
        orvex::archive::core::Settings defaults = archive->clientSettings();
        defaults.restEntry.login = "archivist";
        defaults.connectOnStartup = false;
        connectionObjects = oculon::makeArchiveConnection(defaults, dir.filePath("archive.json"));
        storage = connectionObjects.storage.get();
        control = std::make_unique<archivefrontend::AuthConnectionQml>(
            connectionObjects.connection.get(), connectionObjects.login.get(), connectionObjects.settings.connectOnStartup);
        oculon::wireArchiveConnection(connectionObjects, control.get());
        sources = std::make_unique<orvex::archive::client::SourceManagerApiAdapter>(connectionObjects.client.get(),
                                                                                    dir.filePath("sources.json"));
        oculon::publishArchiveSources(engine, connectionObjects.connection.get(), sources.get(),
                                      connectionObjects.login.get());
        // The settings reach the connection control only through the player's "connection".
        player.insert("connection", QVariant::fromValue<QObject*>(control.get()));
        engine.rootContext()->setContextProperty("archivePlayer", &player);
        window = loadWindow("import QtQuick 2.15\nimport QtQuick.Window 2.15\n"
                            "Window { width: 900; height: 760; color: 'white'\n"
                            "  property var settings: Qt.createComponent('qrc:///archive/settings/SettingsWidget.qml')"
                            ".createObject(contentItem, {objectName: 'archiveSettings'}) }");
        ASSERT_TRUE(window);
        window->show();
        window->requestActivate();
        // The Esc shortcut needs the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 10000));
        widget = window->findChild<QObject*>("archiveSettings");
        ASSERT_TRUE(widget);
        QMetaObject::invokeMethod(widget, "open");
        ASSERT_TRUE(QTest::qWaitFor([&] { return widget->property("opened").toBool(); }, 5000));
    }

    void TearDown() override
    {
        window.reset();
        sources.reset();
        control.reset();
        connectionObjects = {};
        archive.reset();
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
    }

    /// Repeaters' items have no QObject parent in the page: the visual tree is walked too.
    static QQuickItem* findItem(QQuickItem* root, const QString& name)
    {
        if (!root)
            return nullptr;
        if (root->objectName() == name)
            return root;
        for (QQuickItem* child : root->childItems()) {
            if (auto* found = findItem(child, name))
                return found;
        }
        if (auto* found = root->findChild<QQuickItem*>(name))
            return found;
        return nullptr;
    }

    QQuickItem* page() const { return widget->property("page").value<QQuickItem*>(); }

    QQuickItem* pageItem(const char* name) const
    {
        auto* item = findItem(page(), name);
        EXPECT_TRUE(item) << name;
        return item;
    }

    void click(QQuickItem* item)
    {
        ASSERT_TRUE(item);
        // Clicks go where the item is drawn: wait for a frame with its laid-out place.
        ASSERT_TRUE(QTest::qWaitFor([&] { return item->width() > 0 && item->isVisible(); }, 5000));
        ASSERT_TRUE(zelttest::FrameCounter(*window).waitForFrames(1, 5000));
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    QString key() const { return widget->property("currentKey").toString(); }

    QObject* header() const { return window->findChild<QObject*>("archiveSettingsHeader"); }

    QTemporaryDir dir;
    std::unique_ptr<FakeArchive> archive;
    oculon::ArchiveConnection connectionObjects;
    orvex::archive::core::SettingsStorage* storage = nullptr;
    std::unique_ptr<archivefrontend::AuthConnectionQml> control;
    std::unique_ptr<orvex::archive::client::SourceManagerApiAdapter> sources;
    QQmlPropertyMap player;
    std::unique_ptr<QQuickWindow> window;
    QObject* widget = nullptr;
};

TEST_F(ArchiveSettingsScreensTest, EscAndBackReturnToTheMenu)
{
    grabWindowScreen(*window, "archive-settings", "top");
    click(pageItem("navigation_connection"));
    EXPECT_EQ(key(), "connection");
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(key(), "top");
    click(pageItem("navigation_sources"));
    EXPECT_EQ(key(), "sources");
    click(header()->findChild<QQuickItem*>("backButton"));
    EXPECT_EQ(key(), "top");
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !widget->property("visible").toBool(); }, 5000));
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

TEST_F(ArchiveSettingsScreensTest, LogInTurnsTheHeaderIconsToSuccessAndConnected)
{
    click(pageItem("navigation_connection"));
    ASSERT_EQ(key(), "connection");
    EXPECT_EQ(pageItem("usernameField")->property("text").toString(), "archivist");
    EXPECT_EQ(pageItem("addressField")->property("text").toString(), archive->httpSettings().host);
    EXPECT_NE(header()->property("connectionState").toInt(), int(ConnectionState::CONNECTED));

    // A blank username is sent as the empty login.
    pageItem("usernameField")->setProperty("text", "   ");
    click(pageItem("logInButton"));
    EXPECT_EQ(control->auth().value("login").toString(), QString());
    // That attempt ends before the next, so that its refusal cannot arrive last.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return connectionObjects.login->state() == DeviceAuthenticationState::FAILURE; }, 20000));

    pageItem("usernameField")->setProperty("text", " operator ");
    pageItem("passwordField")->setProperty("text", "secret");
    pageItem("addressField")->setProperty("text", "  " + archive->httpSettings().host + " ");
    click(pageItem("logInButton"));
    EXPECT_EQ(control->auth().value("login").toString(), "operator");
    EXPECT_EQ(control->address().value("host").toString(), archive->httpSettings().host);
    EXPECT_EQ(control->address().value("port").toInt(), archive->httpSettings().port);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return header()->property("authenticationState").toInt() == int(DeviceAuthenticationState::SUCCESS)
                && header()->property("connectionState").toInt() == int(ConnectionState::CONNECTED);
        },
        20000));
    EXPECT_EQ(pageItem("authenticationIcon")->property("toolTipText"),
              header()->findChild<QObject*>("authenticationIcon")->property("toolTipText"));
    grabWindowScreen(*window, "archive-settings", "connection_logged_in");

    // The start-up choice is written at once, without "Log in".
    click(pageItem("connectOnStartupBox"));
    EXPECT_TRUE(control->connectOnStartup());
    EXPECT_TRUE(storage->settings().connectOnStartup);
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

/// A Return held in the password field logs in as one Return does: each login drops the
/// connection to the archive and builds it anew, and a server counts failed logins.
TEST_F(ArchiveSettingsScreensTest, AReturnHeldInThePasswordFieldLogsInOnce)
{
    click(pageItem("navigation_connection"));
    ASSERT_EQ(key(), "connection");
    pageItem("usernameField")->setProperty("text", "operator");
    QQuickItem* password = pageItem("passwordField");
    ASSERT_TRUE(password);
    password->setProperty("text", "secret");
    const auto logins = [&] {
        const QStringList paths = archive->rawPaths();
        return int(std::count_if(paths.begin(), paths.end(), [](const QString& path) {
            return path.section('?', 0, 0).endsWith(QLatin1String("/login"));
        }));
    };
    const auto loggedIn = [&] {
        return header()->property("authenticationState").toInt() == int(DeviceAuthenticationState::SUCCESS)
            && header()->property("connectionState").toInt() == int(ConnectionState::CONNECTED);
    };
    const auto logInBy = [&](const std::function<int()>& press) {
        const int before = logins();
        password->forceActiveFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return password->hasActiveFocus(); }, 5000));
        const int repeats = press();
        EXPECT_TRUE(QTest::qWaitFor([&] { return logins() > before && loggedIn(); }, 20000)) << repeats;
        return logins() - before;
    };
    expectHeldReturnActsOnce(window.get(), logInBy);
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

TEST_F(ArchiveSettingsScreensTest, SourcesAreAddedAndRemoved)
{
    archive->setSources(QJsonArray {QJsonObject {{"id", "north"}, {"name", "North"}, {"host", "127.0.0.5"}}});
    control->setAuth({{"login", "operator"}, {"password", "secret"}});
    // The sources are asked for as the link comes up, with the token of a finished login.
    control->reauth();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return connectionObjects.login->state() == DeviceAuthenticationState::SUCCESS; }, 20000));
    control->reconnect();
    click(pageItem("navigation_sources"));
    ASSERT_EQ(key(), "sources");
    auto* list = pageItem("sourcesList");
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("count").toInt() == 1; }, 20000));

    QVariant dialog;
    QMetaObject::invokeMethod(page(), "addSource", Q_RETURN_ARG(QVariant, dialog));
    auto* addDialog = dialog.value<QObject*>();
    ASSERT_TRUE(addDialog);
    auto* address = addDialog->findChild<QQuickItem*>("sourceAddressField");
    ASSERT_TRUE(address);
    address->setProperty("text", " 127.0.0.7 ");
    addDialog->findChild<QQuickItem*>("sourceUsernameField")->setProperty("text", "");
    QTest::qWait(300);
    grabWindowScreen(*window, "archive-settings", "add_source");
    QMetaObject::invokeMethod(addDialog, "accept");
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("count").toInt() == 2; }, 20000));
    const auto added = archive->requests("source/add");
    ASSERT_FALSE(added.isEmpty());
    EXPECT_EQ(added.last().value("host").toString(), " 127.0.0.7 ");
    QTest::qWait(300);
    grabWindowScreen(*window, "archive-settings", "sources");

    QMetaObject::invokeMethod(page(), "removeSource", Q_RETURN_ARG(QVariant, dialog), Q_ARG(QVariant, "north"));
    ASSERT_TRUE(dialog.value<QObject*>());
    QMetaObject::invokeMethod(dialog.value<QObject*>(), "accept");
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("count").toInt() == 1; }, 20000));
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

/// The archive settings in the program's style, whose dialogs fade out as they close, as on the
/// operator's screen.
class ArchiveSettingsScreensInProgramStyleTest : private ProgramStyle, public ArchiveSettingsScreensTest
{
};

// A source is asked for once for one answer, whatever reaches the dialog while it closes (a
// second Return 50 ms after the first, a click on OK after Return, Return after that click), and
// Return asks for none while OK is disabled for want of an address.
TEST_F(ArchiveSettingsScreensInProgramStyleTest, ASourceIsAddedOnceAndNeverWithoutAnAddress)
{
    control->setAuth({{"login", "operator"}, {"password", "secret"}});
    control->reauth();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return connectionObjects.login->state() == DeviceAuthenticationState::SUCCESS; }, 20000));
    control->reconnect();
    click(pageItem("navigation_sources"));
    ASSERT_EQ(key(), "sources");
    auto* list = pageItem("sourcesList");
    ASSERT_TRUE(list);
    const auto okOf = [](QObject* dialog) {
        QVariant button;
        // Dialog.Ok
        QMetaObject::invokeMethod(dialog->property("footer").value<QObject*>(), "button",
                                  Q_RETURN_ARG(QVariant, button), Q_ARG(QVariant, 0x00000400));
        return button.value<QQuickItem*>();
    };
    // A click goes where OK was when the gesture began: the dialog may be gone by the second.
    const auto act = [&](bool clicks, QPoint ok) {
        if (clicks)
            QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, ok);
        else
            QTest::keyClick(window.get(), Qt::Key_Return);
    };
    struct Gesture
    {
        const char* name;
        bool firstClicks;
        bool secondClicks;
    };
    int sources = 0;
    for (const Gesture gesture : {Gesture {"Return, Return", false, false}, Gesture {"Return, click", false, true},
                                  Gesture {"click, Return", true, false}}) {
        SCOPED_TRACE(gesture.name);
        QVariant made;
        QMetaObject::invokeMethod(page(), "addSource", Q_RETURN_ARG(QVariant, made));
        QPointer<QObject> dialog = made.value<QObject*>();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 5000));
        dialog->findChild<QQuickItem*>("sourceAddressField")
            ->setProperty("text", QStringLiteral("127.0.0.%1").arg(7 + sources));
        QQuickItem* ok = okOf(dialog);
        ASSERT_TRUE(ok);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ok->isEnabled() && ok->width() > 0; }, 5000));
        const QPoint at = ok->mapToScene(QPointF(ok->width() / 2, ok->height() / 2)).toPoint();
        act(gesture.firstClicks, at);
        QTest::qWait(50);
        act(gesture.secondClicks, at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog || !dialog->property("visible").toBool(); }, 5000));
        ++sources;
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("count").toInt() >= sources; }, 20000));
        const int asked = archive->requests("source/add").size();
        std::cout << gesture.name << ": \"source/add\" " << asked - (sources - 1) << std::endl;
        EXPECT_EQ(asked, sources);
        EXPECT_EQ(list->property("count").toInt(), sources);
        // Counted from what the archive holds, whatever the gesture did.
        sources = asked;
    }

    QVariant made;
    QMetaObject::invokeMethod(page(), "addSource", Q_RETURN_ARG(QVariant, made));
    QPointer<QObject> dialog = made.value<QObject*>();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 5000));
    dialog->findChild<QQuickItem*>("sourceAddressField")->setProperty("text", "");
    EXPECT_FALSE(okOf(dialog)->isEnabled());
    dialog->findChild<QQuickItem*>("sourcePasswordField")->forceActiveFocus();
    QTest::keyClick(window.get(), Qt::Key_Return);
    QTest::keyClick(window.get(), Qt::Key_Enter);
    EXPECT_TRUE(dialog->property("opened").toBool()) << "Return without an address does nothing";
    QMetaObject::invokeMethod(dialog, "reject");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog || !dialog->property("visible").toBool(); }, 5000));
    EXPECT_EQ(archive->requests("source/add").size(), sources);
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

/// An archive source whose name, as the archive answers it, reads as markup.
class ArchiveSourceMarkupTest : public MarkupNames<ArchiveSettingsScreensTest>
{
public:
    using Screen = MarkupScreen<ArchiveSourceMarkupTest>;
    static const std::vector<Screen> screens;
};

const std::vector<ArchiveSourceMarkupTest::Screen> ArchiveSourceMarkupTest::screens {
    {"sourcesList",
     [](ArchiveSourceMarkupTest& t) {
         t.archive->setSources(
             QJsonArray {QJsonObject {{"id", "north"}, {"name", t.markup}, {"host", "127.0.0.5"}}});
         t.control->setAuth({{"login", "operator"}, {"password", "secret"}});
         t.control->reauth();
         if (!QTest::qWaitFor(
                 [&] { return t.connectionObjects.login->state() == DeviceAuthenticationState::SUCCESS; }, 20000))
             return QString();
         t.control->reconnect();
         t.click(t.pageItem("navigation_sources"));
         return MarkupProbe::shownOnce(t.markup, 20000);
     }},
};

TEST_P(ArchiveSourceMarkupTest, ShowsTheNameAsItIsAndLoadsNothing)
{
    checkCase(screens, engine, [this] { return window.get(); }, "archive-settings");
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, ArchiveSourceMarkupTest, markupCases(int(ArchiveSourceMarkupTest::screens.size())),
                         [](const ::testing::TestParamInfo<MarkupCase>& info) {
                             return markupCaseName(ArchiveSourceMarkupTest::screens, info.param);
                         });

} // namespace zelttest

namespace zelttest {

TEST_F(ShellScreensTest, DateRangeDialogShowsTheRangeOnBothCalendars)
{
    auto window = loadWindow("import QtQuick 2.15\nimport QtQuick.Window 2.15\nimport 'calendar'\n"
                             "Window { width: 1000; height: 760; color: 'white'\n"
                             "  DateRangeDialog { objectName: 'rangeDialog'\n"
                             "    startDate: new Date(2024, 1, 26, 8, 15); stopDate: new Date(2024, 2, 5, 20, 45)\n"
                             "    dayInfo: Component { Rectangle { property var date; height: 3; color: date && date.getDate() % 2 ? 'steelblue' : 'orange' } } } }");
    ASSERT_TRUE(window);
    auto* dialog = window->findChild<QObject*>("rangeDialog");
    ASSERT_TRUE(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 5000));
    EXPECT_FALSE(grabWindowScreen(*window, "archive-settings", "date_range_dialog").isEmpty());
    EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
}

} // namespace zelttest
