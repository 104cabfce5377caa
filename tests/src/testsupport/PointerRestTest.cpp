// The test support's pointer rest, over the program's own controls: the pointer rested on an item
// brings the item's tool tip whatever the pointer, the window and the item did before, and the
// rest says what it found when no tool tip comes.
#include "MarkupProbe.h"
#include "PointerRest.h"
#include "QtMessageCapture.h"
#include "ScreenGrab.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace zelttest {

/// An item of the screens that shows a tool tip while the pointer rests on it: the document that
/// makes it (the item named "target") and the tool tip's text.
struct Kind
{
    const char* name;
    const char* document;
    const char* tip;
    /// The seed of its random sequences.
    unsigned seed;
};

void PrintTo(const Kind& kind, std::ostream* os)
{
    *os << kind.name;
}

namespace {

// The controls' shared tool tip of a header's status button; the plain tool tip of a name cut in
// its row, shown while its hover handler holds the hover; the plain tool tip of a list row whose
// name is cut.
const Kind kinds[] {
    {"statusButton",
     "RadarInfoButton { objectName: 'target'; x: 160; y: 120; imageSource: 'icons/camera.svg'\n"
     "  tooltipText: 'Main: Video is playing' }",
     "Main: Video is playing", 67},
    {"cutName",
     "Label { id: name; objectName: 'target'; x: 160; y: 120; width: 80; elide: Text.ElideRight\n"
     "  textFormat: Text.PlainText; text: 'A zone type named at length'\n"
     "  HoverHandler { id: hover }\n"
     "  PlainToolTip { visible: hover.hovered && name.truncated; delay: 1000; text: name.text } }",
     "A zone type named at length", 68},
    {"listRow",
     "ItemDelegate { id: row; objectName: 'target'; x: 160; y: 120; width: 140; height: 30\n"
     "  contentItem: Label { id: label; textFormat: Text.PlainText; elide: Text.ElideRight\n"
     "    text: 'reg:5000/an image with a long name'; verticalAlignment: Text.AlignVCenter }\n"
     "  PlainToolTip { visible: row.hovered && label.truncated; delay: 1000; text: label.text } }",
     "reg:5000/an image with a long name", 69},
};

/// What happens before the pointer rests on the item again.
enum class Before {
    /// Nothing: the pointer still rests where the last rest left it, the tool tip open.
    Nothing,
    /// The window goes and a new one opens in its place, its item on the same spot, under the
    /// pointer that rests there: as the next case of a table run in the same process.
    NewWindowInPlace,
    /// The pointer goes to another spot of the window.
    PointerElsewhere,
    /// The window drops the hover as soon as the item takes it, as it does when the display tells
    /// it that the pointer left.
    HoverDropped,
    /// The item moves from under the pointer as soon as it takes the hover, as a layout that
    /// settles late moves it.
    ItemMovesAway,
};
constexpr int beforeKinds = 5;

const char* beforeName(Before before)
{
    switch (before) {
    case Before::Nothing:
        return "nothing";
    case Before::NewWindowInPlace:
        return "a new window in place";
    case Before::PointerElsewhere:
        return "the pointer elsewhere";
    case Before::HoverDropped:
        return "the hover dropped";
    case Before::ItemMovesAway:
        return "the item moved away";
    }
    return "";
}

/// What holds the hover of \a item: its hover handler where it has one, else the item.
QObject* hoverHolder(QQuickItem* item)
{
    for (QObject* child : item->children()) {
        if (child->inherits("QQuickHoverHandler"))
            return child;
    }
    return item;
}

/// Calls its function once, the first time its hover holder holds the hover, after that hover's
/// own delivery.
class FirstHover : public QObject
{
    Q_OBJECT
public:
    FirstHover(QQuickItem* item, std::function<void()> then)
        : holder(hoverHolder(item))
        , then(std::move(then))
    {
        setParent(holder);
        QQmlProperty(holder, QStringLiteral("hovered")).connectNotifySignal(this, SLOT(changed()));
    }

    bool fired = false;

private slots:
    void changed()
    {
        if (fired || !holder->property("hovered").toBool())
            return;
        fired = true;
        QMetaObject::invokeMethod(this, then, Qt::QueuedConnection);
    }

private:
    QObject* holder;
    std::function<void()> then;
};

} // namespace

/// A window at a fixed place of the screen holding one item of a kind.
class PointerRestFixture : private ProgramStyle, public ::testing::Test
{
protected:
    void TearDown() override
    {
        close();
        const QStringList problems = messages.texts(QtWarningMsg) + messages.texts(QtCriticalMsg);
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    }

    void close()
    {
        root.reset();
        window.reset();
    }

    /// A new window in the place of the last with the item of \a kind; the item, or null.
    QQuickItem* open(const Kind& kind)
    {
        close();
        window = std::make_unique<QQuickWindow>();
        window->setFlags(Qt::FramelessWindowHint);
        window->setGeometry(40, 40, 480, 320);
        window->setColor(Qt::white);
        QQmlComponent component(&engine);
        // Beside the program's own controls, which it imports as the program's documents do.
        component.setData(QByteArray("import QtQuick 2.15\nimport QtQuick.Controls 2.15\nimport 'controls'\n"
                                     "Item { width: 480; height: 320\n")
                              + kind.document + "\n}",
                          QUrl::fromLocalFile(QStringLiteral(OCULON_QML_DIR "/PointerRestCase.qml")));
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!root) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        root->setParentItem(window->contentItem());
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get(), 10000))
            return nullptr;
        textHolders = MarkupProbe::holders(QString::fromUtf8(kind.tip));
        return root->findChild<QQuickItem*>(QStringLiteral("target"));
    }

    /// The text items that show \a kind's tool tip text once its tool tip shows: those of the
    /// window without it, and the tool tip's own.
    bool tipShown(const Kind& kind) const { return MarkupProbe::holders(QString::fromUtf8(kind.tip)) == textHolders + 1; }

    QtMessageCapture messages;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> root;
    std::unique_ptr<QQuickWindow> window;
    int textHolders = 0;
};

class PointerRestTest : public PointerRestFixture, public ::testing::WithParamInterface<Kind>
{
};

/// Whatever the pointer, the window and the item did before, the pointer rested on the item
/// brings its tool tip, with the item holding the hover: checked after every step of random
/// sequences of what comes before a rest.
TEST_P(PointerRestTest, TheToolTipShowsWhateverCameBefore)
{
    const Kind& kind = GetParam();
    const QString tip = QString::fromUtf8(kind.tip);
    SCOPED_TRACE("seed " + std::to_string(kind.seed));
    std::mt19937 random(kind.seed);
    QQuickItem* item = open(kind);
    ASSERT_TRUE(item);
    ASSERT_TRUE(restPointerForToolTip(item, tip));
    EXPECT_TRUE(tipShown(kind));
    EXPECT_FALSE(grabWindowScreen(*window, "pointer-rest", QStringLiteral("%1_first").arg(kind.name)).isEmpty());
    // Each kind of what comes before once, in a random order, then as many at random.
    std::vector<Before> sequence;
    for (int k = 0; k < beforeKinds; ++k)
        sequence.push_back(Before(k));
    std::shuffle(sequence.begin(), sequence.end(), random);
    for (int k = 0; k < beforeKinds; ++k)
        sequence.push_back(Before(std::uniform_int_distribution<int>(0, beforeKinds - 1)(random)));
    for (size_t step = 0; step < sequence.size(); ++step) {
        const Before before = sequence[step];
        SCOPED_TRACE(std::string("step ") + std::to_string(step) + ": " + beforeName(before));
        QPointer<FirstHover> hook;
        switch (before) {
        case Before::Nothing:
            break;
        case Before::NewWindowInPlace:
            item = open(kind);
            ASSERT_TRUE(item);
            break;
        case Before::PointerElsewhere: {
            const QRectF bounds = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            QPoint elsewhere;
            do {
                elsewhere = QPoint(std::uniform_int_distribution<int>(1, window->width() - 2)(random),
                                   std::uniform_int_distribution<int>(1, window->height() - 2)(random));
            } while (bounds.contains(elsewhere));
            QTest::mouseMove(window.get(), elsewhere);
            break;
        }
        case Before::HoverDropped: {
            QPointer<QQuickWindow> shown(window.get());
            hook = new FirstHover(item, [shown] {
                QEvent left(QEvent::Leave);
                if (shown)
                    QCoreApplication::sendEvent(shown, &left);
            });
            break;
        }
        case Before::ItemMovesAway: {
            QPointer<QQuickItem> moved(item);
            hook = new FirstHover(item, [moved] {
                if (moved)
                    moved->setX(moved->x() < 200 ? 280 : 60);
            });
            break;
        }
        }
        ASSERT_TRUE(restPointerForToolTip(item, tip));
        EXPECT_TRUE(tipShown(kind)) << MarkupProbe::holders(tip) << " text items show the tool tip's text";
        EXPECT_TRUE(hoverHolder(item)->property("hovered").toBool()) << "the item holds the hover";
        if (hook) {
            EXPECT_TRUE(hook->fired) << "what was to come before the tool tip came";
        }
    }
    EXPECT_FALSE(grabWindowScreen(*window, "pointer-rest", QStringLiteral("%1_last").arg(kind.name)).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, PointerRestTest, ::testing::ValuesIn(kinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

using PointerRestReportTest = PointerRestFixture;

/// A rest that brings no tool tip with the text fails within its bound and says where the
/// pointer rested, whether the item took the hover and which tool tips were open.
TEST_F(PointerRestReportTest, SaysWhatItFoundWhenNoToolTipComes)
{
    QQuickItem* item = open(kinds[0]);
    ASSERT_TRUE(item);
    ::testing::TestPartResultArray failures;
    bool rested = true;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        rested = restPointerForToolTip(item, QStringLiteral("Night: Video is playing"), 3000);
    }
    EXPECT_FALSE(rested);
    ASSERT_EQ(failures.size(), 1);
    const std::string report = failures.GetTestPartResult(0).message();
    using ::testing::HasSubstr;
    EXPECT_THAT(report, HasSubstr("no tool tip holding 'Night: Video is playing' opened in"));
    EXPECT_THAT(report, HasSubstr("'target' at (160, 120)"));
    EXPECT_THAT(report, HasSubstr("the item is hovered"));
    EXPECT_THAT(report, HasSubstr("open tool tips of the window: 'Main: Video is playing' (open)"));

    // An item that is not shown is not rested on.
    item->setVisible(false);
    ::testing::TestPartResultArray hidden;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &hidden);
        rested = restPointerForToolTip(item, QStringLiteral("Main: Video is playing"), 1000);
    }
    EXPECT_FALSE(rested);
    ASSERT_EQ(hidden.size(), 1);
    EXPECT_THAT(hidden.GetTestPartResult(0).message(), HasSubstr("the pointer could not rest on"));
    EXPECT_THAT(hidden.GetTestPartResult(0).message(), HasSubstr("it is hidden"));
}

} // namespace zelttest

#include "PointerRestTest.moc"
