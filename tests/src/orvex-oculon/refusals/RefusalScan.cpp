#include "RefusalScan.h"
#include "../SourceTree.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

namespace zelttest::refusals {

namespace {

/// The text from the "{" at \a open up to its matching "}".
QString bodyAt(const QString& text, int open)
{
    int depth = 0;
    for (int i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Skip a literal, so that a brace inside it counts for nothing.
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == QLatin1Char('\\'))
                    ++i;
            continue;
        }
        if (c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char('}') && --depth == 0)
            return text.mid(open, i - open + 1);
    }
    return text.mid(open);
}

/// The names the device service clients post through: a call of one of them sends only where the
/// class itself names a route.
const QSet<QString> postNames {QStringLiteral("post"), QStringLiteral("postToEveryDevice"), QStringLiteral("httpPost"),
                               QStringLiteral("httpPostJsonText")};

struct Definition
{
    QString cls;
    QString name;
    QString body;
    bool routeFile = false; ///< the file that holds it names a device service route
};

/// A word through which a document's handler would hear of a result only while its window holds
/// the focus or is active, or while the document is shown.
const QRegularExpression guardWord(QStringLiteral(R"((?<![\w$])(activeFocusItem|activeFocus|active|visible)(?![\w$]))"));

/// The line of \a scope that holds its first guard word, simplified; empty without one.
QString guardLine(const QString& scope)
{
    const auto match = guardWord.match(scope);
    if (!match.hasMatch())
        return QString();
    const int start = scope.lastIndexOf(QLatin1Char('\n'), match.capturedStart()) + 1;
    int end = scope.indexOf(QLatin1Char('\n'), match.capturedEnd());
    if (end < 0)
        end = scope.size();
    return scope.mid(start, end - start).simplified();
}

/// The body of what handles a result from \a at on: just past a handler's name ("(uid, ...) {",
/// ": {" or ": expression"), or, \a viaConnect, just past "connect(" (a function expression, or a
/// function that the document defines, by name, among \a functions).
QString handlerBody(const QString& text, int at, bool viaConnect, const QMap<QString, QString>& functions)
{
    int i = at;
    auto skipSpace = [&] {
        while (i < text.size() && text[i].isSpace())
            ++i;
    };
    skipSpace();
    if (viaConnect && text.mid(i, 8) != QLatin1String("function")) {
        static const QRegularExpression named(QStringLiteral(R"(^(?:\w+\s*\.\s*)*(\w+)\s*\))"));
        const auto name = named.match(text.mid(i, 200));
        return name.hasMatch() ? functions.value(name.captured(1)) : QString();
    }
    if (!viaConnect && i < text.size() && text[i] == QLatin1Char('(')) {
        const int close = text.indexOf(QLatin1Char(')'), i);
        i = close < 0 ? text.size() : close + 1;
        skipSpace();
    }
    if (i < text.size() && text[i] == QLatin1Char(':')) {
        ++i;
        skipSpace();
    }
    if (text.mid(i, 8) == QLatin1String("function")) {
        const int open = text.indexOf(QLatin1Char('{'), i);
        return open < 0 ? QString() : bodyAt(text, open);
    }
    if (i < text.size() && text[i] == QLatin1Char('{'))
        return bodyAt(text, i);
    const int end = text.indexOf(QLatin1Char('\n'), i);
    return text.mid(i, end < 0 ? -1 : end - i);
}

/// How the document \a text (comments and strings taken out) guards what it passes to its result
/// dialog: RefusalScan::guards().
QString resultGuard(const QString& text)
{
    static const QRegularExpression handler(
        QStringLiteral(R"(\bonOperationResultReceived\b|\boperationResultReceived\s*\.\s*connect\s*\(\s*)"));
    static const QRegularExpression function(QStringLiteral(R"(\bfunction\s+(\w+)\s*\([^)]*\)\s*\{)"));
    static const QRegularExpression call(QStringLiteral(R"((?<![\w.$])(\w+)\s*\()"));
    static const QRegularExpression connections(QStringLiteral(R"(\bConnections\s*\{)"));
    static const QRegularExpression dialog(QStringLiteral(R"(\bOperationResultDialog\s*\{)"));
    static const QRegularExpression binding(QStringLiteral(R"(\b(enabled|visible)\s*:([^\n;]*))"));

    // The document's own functions, by name.
    QMap<QString, QString> functions;
    auto definitions = function.globalMatch(text);
    while (definitions.hasNext()) {
        const auto definition = definitions.next();
        functions.insert(definition.captured(1), bodyAt(text, definition.capturedEnd() - 1));
    }

    auto handlers = handler.globalMatch(text);
    while (handlers.hasNext()) {
        const auto h = handlers.next();
        // The handler and the functions of the document it calls: where it decides.
        const bool viaConnect = h.captured(0).contains(QLatin1String("connect"));
        QString scope = handlerBody(text, h.capturedEnd(), viaConnect, functions);
        auto calls = call.globalMatch(scope);
        QString called;
        while (calls.hasNext()) {
            const QString name = calls.next().captured(1);
            if (functions.contains(name))
                called += QLatin1Char('\n') + functions.value(name);
        }
        scope += called;
        if (!scope.contains(QLatin1String("reportResult")))
            continue;
        const QString line = guardLine(scope);
        if (!line.isEmpty())
            return line;
        // The Connections that holds the handler, enabled only while...
        auto holders = connections.globalMatch(text);
        while (holders.hasNext()) {
            const auto holder = holders.next();
            if (holder.capturedStart() > h.capturedStart())
                break;
            const QString body = bodyAt(text, holder.capturedEnd() - 1);
            if (holder.capturedEnd() - 1 + body.size() <= h.capturedStart())
                continue;
            auto bindings = binding.globalMatch(body);
            while (bindings.hasNext()) {
                const auto b = bindings.next();
                if (b.captured(1) == QLatin1String("enabled") && guardWord.match(b.captured(2)).hasMatch())
                    return b.captured(0).simplified();
            }
        }
    }
    // The dialog itself, shown or taking results only while...
    auto dialogs = dialog.globalMatch(text);
    while (dialogs.hasNext()) {
        const auto d = dialogs.next();
        auto bindings = binding.globalMatch(bodyAt(text, d.capturedEnd() - 1));
        while (bindings.hasNext()) {
            const auto b = bindings.next();
            if (guardWord.match(b.captured(2)).hasMatch())
                return b.captured(0).simplified();
        }
    }
    return QString();
}

} // namespace

QString withoutComments(const QString& source)
{
    QString out;
    out.reserve(source.size());
    for (int i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            const int start = i;
            for (++i; i < source.size() && source[i] != c && source[i] != QLatin1Char('\n'); ++i)
                if (source[i] == QLatin1Char('\\'))
                    ++i;
            out += source.mid(start, i - start + 1);
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < source.size() && source[i + 1] == QLatin1Char('/')) {
            while (i < source.size() && source[i] != QLatin1Char('\n'))
                ++i;
            out += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < source.size() && source[i + 1] == QLatin1Char('*')) {
            const int end = source.indexOf(QStringLiteral("*/"), i + 2);
            const QString comment = source.mid(i, end < 0 ? -1 : end + 2 - i);
            out += QString(comment.count(QLatin1Char('\n')), QLatin1Char('\n'));
            i = end < 0 ? source.size() : end + 1;
            continue;
        }
        out += c;
    }
    return out;
}

/// \a source with the text of its string literals blanked out, quotes and length kept.
QString withoutStrings(const QString& source)
{
    QString out = source;
    for (int i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        if (c != QLatin1Char('"') && c != QLatin1Char('\'') && c != QLatin1Char('`'))
            continue;
        for (++i; i < out.size() && out[i] != c && out[i] != QLatin1Char('\n'); ++i) {
            if (out[i] == QLatin1Char('\\') && i + 1 < out.size())
                out[i++] = QLatin1Char(' ');
            out[i] = QLatin1Char(' ');
        }
    }
    return out;
}

SendFacts SendFacts::read(const QString& sourceDir)
{
    SendFacts facts;
    QMap<QString, QString> files = readSourceTree(sourceDir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")});
    for (QString& text : files)
        text = withoutComments(text);

    // Member definitions out of their class: "R Class::name(...) [const] [override] {".
    const QRegularExpression definitionHead(
        QStringLiteral(R"(\b(\w+)::(\w+)\s*\(([^;{}()]|\([^;{}()]*\))*\)\s*(const\s*)?(noexcept\s*)?(override\s*)?\{)"));
    const QRegularExpression route(QStringLiteral(R"re("(device|radar|camera)/\w+")re"));
    std::vector<Definition> definitions;
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        if (!file.key().endsWith(QLatin1String(".cpp")))
            continue;
        const bool routeFile = route.match(file.value()).hasMatch();
        auto matches = definitionHead.globalMatch(file.value());
        while (matches.hasNext()) {
            const auto match = matches.next();
            if (match.captured(1) == match.captured(2))
                continue; // a constructor sends nothing that QML asks for
            definitions.push_back({match.captured(1), match.captured(2),
                                   bodyAt(file.value(), match.capturedEnd() - 1), routeFile});
        }
    }

    // Which classes derive from which, so that a call through a base names its implementations.
    const QRegularExpression derived(QStringLiteral(R"(\bclass\s+(?:\w+\s+)?(\w+)\s*(?:final\s*)?:([^{;]*)\{)"));
    QMap<QString, QSet<QString>> derivedFrom; // base -> classes that derive from it, at any depth
    {
        QMap<QString, QSet<QString>> bases;
        for (auto file = files.cbegin(); file != files.cend(); ++file) {
            auto matches = derived.globalMatch(file.value());
            while (matches.hasNext()) {
                const auto match = matches.next();
                auto names = QRegularExpression(QStringLiteral(R"((?:public|protected|private)\s+([\w:]+))"))
                                 .globalMatch(match.captured(2));
                while (names.hasNext())
                    bases[match.captured(1)].insert(names.next().captured(1).section(QStringLiteral("::"), -1));
            }
        }
        for (auto c = bases.cbegin(); c != bases.cend(); ++c) {
            QSet<QString> seen;
            QStringList todo(c.value().cbegin(), c.value().cend());
            while (!todo.isEmpty()) {
                const QString base = todo.takeFirst();
                if (seen.contains(base))
                    continue;
                seen.insert(base);
                derivedFrom[base].insert(c.key());
                for (const QString& further : bases.value(base))
                    todo << further;
            }
        }
    }

    // The declared class of each data member: "m_client" of a class that holds
    // "gsl::not_null<oculon::BackendTargetsClient*> m_client;" is a BackendTargetsClient.
    QMap<QString, QMap<QString, QString>> fieldTypes; // class -> member -> class of its object
    {
        const QRegularExpression field(QStringLiteral(R"((?:^|[;{}:])\s*((?:const\s+)?[\w:]+(?:\s*<[^;(){}]*>)?[\s*&]+)(\w+)\s*(?:\{[^;{}]*\}|=[^;{}]*)?;)"));
        const QSet<QString> wrappers {"std", "gsl", "not_null", "unique_ptr", "shared_ptr", "weak_ptr", "QPointer",
                                      "const", "owner", "QScopedPointer"};
        const QRegularExpression identifier(QStringLiteral(R"(\w+)"));
        for (auto file = files.cbegin(); file != files.cend(); ++file) {
            if (!file.key().endsWith(QLatin1String(".h")))
                continue;
            QRegularExpression plainClass(QStringLiteral(R"(\bclass\s+(?:\w+\s+)?(\w+)\s*(?:final\s*)?(?::[^{;]*)?\{)"));
            auto heads = plainClass.globalMatch(file.value());
            while (heads.hasNext()) {
                const auto head = heads.next();
                const QString body = bodyAt(file.value(), head.capturedEnd() - 1);
                auto fields = field.globalMatch(body);
                while (fields.hasNext()) {
                    const auto f = fields.next();
                    QString type;
                    auto names = identifier.globalMatch(f.captured(1));
                    while (names.hasNext()) {
                        const QString name = names.next().captured(0);
                        if (!wrappers.contains(name))
                            type = name;
                    }
                    if (!type.isEmpty())
                        fieldTypes[head.captured(1)].insert(f.captured(2), type);
                }
            }
        }
    }

    // The posts, then everything that calls a member that sends, until nothing more is found.
    QMap<QString, QSet<QString>> definers;      // member name -> classes that define it
    for (const Definition& d : definitions)
        definers[d.name].insert(d.cls);
    QMap<QString, QSet<QString>> sendingByName; // member name -> classes where it sends
    QSet<QString> sending;                     // "Class::name"
    auto mark = [&](const Definition& d, const QString& reason) {
        const QString key = d.cls + QStringLiteral("::") + d.name;
        if (sending.contains(key))
            return false;
        sending.insert(key);
        sendingByName[d.name].insert(d.cls);
        facts.because.insert(key, reason);
        return true;
    };
    for (const Definition& d : definitions) {
        if (!d.routeFile)
            continue;
        for (const QString& name : postNames)
            if (QRegularExpression(QStringLiteral(R"(\b%1\s*\()").arg(name)).match(d.body).hasMatch()) {
                mark(d, name);
                break;
            }
    }
    // A call names its member: qualified ("C::name", "&C::name"), by the class's own name alone
    // ("name(" in a member of that class), or through an object ("->name(", ".name(", "\"name\"").
    // A qualified name sends when it does in C or a class derived from C. An object's type is not
    // read, so a call through one counts only when the name sends in every other class that
    // defines it: "start" or "reset" of some other object is no request.
    static const QRegularExpression used(QStringLiteral(
        R"re((\w+)\s*::\s*(\w+)\b|(?:(\w+)\s*(?:->|\.)|(?:->|\.|"))\s*(\w+)\s*(\(|")|(?<![\w.>:])(\w+)\s*\()re"));
    for (bool grown = true; grown;) {
        grown = false;
        for (const Definition& d : definitions) {
            const QString key = d.cls + QStringLiteral("::") + d.name;
            if (sending.contains(key))
                continue;
            auto uses = used.globalMatch(d.body);
            while (uses.hasNext()) {
                const auto use = uses.next();
                QString target;
                if (!use.captured(2).isEmpty()) {
                    const QString qualifier = use.captured(1);
                    const QString name = use.captured(2);
                    QSet<QString> candidates = derivedFrom.value(qualifier);
                    candidates.insert(qualifier);
                    for (const QString& cls : sendingByName.value(name))
                        if (candidates.contains(cls) && !(postNames.contains(name) && cls != d.cls))
                            target = cls + QStringLiteral("::") + name;
                } else if (!use.captured(4).isEmpty()) {
                    const QString name = use.captured(4);
                    const QString object = use.captured(3);
                    QString type = fieldTypes.value(d.cls).value(object);
                    if (type.isEmpty() && !object.isEmpty()) {
                        // A local that holds a data member's object: "auto control = m_control.lock();".
                        const auto local = QRegularExpression(
                                               QStringLiteral(R"(\bauto\s*[*&]?\s*%1\s*=\s*(\w+)\s*(?:\.\s*lock\s*\(\s*\)\s*)?;)")
                                                   .arg(object))
                                               .match(d.body);
                        if (local.hasMatch())
                            type = fieldTypes.value(d.cls).value(local.captured(1));
                    }
                    if (!type.isEmpty()) {
                        // A data member of a declared class: that class's member, or one of a
                        // class derived from it.
                        QSet<QString> candidates = derivedFrom.value(type);
                        candidates.insert(type);
                        for (const QString& cls : sendingByName.value(name))
                            if (candidates.contains(cls) && !postNames.contains(name))
                                target = cls + QStringLiteral("::") + name;
                        if (target.isEmpty())
                            continue;
                        if (mark(d, target)) {
                            grown = true;
                            break;
                        }
                        continue;
                    }
                    QSet<QString> others = definers.value(name);
                    others.remove(d.cls);
                    if (postNames.contains(name) || others.isEmpty())
                        continue;
                    bool all = true;
                    for (const QString& cls : others)
                        all = all && sending.contains(cls + QStringLiteral("::") + name);
                    if (all)
                        target = *others.cbegin() + QStringLiteral("::") + name;
                } else {
                    const QString name = use.captured(6);
                    if (sending.contains(d.cls + QStringLiteral("::") + name))
                        target = d.cls + QStringLiteral("::") + name;
                }
                if (!target.isEmpty() && mark(d, target)) {
                    grown = true;
                    break;
                }
            }
        }
    }

    // What QML reaches of each QObject class.
    const QRegularExpression classHead(QStringLiteral(R"(\bclass\s+(?:\w+\s+)?(\w+)\s*(?:final\s*)?(?::[^{;]*)?\{)"));
    const QRegularExpression property(QStringLiteral(R"(Q_PROPERTY\s*\(\s*[\w:<>*\s]+?\s(\w+)\s+[^)]*\bWRITE\s+(\w+))"));
    const QRegularExpression invokable(QStringLiteral(R"(Q_INVOKABLE\s+[^;(]*?\b(\w+)\s*\()"));
    const QRegularExpression slotsSection(QStringLiteral(R"(\bpublic\s+(?:Q_)?(?:slots|SLOTS)\s*:)"));
    const QRegularExpression access(QStringLiteral(R"(\b(public|protected|private|signals|Q_SIGNALS)\s*(\w+\s*)?:)"));
    const QRegularExpression declared(QStringLiteral(R"(\b(\w+)\s*\([^;]*\)\s*(const\s*)?(override\s*)?;)"));
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        if (!file.key().endsWith(QLatin1String(".h")))
            continue;
        auto classes = classHead.globalMatch(file.value());
        while (classes.hasNext()) {
            const auto head = classes.next();
            const QString body = bodyAt(file.value(), head.capturedEnd() - 1);
            if (!body.contains(QLatin1String("Q_OBJECT")))
                continue;
            const QString cls = head.captured(1);
            // A member sends when the class's own definition does, or, for a virtual member, the
            // definition of a class derived from it.
            auto sends = [&](const QString& member) {
                if (sending.contains(cls + QStringLiteral("::") + member))
                    return true;
                for (const QString& sub : derivedFrom.value(cls))
                    if (sending.contains(sub + QStringLiteral("::") + member))
                        return true;
                return false;
            };
            auto properties = property.globalMatch(body);
            while (properties.hasNext()) {
                const auto p = properties.next();
                if (sends(p.captured(2)))
                    facts.writes[cls].insert(p.captured(1));
                else
                    facts.quietMembers[cls].insert(p.captured(1));
            }
            auto invokables = invokable.globalMatch(body);
            while (invokables.hasNext()) {
                const auto m = invokables.next();
                if (sends(m.captured(1)))
                    facts.calls[cls].insert(m.captured(1));
                else
                    facts.quietMembers[cls].insert(m.captured(1));
            }
            auto sections = slotsSection.globalMatch(body);
            while (sections.hasNext()) {
                const auto section = sections.next();
                const auto next = access.match(body, section.capturedEnd());
                const QString declarations =
                    body.mid(section.capturedEnd(), next.hasMatch() ? next.capturedStart() - section.capturedEnd() : -1);
                auto names = declared.globalMatch(declarations);
                while (names.hasNext()) {
                    const QString name = names.next().captured(1);
                    if (sends(name))
                        facts.calls[cls].insert(name);
                }
            }
        }
    }

    // The classes whose objects QML is handed by another object: a property's type or an
    // invokable's result; and the names of the properties that hand them out.
    const QRegularExpression handedType(
        QStringLiteral(R"((Q_PROPERTY\s*\(|Q_INVOKABLE\s+)(?:const\s+)?(?:[\w]+::)*(\w+)\s*\*\s*(\w+))"));
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        auto matches = handedType.globalMatch(file.value());
        while (matches.hasNext()) {
            const auto match = matches.next();
            facts.handedOut.insert(match.captured(2));
            if (match.captured(1).startsWith(QLatin1String("Q_PROPERTY")))
                facts.handingProperties[match.captured(3)].insert(match.captured(2));
        }
    }

    // The classes start-up publishes as context properties: "new Class(" in the call, or the
    // class of the variable it passes, declared or made in the same file.
    const QRegularExpression published(
        QStringLiteral(R"re(setContextProperty\(\s*(?:QStringLiteral\()?"(\w+)"\)?\s*,\s*(?:new\s+([\w:]+)|(?:\w+\s*(?:\.|->)\s*)*(\w+)))re"));
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        auto matches = published.globalMatch(file.value());
        while (matches.hasNext()) {
            const auto match = matches.next();
            QString cls = match.captured(2).section(QStringLiteral("::"), -1);
            const QString variable = match.captured(3);
            // A variable, or a member of a record ("panels.deviceHelper"): made or declared in
            // the same file, or declared in a header.
            QStringList places {file.key()};
            for (auto header = files.cbegin(); header != files.cend(); ++header)
                if (header.key().endsWith(QLatin1String(".h")))
                    places << header.key();
            for (auto place = places.cbegin(); cls.isEmpty() && !variable.isEmpty() && place != places.cend(); ++place) {
                const auto where = files.find(*place);
                const auto made = QRegularExpression(QStringLiteral(R"(\b%1\s*=\s*new\s+([\w:]+))").arg(variable))
                                      .match(where.value());
                const auto typed = QRegularExpression(QStringLiteral(R"(([\w:]+)\s*\*\s*%1\s*[=;,){])").arg(variable))
                                       .match(where.value());
                if (made.hasMatch())
                    cls = made.captured(1).section(QStringLiteral("::"), -1);
                else if (typed.hasMatch() && typed.captured(1) != QLatin1String("auto"))
                    cls = typed.captured(1).section(QStringLiteral("::"), -1);
            }
            if (cls.isEmpty())
                facts.unknownContext.insert(match.captured(1));
            if (!cls.isEmpty())
                facts.contextClasses.insert(match.captured(1), cls);
        }
    }
    return facts;
}

QString SendFacts::chain(const QString& member) const
{
    QStringList steps {member};
    QString at = member;
    while (because.contains(at) && steps.size() < 20) {
        at = because.value(at);
        steps << at;
    }
    return steps.join(QStringLiteral(" -> "));
}

RefusalScan::RefusalScan(const QMap<QString, QString>& documents, const SendFacts& facts)
{
    for (auto d = documents.cbegin(); d != documents.cend(); ++d)
        m_documents.insert(d.key(), withoutComments(d.value()));

    // Pages: the documents the navigation maps load.
    const QRegularExpression url(QStringLiteral(R"re("qrc:/*([\w/]+\.qml)")re"));
    for (auto d = m_documents.cbegin(); d != m_documents.cend(); ++d) {
        if (!d.key().endsWith(QLatin1String(".js")))
            continue;
        auto matches = url.globalMatch(d.value());
        while (matches.hasNext()) {
            const QString page = matches.next().captured(1);
            if (m_documents.contains(page) && !m_pages.contains(page))
                m_pages << page;
        }
    }

    // Through an object other than a context property of a known class, a member counts when it
    // sends in every class that QML reaches which has it.
    QMap<QString, QSet<QString>> allWrites;
    QMap<QString, QSet<QString>> allCalls;
    for (auto c = facts.writes.cbegin(); c != facts.writes.cend(); ++c)
        for (const QString& name : c.value())
            allWrites[name].insert(c.key());
    for (auto c = facts.calls.cbegin(); c != facts.calls.cend(); ++c)
        for (const QString& name : c.value())
            allCalls[name].insert(c.key());
    for (auto m = facts.quietMembers.cbegin(); m != facts.quietMembers.cend(); ++m)
        for (const QString& name : m.value()) {
            allWrites.remove(name);
            allCalls.remove(name);
        }
    const QRegularExpression idLine(QStringLiteral(R"(\bid\s*:\s*(\w+))"));

    const QRegularExpression access(
        QStringLiteral(R"(\b([A-Za-z_]\w*)((?:\s*\.\s*\w+|\s*\[[^\]\n]*\])*)\s*\.\s*(\w+)\s*(=(?![=>])|\())"));
    const QRegularExpression import(QStringLiteral(R"re(^\s*import\s+"([^"]+)")re"), QRegularExpression::MultilineOption);
    const QRegularExpression dialogId(QStringLiteral(R"(\bOperationResultDialog\s*\{[^{}]*?\bid\s*:\s*(\w+))"));
    for (auto d = m_documents.cbegin(); d != m_documents.cend(); ++d) {
        if (!d.key().endsWith(QLatin1String(".qml")))
            continue;
        const QString& text = d.value();

        // What it sends. The document's own ids name its items, none of which sends.
        QSet<QString> ids;
        auto idMatches = idLine.globalMatch(text);
        while (idMatches.hasNext())
            ids.insert(idMatches.next().captured(1));
        auto accesses = access.globalMatch(withoutStrings(text));
        while (accesses.hasNext()) {
            const auto a = accesses.next();
            const QString root = a.captured(1);
            const QString member = a.captured(3);
            const bool write = a.captured(4) == QLatin1String("=");
            const QMap<QString, QSet<QString>>& own = write ? facts.writes : facts.calls;
            QSet<QString> classes;
            if (a.captured(2).trimmed().isEmpty() && facts.contextClasses.contains(root)) {
                const QString cls = facts.contextClasses.value(root);
                if (own.value(cls).contains(member))
                    classes.insert(cls);
            } else if (!ids.contains(root) || !a.captured(2).trimmed().isEmpty()) {
                classes = (write ? allWrites : allCalls).value(member);
            }
            if (classes.isEmpty())
                continue;
            const int line = text.left(a.capturedStart()).count(QLatin1Char('\n')) + 1;
            QStringList names(classes.cbegin(), classes.cend());
            names.sort();
            m_sends[d.key()] << QStringLiteral("%1:%2 %3 (%4)")
                                    .arg(d.key())
                                    .arg(line)
                                    .arg(a.captured(0).simplified(), names.join(QStringLiteral(", ")));
        }

        // A write by a computed name ("page.probe[property] = value") on an object named like a
        // property that hands out a class whose properties send.
        static const QRegularExpression computedWrite(QStringLiteral(R"(\b(\w+)\s*\[[^\]\n]*\]\s*=(?![=>]))"));
        auto computed = computedWrite.globalMatch(withoutStrings(text));
        while (computed.hasNext()) {
            const auto c = computed.next();
            QStringList names;
            for (const QString& cls : facts.handingProperties.value(c.captured(1)))
                if (!facts.writes.value(cls).isEmpty())
                    names << cls;
            if (names.isEmpty())
                continue;
            names.sort();
            const int line = text.left(c.capturedStart()).count(QLatin1Char('\n')) + 1;
            m_sends[d.key()] << QStringLiteral("%1:%2 %3 (%4)")
                                    .arg(d.key())
                                    .arg(line)
                                    .arg(c.captured(0).simplified(), names.join(QStringLiteral(", ")));
        }

        // Whether it reports refusals: an operation result dialog of its own that its handler of
        // the device helper's results feeds.
        auto dialogs = dialogId.globalMatch(text);
        while (dialogs.hasNext()) {
            const QString id = dialogs.next().captured(1);
            const QRegularExpression handler(
                QStringLiteral(R"((onOperationResultReceived\s*(\([^)]*\))?\s*[:{]|operationResultReceived\.connect\s*\()[^{}]*(\{[^{}]*)?\b%1\s*\.\s*reportResult\s*\()")
                    .arg(id));
            if (handler.match(text).hasMatch() && text.contains(QLatin1String("deviceHelper")))
                m_reporters.insert(d.key());
        }

        // Whether it guards the results it passes to its dialog by focus or visibility.
        if (text.contains(QLatin1String("deviceHelper")) && text.contains(QLatin1String("OperationResultDialog"))) {
            const QString guard = resultGuard(withoutStrings(text));
            if (!guard.isEmpty())
                m_guards.insert(d.key(), guard);
        }

        // What it opens: the documents it names by resource URL and those whose type it makes,
        // from its own directory or one it imports.
        const QString dir = QFileInfo(d.key()).path();
        QStringList dirs {dir == QLatin1String(".") ? QString() : dir};
        auto imports = import.globalMatch(text);
        while (imports.hasNext()) {
            QString path = imports.next().captured(1);
            if (path.startsWith(QLatin1String("qrc:")))
                path = path.mid(4);
            while (path.startsWith(QLatin1Char('/')))
                path = path.mid(1);
            if (path.endsWith(QLatin1String(".js")))
                continue;
            dirs << QDir::cleanPath(QDir(dir).filePath(path));
        }
        auto urls = url.globalMatch(text);
        while (urls.hasNext()) {
            const QString target = urls.next().captured(1);
            if (m_documents.contains(target) && target != d.key())
                m_opens[d.key()].insert(target);
        }
        for (auto other = m_documents.cbegin(); other != m_documents.cend(); ++other) {
            if (other.key() == d.key() || !other.key().endsWith(QLatin1String(".qml")))
                continue;
            QString otherDir = QFileInfo(other.key()).path();
            if (otherDir == QLatin1String("."))
                otherDir.clear();
            if (!dirs.contains(otherDir))
                continue;
            const QString type = QFileInfo(other.key()).completeBaseName();
            if (QRegularExpression(QStringLiteral(R"((^|[^\w.])%1\s*\{)").arg(type)).match(text).hasMatch())
                m_opens[d.key()].insert(other.key());
        }
    }
}

std::vector<Unreported> RefusalScan::unreported() const
{
    // What each document reaches that sends with no reporter on the way, from that document on.
    // It does not depend on the way to the document, so each is worked out once.
    QMap<QString, std::vector<Unreported>> below;
    QSet<QString> open;
    std::function<const std::vector<Unreported>&(const QString&)> from = [&](const QString& document)
        -> const std::vector<Unreported>& {
        static const std::vector<Unreported> none;
        if (below.contains(document))
            return below[document];
        if (open.contains(document) || m_reporters.contains(document))
            return none; // a way round to itself adds nothing; a reporter covers all below it
        open.insert(document);
        std::vector<Unreported> found;
        for (const QString& send : m_sends.value(document))
            found.push_back({{document}, send});
        for (const QString& next : m_opens.value(document))
            for (Unreported u : from(next)) {
                u.path.prepend(document);
                found.push_back(u);
            }
        open.remove(document);
        return below[document] = found;
    };
    std::vector<Unreported> found;
    for (const QString& page : m_pages)
        for (const Unreported& u : from(page))
            found.push_back(u);
    return found;
}

std::vector<Unreported> RefusalScan::droppedByGuards() const
{
    std::vector<Unreported> found;
    for (auto g = m_guards.cbegin(); g != m_guards.cend(); ++g) {
        // Depth first from the guarded document, not into documents that report on their own.
        QSet<QString> seen;
        std::function<void(const QStringList&)> walk = [&](const QStringList& path) {
            const QString& document = path.last();
            if (seen.contains(document))
                return;
            seen.insert(document);
            for (const QString& send : m_sends.value(document))
                found.push_back({path, send});
            for (const QString& next : m_opens.value(document)) {
                if (m_reporters.contains(next) && !m_guards.contains(next))
                    continue;
                walk(path + QStringList {next});
            }
        };
        walk({g.key()});
    }
    return found;
}

} // namespace zelttest::refusals
