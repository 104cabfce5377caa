// Two rules over every test program, each found by a scan of the tests' own sources rather than a
// list of files:
// - No QSignalSpy and no direct connection on a signal that a window sends on the scene graph's
//   render thread (frameSwapped and its kin): the render thread would run into an object that the
//   test's thread may be destroying, which aborted the suite in CI. Frames are counted through a
//   queued connection (the test support's FrameCounter); a connect on such a signal says
//   Qt::QueuedConnection, and QML, whose handlers and SignalSpy connect directly, names none.
// - Every main of a program under tests/ sets the test support's terminate handler first thing,
//   so that an abort says what was thrown and where; none is made by a test library's main macro,
//   which sets none.
#include "TestSourceFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace zelttest {

namespace {

/// \a source with its comments blanked; with \a texts, the content of its string and character
/// literals too (their quotes stay), so that brackets inside them do not count. Lengths and line
/// breaks stay, so that a position means the same in each.
QString blanked(const QString& source, bool texts)
{
    QString out = source;
    const int n = source.size();
    int i = 0;
    const auto blank = [&](int from, int to) {
        for (int k = from; k < to && k < n; ++k) {
            if (out.at(k) != '\n')
                out[k] = ' ';
        }
    };
    while (i < n) {
        const QChar c = source.at(i);
        const QChar next = i + 1 < n ? source.at(i + 1) : QChar();
        if (c == '/' && next == '/') {
            const int end = source.indexOf('\n', i);
            blank(i, end < 0 ? n : end);
            i = end < 0 ? n : end;
        } else if (c == '/' && next == '*') {
            const int end = source.indexOf(QLatin1String("*/"), i + 2);
            blank(i, end < 0 ? n : end + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == 'R' && next == '"' && (i == 0 || !source.at(i - 1).isLetterOrNumber())) {
            const int open = source.indexOf('(', i + 2);
            const QString close = ')' + source.mid(i + 2, open - i - 2) + '"';
            const int end = open < 0 ? -1 : source.indexOf(close, open + 1);
            const int stop = end < 0 ? n : end + close.size();
            if (texts)
                blank(i + 1, stop - 1);
            i = stop;
        } else if (c == '"' || c == '\'' || c == '`') {
            if (c == '\'' && i > 0 && source.at(i - 1).isDigit()) {
                ++i;
                continue;
            }
            int k = i + 1;
            while (k < n && source.at(k) != c && (c == '`' || source.at(k) != '\n'))
                k += source.at(k) == '\\' ? 2 : 1;
            if (texts)
                blank(i + 1, k);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

int lineAt(const QString& text, int position)
{
    return text.left(position).count('\n') + 1;
}

QString lineOf(const QString& text, int position)
{
    return text.mid(text.lastIndexOf('\n', position) + 1).section('\n', 0, 0).trimmed();
}

/// The signals that QQuickWindow sends on the render thread under the threaded render loop, the
/// one the screen tests run (afterAnimating comes on the GUI thread).
const QStringList renderThreadSignals {
    "sceneGraphInitialized", "sceneGraphInvalidated", "beforeSynchronizing",       "afterSynchronizing",
    "beforeRendering",       "afterRendering",        "beforeRenderPassRecording", "afterRenderPassRecording",
    "frameSwapped",          "sceneGraphAboutToStop",
};

/// "<path>:<line>: <why>: <line's text>" for each mention of a render-thread signal in \a sources
/// (path to text) that is not the signal of a connect saying Qt::QueuedConnection.
QStringList renderThreadUses(const QMap<QString, QString>& sources)
{
    QStringList handlers;
    for (const QString& name : renderThreadSignals)
        handlers << QStringLiteral("on") + name.at(0).toUpper() + name.mid(1);
    const QRegularExpression mention(
        QStringLiteral("\\b(%1|%2)\\b").arg(renderThreadSignals.join('|'), handlers.join('|')));
    QStringList found;
    for (auto file = sources.begin(); file != sources.end(); ++file) {
        const QString text = blanked(file.value(), false);
        const QString code = blanked(file.value(), true);
        const bool qml = file.key().endsWith(QLatin1String(".qml")) || file.key().endsWith(QLatin1String(".js"));
        for (auto match = mention.globalMatch(text); match.hasNext();) {
            const int at = match.next().capturedStart();
            QString why;
            if (qml) {
                why = QStringLiteral("QML connects directly");
            } else {
                // The call or the braces the mention stands in: the nearest bracket open around it.
                int depth = 0;
                int open = at - 1;
                for (; open >= 0; --open) {
                    const QChar c = code.at(open);
                    if (c == ')' || c == '}')
                        ++depth;
                    else if ((c == '(' || c == '{') && depth-- == 0)
                        break;
                }
                int close = at;
                for (int level = 0; close < code.size(); ++close) {
                    const QChar c = code.at(close);
                    if (c == '(' || c == '{')
                        ++level;
                    else if ((c == ')' || c == '}') && level-- == 0)
                        break;
                }
                const int statement = std::max({code.lastIndexOf(';', open), code.lastIndexOf('{', open - 1),
                                                code.lastIndexOf('}', open - 1), -1})
                    + 1;
                const QString head = open < 0 ? QString() : code.mid(statement, open - statement);
                static const QRegularExpression connectCall(QStringLiteral("\\bconnect\\s*$"));
                if (head.contains(QLatin1String("QSignalSpy")))
                    why = QStringLiteral("a QSignalSpy connects directly");
                else if (open >= 0 && code.at(open) == '(' && connectCall.match(head).hasMatch()) {
                    if (!code.mid(open, close - open).contains(QLatin1String("Qt::QueuedConnection")))
                        why = QStringLiteral("a connect without Qt::QueuedConnection");
                } else {
                    why = QStringLiteral("not the signal of a queued connect");
                }
            }
            if (!why.isEmpty())
                found << QStringLiteral("%1:%2: %3: %4")
                             .arg(file.key())
                             .arg(lineAt(text, at))
                             .arg(why, lineOf(file.value(), at));
        }
    }
    return found;
}

/// The mains in \a sources: "<path>:<line>" of each, with what is wrong with it where something
/// is ("<path>:<line>: <why>").
struct Mains
{
    QStringList all;
    QStringList wrong;
};

Mains testMains(const QMap<QString, QString>& sources)
{
    static const QRegularExpression main(QStringLiteral("\\bint\\s+main\\s*\\("));
    static const QRegularExpression macro(QStringLiteral(
        "\\b(QUICK_TEST_MAIN|QUICK_TEST_MAIN_WITH_SETUP|QTEST_MAIN|QTEST_GUILESS_MAIN|QTEST_APPLESS_MAIN)\\s*\\("));
    static const QRegularExpression install(
        QStringLiteral("^\\s*\\{\\s*zelttest\\s*::\\s*installTerminateHandler\\s*\\(\\s*\\)\\s*;"));
    Mains mains;
    for (auto file = sources.begin(); file != sources.end(); ++file) {
        if (file.key().endsWith(QLatin1String(".qml")) || file.key().endsWith(QLatin1String(".js")))
            continue;
        const QString code = blanked(file.value(), true);
        for (auto match = macro.globalMatch(code); match.hasNext();) {
            const int at = match.next().capturedStart();
            const QString where = QStringLiteral("%1:%2").arg(file.key()).arg(lineAt(code, at));
            mains.all << where;
            mains.wrong << where + QStringLiteral(": a main macro, which sets no terminate handler");
        }
        for (auto match = main.globalMatch(code); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            const QString where = QStringLiteral("%1:%2").arg(file.key()).arg(lineAt(code, found.capturedStart()));
            mains.all << where;
            // The body: after the parameters' closing parenthesis.
            int close = found.capturedEnd();
            for (int level = 0; close < code.size(); ++close) {
                if (code.at(close) == '(')
                    ++level;
                else if (code.at(close) == ')' && level-- == 0)
                    break;
            }
            if (!install.match(code.mid(close + 1)).hasMatch())
                mains.wrong << where + QStringLiteral(": does not call zelttest::installTerminateHandler() first");
        }
    }
    return mains;
}

/// The tests' sources: every C++, QML and JavaScript file under tests/, but this scan's own file,
/// whose planted sources break its rules on purpose.
QMap<QString, QString> testSources()
{
    return testSourceFiles(QDir(QStringLiteral(ZELT_TESTS_SOURCE_DIR)),
                           {QStringLiteral("src/testsupport/TestSourcesTest.cpp")});
}

/// A planted source and what the scan is to find in it, each "<line>: <why>".
struct Planted
{
    const char* what;
    const char* path;
    const char* source;
    QStringList found;
};

const std::vector<Planted> plantedUses {
    {"a spy, a spy made with new, a spy by the old macro, a spy in braces",
     "a/SpyTest.cpp",
     "TEST(Spy, Frames)\n"
     "{\n"
     "    QSignalSpy frames(&window, &QQuickWindow::frameSwapped);\n"
     "    auto* spy = new QSignalSpy(window.get(),\n"
     "                               SIGNAL(afterRendering()));\n"
     "    QSignalSpy braces {&window, &QQuickWindow::beforeSynchronizing};\n"
     "    QSignalSpy animating(&window, &QQuickWindow::afterAnimating);\n"
     "}\n",
     {"3: a QSignalSpy connects directly", "5: a QSignalSpy connects directly", "6: a QSignalSpy connects directly"}},
    {"a connect to a lambda, one with Qt::DirectConnection, one to a receiver left to the auto type; a queued "
     "one with a lambda of braces and semicolons",
     "a/ConnectTest.cpp",
     "void f(QQuickWindow* w, QObject* r)\n"
     "{\n"
     "    QObject::connect(w, &QQuickWindow::frameSwapped, [&] { ++frames; });\n"
     "    connect(w, &QQuickWindow::sceneGraphInitialized, r, [] {}, Qt::DirectConnection);\n"
     "    QObject::connect(w, &QQuickWindow::afterSynchronizing, &loop, &QEventLoop::quit);\n"
     "    QObject::connect(\n"
     "        w, &QQuickWindow::frameSwapped, r, [&] { if (x) { ++frames; } }, Qt::QueuedConnection);\n"
     "}\n",
     {"3: a connect without Qt::QueuedConnection", "4: a connect without Qt::QueuedConnection",
      "5: a connect without Qt::QueuedConnection"}},
    {"a signal kept aside and connected later; names in comments; a name in a text",
     "a/AsideTest.cpp",
     "// A QSignalSpy on frameSwapped would do.\n"
     "const auto signal = &QQuickWindow::frameSwapped;\n"
     "const char* said = \"frameSwapped\"; /* afterRendering */\n",
     {"2: not the signal of a queued connect", "3: not the signal of a queued connect"}},
    {"a QML handler, a QML spy, a JavaScript connect",
     "a/tst_frames.qml",
     "import QtTest 1.15\n"
     "TestCase {\n"
     "    // frameSwapped in a comment\n"
     "    Connections { target: window; function onFrameSwapped() { ++frames } }\n"
     "    SignalSpy { target: window; signalName: \"afterRendering\" }\n"
     "    function test_x() { window.beforeRendering.connect(count) }\n"
     "}\n",
     {"4: QML connects directly", "5: QML connects directly", "6: QML connects directly"}},
};

const std::vector<Planted> plantedMains {
    {"a main that installs the handler first; one that installs it later; one that installs none",
     "a/Mains.cpp",
     "int main(int argc, char** argv)\n"
     "{\n"
     "    zelttest::installTerminateHandler();\n"
     "    QCoreApplication app(argc, argv);\n"
     "}\n"
     "int main(int argc, char** argv) { QGuiApplication app(argc, argv); zelttest::installTerminateHandler(); }\n"
     "int main() { return RUN_ALL_TESTS(); }\n"
     "// int main() in a comment\n",
     {"6: does not call zelttest::installTerminateHandler() first",
      "7: does not call zelttest::installTerminateHandler() first"}},
    {"the Qt Quick Test main macro",
     "a/QuickMain.cpp",
     "#include <QtQuickTest>\n"
     "QUICK_TEST_MAIN_WITH_SETUP(example, Setup)\n",
     {"2: a main macro, which sets no terminate handler"}},
};

QStringList expected(const Planted& plant)
{
    QStringList lines;
    for (const QString& line : plant.found)
        lines << QString::fromLatin1(plant.path) + ':' + line;
    return lines;
}

/// Each finding without the line's text.
QStringList withoutText(const QStringList& found)
{
    QStringList out;
    for (const QString& line : found)
        out << line.section(QLatin1String(": "), 0, 1);
    return out;
}

} // namespace

/// The scans find what is planted in sources of every shape the tests use, and nothing else.
TEST(TestSources, TheScansFindPlantedUsesAndMains)
{
    for (const Planted& plant : plantedUses) {
        SCOPED_TRACE(plant.what);
        EXPECT_EQ(withoutText(renderThreadUses({{QString::fromLatin1(plant.path), QString::fromUtf8(plant.source)}}))
                      .join('\n')
                      .toStdString(),
                  expected(plant).join('\n').toStdString());
    }
    for (const Planted& plant : plantedMains) {
        SCOPED_TRACE(plant.what);
        const Mains mains = testMains({{QString::fromLatin1(plant.path), QString::fromUtf8(plant.source)}});
        QStringList wrong;
        for (const QString& line : mains.wrong)
            wrong << line.section(QLatin1String(": "), 0, 1);
        EXPECT_EQ(wrong.join('\n').toStdString(), expected(plant).join('\n').toStdString());
    }
}

/// No test spies on, or connects directly to, a signal of the render thread.
TEST(TestSources, NoSpyOrDirectConnectionOnARenderThreadSignal)
{
    const QMap<QString, QString> sources = testSources();
    ASSERT_TRUE(sources.contains(QStringLiteral("tests/support/FrameCounter.cpp")))
        << "the tests' sources are not under " ZELT_TESTS_SOURCE_DIR;
    const QStringList found = renderThreadUses(sources);
    EXPECT_TRUE(found.isEmpty()) << "a signal of the render thread reaches a spy or a direct connection; count "
                                    "frames with tests/support/FrameCounter.h:\n"
                                 << found.join('\n').toStdString();
}

/// Every main under tests/ sets the terminate handler first; the precompiled header's owner, a
/// program that is built and never run, is the one main left out.
TEST(TestSources, EveryMainSetsTheTerminateHandlerFirst)
{
    QMap<QString, QString> sources = testSources();
    ASSERT_EQ(sources.remove(QStringLiteral("tests/support/PchDonor.cpp")), 1);
    const Mains mains = testMains(sources);
    for (const char* known : {"tests/support/Main.cpp", "tests/support/GuiMain.cpp", "tests/support/ScreenMain.cpp",
                              "tests/src/orvex-oculon/quick/QuickTestMain.cpp", "tests/e2e/E2eMain.cpp"})
        EXPECT_TRUE(mains.all.filter(QString::fromLatin1(known) + ':').size() == 1) << "no main found in " << known;
    EXPECT_TRUE(mains.wrong.isEmpty()) << mains.wrong.join('\n').toStdString();
}

} // namespace zelttest
