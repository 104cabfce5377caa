// The screen tests' layout wait ends once the window has laid out what a change asked for, however
// late the window's frame comes and whatever left the window meanwhile, and not before.
#include "WindowLayout.h"
#include "MarkupProbe.h"
#include "QtMessageCapture.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace zelttest {

namespace {

// A row whose hidden item at its start moves the rest 20 to the right once shown and laid out, a
// view's rows of cells, and a popup with a text in a column, shown without transitions as a tool
// tip that closes at once.
const char* const layoutDocument = R"(
import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
Item {
    width: 400; height: 200
    property alias cells: cells.model
    RowLayout {
        objectName: "row"
        spacing: 0
        Item { objectName: "shifter"; visible: false; Layout.preferredWidth: 20; Layout.preferredHeight: 40 }
        Rectangle { objectName: "first"; Layout.preferredWidth: 120; Layout.preferredHeight: 40 }
        Repeater {
            id: cells
            model: 3
            ColumnLayout { objectName: "cell"; Label { text: "cell " + index } }
        }
    }
    Popup {
        objectName: "popup"
        y: 60
        enter: null
        exit: null
        ColumnLayout {
            objectName: "popupColumn"
            Label { objectName: "popupText"; text: "tip" }
        }
    }
}
)";

/// Each item under \a item that is marked to be laid out, described.
void pendingUnder(const QQuickItem* item, QStringList& found)
{
    if (QQuickTest::qIsPolishScheduled(item))
        found << QString::fromLatin1(item->metaObject()->className()) + QLatin1Char(' ') + item->objectName();
    for (const QQuickItem* child : item->childItems())
        pendingUnder(child, found);
}

} // namespace

/// Holds the window's frames back while on, as a busy machine does: a frame asked for meanwhile
/// comes once it is off.
class LateFrames : public QObject
{
public:
    explicit LateFrames(QQuickWindow* window)
        : window(window)
    {
        window->installEventFilter(this);
    }

    void hold() { holding = true; }

    void release()
    {
        holding = false;
        if (asked)
            window->requestUpdate();
        asked = false;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest || !holding)
            return false;
        asked = true;
        return true;
    }

private:
    QQuickWindow* window;
    bool holding = false;
    bool asked = false;
};

class WindowLayoutTest;

/// A change made while the window's frames are held back, and what it does meanwhile.
struct LateLayout
{
    const char* name;
    std::function<void(WindowLayoutTest&)> change;
    /// An item that the change takes out of the window while it is marked to be laid out, or null.
    const char* leftMarked;
};

void PrintTo(const LateLayout& layout, std::ostream* os)
{
    *os << layout.name;
}

class WindowLayoutTest : private ProgramStyle, public ::testing::TestWithParam<LateLayout>
{
public:
    QQuickItem* named(const char* name) const { return root->findChild<QQuickItem*>(QString::fromLatin1(name)); }
    QObject* popup() const { return root->findChild<QObject*>(QStringLiteral("popup")); }

    // How long the frames are held back, as the scan of clicks before the layout holds them.
    static constexpr int lateMs = 300;

protected:
    void SetUp() override
    {
        window = std::make_unique<QQuickWindow>();
        window->setFlags(Qt::FramelessWindowHint);
        window->setGeometry(40, 40, 400, 200);
        QQmlComponent component(&engine);
        component.setData(layoutDocument, QUrl(QStringLiteral("qrc:///WindowLayoutCase.qml")));
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        root->setParentItem(window->contentItem());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 10000));
        QMetaObject::invokeMethod(popup(), "open");
        ASSERT_TRUE(QTest::qWaitFor([this] { return popup()->property("opened").toBool(); }, 5000));
        // Laid out as first shown, with nothing of it left.
        QStringList pending;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                pending.clear();
                pendingUnder(window->contentItem(), pending);
                return pending.isEmpty();
            },
            10000))
            << pending.join(QStringLiteral(", ")).toStdString();
        ASSERT_EQ(named("first")->x(), 0);
        frames = std::make_unique<LateFrames>(window.get());
    }

    void TearDown() override
    {
        frames.reset();
        root.reset();
        window.reset();
        const QStringList problems = messages.texts(QtWarningMsg) + messages.texts(QtCriticalMsg);
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    }

    QtMessageCapture messages;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> root;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<LateFrames> frames;
};

namespace {

const LateLayout lateLayouts[] {
    {"the row moves its items", [](WindowLayoutTest&) {}, nullptr},
    // A tool tip's timeout that closes it while the frame that would lay out its text is late:
    // its column leaves the window still marked to be laid out, and never is.
    {"a popup closes before the window lays out its new text",
     [](WindowLayoutTest& test) {
         test.named("popupText")->setProperty("text", QStringLiteral("a longer tip than before"));
         QObject* popup = test.popup();
         QTimer::singleShot(WindowLayoutTest::lateMs / 3, popup,
                            [popup] { QMetaObject::invokeMethod(popup, "close"); });
     },
     "popupColumn"},
    // A view's rows that it makes anew while the frame is late.
    {"a view remakes its rows before the window lays them out",
     [](WindowLayoutTest& test) {
         QQuickItem* root = test.named("row")->parentItem();
         root->setProperty("cells", 2);
         QTimer::singleShot(WindowLayoutTest::lateMs / 3, root, [root] { root->setProperty("cells", 4); });
     },
     nullptr},
};

} // namespace

/// The wait ends once the window has laid out, and not before: the row shows its items where
/// they go and nothing in the window is left to lay out, whatever closed or went meanwhile.
TEST_P(WindowLayoutTest, EndsOnceTheWindowHasLaidOut)
{
    frames->hold();
    named("shifter")->setVisible(true);
    GetParam().change(*this);
    ASSERT_TRUE(QQuickTest::qIsPolishScheduled(named("row"))) << "the row's layout is pending";
    QTimer::singleShot(lateMs, frames.get(), [this] { frames->release(); });
    QElapsedTimer waited;
    waited.start();

    EXPECT_TRUE(waitForLayout(*window, 5000));
    EXPECT_GE(waited.elapsed(), lateMs) << "the frame that lays out came only then";
    EXPECT_EQ(named("first")->x(), 20) << "the row has moved its items";
    QStringList pending;
    pendingUnder(window->contentItem(), pending);
    EXPECT_EQ(pending.join(QStringLiteral(", ")).toStdString(), "") << "left to lay out in the window";
    if (const char* left = GetParam().leftMarked) {
        const QQuickItem* item = named(left);
        ASSERT_TRUE(item);
        EXPECT_TRUE(!item->window() && QQuickTest::qIsPolishScheduled(item))
            << left << " left the window still marked to be laid out, as the case is to show";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowLayoutTest, ::testing::ValuesIn(lateLayouts),
                         [](const ::testing::TestParamInfo<LateLayout>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace zelttest
