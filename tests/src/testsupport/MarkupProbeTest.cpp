// The test support's markup probe judges a text item as the operator sees it: once the item is
// complete, as a view that makes its rows a few at a time each frame completes them; and it counts
// the client's own uses of its picture file, not those of other processes.
#include "MarkupProbe.h"
#include "OwnOpens.h"
#include "QtMessageCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQmlIncubator>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace zelttest {

/// Who uses the probe's picture file before the probe says what was loaded.
struct PictureUse
{
    const char* name;
    /// Another process reads every file of the probe's part of the temporary folder meanwhile.
    bool grep;
    /// The client loads the picture, as a screen that reads its name as markup does.
    bool client;
};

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
    ASSERT_EQ(probe.fileError().toStdString(), "");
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

/// The count of a file's openings counts every opening call of this process, under any name of
/// the file, and no other process's use; a look at the file's attributes is no opening.
TEST(OwnOpensTest, CountsThisProcesssOpeningsUnderAnyNameAndNoOtherProcesss)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    const QString link = dir.filePath(QStringLiteral("link.png"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("IEND");
    }
    ASSERT_TRUE(QFile::link(path, link));
    OwnOpens opens(path);
    ASSERT_EQ(opens.error().toStdString(), "");
    const QByteArray native = QFile::encodeName(path);

    struct Use
    {
        const char* how;
        std::function<void()> use;
        int openings;
    };
    const Use uses[] {
        {"open", [&] { ::close(::open(native.constData(), O_RDONLY)); }, 1},
        {"openat", [&] { ::close(::openat(AT_FDCWD, native.constData(), O_RDONLY)); }, 1},
        {"fopen", [&] { std::fclose(std::fopen(native.constData(), "rb")); }, 1},
        {"QFile", [&] { (void)QFile(path).open(QIODevice::ReadOnly); }, 1},
        {"QFile through a link", [&] { (void)QFile(link).open(QIODevice::ReadOnly); }, 1},
        {"the file, then another name of its descriptor",
         [&] {
             const int fd = ::open(native.constData(), O_RDONLY);
             ::close(::open(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), O_RDONLY));
             ::close(fd);
         },
         2},
        {"its attributes", [&] { (void)QFileInfo(path).size(); }, 0},
        {"another file", [&] { (void)QFile(dir.path()).open(QIODevice::ReadOnly); }, 0},
        {"another process",
         [&] {
             QProcess cat;
             cat.start(QStringLiteral("cat"), {path, link});
             ASSERT_TRUE(cat.waitForFinished(30000));
             EXPECT_EQ(cat.readAllStandardOutput(), "IENDIEND");
         },
         0},
    };
    for (const Use& use : uses) {
        SCOPED_TRACE(use.how);
        const int before = opens.count();
        use.use();
        EXPECT_EQ(opens.count() - before, use.openings);
    }
}

/// A count past the limit of files counted at once says so and counts nothing; the probe then
/// says why its picture file cannot be judged, and its other names still can; once a count ends,
/// a new one counts again.
TEST(OwnOpensTest, ACountPastTheLimitSaysSoAndTheProbeJudgesItsOtherNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<std::unique_ptr<OwnOpens>> held;
    for (;;) {
        held.push_back(std::make_unique<OwnOpens>(dir.path()));
        if (!held.back()->error().isEmpty())
            break;
        ASSERT_LT(held.size(), 100u);
    }
    EXPECT_TRUE(held.back()->error().startsWith(QStringLiteral("more than"))) << held.back()->error().toStdString();
    held.pop_back();
    {
        MarkupProbe probe;
        EXPECT_EQ(probe.error().toStdString(), "");
        EXPECT_TRUE(probe.fileError().contains(QStringLiteral("at once"))) << probe.fileError().toStdString();
    }
    held.pop_back();
    MarkupProbe probe;
    EXPECT_EQ(probe.fileError().toStdString(), "");
    OwnOpens missing(dir.filePath(QStringLiteral("none")));
    EXPECT_TRUE(missing.error().endsWith(QStringLiteral("is not there"))) << missing.error().toStdString();
}

void PrintTo(const PictureUse& use, std::ostream* os)
{
    *os << use.name;
}

class MarkupProbeUsesTest : public ::testing::TestWithParam<PictureUse>
{
};

/// The probe tells the client's uses of its picture, this process's, from those of any other
/// process: a grep over the temporary folder while a test runs is none of the client's.
TEST_P(MarkupProbeUsesTest, CountsOnlyTheClientsUsesOfThePicture)
{
    const PictureUse& use = GetParam();
    QtMessageCapture messages;
    MarkupProbe probe;
    ASSERT_EQ(probe.fileError().toStdString(), "");
    QQuickWindow window;
    window.resize(400, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
    QQmlEngine engine;

    if (use.grep) {
        const QString folder = QFileInfo(QUrl(probe.filePicture()).toLocalFile()).absolutePath();
        QProcess grep;
        grep.start(QStringLiteral("grep"),
                   {QStringLiteral("-r"), QStringLiteral("-l"), QStringLiteral("IEND"), folder});
        ASSERT_TRUE(grep.waitForFinished(30000));
        ASSERT_EQ(grep.exitCode(), 0) << "grep found the picture";
        ASSERT_TRUE(grep.readAllStandardOutput().contains("probe.png"));
    }
    // The picture as a text that reads the name as markup shows it once it draws: loaded by the
    // client's own engine.
    std::unique_ptr<QQuickItem> image;
    if (use.client) {
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick 2.15\nImage { cache: false; source: '%1' }")
                              .arg(probe.filePicture())
                              .toUtf8(),
                          QUrl());
        image.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_TRUE(image) << component.errorString().toStdString();
        image->setParentItem(window.contentItem());
        // Status Ready is 1.
        ASSERT_TRUE(QTest::qWaitFor([&] { return image->property("status").toInt() == 1; }, 10000))
            << "the client has the picture";
    }

    const QStringList loads = probe.loads(engine, window);
    if (use.client) {
        EXPECT_TRUE(loads.contains(QStringLiteral("probe.png opened"))) << loads.join('\n').toStdString();
        for (const QString& load : loads)
            EXPECT_TRUE(load.startsWith(QStringLiteral("probe.png "))) << load.toStdString();
    } else {
        EXPECT_EQ(loads.join('\n').toStdString(), "");
    }
    image.reset();
    const QStringList problems = messages.texts(QtWarningMsg) + messages.texts(QtCriticalMsg);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Uses, MarkupProbeUsesTest,
                         ::testing::Values(PictureUse {"otherProcess", true, false}, PictureUse {"client", false, true},
                                           PictureUse {"clientAndOtherProcess", true, true},
                                           PictureUse {"nobody", false, false}),
                         [](const ::testing::TestParamInfo<PictureUse>& info) { return std::string(info.param.name); });

} // namespace zelttest
