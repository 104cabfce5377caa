// The screen tests' check of a press that comes while the window still has a layout pending
// (ClickLayoutCheck.cpp, linked into this program as into every screen test program): it fails a
// press that reaches another item than the one the window shows there once laid out, and lets a
// press pass that the same item takes either way, though it lands on the item's label first and
// on the item itself after.
#include "MarkupProbe.h"
#include "QtMessageCapture.h"
#include "WindowLayout.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>

namespace zelttest {

/// A press made while the row's layout is pending, and what the check is to make of it.
struct PendingPress
{
    const char* name;
    qreal x;
    /// What would take the press as the window stood, or null where that is what takes it once
    /// laid out too, and the check lets it pass.
    const char* reported;
    /// What takes the press once laid out, where it goes on.
    const char* pressed;
};

namespace {

// A row of two buttons, each with a label inside it, then a text with a link, at the window's
// left edge. Shown, the hidden item at the row's start moves the rest 20 to the right once the
// row lays out again:
//   laid out as first shown: first 0..120 (its label 10..110), second 120..240 (label 130..230),
//                            the link from 240;
//   laid out once shifted:   first 20..140 (label 30..130), second 140..260 (label 150..250).
// What a press reached last goes to the root's "pressed"; the link takes a press on its text.
const char* const document = R"(
import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
Item {
    width: 400; height: 60
    property string pressed
    RowLayout {
        objectName: "row"
        y: 10
        spacing: 0
        Item { objectName: "shifter"; visible: false; Layout.preferredWidth: 20; Layout.preferredHeight: 40 }
        Button {
            objectName: "first"
            Layout.preferredWidth: 120; Layout.preferredHeight: 40
            padding: 0; leftPadding: 10; rightPadding: 10
            contentItem: Label { objectName: "firstLabel"; text: "OK"; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
            onPressed: parent.parent.pressed = objectName
        }
        Button {
            objectName: "second"
            Layout.preferredWidth: 120; Layout.preferredHeight: 40
            padding: 0; leftPadding: 10; rightPadding: 10
            contentItem: Label { objectName: "secondLabel"; text: "Cancel"; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
            onPressed: parent.parent.pressed = objectName
        }
        Label {
            objectName: "link"
            Layout.preferredWidth: 120; Layout.preferredHeight: 40
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.StyledText
            text: "<a href='more'>More and more</a>"
            onLinkActivated: parent.parent.pressed = objectName
        }
    }
}
)";

const PendingPress pendingPresses[] {
    // The same button either way, on its label or beside it.
    {"on the label, then on the button beside it", 25, nullptr, "first"},
    {"beside the label, then on the label", 115, nullptr, "first"},
    {"on the label either way", 60, nullptr, "first"},
    // Another item once laid out.
    {"on the second button's label, then on the first button", 135, "second", "first"},
    {"on the second button, then on the first button's label", 125, "second", "first"},
    {"on the link, then on the second button's label", 245, "link", "second"},
};

} // namespace

void PrintTo(const PendingPress& press, std::ostream* os)
{
    *os << press.name;
}

class ClickLayoutCheckTest : private ProgramStyle, public ::testing::TestWithParam<PendingPress>
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QQuickWindow>();
        window->setFlags(Qt::FramelessWindowHint);
        window->setGeometry(40, 40, 400, 60);
        QQmlComponent component(&engine);
        component.setData(document, QUrl(QStringLiteral("qrc:///ClickLayoutCheckCase.qml")));
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        root->setParentItem(window->contentItem());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 10000));
        ASSERT_TRUE(waitForLayout(*window));
    }

    void TearDown() override
    {
        root.reset();
        window.reset();
        const QStringList problems = messages.texts(QtWarningMsg) + messages.texts(QtCriticalMsg);
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    }

    QQuickItem* named(const char* name) const { return root->findChild<QQuickItem*>(QString::fromLatin1(name)); }

    /// Sends a press and its release of the left button at \a x, in the middle of the row, to the
    /// window at once: nothing of the event loop runs between the change before and the press.
    void pressAndRelease(qreal x)
    {
        const QPointF at(x, 30);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, at, window->mapToGlobal(at.toPoint()), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window.get(), &event);
        }
    }

    QtMessageCapture messages;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> root;
    std::unique_ptr<QQuickWindow> window;
};

/// A press that comes while the row still has to move its items fails where it reaches another
/// item than the window shows there once laid out, with both named, and passes where the same
/// item takes it either way; it goes on to what the window shows once laid out.
TEST_P(ClickLayoutCheckTest, FailsOnlyAPressThatAnotherItemTakesOnceLaidOut)
{
    const PendingPress& press = GetParam();
    ASSERT_EQ(named("first")->x(), 0) << "the row as first laid out";
    named("shifter")->setVisible(true);
    ASSERT_TRUE(QQuickTest::qIsPolishScheduled(named("row"))) << "the row's layout is pending at the press";

    ::testing::TestPartResultArray failures;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        pressAndRelease(press.x);
    }
    EXPECT_EQ(named("first")->x(), 20) << "the press came before the layout, which the check made";
    EXPECT_EQ(root->property("pressed").toString(), press.pressed);
    if (!press.reported) {
        EXPECT_EQ(failures.size(), 0);
        for (int i = 0; i < failures.size(); ++i)
            ADD_FAILURE() << "reported: " << failures.GetTestPartResult(i).message();
        return;
    }
    ASSERT_EQ(failures.size(), 1);
    const std::string message = failures.GetTestPartResult(0).message();
    EXPECT_THAT(message, ::testing::HasSubstr("A click before the window has laid out"));
    // Both named as what takes the press, not as the label that lies under it.
    EXPECT_THAT(message, ::testing::HasSubstr(QStringLiteral("reached %1 (").arg(press.reported).toStdString()));
    EXPECT_THAT(message, ::testing::HasSubstr(QStringLiteral("where the window shows %1 (").arg(press.pressed).toStdString()));
}

INSTANTIATE_TEST_SUITE_P(Screens, ClickLayoutCheckTest, ::testing::ValuesIn(pendingPresses),
                         [](const ::testing::TestParamInfo<PendingPress>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace zelttest
