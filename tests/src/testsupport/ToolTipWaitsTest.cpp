// Every test that waits for a tool tip rests the pointer through the test support's rest, found by
// a scan of the tests' own sources: a pointer moved once and left there brings no tool tip where
// the window drops that hover, takes it before the item can show its tool tip, or has the pointer
// on that spot already.
#include "TestSourceFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace zelttest {

namespace {

/// What each character of a source is.
enum class Char { Code, Text, Comment };

/// The class of each character of \a source: strings and character literals (raw strings of C++,
/// template strings of JavaScript included) are texts, both kinds of comment are comments.
std::vector<Char> classify(const QString& source, bool qml)
{
    std::vector<Char> classes(size_t(source.size()), Char::Code);
    int i = 0;
    const int n = source.size();
    const auto mark = [&](int from, int to, Char what) {
        for (int k = from; k < to && k < n; ++k)
            classes[size_t(k)] = what;
    };
    while (i < n) {
        const QChar c = source.at(i);
        const QChar next = i + 1 < n ? source.at(i + 1) : QChar();
        if (c == '/' && next == '/') {
            const int end = source.indexOf('\n', i);
            mark(i, end < 0 ? n : end, Char::Comment);
            i = end < 0 ? n : end;
        } else if (c == '/' && next == '*') {
            const int end = source.indexOf(QLatin1String("*/"), i + 2);
            mark(i, end < 0 ? n : end + 2, Char::Comment);
            i = end < 0 ? n : end + 2;
        } else if (!qml && c == 'R' && next == '"' && (i == 0 || !source.at(i - 1).isLetterOrNumber())) {
            const int open = source.indexOf('(', i + 2);
            const QString close = ')' + source.mid(i + 2, open - i - 2) + '"';
            const int end = open < 0 ? -1 : source.indexOf(close, open + 1);
            mark(i, end < 0 ? n : end + close.size(), Char::Text);
            i = end < 0 ? n : end + close.size();
        } else if (c == '"' || c == '\'' || (qml && c == '`')) {
            // A digit separator of C++ (1'000) is no character literal.
            if (!qml && c == '\'' && i > 0 && source.at(i - 1).isDigit()) {
                ++i;
                continue;
            }
            int k = i + 1;
            while (k < n && source.at(k) != c && (c == '`' || source.at(k) != '\n'))
                k += source.at(k) == '\\' ? 2 : 1;
            mark(i, k + 1, Char::Text);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return classes;
}

/// A block between braces of code.
struct Block
{
    enum Kind {
        /// A namespace, a class, or an object of QML: what holds units rather than being one.
        Holder,
        /// The body of a function, a lambda or a test; in QML a function or a handler.
        Body,
        /// The block of an if, a loop, a case or a bare scope.
        Control,
        /// A list of values: a table, or a row of one.
        Values,
    };
    int open = 0;
    int close = 0;
    int parent = -1;
    Kind kind = Values;
};

class Source
{
public:
    Source(QString path, QString text)
        : path(std::move(path))
        , text(std::move(text))
        , qml(this->path.endsWith(QLatin1String(".qml")) || this->path.endsWith(QLatin1String(".js")))
        , classes(classify(this->text, qml))
    {
        code = this->text;
        for (int i = 0; i < code.size(); ++i) {
            if (classes[size_t(i)] != Char::Code)
                code[i] = classes[size_t(i)] == Char::Text && (code.at(i) == '"' || code.at(i) == '\'') ? code.at(i) : ' ';
        }
        std::vector<int> open;
        for (int i = 0; i < code.size(); ++i) {
            if (code.at(i) == '{') {
                Block block;
                block.open = i;
                block.close = code.size() - 1;
                block.parent = open.empty() ? -1 : open.back();
                block.kind = kindOf(i, block.parent);
                blocks.push_back(block);
                open.push_back(int(blocks.size()) - 1);
            } else if (code.at(i) == '}' && !open.empty()) {
                blocks[size_t(open.back())].close = i;
                open.pop_back();
            }
        }
    }

    int lineAt(int position) const { return text.left(position).count('\n') + 1; }

    /// The innermost block around \a position, or -1.
    int blockAt(int position) const
    {
        int found = -1;
        for (int b = 0; b < int(blocks.size()); ++b) {
            if (blocks[size_t(b)].open < position && position < blocks[size_t(b)].close)
                found = b;
        }
        return found;
    }

    /// The unit of the test that \a position belongs to, as the index of its block, or -1 outside
    /// any: the outermost body of a function, a lambda or a test, or a row of a table, below what
    /// holds them (namespaces, classes, QML objects).
    int unitAt(int position) const
    {
        std::vector<int> chain;
        for (int b = blockAt(position); b >= 0; b = blocks[size_t(b)].parent)
            chain.insert(chain.begin(), b);
        size_t first = 0;
        while (first < chain.size() && blocks[size_t(chain[first])].kind == Block::Holder)
            ++first;
        if (first == chain.size())
            return -1;
        const Block& outer = blocks[size_t(chain[first])];
        // A table's unit is its row.
        if (outer.kind == Block::Values && first + 1 < chain.size())
            return chain[first + 1];
        return chain[first];
    }

    /// Where the statement or value that a block opening at \a brace belongs to starts: after the
    /// last ';' or brace before it outside its parentheses, so that the comments above it and the
    /// declaration that names it are its own.
    int headStart(int brace) const
    {
        int depth = 0;
        for (int i = brace - 1; i >= 0; --i) {
            const QChar c = code.at(i);
            if (c == ')' || c == ']')
                ++depth;
            else if (c == '(' || c == '[')
                --depth;
            else if (depth <= 0 && (c == ';' || c == '{' || c == '}'))
                return i + 1;
        }
        return 0;
    }

    /// Where the text of unit \a unit starts: its head with the comments above it.
    int unitStart(int unit) const { return headStart(blocks[size_t(unit)].open); }

    const QString path;
    const QString text;
    const bool qml;
    const std::vector<Char> classes;
    /// The text with comments blanked and texts emptied of their content.
    QString code;
    std::vector<Block> blocks;

private:
    Block::Kind kindOf(int brace, int parent) const
    {
        // The code before the brace, back to the start of its statement (a row of a table starts
        // after the row before it and its comma).
        const int start = headStart(brace);
        QString head = code.mid(start, brace - start).simplified();
        while (head.startsWith(','))
            head = head.mid(1).trimmed();
        const bool inValues = parent >= 0 && blocks[size_t(parent)].kind == Block::Values;
        if (head.isEmpty())
            return inValues ? Block::Values : Block::Control;
        static const QRegularExpression holder(
            QStringLiteral("^(template\\s*<.*>\\s*)?(namespace|class|struct|union|enum)\\b|^namespace$|\\bextern \" ?\"$"));
        if (holder.match(head).hasMatch() && !head.endsWith(')'))
            return Block::Holder;
        static const QRegularExpression control(QStringLiteral("(^|[^\\w])(else|do|try)$"));
        if (control.match(head).hasMatch())
            return Block::Control;
        if (qml) {
            // "onClicked: {" and "function f() {" hold code; "Item {" and "id: Item {" are objects.
            if (head.endsWith(':') || head.endsWith(')'))
                return Block::Body;
            return Block::Holder;
        }
        if (head.endsWith(':'))
            return Block::Control;
        static const QRegularExpression qualified(
            QStringLiteral("\\)\\s*((const|override|final|noexcept|mutable|volatile|&|&&)\\s*)*(->\\s*[\\w:<>,\\s*&]+)?$"));
        const QRegularExpressionMatch signature = qualified.match(head);
        if (signature.hasMatch()) {
            // The word before the matching parenthesis tells a statement from a function.
            const int close = code.lastIndexOf(')', brace);
            int level = 0;
            int open = close;
            for (; open >= 0; --open) {
                if (code.at(open) == ')')
                    ++level;
                else if (code.at(open) == '(' && --level == 0)
                    break;
            }
            static const QRegularExpression statement(QStringLiteral("\\b(if|for|while|switch|catch)\\s*$"));
            if (open > 0 && statement.match(code.left(open)).hasMatch())
                return Block::Control;
            return Block::Body;
        }
        if (head.endsWith(']') || head.endsWith(QLatin1String("mutable")))
            return Block::Body;
        return Block::Values;
    }
};

// What moves the pointer: the test library's mouse moves (of C++ and of QML test cases), a warp of
// the cursor, a move or a hover event of one's own, and the display tests' pointer move.
const QRegularExpression pointerMove(QStringLiteral(
    "\\b(mouseMove|moveMouse|QCursor\\s*::\\s*setPos)\\s*\\(|\\bQEvent\\s*::\\s*(MouseMove|HoverEnter|HoverMove)\\b"));
// The test support's rest.
const QRegularExpression rest(QStringLiteral("\\brestPointerForToolTip\\s*\\("));
// A tool tip, in code, a name, a text or a comment.
const QRegularExpression toolTip(QStringLiteral("tool[ _-]?tips?"), QRegularExpression::CaseInsensitiveOption);

struct Findings
{
    /// "<path>:<line>: ..." for each move of the pointer in a unit that waits for a tool tip.
    QStringList moves;
    /// "<path>:<line>" of each unit that rests the pointer through the test support.
    QStringList rests;
};

/// The tests' pointer moves that wait for a tool tip without the rest, over \a sources (path to
/// text). A move belongs to its unit: a test's body, a function's, a row of a table. The unit
/// waits for a tool tip when its text, the comments above it and the declaration that names it
/// included, speaks of one.
Findings scan(const QMap<QString, QString>& sources)
{
    Findings found;
    for (auto file = sources.begin(); file != sources.end(); ++file) {
        const Source source(file.key(), file.value());
        for (auto match = rest.globalMatch(source.code); match.hasNext();) {
            const int at = match.next().capturedStart();
            const int unit = source.unitAt(at);
            if (unit >= 0)
                found.rests << QStringLiteral("%1:%2").arg(source.path).arg(source.lineAt(source.blocks[size_t(unit)].open));
        }
        for (auto match = pointerMove.globalMatch(source.code); match.hasNext();) {
            const QRegularExpressionMatch move = match.next();
            const int unit = source.unitAt(move.capturedStart());
            if (unit < 0)
                continue;
            const int from = source.unitStart(unit);
            const int to = source.blocks[size_t(unit)].close;
            if (!toolTip.match(source.text.mid(from, to - from + 1)).hasMatch())
                continue;
            const QString line = source.text.mid(source.text.lastIndexOf('\n', move.capturedStart()) + 1)
                                     .section('\n', 0, 0)
                                     .trimmed();
            found.moves << QStringLiteral("%1:%2: %3").arg(source.path).arg(source.lineAt(move.capturedStart())).arg(line);
        }
    }
    return found;
}

/// The tests' sources: every C++, QML and JavaScript file under tests/, but the rest itself and
/// its own test, which moves the pointer by hand to set up what the rest must cope with.
QMap<QString, QString> testSources()
{
    return testSourceFiles(QDir(QStringLiteral(ZELT_TESTS_SOURCE_DIR)),
                           {QStringLiteral("support/PointerRest.cpp"), QStringLiteral("support/PointerRest.h"),
                            QStringLiteral("src/testsupport/PointerRestTest.cpp")});
}

/// A planted source and the moves the scan is to find in it, as "<line>: <text>".
struct Planted
{
    const char* what;
    const char* path;
    const char* source;
    QStringList moves;
};

const std::vector<Planted> planted {
    {"a table row that moves the pointer once and waits for its tool tip; a row beside it that "
     "waits for none",
     "a/ScreensTest.cpp",
     "const std::vector<Screen> screens {\n"
     "    {\"plain\", [](T& t) { QTest::mouseMove(t.window, QPoint(1, 1)); return t.name; }},\n"
     "    // A name too long for its row shows whole in a tool tip.\n"
     "    {\"rowName\",\n"
     "     [](T& t) {\n"
     "         QTest::mouseMove(t.window, centreOf(t.row));\n"
     "         return QTest::qWaitFor([&] { return holders(t.name) == 2; }, 5000) ? t.name : QString();\n"
     "     }},\n"
     "};\n",
     {"6: QTest::mouseMove(t.window, centreOf(t.row));"}},
    {"a test named for a tool tip, moving the pointer through a lambda of its own",
     "a/HoverTest.cpp",
     "namespace zelttest {\n"
     "class HoverTest : public ::testing::Test { void hover(QPoint p) { QTest::mouseMove(w, p); } };\n"
     "TEST_F(HoverTest, HeaderToolTip)\n"
     "{\n"
     "    const auto hover = [&](QPoint p) {\n"
     "        QTest::mouseMove(w, p, 20);\n"
     "    };\n"
     "    for (int i = 0; i < 3; ++i) { if (i > 0) { hover(QPoint(i, i)); } }\n"
     "    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(); }, 5000));\n"
     "}\n"
     "} // namespace zelttest\n",
     {"6: QTest::mouseMove(w, p, 20);"}},
    {"the rest itself; a move that waits for a cursor, not a tool tip; moves in comments and texts; "
     "braces in texts and raw strings",
     "a/RestTest.cpp",
     "TEST(RestTest, Rested) { ASSERT_TRUE(restPointerForToolTip(button, \"Main: \")); }\n"
     "TEST(RestTest, Cursor)\n"
     "{\n"
     "    const char* json = R\"({\"a\": \"}\"})\";\n"
     "    char brace = '{';\n"
     "    QTest::mouseMove(w, p);\n"
     "    EXPECT_EQ(w->cursor().shape(), Qt::CrossCursor);\n"
     "}\n"
     "TEST(RestTest, Words)\n"
     "{\n"
     "    // QTest::mouseMove(w, p) once, then the tool tip\n"
     "    const char* said = \"QTest::mouseMove(w, p)\";\n"
     "    EXPECT_TRUE(toolTipShown(said));\n"
     "}\n",
     {}},
    {"a QML test function that hovers and reads a tool tip; one that hovers for the hover alone",
     "a/tst_hover.qml",
     "import QtTest 1.15\n"
     "TestCase {\n"
     "    Button { id: button; ToolTip.visible: hovered; ToolTip.text: \"Copy\" }\n"
     "    function test_hover() {\n"
     "        mouseMove(button, 5, 5)\n"
     "        tryCompare(button.ToolTip.toolTip, \"visible\", true)\n"
     "    }\n"
     "    function test_press() {\n"
     "        var text = '{'\n"
     "        mouseMove(button, 1, 1)\n"
     "        verify(button.hovered)\n"
     "    }\n"
     "}\n",
     {"5: mouseMove(button, 5, 5)"}},
    {"a warp of the cursor and a hover event of one's own before a wait for a tooltip, in control blocks",
     "a/WarpTest.cpp",
     "void WarpTest::SetUp() { QCursor::setPos(QPoint(0, 0)); }\n"
     "TEST_F(WarpTest, Hint)\n"
     "{\n"
     "    if (ready) {\n"
     "        QCursor::setPos(window->mapToGlobal(centre));\n"
     "    } else {\n"
     "        QHoverEvent hover(QEvent::HoverEnter, centre, centre);\n"
     "    }\n"
     "    ASSERT_TRUE(QTest::qWaitFor([&] { return tooltip->isVisible(); }, 5000));\n"
     "}\n",
     {"5: QCursor::setPos(window->mapToGlobal(centre));",
      "7: QHoverEvent hover(QEvent::HoverEnter, centre, centre);"}},
};

} // namespace

/// The scan finds the moves that wait for a tool tip in planted sources of every shape the tests
/// use, and nothing else.
TEST(ToolTipWaits, TheScanFindsPlantedWaits)
{
    for (const Planted& plant : planted) {
        SCOPED_TRACE(plant.what);
        QStringList expected;
        for (const QString& move : plant.moves)
            expected << QString::fromLatin1(plant.path) + ':' + move;
        EXPECT_EQ(scan({{QString::fromLatin1(plant.path), QString::fromUtf8(plant.source)}}).moves.join('\n').toStdString(),
                  expected.join('\n').toStdString());
    }
    const Findings rested = scan({{QStringLiteral("a/RestTest.cpp"), QString::fromUtf8(planted[2].source)}});
    EXPECT_EQ(rested.rests.join('\n').toStdString(), "a/RestTest.cpp:1");
}

/// Every test that waits for a tool tip rests the pointer through the test support's rest.
TEST(ToolTipWaits, EveryToolTipWaitRestsThePointer)
{
    const QMap<QString, QString> sources = testSources();
    ASSERT_TRUE(sources.contains(QStringLiteral("tests/support/MarkupProbe.h")))
        << "the tests' sources are not under " ZELT_TESTS_SOURCE_DIR;
    const Findings found = scan(sources);
    EXPECT_TRUE(found.moves.isEmpty()) << "moves the pointer and waits for a tool tip without restPointerForToolTip "
                                          "(tests/support/PointerRest.h):\n"
                                       << found.moves.join('\n').toStdString();
    EXPECT_FALSE(found.rests.isEmpty()) << "the scan finds no rest of the pointer at all";
}

} // namespace zelttest
