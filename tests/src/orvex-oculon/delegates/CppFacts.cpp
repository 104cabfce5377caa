#include "DelegateScan.h"
#include "../SourceTree.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace zelttest::delegates {

namespace {

const QStringList qtModelBases {"QAbstractListModel", "QAbstractTableModel", "QAbstractItemModel", "QStringListModel",
                                "QStandardItemModel"};
const QStringList qtProxyBases {"QSortFilterProxyModel", "QIdentityProxyModel", "QAbstractProxyModel"};
// The roles of a model that does not name its own.
const QSet<QString> qtDefaultRoles {"display", "decoration", "edit", "toolTip", "statusTip", "whatsThis"};

/// The text of a body that starts at the "{" at \a open, up to its matching "}".
QString bodyAt(const QString& text, int open)
{
    int depth = 0;
    for (int i = open; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('{'))
            ++depth;
        else if (text[i] == QLatin1Char('}') && --depth == 0)
            return text.mid(open, i - open + 1);
    }
    return text.mid(open);
}

/// The text of a call from \a start (at its name) up to its matching ")".
QString callAt(const QString& text, int start)
{
    const int open = text.indexOf(QLatin1Char('('), start);
    int depth = 0;
    for (int i = open; i >= 0 && i < text.size(); ++i) {
        if (text[i] == QLatin1Char('('))
            ++depth;
        else if (text[i] == QLatin1Char(')') && --depth == 0)
            return text.mid(start, i - start + 1);
    }
    return text.mid(start);
}

} // namespace

CppFacts CppFacts::read(const QString& sourceDir)
{
    CppFacts facts;
    const QMap<QString, QString> files = readSourceTree(sourceDir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")});

    // Model classes: derived from a Qt model, or from a model class of the program.
    const QRegularExpression classLine(
        QStringLiteral(R"(\bclass\s+(?:\w+\s+)?(\w+)\s*(?:final\s*)?:\s*public\s+([\w:]+))"));
    QMap<QString, QString> baseOf;
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        auto matches = classLine.globalMatch(file.value());
        while (matches.hasNext()) {
            const auto match = matches.next();
            baseOf.insert(match.captured(1), match.captured(2).section(QStringLiteral("::"), -1));
        }
    }
    QMap<QString, QSet<QString>> ownRoles;
    const QRegularExpression roleNamesBody(QStringLiteral(R"((\w+)::roleNames\(\)\s*const\s*\{)"));
    const QRegularExpression literal(QStringLiteral(R"re("(\w+)")re"));
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        auto matches = roleNamesBody.globalMatch(file.value());
        while (matches.hasNext()) {
            const auto match = matches.next();
            const QString body = bodyAt(file.value(), match.capturedEnd() - 1);
            QSet<QString>& names = ownRoles[match.captured(1)];
            auto literals = literal.globalMatch(body);
            while (literals.hasNext())
                names.insert(literals.next().captured(1));
        }
    }
    QSet<QString> proxies;
    for (auto cls = baseOf.cbegin(); cls != baseOf.cend(); ++cls) {
        // Up the chain to the first class that names its roles, or to Qt's base.
        QString at = cls.key();
        QSet<QString> seen;
        while (!ownRoles.contains(at) && baseOf.contains(at) && !seen.contains(at)) {
            seen.insert(at);
            at = baseOf.value(at);
        }
        if (ownRoles.contains(at))
            facts.roles.insert(cls.key(), ownRoles.value(at));
        else if (qtModelBases.contains(at))
            facts.roles.insert(cls.key(), qtDefaultRoles);
        else if (qtProxyBases.contains(at))
            proxies.insert(cls.key()); // its roles are its source's
    }

    // The root context's property names.
    const QRegularExpression publish(
        QStringLiteral(R"re(setContextProperty\s*\(\s*(?:QStringLiteral\s*\(\s*)?"(\w+)")re"));
    const QRegularExpression publishedModel(QStringLiteral(R"re(publishModel\s*\([^;]*?"(\w+)"\s*\))re"));
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        for (const auto& re : {publish, publishedModel}) {
            auto matches = re.globalMatch(file.value());
            while (matches.hasNext())
                facts.contextProperties.insert(matches.next().captured(1));
        }
    }

    // QML singletons made of documents: {"Module", "Name", "qrc:///file.qml"}.
    const QRegularExpression singletonRow(QStringLiteral(R"re(\{"[\w.]+",\s*"(\w+)",\s*"qrc:/+([\w/]+\.qml)"\})re"));
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        auto matches = singletonRow.globalMatch(file.value());
        while (matches.hasNext()) {
            const auto match = matches.next();
            facts.qmlSingletons.insert(match.captured(1), match.captured(2));
        }
    }

    // A model class reaches QML by its context property names alone when QML cannot create it,
    // no class of the meta-object system hands it out (a property, an invokable, a signal or a
    // model's data can only hand out what such a class holds, and a const pointer it cannot), and
    // start-up hands every object of it to QML by setContextProperty only.
    for (auto cls = facts.roles.cbegin(); cls != facts.roles.cend(); ++cls) {
        const QString name = cls.key();
        const QString own = QStringLiteral("/") + name + QStringLiteral(".");
        QStringList otherWays;
        // The names that hold its objects: a header's are members that travel to other files.
        QMap<QString, QSet<QString>> localHolders;
        QSet<QString> memberHolders;
        const QRegularExpression declared(QStringLiteral(R"((?<!const )\b%1\s*\*\s*(\w+))").arg(name));
        const QRegularExpression created(QStringLiteral(R"(([\w.]+)\s*=\s*new\s+%1\s*\()").arg(name));
        const QRegularExpression use(QStringLiteral(R"((?<![\w.])%1\b)").arg(name));
        const QRegularExpression creatable(QStringLiteral(R"(qmlRegister(?:Singleton)?Type\s*<\s*%1\s*>)").arg(name));
        const QRegularExpression madeOtherwise(
            QStringLiteral(R"((?:make_unique|make_shared)\s*<\s*%1\s*>|\b%1\s+\w+\s*[({])").arg(name));
        const QRegularExpression inline_(QStringLiteral(R"(\bnew\s+%1\s*\()").arg(name));
        for (auto file = files.cbegin(); file != files.cend(); ++file) {
            if (file.key().contains(own))
                continue;
            const QString& text = file.value();
            if (!text.contains(name))
                continue;
            if (creatable.match(text).hasMatch())
                otherWays << QStringLiteral("QML can create it (%1)").arg(QFileInfo(file.key()).fileName());
            if (madeOtherwise.match(text).hasMatch())
                otherWays << QStringLiteral("an object of it is made other than by new (%1)")
                                 .arg(QFileInfo(file.key()).fileName());
            const bool metaObjectClass
                = text.contains(QLatin1String("Q_OBJECT")) || text.contains(QLatin1String("Q_GADGET"));
            if (metaObjectClass && text.contains(name)) {
                const auto lines = text.split(QLatin1Char('\n'));
                for (int i = 0; i < lines.size(); ++i) {
                    const QString& line = lines[i];
                    if (!line.contains(name) || line.trimmed().startsWith(QLatin1String("#include")))
                        continue;
                    auto uses = use.globalMatch(line);
                    while (uses.hasNext()) {
                        const auto found = uses.next();
                        const QString before = line.left(found.capturedStart()).trimmed();
                        const QString after = line.mid(found.capturedEnd());
                        const bool constant = before.endsWith(QLatin1String("const"));
                        const bool scoped = after.startsWith(QLatin1String("::"));
                        const bool registration = before.endsWith(QLatin1String("qmlRegisterUncreatableType<"));
                        if (!constant && !scoped && !registration)
                            otherWays << QStringLiteral("%1:%2 holds it in a class of the meta-object system")
                                             .arg(QFileInfo(file.key()).fileName())
                                             .arg(i + 1);
                    }
                }
            }
            for (const auto& re : {declared, created}) {
                auto matches = re.globalMatch(text);
                while (matches.hasNext()) {
                    const QString holder = matches.next().captured(1).section(QLatin1Char('.'), -1);
                    if (file.key().endsWith(QLatin1String(".h")))
                        memberHolders.insert(holder);
                    else
                        localHolders[file.key()].insert(holder);
                }
            }
        }
        QSet<QString> entries;
        const QRegularExpression handOver(QStringLiteral(
            R"(\b(setContextProperty|setContextObject|setProperty|setInitialProperties|invokeMethod|fromValue|setSourceModel|setValue)\s*\()"));
        std::vector<QRegularExpression> memberUses;
        for (const QString& holder : memberHolders)
            memberUses.emplace_back(QStringLiteral("(?:\\.|->)") + holder + QStringLiteral("\\b"));
        for (auto file = files.cbegin(); file != files.cend(); ++file) {
            if (file.key().contains(own))
                continue;
            std::vector<QRegularExpression> localUses;
            for (const QString& holder : localHolders.value(file.key()))
                localUses.emplace_back(QStringLiteral("\\b") + holder + QStringLiteral("\\b"));
            if (localUses.empty() && memberUses.empty() && !file.value().contains(name))
                continue;
            auto calls = handOver.globalMatch(file.value());
            while (calls.hasNext()) {
                const auto match = calls.next();
                const QString call = callAt(file.value(), match.capturedStart());
                bool holds = inline_.match(call).hasMatch();
                for (const auto& holder : localUses)
                    holds = holds || holder.match(call).hasMatch();
                for (const auto& holder : memberUses)
                    holds = holds || holder.match(call).hasMatch();
                if (!holds)
                    continue;
                const auto named = publish.match(call);
                if (match.captured(1) == QLatin1String("setContextProperty") && named.hasMatch())
                    entries.insert(named.captured(1));
                else
                    otherWays << QStringLiteral("%1 hands it over: %2")
                                     .arg(QFileInfo(file.key()).fileName(), call.simplified());
            }
        }
        if (otherWays.isEmpty() && !entries.isEmpty())
            facts.publishedOnlyAs.insert(name, entries);
        else
            facts.otherWays.insert(name,
                                   otherWays.isEmpty() ? QStringLiteral("not published by name")
                                                       : otherWays.join(QStringLiteral("; ")));
    }
    for (const QString& proxy : proxies)
        facts.otherWays.insert(proxy, QStringLiteral("a proxy: its roles are those of the model it is given"));
    return facts;
}

} // namespace zelttest::delegates
