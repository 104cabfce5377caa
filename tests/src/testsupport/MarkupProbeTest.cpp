// The test support's markup probe judges a text item as the operator sees it: once the item is
// complete, as a view that makes its rows a few at a time each frame completes them.
#include "MarkupProbe.h"
#include "QtMessageCapture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQmlIncubator>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

namespace zelttest {

namespace {

/// Incubates when told to, as a window does between its frames.
class SteppedIncubation : public QQmlIncubationController
{
public:
    void until(std::atomic<bool>* going) { incubateWhile(going); }
    void slice() { incubateFor(5); }
};

/// Puts its object into \a window as soon as it is made, as a view puts a row it is still making,
/// and stops the incubation at its next pause: after the first of the row's items completes.
class RowIncubator : public QQmlIncubator
{
public:
    RowIncubator(QQuickWindow* window, std::atomic<bool>* going)
        : QQmlIncubator(Asynchronous)
        , window(window)
        , going(going)
    {
    }

protected:
    void setInitialState(QObject* object) override
    {
        made = qobject_cast<QQuickItem*>(object);
        if (made)
            made->setParentItem(window->contentItem());
        *going = false;
    }

public:
    /// The row, from when it is made.
    QQuickItem* made = nullptr;

private:
    QQuickWindow* window;
    std::atomic<bool>* going;
};

struct Made
{
    const char* what;
    const char* format;
    /// What the probe is to find, or empty.
    const char* found;
};

} // namespace

/// A text item that holds a name before it is complete has laid nothing out yet: the probe judges
/// it once it is complete, and still finds one that reads the name as markup.
TEST(MarkupProbeTest, JudgesATextItemOnceItIsComplete)
{
    QtMessageCapture messages;
    MarkupProbe probe;
    ASSERT_EQ(probe.error(), "");
    const QString name = probe.name(MarkupProbe::Kind::Styled);
    const Made cases[] {{"plain", "Text.PlainText", ""}, {"rich", "Text.RichText", "text format 1"}};
    for (const Made& made : cases) {
        SCOPED_TRACE(made.what);
        QQuickWindow window;
        window.resize(400, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
        QQmlEngine engine;
        SteppedIncubation incubation;
        engine.setIncubationController(&incubation);
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick 2.15\nItem { Text { textFormat: %1; text: \"%2\" } }")
                              .arg(QString::fromLatin1(made.format), QString(name).replace('"', "\\\""))
                              .toUtf8(),
                          QUrl());
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        std::atomic<bool> going {true};
        RowIncubator row(&window, &going);
        component.create(row);
        incubation.until(&going);
        ASSERT_TRUE(row.isLoading() && row.made) << "the row is made and not complete";
        ASSERT_EQ(MarkupProbe::holders(name), 1) << "the row holds the name";

        // The window's frames complete it meanwhile.
        QTimer frames;
        QObject::connect(&frames, &QTimer::timeout, [&incubation] { incubation.slice(); });
        frames.start(20);
        const QStringList found = MarkupProbe::notPlain(name);
        QQuickItem* text = row.made->childItems().value(0);
        ASSERT_TRUE(text);
        EXPECT_GT(text->implicitWidth(), 0) << "judged once laid out";
        if (*made.found) {
            ASSERT_EQ(found.size(), 1);
            EXPECT_TRUE(found.first().endsWith(QString::fromLatin1(made.found))) << found.first().toStdString();
        } else {
            EXPECT_EQ(found.join('\n').toStdString(), "");
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return row.isReady(); }, 10000));
        frames.stop();
        delete row.object();
    }
    const QStringList problems = messages.texts(QtWarningMsg) + messages.texts(QtCriticalMsg);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

} // namespace zelttest
