#include "QmlTextScan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <functional>
#include <set>

namespace zelttest::qmlscan {

namespace {

using Kind = Token::Kind;

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

bool isNamePart(QChar c)
{
    return isNameStart(c) || c.isDigit();
}

// Longest first.
const QStringList punctuators {
    ">>>=", "===", "!==", "**=", "<<=", ">>=", ">>>", "...", "=>", "==", "!=", "<=", ">=", "&&", "||",
    "??",   "?.",  "++",  "--",  "+=",  "-=",  "*=",  "/=",  "%=", "&=", "|=", "^=", "<<", ">>", "**"};

/// Words after which a "/" starts a regular expression, not a division.
const QSet<QString> regexAfterWords {"return", "typeof", "case",   "do",   "else",  "in",
                                     "of",     "new",    "delete", "void", "throw", "instanceof"};

bool endsOperand(const Token& token)
{
    switch (token.kind) {
    case Kind::Name:
        return !regexAfterWords.contains(token.text);
    case Kind::String:
    case Kind::Template:
    case Kind::Number:
    case Kind::Regex:
        return true;
    case Kind::Punct:
        return token.text == QLatin1String(")") || token.text == QLatin1String("]") || token.text == QLatin1String("}");
    }
    return false;
}

bool is(const Token& token, const char* punct)
{
    return token.kind == Kind::Punct && token.text == QLatin1String(punct);
}

bool isName(const Token& token, const char* name = nullptr)
{
    return token.kind == Kind::Name && (!name || token.text == QLatin1String(name));
}

bool opens(const Token& token)
{
    return is(token, "(") || is(token, "[") || is(token, "{");
}

bool closes(const Token& token)
{
    return is(token, ")") || is(token, "]") || is(token, "}");
}

/// The index of the bracket that closes the one at \a open, or -1.
int matching(const Tokens& tokens, int open, int end = -1)
{
    if (end < 0)
        end = tokens.size();
    int depth = 0;
    for (int i = open; i < end; ++i) {
        if (opens(tokens[i]))
            ++depth;
        else if (closes(tokens[i]) && --depth == 0)
            return i;
    }
    return -1;
}

/// A token at the start of a line that continues the expression before it: QML members begin
/// with a name, so any punctuator but "}" and ";" continues; after an operator every token does.
bool continues(const Token& previous, const Token& next)
{
    if (next.kind == Kind::Punct && !is(next, "}") && !is(next, ";"))
        return true;
    if (isName(next, "instanceof") || isName(next, "in"))
        return true;
    if (previous.kind == Kind::Punct && !closes(previous) && !is(previous, "++") && !is(previous, "--"))
        return true;
    return false;
}

/// The end (exclusive) of the expression or statement from \a from: the first ";", the bracket
/// that closes an enclosing one, a "," of the enclosing list when \a commaEnds, or a line break
/// that does not continue it.
int expressionEnd(const Tokens& tokens, int from, bool commaEnds = false)
{
    int depth = 0;
    for (int i = from; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (depth == 0) {
            if (i > from && token.lineBreakBefore && !continues(tokens[i - 1], token))
                return i;
            if (is(token, ";") || closes(token) || (commaEnds && is(token, ",")))
                return i;
        }
        if (opens(token))
            ++depth;
        else if (closes(token))
            --depth;
    }
    return tokens.size();
}

/// Whether the braces [b, e) hold an object literal rather than a block of statements: each of
/// its comma-separated items is "key: one expression", a shorthand name, a spread or a method,
/// and no ";" separates statements. A block such as "{ var n = f(); return n ? n : "" }" is not
/// one, though a ":" comes in it.
bool objectLiteral(const Tokens& t, int b, int e)
{
    int from = b + 1;
    const int inner = e - 1;
    while (from < inner) {
        int to = from;
        for (int depth = 0; to < inner; ++to) {
            if (opens(t[to]))
                ++depth;
            else if (closes(t[to]))
                --depth;
            else if (depth == 0 && (is(t[to], ",") || is(t[to], ";")))
                break;
        }
        if (to < inner && is(t[to], ";"))
            return false;
        const Token& key = t[from];
        int next = from + 1;
        if (is(key, "[")) {
            const int close = matching(t, from, to);
            next = close < 0 ? to : close + 1;
        }
        if (is(key, "...")) {
            // A spread: one expression.
            if (expressionEnd(t, from + 1, true) != to)
                return false;
        } else if (next < to && is(t[next], ":")
                   && (is(key, "[") || key.kind == Kind::Name || key.kind == Kind::String || key.kind == Kind::Number)) {
            if (next + 1 >= to || expressionEnd(t, next + 1, true) != to)
                return false;
        } else if (key.kind == Kind::Name && next == to) {
            // A shorthand "{ name }".
        } else if (key.kind == Kind::Name && next < to && is(t[next], "(")) {
            // A method "name(...) { ... }".
            const int close = matching(t, next, to);
            if (close < 0 || close + 1 >= to || !is(t[close + 1], "{") || matching(t, close + 1, to) != to - 1)
                return false;
        } else {
            return false;
        }
        from = to + 1;
    }
    return true;
}

/// The end (exclusive) of the statement of a block that starts at \a i, before \a end, and
/// whether it always leaves the block (a return or a throw, or an "if" whose both branches do),
/// so that what follows it is never reached.
std::pair<int, bool> statement(const Tokens& t, int i, int end)
{
    const auto semicolon = [&](int at) { return at < end && is(t[at], ";") ? at + 1 : at; };
    const auto parenthesized = [&](int at) {
        if (at < end && is(t[at], "(")) {
            const int close = matching(t, at, end);
            return close < 0 ? end : close + 1;
        }
        return at;
    };
    if (i >= end)
        return {end, false};
    const Token& first = t[i];
    if (is(first, ";"))
        return {i + 1, false};
    if (is(first, "{")) {
        const int close = matching(t, i, end);
        if (close < 0)
            return {end, false};
        bool leaves = false;
        for (int k = i + 1; k < close;) {
            const auto [next, always] = statement(t, k, close);
            leaves = leaves || always;
            k = next > k ? next : k + 1;
        }
        return {close + 1, leaves};
    }
    if (isName(first, "return") || isName(first, "throw")) {
        int to = i + 1;
        if (to < end && !t[to].lineBreakBefore && !is(t[to], ";") && !is(t[to], "}"))
            to = std::min(expressionEnd(t, to), end);
        return {semicolon(to), true};
    }
    if (isName(first, "if")) {
        const auto [then, thenLeaves] = statement(t, parenthesized(i + 1), end);
        if (then < end && isName(t[then], "else")) {
            const auto [after, elseLeaves] = statement(t, then + 1, end);
            return {after, thenLeaves && elseLeaves};
        }
        return {then, false};
    }
    if (isName(first, "for") || isName(first, "while") || isName(first, "with"))
        return {statement(t, parenthesized(i + 1), end).first, false};
    if (isName(first, "do")) {
        int after = statement(t, i + 1, end).first;
        if (after < end && isName(t[after], "while"))
            after = semicolon(parenthesized(after + 1));
        return {after, false};
    }
    if (isName(first, "switch"))
        return {statement(t, parenthesized(i + 1), end).first, false};
    if (isName(first, "try")) {
        int after = statement(t, i + 1, end).first;
        while (after < end && (isName(t[after], "catch") || isName(t[after], "finally")))
            after = statement(t, parenthesized(after + 1), end).first;
        return {after, false};
    }
    if (isName(first, "function")) {
        int at = i + 1;
        while (at < end && !is(t[at], "("))
            ++at;
        return {statement(t, parenthesized(at), end).first, false};
    }
    // An expression or a declaration.
    return {semicolon(std::min(expressionEnd(t, i), end)), false};
}

QString joined(const Tokens& tokens, int begin = 0, int end = -1)
{
    if (end < 0)
        end = tokens.size();
    QString text;
    for (int i = begin; i < end; ++i) {
        if (i > begin && (tokens[i].kind == Kind::Name || tokens[i].kind == Kind::Number)
            && (tokens[i - 1].kind == Kind::Name || tokens[i - 1].kind == Kind::Number))
            text += QLatin1Char(' ');
        else if (i > begin && !is(tokens[i], ".") && !is(tokens[i - 1], ".") && !is(tokens[i], "(")
                 && !is(tokens[i - 1], "(") && !is(tokens[i], ")") && !is(tokens[i], ","))
            text += QLatin1Char(' ');
        text += tokens[i].text;
    }
    return text;
}

/// The text of a string literal, quotes and escapes removed (escapes kept as they are but the
/// backslash: enough for names of files and keys).
QString stringValue(const Token& token)
{
    QString inner = token.text.mid(1, token.text.size() - 2);
    QString value;
    for (int i = 0; i < inner.size(); ++i) {
        if (inner[i] == QLatin1Char('\\') && i + 1 < inner.size())
            ++i;
        value += inner[i];
    }
    return value;
}

class Parser
{
public:
    Parser(Document& document, Tokens tokens)
        : doc(document)
        , t(std::move(tokens))
    { }

    void run()
    {
        while (at < t.size()) {
            if (isName(t[at], "import")) {
                parseImport();
            } else if (isName(t[at], "pragma")) {
                if (at + 1 < t.size() && isName(t[at + 1], "Singleton"))
                    doc.singleton = true;
                skipLine();
            } else if (is(t[at], ";")) {
                ++at;
            } else {
                break;
            }
        }
        if (at >= t.size())
            fail(QStringLiteral("no root object"));
        doc.root = parseObject(nullptr, QString());
        if (doc.error.isEmpty() && at < t.size())
            fail(QStringLiteral("text after the root object"));
    }

private:
    void fail(const QString& what)
    {
        if (doc.error.isEmpty()) {
            const int line = at < t.size() ? t[at].line : (t.isEmpty() ? 0 : t.back().line);
            doc.error = QStringLiteral("line %1: %2").arg(line).arg(what);
        }
        at = t.size();
    }

    bool expect(const char* punct)
    {
        if (at < t.size() && is(t[at], punct)) {
            ++at;
            return true;
        }
        fail(QStringLiteral("expected '%1'").arg(QLatin1String(punct)));
        return false;
    }

    void skipLine()
    {
        ++at;
        while (at < t.size() && !t[at].lineBreakBefore && !is(t[at], ";"))
            ++at;
    }

    void parseImport()
    {
        ++at;
        QString what;
        if (at < t.size() && t[at].kind == Kind::String) {
            what = stringValue(t[at]);
            ++at;
        } else {
            while (at < t.size() && (t[at].kind == Kind::Name || is(t[at], "."))) {
                what += t[at].text;
                ++at;
            }
        }
        QString qualifier;
        while (at < t.size() && !t[at].lineBreakBefore && !is(t[at], ";")) {
            if (isName(t[at], "as") && at + 1 < t.size())
                qualifier = t[at + 1].text;
            ++at;
        }
        doc.imports.emplace_back(qualifier, what);
    }

    /// A qualified name at the cursor ("QtQuick.Controls", "T.ToolTip", "anchors.fill").
    QString qualifiedName()
    {
        QString name;
        while (at < t.size() && t[at].kind == Kind::Name) {
            name += t[at].text;
            if (at + 2 < t.size() && is(t[at + 1], ".") && t[at + 2].kind == Kind::Name) {
                name += QLatin1Char('.');
                at += 2;
            } else {
                ++at;
                break;
            }
        }
        return name;
    }

    /// Whether the tokens from \a index hold an object declaration: a qualified name whose last
    /// part begins in upper case, then "{" (or "on name {").
    bool objectAhead(int index) const
    {
        int i = index;
        QString last;
        while (i < t.size() && t[i].kind == Kind::Name) {
            last = t[i].text;
            if (i + 2 < t.size() && is(t[i + 1], ".") && t[i + 2].kind == Kind::Name)
                i += 2;
            else {
                ++i;
                break;
            }
        }
        if (last.isEmpty() || !last[0].isUpper())
            return false;
        return i < t.size() && is(t[i], "{");
    }

    std::unique_ptr<Object> parseObject(Object* parent, const QString& heldBy)
    {
        auto object = std::make_unique<Object>();
        object->parent = parent;
        object->heldBy = heldBy;
        object->line = at < t.size() ? t[at].line : 0;
        object->type = qualifiedName();
        if (object->type.isEmpty()) {
            fail(QStringLiteral("expected an object type"));
            return object;
        }
        if (!expect("{"))
            return object;
        parseMembers(*object, QString());
        expect("}");
        return object;
    }

    Object* childObject(Object& parent, const QString& heldBy)
    {
        auto child = parseObject(&parent, heldBy);
        Object* raw = child.get();
        parent.objects.push_back(raw);
        parent.owned.push_back(std::move(child));
        return raw;
    }

    void parseMembers(Object& object, const QString& prefix)
    {
        while (at < t.size() && !is(t[at], "}")) {
            const int before = at;
            parseMember(object, prefix);
            if (at == before)
                fail(QStringLiteral("unexpected '%1'").arg(t[at].text));
        }
    }

    /// A function body or a handler's block or statement: kept for the assignments it makes.
    void script(Object& owner, int from, int to) { doc.scripts.push_back(Script {&owner, t.mid(from, to - from)}); }

    /// A value after "name:" that is script: a block, or an expression up to its end.
    Tokens scriptValue(Object& owner, bool keep)
    {
        const int from = at;
        if (is(t[at], "{")) {
            const int close = matching(t, at);
            if (close < 0) {
                fail(QStringLiteral("unclosed block"));
                return {};
            }
            at = close + 1;
        } else {
            at = expressionEnd(t, at);
        }
        const int to = at;
        if (at < t.size() && is(t[at], ";"))
            ++at;
        if (keep)
            script(owner, from, to);
        return t.mid(from, to - from);
    }

    void parseMember(Object& object, const QString& prefix)
    {
        const Token& first = t[at];
        if (is(first, ";")) {
            ++at;
            return;
        }
        if (first.kind != Kind::Name) {
            fail(QStringLiteral("unexpected '%1'").arg(first.text));
            return;
        }
        const QString word = first.text;
        const bool next = at + 1 < t.size();
        if (prefix.isEmpty() && word == QLatin1String("id") && next && is(t[at + 1], ":")) {
            at += 2;
            if (at < t.size())
                object.id = t[at++].text;
            return;
        }
        if (prefix.isEmpty()
            && (word == QLatin1String("default") || word == QLatin1String("readonly")
                || word == QLatin1String("required") || word == QLatin1String("property"))
            && next && t[at + 1].kind == Kind::Name) {
            parseProperty(object);
            return;
        }
        if (prefix.isEmpty() && word == QLatin1String("signal") && next && t[at + 1].kind == Kind::Name) {
            at += 2;
            if (at < t.size() && is(t[at], "(")) {
                const int close = matching(t, at);
                at = close < 0 ? t.size() : close + 1;
            }
            return;
        }
        if (prefix.isEmpty() && word == QLatin1String("function") && next && t[at + 1].kind == Kind::Name) {
            const int keyword = at;
            at += 2;
            if (at < t.size() && is(t[at], "(")) {
                const int close = matching(t, at);
                at = close < 0 ? t.size() : close + 1;
            }
            if (at < t.size() && is(t[at], "{")) {
                const int close = matching(t, at);
                if (close < 0) {
                    fail(QStringLiteral("unclosed function"));
                    return;
                }
                script(object, keyword, close + 1);
                at = close + 1;
            }
            return;
        }
        if (prefix.isEmpty() && word == QLatin1String("enum") && next && t[at + 1].kind == Kind::Name) {
            at += 2;
            if (at < t.size() && is(t[at], "{")) {
                const int close = matching(t, at);
                at = close < 0 ? t.size() : close + 1;
            }
            return;
        }
        if (prefix.isEmpty() && word == QLatin1String("component") && next && t[at + 1].kind == Kind::Name
            && at + 2 < t.size() && is(t[at + 2], ":")) {
            const QString name = t[at + 1].text;
            at += 3;
            Object* root = childObject(object, QString());
            root->inlineComponent = name;
            doc.inlineComponents[name] = root;
            return;
        }
        if (objectAhead(at)) {
            childObject(object, QString());
            return;
        }
        const int start = at;
        const QString name = qualifiedName();
        if (at >= t.size()) {
            fail(QStringLiteral("unexpected end"));
            return;
        }
        // "Behavior on x { }": a value source or interceptor.
        if (isName(t[at], "on") && name[name.lastIndexOf(QLatin1Char('.')) + 1].isUpper()) {
            at = start;
            auto source = std::make_unique<Object>();
            source->parent = &object;
            source->line = t[at].line;
            source->type = qualifiedName();
            at += 1;
            source->heldBy = qualifiedName();
            if (!expect("{"))
                return;
            parseMembers(*source, QString());
            expect("}");
            object.objects.push_back(source.get());
            object.owned.push_back(std::move(source));
            return;
        }
        const QString full = prefix.isEmpty() ? name : prefix + QLatin1Char('.') + name;
        if (is(t[at], "{")) {
            // A group: "font { bold: true }".
            ++at;
            parseMembers(object, full);
            expect("}");
            return;
        }
        if (!expect(":"))
            return;
        if (at >= t.size()) {
            fail(QStringLiteral("a binding without a value"));
            return;
        }
        Binding binding;
        binding.name = full;
        binding.line = first.line;
        const QString last = full.mid(full.lastIndexOf(QLatin1Char('.')) + 1);
        const bool handler = last.size() > 2 && last.startsWith(QLatin1String("on")) && last[2].isUpper();
        if (!handler && objectAhead(at)) {
            binding.object = childObject(object, full);
        } else if (!handler && is(t[at], "[") && objectAhead(at + 1)) {
            ++at;
            while (at < t.size() && !is(t[at], "]")) {
                binding.list.push_back(childObject(object, full));
                if (at < t.size() && is(t[at], ","))
                    ++at;
                else
                    break;
            }
            expect("]");
        } else {
            binding.value = scriptValue(object, handler || is(t[at], "{"));
        }
        object.bindings[full] = std::move(binding);
    }

    void parseProperty(Object& object)
    {
        Property property;
        while (at < t.size() && t[at].kind == Kind::Name && t[at].text != QLatin1String("property")) {
            if (t[at].text == QLatin1String("readonly"))
                property.readOnly = true;
            const bool required = t[at].text == QLatin1String("required");
            ++at;
            // "required name": an existing property made required.
            if (required && at < t.size() && t[at].kind == Kind::Name && t[at].text != QLatin1String("property")) {
                ++at;
                return;
            }
        }
        if (!(at < t.size() && isName(t[at], "property"))) {
            fail(QStringLiteral("expected 'property'"));
            return;
        }
        ++at;
        property.type = qualifiedName();
        if (at < t.size() && is(t[at], "<")) {
            while (at < t.size() && !is(t[at], ">"))
                ++at;
            ++at;
        }
        if (at >= t.size() || t[at].kind != Kind::Name) {
            fail(QStringLiteral("expected a property name"));
            return;
        }
        property.name = t[at++].text;
        if (at < t.size() && is(t[at], ":")) {
            ++at;
            if (property.type == QLatin1String("alias")) {
                const int from = at;
                property.aliasTarget = qualifiedName();
                property.value = t.mid(from, at - from);
            } else if (objectAhead(at)) {
                Binding binding;
                binding.name = property.name;
                binding.line = t[at].line;
                binding.object = childObject(object, property.name);
                object.bindings[property.name] = std::move(binding);
            } else if (at < t.size() && is(t[at], "[") && objectAhead(at + 1)) {
                Binding binding;
                binding.name = property.name;
                binding.line = t[at].line;
                ++at;
                while (at < t.size() && !is(t[at], "]")) {
                    binding.list.push_back(childObject(object, property.name));
                    if (at < t.size() && is(t[at], ","))
                        ++at;
                    else
                        break;
                }
                expect("]");
                object.bindings[property.name] = std::move(binding);
            } else {
                property.value = scriptValue(object, is(t[at], "{"));
                Binding binding;
                binding.name = property.name;
                binding.line = property.value.isEmpty() ? 0 : property.value.front().line;
                binding.value = property.value;
                object.bindings[property.name] = std::move(binding);
            }
        }
        object.properties[property.name] = std::move(property);
    }

    Document& doc;
    Tokens t;
    int at = 0;
};

void collect(Object* object, std::vector<Object*>& into)
{
    into.push_back(object);
    for (Object* child : object->objects)
        collect(child, into);
}

} // namespace

std::vector<Object*> Document::all() const
{
    std::vector<Object*> objects;
    if (root)
        collect(root.get(), objects);
    return objects;
}

Tokens tokenize(const QString& s, QString* error)
{
    Tokens tokens;
    int line = 1;
    bool lineBreak = true;
    int i = 0;
    const int n = s.size();
    const auto push = [&](Kind kind, int from, int to) {
        tokens.push_back(Token {kind, s.mid(from, to - from), line, lineBreak});
        lineBreak = false;
    };
    while (i < n) {
        const QChar c = s[i];
        if (c == QLatin1Char('\n')) {
            ++line;
            lineBreak = true;
            ++i;
        } else if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('/')) {
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const int close = s.indexOf(QLatin1String("*/"), i + 2);
            if (close < 0) {
                *error = QStringLiteral("line %1: unclosed comment").arg(line);
                return tokens;
            }
            for (int k = i; k < close; ++k) {
                if (s[k] == QLatin1Char('\n')) {
                    ++line;
                    lineBreak = true;
                }
            }
            i = close + 2;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int from = i++;
            const int startLine = line;
            while (i < n && s[i] != c) {
                if (s[i] == QLatin1Char('\\'))
                    ++i;
                else if (s[i] == QLatin1Char('\n')) {
                    *error = QStringLiteral("line %1: unclosed string").arg(startLine);
                    return tokens;
                }
                ++i;
            }
            if (i >= n) {
                *error = QStringLiteral("line %1: unclosed string").arg(startLine);
                return tokens;
            }
            ++i;
            push(Kind::String, from, i);
        } else if (c == QLatin1Char('`')) {
            const int from = i++;
            const int startLine = line;
            int depth = 0;
            while (i < n) {
                if (s[i] == QLatin1Char('\\')) {
                    i += 2;
                    continue;
                }
                if (s[i] == QLatin1Char('\n'))
                    ++line;
                if (depth == 0 && s[i] == QLatin1Char('`'))
                    break;
                if (s[i] == QLatin1Char('$') && i + 1 < n && s[i + 1] == QLatin1Char('{')) {
                    ++depth;
                    ++i;
                } else if (depth > 0 && s[i] == QLatin1Char('}')) {
                    --depth;
                }
                ++i;
            }
            if (i >= n) {
                *error = QStringLiteral("line %1: unclosed template").arg(startLine);
                return tokens;
            }
            ++i;
            tokens.push_back(Token {Kind::Template, s.mid(from, i - from), startLine, lineBreak});
            lineBreak = false;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            const int from = i;
            while (i < n
                   && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('.')
                       || ((s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))
                           && (s[i - 1] == QLatin1Char('e') || s[i - 1] == QLatin1Char('E')))))
                ++i;
            push(Kind::Number, from, i);
        } else if (isNameStart(c)) {
            const int from = i;
            while (i < n && isNamePart(s[i]))
                ++i;
            push(Kind::Name, from, i);
        } else if (c == QLatin1Char('/') && (tokens.isEmpty() || !endsOperand(tokens.back()))) {
            const int from = i++;
            bool inClass = false;
            while (i < n && (inClass || s[i] != QLatin1Char('/'))) {
                if (s[i] == QLatin1Char('\\'))
                    ++i;
                else if (s[i] == QLatin1Char('['))
                    inClass = true;
                else if (s[i] == QLatin1Char(']'))
                    inClass = false;
                else if (s[i] == QLatin1Char('\n')) {
                    *error = QStringLiteral("line %1: unclosed regular expression").arg(line);
                    return tokens;
                }
                ++i;
            }
            ++i;
            while (i < n && s[i].isLetter())
                ++i;
            push(Kind::Regex, from, i);
        } else {
            int length = 1;
            for (const QString& punct : punctuators) {
                if (s.midRef(i, punct.size()) == punct) {
                    length = punct.size();
                    break;
                }
            }
            push(Kind::Punct, i, i + length);
            i += length;
        }
    }
    return tokens;
}

Document parse(const QString& path, const QString& source)
{
    Document doc;
    doc.path = path;
    QString error;
    Tokens tokens = tokenize(source, &error);
    if (!error.isEmpty()) {
        doc.error = error;
        return doc;
    }
    Parser(doc, std::move(tokens)).run();
    return doc;
}

QString Finding::describe() const
{
    return QStringLiteral("%1:%2 %3 %4: %5").arg(file).arg(line).arg(type, sink, reason);
}

// ---------------------------------------------------------------------------------------------

namespace {

/// The text kinds of Qt's types, each with the properties whose text it shows.
struct TextKind
{
    enum Value { None, Text, TextEdit, TextField, IconLabel, ToolTip, Dialog, GroupBox, Menu, ComboBox, MessageDialog };
};
using KindValue = int;

const QSet<QString> iconLabelTypes {"Button",         "ToolButton",    "RoundButton",  "DelayButton",   "CheckBox",
                                    "RadioButton",    "Switch",        "ItemDelegate", "CheckDelegate", "RadioDelegate",
                                    "SwitchDelegate", "SwipeDelegate", "MenuItem",     "TabButton",     "MenuBarItem"};

QString kindName(KindValue kind)
{
    switch (kind) {
    case TextKind::Text:
        return QStringLiteral("text");
    case TextKind::TextEdit:
        return QStringLiteral("text edit");
    case TextKind::TextField:
        return QStringLiteral("text field");
    case TextKind::IconLabel:
        return QStringLiteral("button or entry");
    case TextKind::ToolTip:
        return QStringLiteral("tool tip");
    case TextKind::Dialog:
        return QStringLiteral("dialog");
    case TextKind::GroupBox:
        return QStringLiteral("group box");
    case TextKind::Menu:
        return QStringLiteral("menu");
    case TextKind::ComboBox:
        return QStringLiteral("combo box");
    case TextKind::MessageDialog:
        return QStringLiteral("message dialog");
    }
    return QString();
}

QStringList sinksOf(KindValue kind)
{
    switch (kind) {
    case TextKind::Text:
        return {"text"};
    case TextKind::TextEdit:
        return {"text", "placeholderText"};
    case TextKind::TextField:
        return {"placeholderText"};
    case TextKind::IconLabel:
        return {"text"};
    case TextKind::ToolTip:
        return {"text"};
    case TextKind::Dialog:
        return {"title"};
    case TextKind::GroupBox:
        return {"title"};
    case TextKind::Menu:
        return {"title"};
    case TextKind::ComboBox:
        return {"model"};
    case TextKind::MessageDialog:
        return {"text", "informativeText", "detailedText"};
    }
    return {};
}

} // namespace

/// The judgement of every object of the scanned documents.
struct Judge
{
    const Scan& scan;
    std::map<const Object*, const Document*> ownerOf;

    struct Assignment
    {
        const Document* doc;
        /// The object written, or null when the scan cannot name it: then every text of the
        /// kind in the document may be the one written.
        const Object* target;
        QString sink;
        bool own;
        int line;
        /// The document whose script writes, when not \a doc.
        const Document* writer = nullptr;
    };
    std::vector<Assignment> assignments;
    /// Writes through names that are no item of the document and no local of their script.
    QStringList contextWrites;
    /// Sinks given with a creation: the created root object and the sink.
    std::map<std::pair<const Object*, QString>, bool> created;

    /// A call "name(...)" or "x.name(...)" somewhere in a document's scripts or bindings.
    struct Call
    {
        const Document* doc;
        const Tokens* tokens;
        int open;
        bool qualified;
        /// The name before the "." of a qualified call; empty when it is no single name.
        QString receiver;
    };
    std::map<QString, std::vector<Call>> calls;

    /// What one argument of a function's calls may be: an expression of the caller's document.
    struct Argument
    {
        const Document* doc;
        const Tokens* tokens;
        int from;
        int to;
    };

    explicit Judge(const Scan& s)
        : scan(s)
    {
        for (const auto& [path, doc] : scan.documents)
            for (Object* object : doc.all())
                ownerOf[object] = &doc;
        for (const auto& [path, doc] : scan.documents) {
            for (const Script& script : doc.scripts)
                indexCalls(doc, script.tokens);
            for (const Object* object : doc.all())
                for (const auto& [name, binding] : object->bindings)
                    indexCalls(doc, binding.value);
        }
        for (const auto& [path, doc] : scan.documents)
            readScripts(doc);
    }

    void indexCalls(const Document& doc, const Tokens& t)
    {
        for (int i = 1; i < t.size(); ++i)
            if (is(t[i], "(") && t[i - 1].kind == Kind::Name && !(i >= 2 && isName(t[i - 2], "function")))
                calls[t[i - 1].text].push_back(
                    {&doc, &t, i, i >= 2 && is(t[i - 2], "."),
                     i >= 3 && is(t[i - 2], ".") && t[i - 3].kind == Kind::Name && !(i >= 4 && is(t[i - 4], "."))
                         ? t[i - 3].text
                         : QString()});
    }

    /// The parameters of a script that is a function, in order.
    static QStringList parameters(const Tokens& s)
    {
        QStringList names;
        if (s.size() < 3 || !isName(s[0], "function") || !is(s[2], "("))
            return names;
        const int close = matching(s, 2);
        for (int k = 3; k < close; ++k)
            if (s[k].kind == Kind::Name && (is(s[k - 1], "(") || is(s[k - 1], ",")))
                names << s[k].text;
        return names;
    }

    /// Every argument given for parameter \a index of the function \a name that \a owner of
    /// \a doc declares: by its calls of the same document, and by the qualified calls of every
    /// document whose receiver is that object or one of its component, or a name the scan cannot
    /// follow. False when no call gives one (a call from the program's C++, say).
    bool arguments(const Document& doc, const Object* owner, const QString& name, int index,
                   std::vector<Argument>& found) const
    {
        static const QSet<QString> globals {"Qt",    "Math",   "JSON",   "console", "ToolTip",  "Object",
                                            "Array", "String", "Number", "Date",    "Component"};
        const auto it = calls.find(name);
        if (it == calls.end())
            return false;
        bool any = false;
        for (const Call& call : it->second) {
            if (!call.qualified && call.doc != &doc)
                continue;
            if (call.qualified && globals.contains(call.receiver))
                continue;
            if (call.qualified && !call.receiver.isEmpty()) {
                if (const Object* receiver = byId(*call.doc, call.receiver)) {
                    const auto objects = chain(receiver);
                    if (std::find(objects.begin(), objects.end(), owner) == objects.end())
                        continue;
                }
            }
            const int close = matching(*call.tokens, call.open);
            if (close < 0)
                continue;
            const auto args = items(*call.tokens, call.open + 1, close);
            if (index >= int(args.size()))
                continue;
            found.push_back({call.doc, call.tokens, args[index].first, args[index].second});
            any = true;
        }
        return any;
    }

    static QString directoryOf(const QString& path)
    {
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        return slash < 0 ? QString() : path.left(slash);
    }

    /// \a name in the folder \a dir of the scan ("" for its top).
    static QString inFolder(const QString& dir, const QString& name)
    {
        return QDir::cleanPath(dir.isEmpty() ? name : dir + QLatin1Char('/') + name);
    }

    /// \a import of \a doc as a path of the scan, or empty for a module.
    static QString importPath(const Document& doc, const QString& import)
    {
        if (import.startsWith(QLatin1String("qrc:")) || import.startsWith(QLatin1Char(':'))) {
            QString path = import.mid(import.indexOf(QLatin1Char(':')) + 1);
            while (path.startsWith(QLatin1Char('/')))
                path.remove(0, 1);
            return QDir::cleanPath(path);
        }
        if (import.contains(QLatin1Char('/')) || import.endsWith(QLatin1String(".js"))
            || !import.contains(QLatin1Char('.')))
            return inFolder(directoryOf(doc.path), import);
        if (import == QLatin1String("."))
            return directoryOf(doc.path);
        return QString();
    }

    const Document* document(const QString& path) const
    {
        const auto it = scan.documents.find(QDir::cleanPath(path));
        return it == scan.documents.end() ? nullptr : &it->second;
    }

    /// The root object of the project's component \a type as \a doc names it, or null for a type
    /// of Qt's or of the program's C++.
    const Object* componentRoot(const Document& doc, const QString& type) const
    {
        const int dot = type.lastIndexOf(QLatin1Char('.'));
        const QString qualifier = dot < 0 ? QString() : type.left(dot);
        const QString name = type.mid(dot + 1);
        if (qualifier.isEmpty()) {
            const auto inlineComponent = doc.inlineComponents.find(name);
            if (inlineComponent != doc.inlineComponents.end())
                return inlineComponent->second;
            if (const Document* same = document(inFolder(directoryOf(doc.path), name + ".qml")))
                if (same != &doc && same->root)
                    return same->root.get();
        }
        for (const auto& [as, import] : doc.imports) {
            if (as != qualifier)
                continue;
            const QString dir = importPath(doc, import);
            if (dir.isEmpty() || dir.endsWith(QLatin1String(".js")))
                continue;
            if (const Document* found = document(inFolder(dir, name + ".qml")))
                if (found->root)
                    return found->root.get();
        }
        return nullptr;
    }

    /// \a object, then the root of its type's document, and so on to a type not of the project.
    std::vector<const Object*> chain(const Object* object) const
    {
        std::vector<const Object*> objects {object};
        std::set<const Object*> seen {object};
        for (;;) {
            const Object* last = objects.back();
            const Document* doc = ownerOf.at(last);
            const Object* next = componentRoot(*doc, last->type);
            if (!next || !seen.insert(next).second)
                return objects;
            objects.push_back(next);
        }
    }

    KindValue qtKind(const Object* object) const
    {
        const Document& doc = *ownerOf.at(object);
        const int dot = object->type.lastIndexOf(QLatin1Char('.'));
        const QString qualifier = dot < 0 ? QString() : object->type.left(dot);
        const QString name = object->type.mid(dot + 1);
        QString module;
        bool dialogsUnqualified = false;
        for (const auto& [as, import] : doc.imports) {
            if (!qualifier.isEmpty() && as == qualifier)
                module = import;
            if (as.isEmpty() && import.startsWith(QLatin1String("QtQuick.Dialogs")))
                dialogsUnqualified = true;
        }
        if (module.startsWith(QLatin1String("QtQuick.Dialogs"))
            || (qualifier.isEmpty() && dialogsUnqualified && name == QLatin1String("MessageDialog")))
            return name == QLatin1String("MessageDialog") ? TextKind::MessageDialog : TextKind::None;
        if (module.startsWith(QLatin1String("QtQuick.Templates"))) {
            // The templates draw nothing of their own but the labels' and text areas' texts.
            if (name == QLatin1String("Label"))
                return TextKind::Text;
            if (name == QLatin1String("TextArea"))
                return TextKind::TextEdit;
            return TextKind::None;
        }
        if (!qualifier.isEmpty() && !module.startsWith(QLatin1String("QtQuick")))
            return TextKind::None;
        if (name == QLatin1String("Text") || name == QLatin1String("Label"))
            return TextKind::Text;
        if (name == QLatin1String("TextEdit") || name == QLatin1String("TextArea"))
            return TextKind::TextEdit;
        if (name == QLatin1String("TextField"))
            return TextKind::TextField;
        if (iconLabelTypes.contains(name))
            return TextKind::IconLabel;
        if (name == QLatin1String("ToolTip"))
            return TextKind::ToolTip;
        if (name == QLatin1String("Dialog"))
            return TextKind::Dialog;
        if (name == QLatin1String("GroupBox"))
            return TextKind::GroupBox;
        if (name == QLatin1String("Menu"))
            return TextKind::Menu;
        if (name == QLatin1String("ComboBox"))
            return TextKind::ComboBox;
        return TextKind::None;
    }

    /// The binding of \a name nearest to \a object along its chain.
    static const Binding* bindingOf(const std::vector<const Object*>& objects, const QString& name)
    {
        for (const Object* object : objects) {
            const auto it = object->bindings.find(name);
            if (it != object->bindings.end())
                return &it->second;
        }
        return nullptr;
    }

    static bool declares(const std::vector<const Object*>& objects, const QString& name)
    {
        for (const Object* object : objects)
            if (object->properties.count(name))
                return true;
        return false;
    }

    // --- Whether an expression is the program's own text --------------------------------------

    const Scan::Singleton* singleton(const QString& name) const
    {
        for (const Scan::Singleton& row : scan.singletonRows)
            if (row.name == name)
                return &row;
        return nullptr;
    }

    /// A read of a read-only property of one of the program's QML singletons whose value is own.
    bool ownSingletonProperty(const QString& name, const QString& member, int depth) const
    {
        const Scan::Singleton* row = singleton(name);
        if (!row)
            return false;
        const Document* doc = document(row->file);
        if (!doc || !doc->root)
            return false;
        const auto it = doc->root->properties.find(member);
        return it != doc->root->properties.end() && it->second.readOnly && it->second.aliasTarget.isEmpty()
            && !it->second.value.isEmpty() && own(*doc, it->second.value, 0, it->second.value.size(), depth + 1);
    }

    /// The top-level items of [b, e) split at commas.
    static std::vector<std::pair<int, int>> items(const Tokens& t, int b, int e)
    {
        std::vector<std::pair<int, int>> parts;
        int depth = 0;
        int from = b;
        for (int i = b; i < e; ++i) {
            if (opens(t[i]))
                ++depth;
            else if (closes(t[i]))
                --depth;
            else if (depth == 0 && is(t[i], ",")) {
                parts.emplace_back(from, i);
                from = i + 1;
            }
        }
        if (from < e)
            parts.emplace_back(from, e);
        return parts;
    }

    /// Whether the expression [b, e) of \a doc can only give a literal, a translation, a number
    /// or a truth value, or a text made of these: the program's own text.
    bool own(const Document& doc, const Tokens& t, int b, int e, int depth = 0) const
    {
        if (depth > 20 || b >= e)
            return false;
        // Wholly in parentheses.
        if (is(t[b], "(") && matching(t, b, e) == e - 1)
            return own(doc, t, b + 1, e - 1, depth + 1);
        // A block of statements: what it returns.
        if (is(t[b], "{") && matching(t, b, e) == e - 1 && !objectLiteral(t, b, e))
            return ownBlock(doc, t, b, e, depth);
        // A condition: both branches.
        int nested = 0;
        int level = 0;
        int question = -1;
        for (int i = b; i < e; ++i) {
            if (opens(t[i]))
                ++level;
            else if (closes(t[i]))
                --level;
            else if (level == 0 && is(t[i], "?")) {
                question = i;
                break;
            }
        }
        if (question >= 0) {
            level = 0;
            for (int i = question + 1; i < e; ++i) {
                if (opens(t[i]))
                    ++level;
                else if (closes(t[i]))
                    --level;
                else if (level == 0 && is(t[i], "?"))
                    ++nested;
                else if (level == 0 && is(t[i], ":")) {
                    if (nested == 0)
                        return own(doc, t, question + 1, i, depth + 1) && own(doc, t, i + 1, e, depth + 1);
                    --nested;
                }
            }
            return false;
        }
        // Operators, loosest first: either side of "||", "&&" and "??" may be the value.
        for (const char* op : {"||", "??", "&&"}) {
            std::vector<int> at;
            level = 0;
            for (int i = b; i < e; ++i) {
                if (opens(t[i]))
                    ++level;
                else if (closes(t[i]))
                    --level;
                else if (level == 0 && is(t[i], op))
                    at.push_back(i);
            }
            if (!at.empty()) {
                int from = b;
                for (int i : at) {
                    if (!own(doc, t, from, i, depth + 1))
                        return false;
                    from = i + 1;
                }
                return own(doc, t, from, e, depth + 1);
            }
        }
        // Comparisons give truth values, whatever they compare.
        for (int i = b, l = 0; i < e; ++i) {
            if (opens(t[i]))
                ++l;
            else if (closes(t[i]))
                --l;
            else if (l == 0 && t[i].kind == Kind::Punct
                     && QSet<QString> {"===", "!==", "==", "!=", "<", ">", "<=", ">="}.contains(t[i].text))
                return true;
            else if (l == 0 && (isName(t[i], "instanceof") || isName(t[i], "in")))
                return true;
        }
        // Sums, left to right: "-" gives a number, "+" joins unless both are numbers.
        {
            std::vector<int> at;
            level = 0;
            for (int i = b; i < e; ++i) {
                if (opens(t[i]))
                    ++level;
                else if (closes(t[i]))
                    --level;
                else if (level == 0 && (is(t[i], "+") || is(t[i], "-")) && i > b && endsOperand(t[i - 1]))
                    at.push_back(i);
            }
            if (!at.empty()) {
                bool result = own(doc, t, b, at.front(), depth + 1);
                for (size_t k = 0; k < at.size(); ++k) {
                    const int to = k + 1 < at.size() ? at[k + 1] : e;
                    if (is(t[at[k]], "-"))
                        result = true;
                    else
                        result = result && own(doc, t, at[k] + 1, to, depth + 1);
                }
                return result;
            }
        }
        // Products and unary operators give numbers and truth values.
        for (int i = b, l = 0; i < e; ++i) {
            if (opens(t[i]))
                ++l;
            else if (closes(t[i]))
                --l;
            else if (l == 0 && (is(t[i], "*") || is(t[i], "/") || is(t[i], "%") || is(t[i], "**")))
                return true;
        }
        if (is(t[b], "!") || is(t[b], "-") || is(t[b], "+") || is(t[b], "~") || isName(t[b], "typeof"))
            return true;
        return ownPrimary(doc, t, b, e, depth);
    }

    /// Whether the block [b, e) gives only own text: every value it returns is own, functions it
    /// declares aside, and its end is never reached, where it would give the value of its last
    /// statement, which the scan does not follow.
    bool ownBlock(const Document& doc, const Tokens& t, int b, int e, int depth) const
    {
        const int close = e - 1;
        if (!statement(t, b, e).second)
            return false;
        for (int i = b + 1; i < close; ++i) {
            // A function's returns are its own, not the block's.
            if (isName(t[i], "function") || is(t[i], "=>")) {
                int body = i + 1;
                if (isName(t[i], "function")) {
                    while (body < close && !is(t[body], "("))
                        ++body;
                    const int params = body < close ? matching(t, body, close) : -1;
                    body = params < 0 ? close : params + 1;
                }
                if (body < close && is(t[body], "{")) {
                    const int end = matching(t, body, close);
                    i = end < 0 ? close : end;
                }
                continue;
            }
            if (!isName(t[i], "return"))
                continue;
            const int from = i + 1;
            if (from >= close || t[from].lineBreakBefore || is(t[from], ";") || is(t[from], "}"))
                continue;
            const int to = std::min(expressionEnd(t, from), close);
            if (!own(doc, t, from, to, depth + 1))
                return false;
            i = to - 1;
        }
        return true;
    }

    bool ownPrimary(const Document& doc, const Tokens& t, int b, int e, int depth) const
    {
        const int count = e - b;
        const Token& first = t[b];
        if (count == 1) {
            if (first.kind == Kind::String || first.kind == Kind::Number)
                return true;
            if (first.kind == Kind::Template)
                return !first.text.contains(QLatin1String("${"));
            if (first.kind == Kind::Name)
                return QSet<QString> {"true", "false", "null", "undefined", "NaN", "Infinity"}.contains(first.text);
            return false;
        }
        // Array and object literals of own texts.
        if (is(first, "[") && matching(t, b, e) == e - 1) {
            for (const auto& [from, to] : items(t, b + 1, e - 1))
                if (!own(doc, t, from, to, depth + 1))
                    return false;
            return true;
        }
        if (is(first, "{") && matching(t, b, e) == e - 1) {
            for (const auto& [from, to] : items(t, b + 1, e - 1)) {
                int colon = from;
                while (colon < to && !is(t[colon], ":"))
                    ++colon;
                if (colon >= to || !own(doc, t, colon + 1, to, depth + 1))
                    return false;
            }
            return true;
        }
        // A read-only member of the program's own: "DefaultsString.notSet" of a singleton, or
        // "page.kinds" of an object of the document, whose value is own.
        if (count == 3 && first.kind == Kind::Name && is(t[b + 1], ".") && t[b + 2].kind == Kind::Name) {
            if (ownSingletonProperty(first.text, t[b + 2].text, depth))
                return true;
            if (const Object* object = byId(doc, first.text))
                for (const Object* link : chain(object)) {
                    const auto it = link->properties.find(t[b + 2].text);
                    if (it == link->properties.end())
                        continue;
                    const Property& property = it->second;
                    return property.readOnly && property.aliasTarget.isEmpty() && !property.value.isEmpty()
                        && own(*ownerOf.at(link), property.value, 0, property.value.size(), depth + 1);
                }
        }
        // A translation, then ".arg(own)" and case changes.
        int cursor = -1;
        if (first.kind == Kind::Name
            && (first.text == QLatin1String("qsTr") || first.text == QLatin1String("qsTranslate")
                || first.text == QLatin1String("qsTrId"))
            && is(t[b + 1], "(")) {
            const int close = matching(t, b + 1, e);
            if (close < 0)
                return false;
            const auto args = items(t, b + 2, close);
            const size_t literals = first.text == QLatin1String("qsTranslate") ? 2 : 1;
            if (args.size() < literals)
                return false;
            for (size_t k = 0; k < literals; ++k)
                if (args[k].second - args[k].first != 1 || t[args[k].first].kind != Kind::String)
                    return false;
            cursor = close + 1;
        }
        // A number: Number(...), parseInt(...), parseFloat(...), Math.f(...).
        bool number = false;
        if (cursor < 0 && first.kind == Kind::Name) {
            int open = -1;
            if (QSet<QString> {"Number", "parseInt", "parseFloat"}.contains(first.text) && is(t[b + 1], "("))
                open = b + 1;
            else if (first.text == QLatin1String("Math") && count > 3 && is(t[b + 1], ".") && is(t[b + 3], "("))
                open = b + 3;
            if (open >= 0) {
                const int close = matching(t, open, e);
                if (close < 0)
                    return false;
                cursor = close + 1;
                number = true;
            }
        }
        if (cursor >= 0) {
            while (cursor < e) {
                if (!(is(t[cursor], ".") && cursor + 1 < e && t[cursor + 1].kind == Kind::Name))
                    return false;
                const QString method = t[cursor + 1].text;
                if (cursor + 2 >= e || !is(t[cursor + 2], "("))
                    return false;
                const int close = matching(t, cursor + 2, e);
                if (close < 0)
                    return false;
                if (method == QLatin1String("arg")) {
                    if (number)
                        return false;
                    for (const auto& [from, to] : items(t, cursor + 3, close))
                        if (!own(doc, t, from, to, depth + 1))
                            return false;
                } else if (!(QSet<QString> {"toUpperCase", "toLowerCase", "trim"}.contains(method) && !number)
                           && !(number
                                && QSet<QString> {"toFixed", "toPrecision", "toLocaleString", "toString"}.contains(
                                    method))) {
                    return false;
                }
                cursor = close + 1;
            }
            return true;
        }
        // Whatever the value, these give digits: "x.toFixed(2)", "x.toPrecision(3)", "x.length".
        if (count >= 3 && is(t[e - 2], ".") && isName(t[e - 1], "length"))
            return true;
        if (is(t[e - 1], ")")) {
            int open = e - 1;
            for (int level = 0; open >= b; --open) {
                if (closes(t[open]))
                    ++level;
                else if (opens(t[open]) && --level == 0)
                    break;
            }
            if (open - 2 >= b && is(t[open - 2], ".")
                && (isName(t[open - 1], "toFixed") || isName(t[open - 1], "toPrecision")))
                return true;
        }
        return false;
    }

    // --- Scripts: assignments and creations -------------------------------------------------

    static const QSet<QString>& allSinks()
    {
        static const QSet<QString> names {"text",         "title", "placeholderText", "informativeText",
                                          "detailedText", "model"};
        return names;
    }

    const Object* byId(const Document& doc, const QString& id) const
    {
        for (Object* object : doc.all())
            if (object->id == id)
                return object;
        return nullptr;
    }

    /// The object a Component declaration makes.
    static const Object* made(const Object* component)
    {
        for (const Object* child : component->objects)
            if (child->heldBy.isEmpty())
                return child;
        return nullptr;
    }

    /// The root object that the creation call at \a open (an opening parenthesis) makes: of the
    /// Component "c" of "c.createObject(...)", or of the document a string argument names.
    const Object* creation(const Document& doc, const Tokens& s, int open) const
    {
        if (open < 1 || s[open - 1].kind != Kind::Name)
            return nullptr;
        const int close = matching(s, open);
        if (close < 0)
            return nullptr;
        if (isName(s[open - 1], "createObject") && open >= 3 && is(s[open - 2], ".")
            && s[open - 3].kind == Kind::Name) {
            if (const Object* component = byId(doc, s[open - 3].text))
                if (component->type == QLatin1String("Component"))
                    return made(component);
        }
        for (const auto& [from, to] : items(s, open + 1, close)) {
            if (to - from == 1 && s[from].kind == Kind::String && stringValue(s[from]).endsWith(QLatin1String(".qml")))
                if (const Document* named = document(importPath(doc, stringValue(s[from]))))
                    return named->root.get();
        }
        return nullptr;
    }

    /// The names a script declares: its functions' parameters and its variables.
    static QSet<QString> locals(const Tokens& s)
    {
        QSet<QString> names;
        for (int i = 0; i < s.size(); ++i) {
            if ((isName(s[i], "var") || isName(s[i], "let") || isName(s[i], "const")) && i + 1 < s.size()
                && s[i + 1].kind == Kind::Name)
                names.insert(s[i + 1].text);
            if ((isName(s[i], "function") || isName(s[i], "catch")) && i + 1 < s.size()) {
                int open = i + 1;
                if (s[open].kind == Kind::Name)
                    ++open;
                if (open < s.size() && is(s[open], "(")) {
                    const int close = matching(s, open);
                    for (int k = open + 1; k < close; ++k)
                        if (s[k].kind == Kind::Name && (is(s[k - 1], "(") || is(s[k - 1], ",")))
                            names.insert(s[k].text);
                }
            }
            // "(a, b) => ..." and "a => ...".
            if (is(s[i], "=>") && i >= 1) {
                if (s[i - 1].kind == Kind::Name)
                    names.insert(s[i - 1].text);
                else if (is(s[i - 1], ")")) {
                    int open = i - 1;
                    for (int level = 0; open >= 0; --open) {
                        if (closes(s[open]))
                            ++level;
                        else if (opens(s[open]) && --level == 0)
                            break;
                    }
                    for (int k = open + 1; k < i - 1; ++k)
                        if (s[k].kind == Kind::Name)
                            names.insert(s[k].text);
                }
            }
        }
        return names;
    }

    /// The objects of the program whose \a property is a whole-item alias, and their targets.
    std::vector<const Object*> wholeAliasTargets(const QString& property) const
    {
        std::vector<const Object*> targets;
        for (const auto& [path, doc] : scan.documents)
            for (const Object* holder : doc.all()) {
                const auto it = holder->properties.find(property);
                if (it != holder->properties.end() && !it->second.aliasTarget.isEmpty()
                    && !it->second.aliasTarget.contains(QLatin1Char('.')))
                    if (const Object* target = byId(doc, it->second.aliasTarget))
                        targets.push_back(target);
            }
        return targets;
    }

    void readScripts(const Document& doc)
    {
        // "Binding { target: x; property: "text"; value: v }".
        for (const Object* object : doc.all()) {
            if (object->type != QLatin1String("Binding"))
                continue;
            const auto property = object->bindings.find(QStringLiteral("property"));
            const auto target = object->bindings.find(QStringLiteral("target"));
            const auto value = object->bindings.find(QStringLiteral("value"));
            if (property == object->bindings.end() || property->second.value.size() != 1
                || property->second.value[0].kind != Kind::String
                || !allSinks().contains(stringValue(property->second.value[0])))
                continue;
            const Object* written = target != object->bindings.end() && target->second.value.size() == 1
                ? byId(doc, target->second.value[0].text)
                : nullptr;
            const bool isOwn
                = value != object->bindings.end() && own(doc, value->second.value, 0, value->second.value.size());
            assignments.push_back({&doc, written, stringValue(property->second.value[0]), isOwn, object->line});
        }
        for (const Script& script : doc.scripts) {
            const Tokens& s = script.tokens;
            const QSet<QString> declared = locals(s);
            const QStringList params = parameters(s);
            const QString function
                = params.isEmpty() && !(s.size() > 2 && isName(s[0], "function")) ? QString() : s[1].text;
            // What a parameter may be, by the function's calls: objects of ids, or null where an
            // argument names none; empty when no call gives it.
            using Passed = std::vector<std::pair<const Object*, const Document*>>;
            const auto passed = [&](const QString& param, bool component) {
                Passed objects;
                std::vector<Argument> args;
                if (!arguments(doc, script.owner, function, params.indexOf(param), args))
                    return objects;
                for (const Argument& arg : args) {
                    const Object* object
                        = arg.to - arg.from == 1 ? byId(*arg.doc, (*arg.tokens)[arg.from].text) : nullptr;
                    if (component)
                        object = object && object->type == QLatin1String("Component") ? made(object) : nullptr;
                    objects.emplace_back(object, arg.doc);
                }
                return objects;
            };
            // Whether the value [from, to) of the script is own; a parameter is, when every
            // argument of its calls is.
            const auto ownValue = [&](int from, int to) {
                if (to - from == 1 && params.contains(s[from].text)) {
                    std::vector<Argument> args;
                    if (!arguments(doc, script.owner, function, params.indexOf(s[from].text), args))
                        return false;
                    for (const Argument& arg : args)
                        if (!own(*arg.doc, *arg.tokens, arg.from, arg.to))
                            return false;
                    return true;
                }
                return own(doc, s, from, to);
            };
            // "var d = c.createObject(...)": d is the object made; of a parameter c, the objects
            // of the Components its calls give.
            std::map<QString, Passed> madeBy;
            for (int i = 0; i + 3 < s.size(); ++i) {
                if ((isName(s[i], "var") || isName(s[i], "let") || isName(s[i], "const")) && s[i + 1].kind == Kind::Name
                    && is(s[i + 2], "=")) {
                    const int end = expressionEnd(s, i + 3, true);
                    for (int k = i + 3; k < end; ++k) {
                        if (!is(s[k], "("))
                            continue;
                        if (const Object* root = creation(doc, s, k)) {
                            madeBy[s[i + 1].text] = {{root, ownerOf.at(root)}};
                            break;
                        }
                        if (isName(s[k - 1], "createObject") && k >= 3 && is(s[k - 2], ".")
                            && params.contains(s[k - 3].text)) {
                            Passed roots = passed(s[k - 3].text, true);
                            if (roots.empty())
                                roots.emplace_back(nullptr, &doc);
                            madeBy[s[i + 1].text] = roots;
                            break;
                        }
                    }
                }
            }
            for (int i = 0; i < s.size(); ++i) {
                // "x.text = value", "x.text += value" and "text = value".
                if ((is(s[i], "=") || is(s[i], "+=")) && i >= 1 && s[i - 1].kind == Kind::Name
                    && allSinks().contains(s[i - 1].text) && s[i - 1].text != QLatin1String("model")) {
                    const QString sink = s[i - 1].text;
                    const int end = expressionEnd(s, i + 1, true);
                    const bool isOwn = is(s[i], "=") && ownValue(i + 1, end);
                    const int line = s[i].line;
                    const bool dotted = i >= 2 && is(s[i - 2], ".");
                    if (!dotted) {
                        if (declared.contains(sink))
                            continue;
                        // The scope's own property: the object of the script, or the root.
                        assignments.push_back({&doc, script.owner, sink, isOwn, line});
                        assignments.push_back({&doc, doc.root.get(), sink, isOwn, line});
                        continue;
                    }
                    if (i >= 5 && isName(s[i - 3], "ToolTip") && is(s[i - 4], ".")) {
                        assignments.push_back({&doc, nullptr, QStringLiteral("ToolTip.") + sink, isOwn, line});
                        continue;
                    }
                    const bool simple = i >= 3 && s[i - 3].kind == Kind::Name && (i < 4 || !is(s[i - 4], "."));
                    const QString name = i >= 3 && s[i - 3].kind == Kind::Name ? s[i - 3].text : QString();
                    if (simple && byId(doc, name)) {
                        assignments.push_back({&doc, byId(doc, name), sink, isOwn, line});
                    } else if (simple && (madeBy.count(name) || params.contains(name))) {
                        // Made here, or passed in: each object the calls give, or any item of
                        // the document of a call that gives one the scan cannot name.
                        Passed objects = madeBy.count(name) ? madeBy[name] : passed(name, false);
                        if (objects.empty())
                            objects.emplace_back(nullptr, &doc);
                        for (const auto& [object, caller] : objects)
                            assignments.push_back(
                                {object ? ownerOf.at(object) : caller, object, sink, isOwn, line, &doc});
                    } else if (simple && !declared.contains(name) && name != QLatin1String("parent")) {
                        if (!isOwn)
                            contextWrites << QStringLiteral("%1 %2.%3").arg(doc.path, name, sink);
                    } else {
                        // A local, "parent", a member or an element: any item of the document,
                        // or the item a whole-item alias of that name stands for.
                        assignments.push_back({&doc, nullptr, sink, isOwn, line});
                        if (!simple && !name.isEmpty())
                            for (const Object* target : wholeAliasTargets(name))
                                assignments.push_back({ownerOf.at(target), target, sink, isOwn, line});
                    }
                }
                // "ToolTip.show(value)": the shared tool tip.
                if (isName(s[i], "ToolTip") && i + 3 < s.size() && is(s[i + 1], ".") && isName(s[i + 2], "show")
                    && is(s[i + 3], "(")) {
                    const int close = matching(s, i + 3);
                    const auto args = items(s, i + 4, close < 0 ? s.size() : close);
                    assignments.push_back({&doc, nullptr, QStringLiteral("ToolTip.text"),
                                           !args.empty() && own(doc, s, args[0].first, args[0].second), s[i].line});
                }
                // Properties given with a creation.
                if (is(s[i], "(")) {
                    const Object* root = creation(doc, s, i);
                    const int close = root ? matching(s, i) : -1;
                    if (close < 0)
                        continue;
                    for (const auto& [from, to] : items(s, i + 1, close)) {
                        if (!(is(s[from], "{") && matching(s, from, to) == to - 1))
                            continue;
                        for (const auto& [key, value] : items(s, from + 1, to - 1)) {
                            if (value - key < 3 || !is(s[key + 1], ":"))
                                continue;
                            const QString name = s[key].kind == Kind::String ? stringValue(s[key]) : s[key].text;
                            if (allSinks().contains(name)) {
                                const auto where = std::make_pair(root, name);
                                const bool isOwn = own(doc, s, key + 2, value);
                                created[where] = created.count(where) ? created[where] && isOwn : isOwn;
                            }
                        }
                    }
                }
            }
        }
    }

    // --- The judgement --------------------------------------------------------------------------

    /// Why \a object's \a sink may show a text the program did not write, or empty.
    QString outside(const Object* object, const QString& sink) const
    {
        const Document& doc = *ownerOf.at(object);
        const auto binding = object->bindings.find(sink);
        if (binding != object->bindings.end() && !binding->second.value.isEmpty()
            && !own(doc, binding->second.value, 0, binding->second.value.size()))
            return QStringLiteral("'%1' is not a literal or a translation").arg(joined(binding->second.value).left(80));
        if (!object->id.isEmpty()) {
            for (const Object* holder : doc.all())
                for (const auto& [name, property] : holder->properties)
                    if (property.aliasTarget == object->id + QLatin1Char('.') + sink)
                        return QStringLiteral("its %1 is the alias '%2' of %3").arg(sink, name, holder->type);
        }
        for (const Assignment& assignment : assignments) {
            if (assignment.sink != sink || assignment.own)
                continue;
            const QString writer = (assignment.writer ? assignment.writer : assignment.doc)->path;
            if (!assignment.target && assignment.doc == &doc)
                return QStringLiteral("%1:%2 writes a %3 into an item the scan cannot name")
                    .arg(writer)
                    .arg(assignment.line)
                    .arg(sink);
            if (assignment.target == object)
                return QStringLiteral("%1:%2 writes its %3").arg(writer).arg(assignment.line).arg(sink);
        }
        const auto given = created.find(std::make_pair(object, sink));
        if (given != created.end() && !given->second)
            return QStringLiteral("its creation gives it a %1").arg(sink);
        return QString();
    }

    /// Why \a object of \a kind shows \a sink otherwise than as plain text, or empty.
    QString notPlain(const std::vector<const Object*>& objects, KindValue kind, const QString& sink) const
    {
        const Binding* format = bindingOf(objects, QStringLiteral("textFormat"));
        const QString formatText = format ? joined(format->value) : QString();
        const bool plainFormat = formatText.endsWith(QLatin1String(".PlainText")) && format->value.size() == 3;
        switch (kind) {
        case TextKind::Text:
            return plainFormat ? QString()
                : format       ? QStringLiteral("its text format is '%1'").arg(formatText)
                               : QStringLiteral("it reads markup (no plain text format)");
        case TextKind::TextEdit:
            if (sink == QLatin1String("placeholderText"))
                return QStringLiteral("its placeholder reads markup");
            return !format || plainFormat ? QString() : QStringLiteral("its text format is '%1'").arg(formatText);
        case TextKind::TextField:
            return QStringLiteral("its placeholder reads markup");
        case TextKind::IconLabel: {
            if (bindingOf(objects, QStringLiteral("contentItem")))
                return QString();
            const Binding* display = bindingOf(objects, QStringLiteral("display"));
            if (display && joined(display->value).endsWith(QLatin1String(".IconOnly")))
                return QString();
            return QStringLiteral("the style's label reads markup (no content item of its own)");
        }
        case TextKind::ToolTip:
            return bindingOf(objects, QStringLiteral("contentItem"))
                ? QString()
                : QStringLiteral("the style's label reads markup (no content item of its own)");
        case TextKind::Dialog:
            return bindingOf(objects, QStringLiteral("header"))
                ? QString()
                : QStringLiteral("the style's title label reads markup");
        case TextKind::GroupBox:
            return bindingOf(objects, QStringLiteral("label")) ? QString()
                                                               : QStringLiteral("the style's title label reads markup");
        case TextKind::Menu:
            return QStringLiteral("the entry that shows the title reads markup");
        case TextKind::ComboBox:
            return bindingOf(objects, QStringLiteral("delegate")) ? QString()
                                                                  : QStringLiteral("the style's entries read markup");
        case TextKind::MessageDialog:
            return QStringLiteral("the dialog's labels read markup");
        }
        return QString();
    }

    std::vector<Finding> run(const std::vector<AllowedRichText>& allowed) const
    {
        std::vector<Finding> found;
        for (const auto& [path, doc] : scan.documents) {
            for (const Object* object : doc.all()) {
                const std::vector<const Object*> objects = chain(object);
                const KindValue kind = qtKind(objects.back());
                const auto report = [&](const QString& sink, const QString& why, const QString& how, int line) {
                    const Binding* format = bindingOf(objects, QStringLiteral("textFormat"));
                    const QString formatText = format ? joined(format->value) : QString();
                    const auto bare = [](QString text) { return text.remove(QLatin1Char(' ')); };
                    for (const AllowedRichText& allow : allowed)
                        if (allow.file == doc.path && allow.type == object->type
                            && bare(allow.textFormat) == bare(formatText))
                            return;
                    found.push_back({doc.path, line, object->type, sink, why + QStringLiteral("; ") + how});
                };
                if (kind != TextKind::None) {
                    scan.counts[kindName(kind)] += 1;
                    for (const QString& sink : sinksOf(kind)) {
                        // A property of the project's component under the same name is its own.
                        if (declares(objects, sink))
                            continue;
                        const QString why = outside(object, sink);
                        if (why.isEmpty())
                            continue;
                        const QString how = notPlain(objects, kind, sink);
                        if (!how.isEmpty()) {
                            const auto binding = object->bindings.find(sink);
                            report(sink, why, how,
                                   binding != object->bindings.end() ? binding->second.line : object->line);
                        }
                    }
                }
                // Through a whole-item alias of the component: "label.text: name".
                for (const auto& [name, binding] : object->bindings) {
                    const int dot = name.indexOf(QLatin1Char('.'));
                    if (dot < 0 || binding.value.isEmpty() || name.startsWith(QLatin1String("ToolTip.")))
                        continue;
                    const QString head = name.left(dot);
                    const QString sink = name.mid(dot + 1);
                    for (size_t k = 1; k < objects.size(); ++k) {
                        const auto property = objects[k]->properties.find(head);
                        if (property == objects[k]->properties.end() || property->second.aliasTarget.contains('.'))
                            continue;
                        const Object* target = byId(*ownerOf.at(objects[k]), property->second.aliasTarget);
                        if (!target)
                            continue;
                        const auto targetChain = chain(target);
                        const KindValue targetKind = qtKind(targetChain.back());
                        if (!sinksOf(targetKind).contains(sink) || own(doc, binding.value, 0, binding.value.size()))
                            continue;
                        const QString how = notPlain(targetChain, targetKind, sink);
                        if (!how.isEmpty())
                            found.push_back({doc.path, binding.line, object->type, name,
                                             QStringLiteral("'%1' is not a literal or a translation; %2")
                                                 .arg(joined(binding.value).left(80), how)});
                    }
                }
                // The attached tool tip shows its text in the controls' shared tool tip.
                const auto tip = object->bindings.find(QStringLiteral("ToolTip.text"));
                if (tip != object->bindings.end() && !scan.toolTipPlain && !tip->second.value.isEmpty()
                    && !own(doc, tip->second.value, 0, tip->second.value.size())) {
                    scan.counts[QStringLiteral("attached tool tip")] += 1;
                    found.push_back({doc.path, tip->second.line, object->type, QStringLiteral("ToolTip.text"),
                                     QStringLiteral("'%1' is not a literal or a translation; the shared tool tip "
                                                    "reads markup")
                                         .arg(joined(tip->second.value).left(80))});
                }
            }
            if (!scan.toolTipPlain) {
                for (const Assignment& assignment : assignments)
                    if (assignment.doc == &doc && assignment.sink == QLatin1String("ToolTip.text") && !assignment.own)
                        found.push_back({doc.path, assignment.line, QStringLiteral("ToolTip"),
                                         QStringLiteral("ToolTip.text"),
                                         QStringLiteral("a script shows a text that is not a literal or a "
                                                        "translation; the shared tool tip reads markup")});
            }
        }
        return found;
    }
};

Scan::Scan(const QString& root, const QString& qmlRoot, std::vector<Singleton> singletons, bool sharedToolTipPlain)
    : singletonRows(std::move(singletons))
    , toolTipPlain(sharedToolTipPlain)
{
    QDirIterator it(root, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    const QDir top(qmlRoot);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            documents[top.relativeFilePath(path)].error = QStringLiteral("unreadable");
            continue;
        }
        load(top.relativeFilePath(path), QString::fromUtf8(file.readAll()));
    }
}

Scan::Scan(const QMap<QString, QString>& sources, std::vector<Singleton> singletons, bool sharedToolTipPlain)
    : singletonRows(std::move(singletons))
    , toolTipPlain(sharedToolTipPlain)
{
    for (auto it = sources.begin(); it != sources.end(); ++it)
        load(it.key(), it.value());
}

void Scan::load(const QString& path, const QString& source)
{
    documents[path] = parse(path, source);
}

std::vector<Finding> Scan::findings(const std::vector<AllowedRichText>& allowed) const
{
    counts.clear();
    return Judge(*this).run(allowed);
}

QStringList Scan::contextWrites() const
{
    QStringList writes = Judge(*this).contextWrites;
    writes.removeDuplicates();
    return writes;
}

QStringList Scan::errors() const
{
    QStringList found;
    for (const auto& [path, doc] : documents)
        if (!doc.error.isEmpty())
            found << path + QStringLiteral(": ") + doc.error;
    return found;
}

} // namespace zelttest::qmlscan
