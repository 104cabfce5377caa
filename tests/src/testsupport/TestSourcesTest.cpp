// Three rules over every test program, each found by a scan of the tests' own sources rather than a
// list of files:
// - No QSignalSpy and no direct connection on a signal that a window sends on the scene graph's
//   render thread (frameSwapped and its kin): the render thread would run into an object that the
//   test's thread may be destroying, which aborted the suite in CI. Frames are counted through a
//   queued connection (the test support's FrameCounter); a connect on such a signal says
//   Qt::QueuedConnection, and QML, whose handlers and SignalSpy connect directly, names none.
// - The same for every signal the program sends from a worker: found in the program's own sources
//   (src/ and modules/) as the signals emitted in what runs on another thread (a QtConcurrent::run
//   task, a thread pool's runnable, a std::thread's or std::async's function, a QThread's or
//   QRunnable's run()) and in the program's functions those call. Such a signal is counted
//   through a queued connection (the test support's QueuedSignals) or connected with
//   Qt::QueuedConnection.
// - Every main of a program under tests/ sets the test support's terminate handler first thing,
//   so that an abort says what was thrown and where; none is made by a test library's main macro,
//   which sets none.
#include "TestSourceFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>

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

/// What a signal mentioned at \a at of \a code (comments and texts blanked) goes to.
enum class Connection { Spy, Direct, Queued, None };

Connection connectionAt(const QString& code, int at)
{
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
    const int statement
        = std::max({code.lastIndexOf(';', open), code.lastIndexOf('{', open - 1), code.lastIndexOf('}', open - 1), -1})
        + 1;
    const QString head = open < 0 ? QString() : code.mid(statement, open - statement);
    static const QRegularExpression connectCall(QStringLiteral("\\bconnect\\s*$"));
    if (head.contains(QLatin1String("QSignalSpy")))
        return Connection::Spy;
    if (open >= 0 && code.at(open) == '(' && connectCall.match(head).hasMatch())
        return code.mid(open, close - open).contains(QLatin1String("Qt::QueuedConnection")) ? Connection::Queued
                                                                                            : Connection::Direct;
    return Connection::None;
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
                switch (connectionAt(code, at)) {
                case Connection::Spy:
                    why = QStringLiteral("a QSignalSpy connects directly");
                    break;
                case Connection::Direct:
                    why = QStringLiteral("a connect without Qt::QueuedConnection");
                    break;
                case Connection::Queued:
                    break;
                case Connection::None:
                    why = QStringLiteral("not the signal of a queued connect");
                    break;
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

/// The index of the bracket that closes the one at \a open in \a code, or the end.
int closing(const QString& code, int open)
{
    const QChar opener = code.at(open);
    const QChar closer = opener == '(' ? ')' : opener == '[' ? ']' : '}';
    int level = 0;
    for (int i = open; i < code.size(); ++i) {
        if (code.at(i) == opener)
            ++level;
        else if (code.at(i) == closer && --level == 0)
            return i;
    }
    return code.size();
}

/// A stretch of a file of the program's sources: a function's body, with its class where known.
struct Body
{
    QString file;
    int begin = 0;
    int end = 0;
    QString owner;
};

/// A signal the program sends from a worker: its class (empty where more than one class declares
/// it and the emit does not say which), its name and where it is emitted ("<path>:<line>").
struct SentSignal
{
    QString owner;
    QString name;
    QString where;
};

/// The program's sources, read for what runs on other threads than the one that started it.
class WorkerSignals
{
public:
    /// \a sources: path to text, C++ files all.
    explicit WorkerSignals(const QMap<QString, QString>& sources);

    /// Each signal emitted in a worker, once per class and name.
    QList<SentSignal> sent;

private:
    void indexFile(const QString& path);
    QList<Body> workerBodies(const QString& path) const;
    /// The class of the innermost function of \a path around \a at, else of its class there.
    QString ownerAt(const QString& path, int at) const;
    void walk(const Body& body, QSet<QString>& seen);
    /// The innermost class or struct of \a path around \a at, or empty.
    QString classAt(const QString& path, int at) const;

    QMap<QString, QString> code;
    struct ClassRange
    {
        QString name;
        int begin;
        int end;
    };
    QMap<QString, QList<ClassRange>> classes;
    /// Function name to its definitions.
    QMultiMap<QString, Body> definitions;
    /// Signal name to the classes that declare it.
    QMultiMap<QString, QString> declared;
    /// Classes derived from QThread or QRunnable.
    QSet<QString> threadClasses;
};

const QSet<QString> notCalls {"if",       "for",      "while",         "switch",   "catch",   "return", "sizeof",
                              "alignof",  "decltype", "static_assert", "noexcept", "defined", "emit",   "Q_EMIT",
                              "operator", "new",      "delete",        "throw",    "typeid",  "assert", "Q_ASSERT"};

WorkerSignals::WorkerSignals(const QMap<QString, QString>& sources)
{
    for (auto file = sources.begin(); file != sources.end(); ++file)
        code.insert(file.key(), blanked(file.value(), true));
    for (auto file = code.begin(); file != code.end(); ++file)
        indexFile(file.key());
    QSet<QString> seen;
    QSet<QString> told;
    for (auto file = code.begin(); file != code.end(); ++file) {
        for (const Body& body : workerBodies(file.key()))
            walk(body, seen);
    }
    QList<SentSignal> unique;
    for (const SentSignal& signal : qAsConst(sent)) {
        const QString key = signal.owner + "::" + signal.name;
        if (!told.contains(key)) {
            told.insert(key);
            unique << signal;
        }
    }
    sent = unique;
}

void WorkerSignals::indexFile(const QString& path)
{
    const QString& text = code[path];
    static const QRegularExpression classHead(
        QStringLiteral("\\b(?:class|struct)\\s+(?:[A-Z_]+_EXPORT\\s+)?(\\w+)\\s*(?:final\\s*)?(:[^;{()]*)?\\{"));
    for (auto match = classHead.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const int open = found.capturedEnd() - 1;
        classes[path] << ClassRange {found.captured(1), open, closing(text, open)};
        static const QRegularExpression threadBase(QStringLiteral("\\b(QThread|QRunnable)\\b"));
        if (threadBase.match(found.captured(2)).hasMatch())
            threadClasses.insert(found.captured(1));
        // The signals: from "signals:" to the next access or the class's end.
        static const QRegularExpression section(QStringLiteral("\\b(?:signals|Q_SIGNALS)\\s*:"));
        static const QRegularExpression access(
            QStringLiteral("\\b(?:public|private|protected|signals|Q_SIGNALS)\\b[^:;]*:(?!:)"));
        const QString body = text.mid(open, classes[path].last().end - open);
        for (auto sections = section.globalMatch(body); sections.hasNext();) {
            const int from = sections.next().capturedEnd();
            const QRegularExpressionMatch next = access.match(body, from);
            const QString declarations = body.mid(from, next.hasMatch() ? next.capturedStart() - from : -1);
            static const QRegularExpression declaration(QStringLiteral("\\bvoid\\s+(\\w+)\\s*\\("));
            for (auto signal = declaration.globalMatch(declarations); signal.hasNext();)
                declared.insert(signal.next().captured(1), found.captured(1));
        }
    }
    // Definitions: a name and its parameters, then (past qualifiers) the body.
    static const QRegularExpression head(QStringLiteral("\\b(?:(\\w+)\\s*::\\s*)?(~?\\w+)\\s*\\("));
    static const QRegularExpression qualifiers(
        QStringLiteral("^\\s*(?:(?:const|noexcept|override|final|mutable|&&|&)\\s*)*\\{"));
    for (auto match = head.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        if (notCalls.contains(found.captured(2)))
            continue;
        const int close = closing(text, found.capturedEnd() - 1);
        const QRegularExpressionMatch rest = qualifiers.match(text.mid(close + 1, 200));
        if (!rest.hasMatch())
            continue;
        // Not a call's lambda or a braced list after a call: a definition follows a type name.
        const QString before = text.left(found.capturedStart()).trimmed();
        if (before.isEmpty()
            || !(before.back().isLetterOrNumber() || before.back() == '>' || before.back() == '*'
                 || before.back() == '&' || before.back() == '_'))
            continue;
        static const QRegularExpression keywordBefore(QStringLiteral("\\b(?:return|else|new|throw|case)$"));
        if (keywordBefore.match(before).hasMatch())
            continue;
        const int open = close + rest.capturedEnd();
        Body body {path, open, closing(text, open), found.captured(1)};
        if (body.owner.isEmpty())
            body.owner = classAt(path, found.capturedStart());
        definitions.insert(found.captured(2), body);
    }
}

QString WorkerSignals::classAt(const QString& path, int at) const
{
    QString owner;
    int widest = std::numeric_limits<int>::max();
    for (const ClassRange& range : classes.value(path)) {
        if (range.begin < at && at < range.end && range.end - range.begin < widest) {
            owner = range.name;
            widest = range.end - range.begin;
        }
    }
    return owner;
}

QString WorkerSignals::ownerAt(const QString& path, int at) const
{
    const Body* innermost = nullptr;
    for (const Body& body : definitions) {
        if (body.file == path && body.begin < at && at < body.end
            && (!innermost || body.end - body.begin < innermost->end - innermost->begin))
            innermost = &body;
    }
    return innermost && !innermost->owner.isEmpty() ? innermost->owner : classAt(path, at);
}

QList<Body> WorkerSignals::workerBodies(const QString& path) const
{
    const QString& text = code[path];
    QList<Body> bodies;
    // The functions handed to what runs them on another thread: the lambdas among the arguments,
    // and the functions named there.
    const auto handed = [&](int open) {
        const int close = closing(text, open);
        const QString owner = ownerAt(path, open);
        int level = 0;
        for (int i = open + 1; i < close; ++i) {
            const QChar c = text.at(i);
            if (c == '(' || c == '{' || c == '[') {
                if (c == '[' && level == 0) {
                    const QString before = text.mid(open, i - open).trimmed();
                    if (before.endsWith('(') || before.endsWith(',') || before.endsWith('{')) {
                        // A lambda: its captures, its parameters, its body.
                        int at = closing(text, i) + 1;
                        while (at < close && text.at(at).isSpace())
                            ++at;
                        if (at < close && text.at(at) == '(')
                            at = closing(text, at) + 1;
                        const int body = text.indexOf('{', at);
                        if (body >= 0 && body < close) {
                            bodies << Body {path, body, closing(text, body), owner};
                            i = closing(text, body);
                            continue;
                        }
                    }
                }
                ++level;
            } else if (c == ')' || c == '}' || c == ']') {
                --level;
            }
        }
        static const QRegularExpression named(
            QStringLiteral("(?:^|,)\\s*&?\\s*(?:(\\w+)\\s*::\\s*)*(\\w+)\\s*(?=,|$)"));
        for (auto match = named.globalMatch(text.mid(open + 1, close - open - 1)); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            for (auto definition = definitions.constFind(found.captured(2));
                 definition != definitions.constEnd() && definition.key() == found.captured(2); ++definition) {
                if (found.captured(1).isEmpty() || definition->owner == found.captured(1))
                    bodies << *definition;
            }
        }
    };
    static const QRegularExpression starts(
        QStringLiteral("\\bQtConcurrent\\s*::\\s*run\\s*\\(|(?:->|\\.)\\s*(?:start|tryStart)\\s*\\(|\\bQRunnable\\s*::"
                       "\\s*create\\s*\\(|"
                       "\\bstd\\s*::\\s*(?:thread|jthread|async)\\b\\s*(?:\\w+\\s*)?[({]"));
    for (auto match = starts.globalMatch(text); match.hasNext();)
        handed(match.next().capturedEnd() - 1);
    // run() of a thread or a runnable.
    for (auto definition = definitions.constFind(QStringLiteral("run"));
         definition != definitions.constEnd() && definition.key() == QLatin1String("run"); ++definition) {
        if (definition->file == path && threadClasses.contains(definition->owner))
            bodies << *definition;
    }
    return bodies;
}

void WorkerSignals::walk(const Body& body, QSet<QString>& seen)
{
    const QString key = QStringLiteral("%1:%2").arg(body.file).arg(body.begin);
    if (seen.contains(key))
        return;
    seen.insert(key);
    QString text = code[body.file].mid(body.begin, body.end - body.begin);
    // What a worker posts to another thread runs there: the functions handed to invokeMethod,
    // singleShot and connect are not the worker's.
    static const QRegularExpression posted(
        QStringLiteral("\\b(?:invokeMethod|singleShot|connect|callOnTimeout)\\s*\\("));
    for (auto match = posted.globalMatch(text); match.hasNext();) {
        const int open = match.next().capturedEnd() - 1;
        const int close = closing(text, open);
        if (text.mid(open, close - open).contains(QLatin1String("Qt::DirectConnection")))
            continue;
        for (int i = open + 1; i < close; ++i) {
            if (text.at(i) != '\n')
                text[i] = ' ';
        }
    }
    static const QRegularExpression emitted(
        QStringLiteral("\\b(?:emit|Q_EMIT)\\s+((?:\\w+\\s*(?:\\(\\s*\\))?\\s*(?:->|\\.|::)\\s*)*)(\\w+)\\s*\\("));
    const QString& file = code[body.file];
    for (auto match = emitted.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const QString name = found.captured(2);
        const QString where
            = QStringLiteral("%1:%2").arg(body.file).arg(lineAt(file, body.begin + found.capturedStart()));
        const QString through = found.captured(1).remove(' ');
        const QStringList owners = declared.values(name);
        if ((through.isEmpty() || through == QLatin1String("this->")) && owners.contains(body.owner))
            sent << SentSignal {body.owner, name, where};
        else if (owners.isEmpty())
            sent << SentSignal {QString(), name, where};
        else
            for (const QString& owner : owners)
                sent << SentSignal {owner, name, where};
    }
    // The program's functions it calls: a member's by its name among the classes the file
    // names, another by its name among the free functions and the worker's own class.
    static const QRegularExpression called(QStringLiteral("(->|\\.)?\\s*\\b(\\w+)\\s*\\("));
    static const QRegularExpression word(QStringLiteral("\\w+"));
    QSet<QString> named;
    for (auto match = word.globalMatch(file); match.hasNext();)
        named.insert(match.next().captured());
    for (auto match = called.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const QString name = found.captured(2);
        if (notCalls.contains(name))
            continue;
        const bool member = !found.captured(1).isEmpty();
        for (auto definition = definitions.constFind(name);
             definition != definitions.constEnd() && definition.key() == name; ++definition) {
            const bool fits = member ? !definition->owner.isEmpty() && named.contains(definition->owner)
                                     : definition->owner.isEmpty() || definition->owner == body.owner;
            if (fits)
                walk(*definition, seen);
        }
    }
}

/// "<path>:<line>: <why>: <line's text>" for each QSignalSpy on, and each connect without
/// Qt::QueuedConnection of, a signal of \a sent in the C++ files of \a sources: named with its
/// class ("&Class::name", the class matching where the emit says it) or by the old macro
/// ("SIGNAL(name(...))").
QStringList workerSignalUses(const QMap<QString, QString>& sources, const QList<SentSignal>& sent)
{
    static const QRegularExpression pointer(QStringLiteral("&\\s*(?:\\w+\\s*::\\s*)*(\\w+)\\s*::\\s*(\\w+)\\b"));
    static const QRegularExpression macro(QStringLiteral("\\bSIGNAL\\s*\\(\\s*(\\w+)\\s*\\("));
    QStringList found;
    for (auto file = sources.begin(); file != sources.end(); ++file) {
        if (!file.key().endsWith(QLatin1String(".cpp")) && !file.key().endsWith(QLatin1String(".h")))
            continue;
        const QString code = blanked(file.value(), true);
        QMap<int, QString> inFile;
        const auto check = [&](int at, const QString& owner, const QString& name) {
            for (const SentSignal& signal : sent) {
                if (signal.name != name || !(owner.isNull() || signal.owner.isEmpty() || signal.owner == owner))
                    continue;
                const Connection connection = connectionAt(code, at);
                if (connection != Connection::Spy && connection != Connection::Direct)
                    return;
                inFile[at]
                    = QStringLiteral("%1:%2: %3 on a signal sent from a worker (%4): %5")
                          .arg(file.key())
                          .arg(lineAt(code, at))
                          .arg(connection == Connection::Spy ? QStringLiteral("a QSignalSpy")
                                                             : QStringLiteral("a connect without Qt::QueuedConnection"),
                               signal.where, lineOf(file.value(), at));
                return;
            }
        };
        for (auto match = pointer.globalMatch(code); match.hasNext();) {
            const QRegularExpressionMatch one = match.next();
            check(one.capturedStart(), one.captured(1), one.captured(2));
        }
        for (auto match = macro.globalMatch(code); match.hasNext();) {
            const QRegularExpressionMatch one = match.next();
            check(one.capturedStart(), QString(), one.captured(1));
        }
        found << inFile.values();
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

/// A planted program: sources that send signals from workers and from their own thread.
const QMap<QString, QString> plantedProgram {
    {"src/a/Client.h",
     "class Client : public QObject\n"
     "{\n"
     "    Q_OBJECT\n"
     "signals:\n"
     "    void done(int result);\n"
     "    void failed(const QString& why);\n"
     "    void shown();\n"
     "    void posted();\n"
     "public:\n"
     "    void start();\n"
     "};\n"
     "class Loader : public QObject\n"
     "{\n"
     "    Q_OBJECT\n"
     "public:\n"
     "    void load(const QString& path);\n"
     "Q_SIGNALS:\n"
     "    void loaded();\n"
     "    void shown();\n"
     "};\n"
     "class Reader : public QThread\n"
     "{\n"
     "    Q_OBJECT\n"
     "signals:\n"
     "    void line(const QString& text);\n"
     "protected:\n"
     "    void run() override { emit line(QString()); }\n"
     "};\n"
     "struct Task : QRunnable\n"
     "{\n"
     "    void run() override;\n"
     "};\n"},
    {"src/a/Client.cpp",
     "#include \"Client.h\"\n"
     "void Client::start()\n"
     "{\n"
     "    emit shown();\n"
     "    QtConcurrent::run(QThreadPool::globalInstance(), [this]() {\n"
     "        if (ok())\n"
     "            emit done(1);\n"
     "        QMetaObject::invokeMethod(this, [this] { emit posted(); }, Qt::QueuedConnection);\n"
     "    });\n"
     "    m_pool->start([guard = m_guard] { emit guard->client->failed(\"no\"); });\n"
     "    std::thread([loader = m_loader] { loader->load(\"x\"); }).detach();\n"
     "}\n"
     "void Loader::load(const QString& path)\n"
     "{\n"
     "    emit loaded();\n"
     "}\n"
     "void Task::run()\n"
     "{\n"
     "    emit Hub::instance()->changed();\n"
     "}\n"},
};

/// The signals sent from a worker in the planted program: "<class>::<name> <where>".
const QStringList plantedSent {
    "Client::done src/a/Client.cpp:7", "Client::failed src/a/Client.cpp:10", "Loader::loaded src/a/Client.cpp:15",
    "Reader::line src/a/Client.h:27",  "::changed src/a/Client.cpp:19",
};

/// Tests of the planted program and what the scan is to find in them, each "<line>: <why>".
const Planted plantedWorkerUses {
    "spies and connects on signals sent from workers and from the sender's own thread",
    "a/ClientTest.cpp",
    "TEST(Client, Signals)\n"
    "{\n"
    "    QSignalSpy done(&client, &Client::done);\n"
    "    QSignalSpy shown(&client, &Client::shown);\n"
    "    QSignalSpy posted(&client, &Client::posted);\n"
    "    QSignalSpy loaded(loader, SIGNAL(loaded()));\n"
    "    QObject::connect(&client, &a::Client::failed, [&] { ++failures; });\n"
    "    QObject::connect(&reader, &Reader::line, &receiver, &Receiver::take);\n"
    "    QObject::connect(&reader, &Reader::line, &receiver, &Receiver::take, Qt::QueuedConnection);\n"
    "    zelttest::QueuedSignals counted(&client, &Client::done);\n"
    "    QSignalSpy shownByTheLoader(&loader, &Loader::shown);\n"
    "    QSignalSpy changes(hub, &Hub::changed);\n"
    "}\n",
    {"3: a QSignalSpy on a signal sent from a worker (src/a/Client.cpp:7)",
     "6: a QSignalSpy on a signal sent from a worker (src/a/Client.cpp:15)",
     "7: a connect without Qt::QueuedConnection on a signal sent from a worker (src/a/Client.cpp:10)",
     "8: a connect without Qt::QueuedConnection on a signal sent from a worker (src/a/Client.h:27)",
     "12: a QSignalSpy on a signal sent from a worker (src/a/Client.cpp:19)"},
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

/// The scan of the program finds the signals emitted in what runs on another thread, and in the
/// program's functions those call, and not those emitted on the sender's own thread or posted
/// back to it; the scan of the tests finds the spies and direct connections on them.
TEST(TestSources, TheScanFindsPlantedSignalsSentFromWorkersAndTheirSpies)
{
    QStringList sent;
    for (const SentSignal& signal : WorkerSignals(plantedProgram).sent)
        sent << signal.owner + "::" + signal.name + ' ' + signal.where;
    sent.sort();
    QStringList wanted = plantedSent;
    wanted.sort();
    EXPECT_EQ(sent.join('\n').toStdString(), wanted.join('\n').toStdString());

    const QStringList found
        = workerSignalUses({{QString::fromLatin1(plantedWorkerUses.path), QString::fromUtf8(plantedWorkerUses.source)}},
                           WorkerSignals(plantedProgram).sent);
    EXPECT_EQ(withoutText(found).join('\n').toStdString(), expected(plantedWorkerUses).join('\n').toStdString());
}

/// No test spies on, or connects directly to, a signal that the program sends from a worker; the
/// scan finds the login client's outcome, sent from its pool task.
TEST(TestSources, NoSpyOrDirectConnectionOnASignalSentFromAWorker)
{
    // The C++ files of the program, its headers without a suffix (the public ones) too.
    QMap<QString, QString> program;
    const QDir top(QStringLiteral(ZELT_SOURCE_DIR));
    for (const char* part : {"src", "modules"}) {
        ASSERT_TRUE(top.exists(QLatin1String(part))) << part;
        QDirIterator it(top.filePath(QLatin1String(part)), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString suffix = QFileInfo(path).suffix();
            QFile file(path);
            if ((suffix == QLatin1String("cpp") || suffix == QLatin1String("h") || suffix.isEmpty())
                && file.open(QIODevice::ReadOnly))
                program.insert(top.relativeFilePath(path), QString::fromUtf8(file.readAll()));
        }
    }
    const WorkerSignals workers(program);
    QStringList sent;
    for (const SentSignal& signal : workers.sent)
        sent << signal.owner + "::" + signal.name + " (" + signal.where + ')';
    std::printf("signals sent from workers:\n  %s\n", qPrintable(sent.join(QLatin1String("\n  "))));
    for (const char* known : {"AuthHttpClient::authenticated", "AuthHttpClient::authenticationFailed"})
        EXPECT_EQ(sent.filter(QString::fromLatin1(known) + " (").size(), 1) << known << " not found";
    const QStringList found = workerSignalUses(testSources(), workers.sent);
    EXPECT_TRUE(found.isEmpty()) << "a signal sent from a worker reaches a spy or a direct connection; count it "
                                    "with tests/support/QueuedSignals.h:\n"
                                 << found.join('\n').toStdString();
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
