#include "AppWindowsController.h"
#include "ClipboardHelper.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "QtMessageCapture.h"
#include "TestSupport.h"

class AppWindowsControllerTest : public ::testing::Test
{
protected:
    QUrl windowFile(const QString& fileName, const QString& objectName)
    {
        const QString path = m_dir.filePath(fileName);
        zelttest::writeFile(path, QStringLiteral("import QtQuick 2.15\nimport QtQuick.Window 2.15\n"
                                                 "Window { objectName: \"%1\"; visible: false; width: 10; height: 10 }\n")
                                      .arg(objectName)
                                      .toUtf8());
        return QUrl::fromLocalFile(path);
    }

    QTemporaryDir m_dir;
    QQmlApplicationEngine m_engine;
    AppWindowsController* m_controller = new AppWindowsController(&m_engine);
};

TEST_F(AppWindowsControllerTest, FindsOnlyRootWindowsByExactNameFirstLoadedFirst)
{
    m_controller->load(windowFile("a.qml", "splash"));
    m_controller->load(windowFile("b.qml", "splash"));
    zelttest::writeFile(m_dir.filePath("item.qml"), "import QtQuick 2.15\nItem { objectName: \"item\" }\n");
    m_controller->load(QUrl::fromLocalFile(m_dir.filePath("item.qml")));
    ASSERT_EQ(m_engine.rootObjects().size(), 3);

    EXPECT_EQ(m_controller->find("splash"), m_engine.rootObjects().first());
    EXPECT_EQ(m_controller->find("splas"), nullptr);
    EXPECT_EQ(m_controller->find("item"), nullptr); // a root object, but no window
    EXPECT_EQ(m_controller->parent(), &m_engine);
}

TEST_F(AppWindowsControllerTest, CloseAtOnceOrAfterTheDelay)
{
    for (int delay : {0, -5}) {
        m_controller->load(windowFile("now.qml", "now"));
        QPointer<QQuickWindow> window = m_controller->find("now");
        ASSERT_TRUE(window);
        m_controller->close("now", delay);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 1000)) << "delay " << delay;
    }

    m_controller->load(windowFile("later.qml", "later"));
    QPointer<QQuickWindow> later = m_controller->find("later");
    m_controller->close("later", 300);
    QTest::qWait(100);
    EXPECT_FALSE(later.isNull());
    EXPECT_TRUE(QTest::qWaitFor([&] { return later.isNull(); }, 2000));

    // No window of that name: nothing happens and no timer is left behind.
    m_controller->close("missing", 10);
    EXPECT_TRUE(m_controller->findChildren<QTimer*>().isEmpty());
}

TEST_F(AppWindowsControllerTest, ReloadLoadsEvenWithoutAnOldWindow)
{
    const QUrl url = windowFile("main.qml", "main");
    m_controller->reload("nothing", url);
    ASSERT_EQ(m_engine.rootObjects().size(), 1);

    QPointer<QQuickWindow> old = m_controller->find("main");
    m_controller->reload("main", url);
    EXPECT_TRUE(QTest::qWaitFor([&] { return old.isNull(); }, 1000));
    EXPECT_NE(m_controller->find("main"), nullptr);
}

TEST_F(AppWindowsControllerTest, GeneratesDistinctBracedUuids)
{
    const QString a = m_controller->generateUuid();
    const QString b = m_controller->generateUuid();
    EXPECT_NE(a, b);
    for (const QString& id : {a, b}) {
        EXPECT_EQ(id.size(), 38);
        EXPECT_TRUE(id.startsWith('{') && id.endsWith('}'));
    }
}

TEST(ClipboardHelperTest, NullTextIsIgnoredEmptyTextIsSet)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    ClipboardHelper helper(clipboard, nullptr);
    QSignalSpy changed(&helper, &ClipboardHelper::dataChanged);
    helper.setDataText(QStringLiteral("51.5 N"));
    EXPECT_EQ(helper.getDataText(), QStringLiteral("51.5 N"));
    EXPECT_GE(changed.count(), 1);
    helper.setDataText(QString());
    EXPECT_EQ(helper.getDataText(), QStringLiteral("51.5 N"));
    helper.setDataText(QStringLiteral(""));
    EXPECT_TRUE(helper.getDataText().isEmpty());
}

// At the end of a run: a window that QML made without a parent, with a dialog made under its
// content item and open (as the archive player makes its settings), and a page made without a
// parent and shown in that window, with its combo box's list open (as a tabbed item makes its
// pages): all go while the engine lives, with no warning. A menu open in the root window closes;
// the root window and its menu stay for the engine.
TEST_F(AppWindowsControllerTest, DestroysWhatQmlMadeAndEveryPopupBeforeTheEngine)
{
    const zelttest::QtMessageCapture messages;
    const QString path = m_dir.filePath("root.qml");
    zelttest::writeFile(path, R"(import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
Window {
    objectName: "root"; width: 300; height: 200; visible: false
    property var made: null
    property var dialog: null
    property var page: null
    property alias menu: menu
    Menu { id: menu; objectName: "menu"; MenuItem { text: "All" } }
    Component { id: windowComponent
        Window { width: 200; height: 100; visible: false } }
    Component { id: dialogComponent
        Dialog { objectName: "dialog"; width: 100; height: 80; modal: true } }
    Component { id: pageComponent
        Item { width: 50; height: 50; property alias box: box
            ComboBox { id: box; model: ["a", "b"] } } }
    Component.onCompleted: {
        made = windowComponent.createObject(null)
        dialog = dialogComponent.createObject(made.contentItem)
        dialog.open()
        page = pageComponent.createObject(null)
        page.parent = made.contentItem
        page.box.popup.open()
        menu.open()
    }
}
)");
    m_controller->load(QUrl::fromLocalFile(path));
    ASSERT_EQ(m_engine.rootObjects().size(), 1);
    QPointer<QObject> root = m_engine.rootObjects().first();
    QPointer<QObject> made = root->property("made").value<QObject*>();
    QPointer<QObject> dialog = root->property("dialog").value<QObject*>();
    QPointer<QObject> page = root->property("page").value<QObject*>();
    QPointer<QObject> menu = root->property("menu").value<QObject*>();
    ASSERT_TRUE(made && dialog && page && menu);
    QPointer<QObject> boxPopup = page->property("box").value<QObject*>()->property("popup").value<QObject*>();
    ASSERT_TRUE(boxPopup);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxPopup->property("opened").toBool(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }));

    m_controller->destroyScriptWindows();
    EXPECT_TRUE(made.isNull());
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(boxPopup.isNull());
    EXPECT_FALSE(root.isNull()) << "the root window stays for the engine";
    ASSERT_FALSE(menu.isNull());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }));
    EXPECT_TRUE(messages.texts(QtWarningMsg).isEmpty()) << messages.texts(QtWarningMsg).join('\n').toStdString();
    EXPECT_TRUE(messages.texts(QtCriticalMsg).isEmpty()) << messages.texts(QtCriticalMsg).join('\n').toStdString();
}

// At the end of a run with a colour dialog open (QtQuick.Dialogs, its content in a window of its
// own) in a window that QML made, as the display settings' trace colour opens it, and another in
// a root window: the windows QML made go, and no binding of the dialogs' content reads what went.
TEST_F(AppWindowsControllerTest, DestroysOpenDialogsOfTheirOwnWindowBeforeTheWindowsTheyWereMadeIn)
{
    // The dialogs show windows of their own, which the offscreen platform draws in software only.
    // Each case runs in a process of its own, so the choice holds for this one.
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    const zelttest::QtMessageCapture messages;
    const QString path = m_dir.filePath("root.qml");
    zelttest::writeFile(path, R"(import QtQuick 2.15
import QtQuick.Dialogs 1.3
import QtQuick.Window 2.15
Window {
    objectName: "root"; width: 300; height: 200; visible: true
    property var made: null
    property var madeDialog: null
    property var rootDialog: null
    Component { id: windowComponent
        Window { width: 200; height: 100; visible: true } }
    Component { id: dialogComponent
        ColorDialog { title: "Choose trace color"; onRejected: destroy() } }
    Component.onCompleted: {
        made = windowComponent.createObject(null)
        madeDialog = dialogComponent.createObject(made.contentItem)
        madeDialog.open()
        rootDialog = dialogComponent.createObject(contentItem)
        rootDialog.open()
    }
}
)");
    m_controller->load(QUrl::fromLocalFile(path));
    ASSERT_EQ(m_engine.rootObjects().size(), 1);
    QPointer<QObject> root = m_engine.rootObjects().first();
    QPointer<QObject> made = root->property("made").value<QObject*>();
    QPointer<QObject> madeDialog = root->property("madeDialog").value<QObject*>();
    QPointer<QObject> rootDialog = root->property("rootDialog").value<QObject*>();
    ASSERT_TRUE(made && madeDialog && rootDialog);
    for (QObject* dialog : {madeDialog.data(), rootDialog.data()}) {
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const QWindow* own = dialog->findChild<QWindow*>();
            return own && own->isExposed();
        })) << "a dialog's own window never showed";
    }

    m_controller->destroyScriptWindows();
    EXPECT_TRUE(made.isNull());
    EXPECT_TRUE(madeDialog.isNull());
    EXPECT_FALSE(root.isNull()) << "the root window stays for the engine";
    EXPECT_TRUE(messages.texts(QtWarningMsg).isEmpty()) << messages.texts(QtWarningMsg).join('\n').toStdString();
    EXPECT_TRUE(messages.texts(QtCriticalMsg).isEmpty()) << messages.texts(QtCriticalMsg).join('\n').toStdString();
}

// At the end of a run, popups whose exit transition has not ended (a menu made when asked for,
// closed by its entry while its window draws no more, as the cameras menu is when the camera
// window it opened covers the main window; a dialog still open, whose closing would run its
// transition): each tells "closed" before the end returns, while its handlers' context lives,
// and the menu's own destroy() is carried out.
TEST_F(AppWindowsControllerTest, EndsEveryPopupsClosingWhileTheEngineLives)
{
    const zelttest::QtMessageCapture messages;
    const QString path = m_dir.filePath("root.qml");
    zelttest::writeFile(path, R"(import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
Window {
    objectName: "root"; width: 300; height: 200; visible: false
    property var menu: null
    property int closedCount: 0
    property alias dialog: dialog
    Dialog { id: dialog; width: 100; height: 80
        exit: Transition { NumberAnimation { property: "opacity"; to: 0; duration: 600000 } }
        onClosed: closedCount += 1 }
    Component { id: menuComponent
        Menu { MenuItem { text: "All" }
            exit: Transition { NumberAnimation { property: "opacity"; to: 0; duration: 600000 } } } }
    function openMenu() {
        menu = menuComponent.createObject(contentItem)
        menu.closed.connect(function() { closedCount += 1; menu.destroy() })
        menu.open()
    }
}
)");
    m_controller->load(QUrl::fromLocalFile(path));
    ASSERT_EQ(m_engine.rootObjects().size(), 1);
    QPointer<QObject> root = m_engine.rootObjects().first();
    QMetaObject::invokeMethod(root, "openMenu");
    QPointer<QObject> menu = root->property("menu").value<QObject*>();
    QPointer<QObject> dialog = root->property("dialog").value<QObject*>();
    ASSERT_TRUE(menu && dialog);
    QMetaObject::invokeMethod(dialog, "open");
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }));
    QMetaObject::invokeMethod(menu, "close");
    ASSERT_TRUE(menu->property("visible").toBool()) << "the menu's exit transition runs";

    m_controller->destroyScriptWindows();
    EXPECT_EQ(root->property("closedCount").toInt(), 2) << "the menu and the dialog told \"closed\"";
    EXPECT_TRUE(menu.isNull()) << "the menu's destroy() was carried out";
    ASSERT_FALSE(dialog.isNull());
    EXPECT_FALSE(dialog->property("visible").toBool());
    EXPECT_TRUE(messages.texts(QtWarningMsg).isEmpty()) << messages.texts(QtWarningMsg).join('\n').toStdString();
}
