#include "DelegateScan.h"

#include <private/qqmljsast_p.h>
#include <private/qqmljsastvisitor_p.h>
#include <private/qqmljsengine_p.h>
#include <private/qqmljslexer_p.h>
#include <private/qqmljsparser_p.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJSEngine>
#include <QLibraryInfo>
#include <QRegularExpression>

#include <algorithm>

#include <functional>

namespace zelttest::delegates {

using namespace QQmlJS::AST;

namespace {

// Models of Qt's own, with their roles.
const QMap<QString, QSet<QString>> qtModels {
    {"FolderListModel",
     {"fileName", "filePath", "fileURL", "fileUrl", "fileBaseName", "fileSuffix", "fileSize", "fileModified",
      "fileAccessed", "fileIsDir"}},
    {"MonthGrid", {"date", "day", "today", "weekNumber", "month", "year"}},
};
// What a delegate's context always holds besides its roles.
const QSet<QString> delegateNames {"model", "index", "modelData"};

QString qualified(UiQualifiedId* id)
{
    QStringList parts;
    for (; id; id = id->next)
        parts << id->name.toString();
    return parts.join(QLatin1Char('.'));
}

struct Document;

/// One object of a document, with the members written on it.
struct Object
{
    Document* doc = nullptr;
    Object* parent = nullptr;
    UiObjectMember* node = nullptr;
    QString type;
    QString id;
    std::vector<Object*> children;
    /// The view that the object is the delegate of, when it is one.
    Object* viewOf = nullptr;
    bool section = false;

    UiObjectInitializer* initializer() const
    {
        if (auto* definition = cast<UiObjectDefinition*>(node))
            return definition->initializer;
        if (auto* binding = cast<UiObjectBinding*>(node))
            return binding->initializer;
        return nullptr;
    }
    int line() const { return int(node->firstSourceLocation().startLine); }
};

struct Document
{
    QString path;
    QString code;
    std::unique_ptr<QQmlJS::Engine> engine;
    UiProgram* program = nullptr;
    Object* root = nullptr;
    std::vector<std::unique_ptr<Object>> objects;
    QHash<QString, Object*> ids;
    QStringList typeDirs; // where unqualified types come from, its own folder first
    QHash<QString, QString> qualifiedDirs; // "Archive" -> "archive/settings"
    QString error;

    QString dir() const { return path.contains(QLatin1Char('/')) ? path.section(QLatin1Char('/'), 0, -2) : QString(); }
    QString text(Node* node) const
    {
        const auto first = node->firstSourceLocation();
        const auto last = node->lastSourceLocation();
        return code.mid(int(first.offset), int(last.offset + last.length - first.offset)).simplified();
    }
};

/// The names a function (or a binding's code) declares for itself: its parameters, variables
/// and inner function declarations, not those of functions inside it.
class Declarations : public Visitor
{
public:
    explicit Declarations(Node* root)
        : root(root)
    { }
    Node* root;
    QSet<QString> names;
    bool visit(FunctionExpression* function) override
    {
        if (function == root)
            return true;
        if (cast<FunctionDeclaration*>(function) && !function->name.isEmpty())
            names.insert(function->name.toString());
        return false;
    }
    bool visit(FunctionDeclaration* function) override { return visit(static_cast<FunctionExpression*>(function)); }
    bool visit(PatternElement* element) override
    {
        if (element->type == PatternElement::Binding && !element->bindingIdentifier.isEmpty())
            names.insert(element->bindingIdentifier.toString());
        return true;
    }
    void throwRecursionDepthError() override { }
};

QSet<QString> declarationsOf(Node* root)
{
    Declarations declarations(root);
    root->accept(&declarations);
    return declarations.names;
}

/// The names a piece of JavaScript reads unqualified, each outside the scopes that declare it.
class Reads : public Visitor
{
public:
    explicit Reads(Node* root) { scopes.push_back(declarationsOf(root)); }
    QSet<QString> names;
    /// Every name declared anywhere in it.
    QSet<QString> locals;
    std::vector<QSet<QString>> scopes;

    bool visit(IdentifierExpression* expression) override
    {
        const QString name = expression->name.toString();
        for (const auto& scope : scopes) {
            if (scope.contains(name))
                return true;
        }
        names.insert(name);
        return true;
    }
    bool visit(FunctionExpression* function) override
    {
        QSet<QString> scope = declarationsOf(function);
        if (!function->name.isEmpty())
            scope.insert(function->name.toString()); // a function expression sees its own name
        locals += scope;
        scopes.push_back(scope);
        return true;
    }
    void endVisit(FunctionExpression*) override { scopes.pop_back(); }
    bool visit(FunctionDeclaration* function) override { return visit(static_cast<FunctionExpression*>(function)); }
    void endVisit(FunctionDeclaration* function) override { endVisit(static_cast<FunctionExpression*>(function)); }
    void throwRecursionDepthError() override { }

    QSet<QString> free() const { return names; }
};

/// The names read by \a code, declared or not, as Reads finds them.
Reads readsIn(Node* code)
{
    Reads reads(code);
    reads.locals += reads.scopes.front();
    code->accept(&reads);
    return reads;
}

/// Every assignment "target = value" in a piece of JavaScript.
class Assignments : public Visitor
{
public:
    std::vector<BinaryExpression*> found;
    bool visit(BinaryExpression* expression) override
    {
        if (expression->op == QSOperator::Assign)
            found.push_back(expression);
        return true;
    }
    void throwRecursionDepthError() override { }
};

/// Every "return value" in a function, without those of functions inside it.
class Returns : public Visitor
{
public:
    std::vector<ExpressionNode*> found;
    int depth = 0;
    bool visit(FunctionExpression*) override { return depth++ == 0; }
    void endVisit(FunctionExpression*) override { --depth; }
    bool visit(FunctionDeclaration* f) override { return visit(static_cast<FunctionExpression*>(f)); }
    void endVisit(FunctionDeclaration* f) override { endVisit(static_cast<FunctionExpression*>(f)); }
    bool visit(ReturnStatement* statement) override
    {
        if (statement->expression)
            found.push_back(statement->expression);
        return true;
    }
    void throwRecursionDepthError() override { }
};

/// The JavaScript written directly on an object: bindings, property initializers, functions.
std::vector<Node*> codeOf(const Object& object)
{
    std::vector<Node*> code;
    for (auto* it = object.initializer()->members; it; it = it->next) {
        if (auto* binding = cast<UiScriptBinding*>(it->member)) {
            if (qualified(binding->qualifiedId) != QLatin1String("id"))
                code.push_back(binding->statement);
        } else if (auto* member = cast<UiPublicMember*>(it->member)) {
            if (member->statement)
                code.push_back(member->statement);
        } else if (auto* source = cast<UiSourceElement*>(it->member)) {
            code.push_back(source->sourceElement);
        }
    }
    return code;
}

/// The names an object declares: its id, properties, signals and functions.
QSet<QString> declaredBy(const Object& object)
{
    QSet<QString> names;
    if (!object.id.isEmpty())
        names.insert(object.id);
    for (auto* it = object.initializer()->members; it; it = it->next) {
        if (auto* member = cast<UiPublicMember*>(it->member))
            names.insert(member->name.toString());
        else if (auto* source = cast<UiSourceElement*>(it->member)) {
            if (auto* function = cast<FunctionDeclaration*>(source->sourceElement))
                names.insert(function->name.toString());
        }
    }
    return names;
}

/// What a model expression can be.
struct Source
{
    enum Kind { Values, ListModel, QtModel, Published, Program, Unknown } kind;
    QString what;
    QSet<QString> roles;
    /// For a text written in the code: the text.
    QString text = QString();
    bool isText = false;
};

} // namespace

QSet<QString> DelegateScan::qtTypesDelegatingByDefault()
{
    // Qt's type descriptions: each type of a module with its default property and its names.
    QSet<QString> types;
    QDirIterator it(QLibraryInfo::location(QLibraryInfo::Qml2ImportsPath), {QStringLiteral("plugins.qmltypes")},
                    QDir::Files, QDirIterator::Subdirectories);
    const QRegularExpression exported(QStringLiteral(R"re("[\w.]+/(\w+) [\d.]+")re"));
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList components = QString::fromUtf8(file.readAll()).split(QStringLiteral("Component {"));
        for (const QString& component : components) {
            if (!component.contains(QLatin1String("defaultProperty: \"delegate\"")))
                continue;
            auto names = exported.globalMatch(component);
            while (names.hasNext())
                types.insert(names.next().captured(1));
        }
    }
    return types;
}

struct DelegateScan::Private
{
    CppFacts facts;
    QSet<QString> delegateByDefault = DelegateScan::qtTypesDelegatingByDefault();
    std::vector<std::unique_ptr<Document>> documents;
    QHash<QString, Document*> byPath;
    QHash<Document*, std::vector<Object*>> users;
    QSet<QString> listModelKeys;
    QSet<QString> programRoles; // of every model class that may reach QML other than by its names
    QJSEngine js;

    // ---- reading the documents

    Object* add(Document& doc, Object* parent, UiObjectMember* node)
    {
        auto object = std::make_unique<Object>();
        object->doc = &doc;
        object->parent = parent;
        object->node = node;
        if (auto* definition = cast<UiObjectDefinition*>(node))
            object->type = qualified(definition->qualifiedTypeNameId);
        else if (auto* binding = cast<UiObjectBinding*>(node))
            object->type = qualified(binding->qualifiedTypeNameId);
        Object* raw = object.get();
        doc.objects.push_back(std::move(object));
        if (parent)
            parent->children.push_back(raw);
        for (auto* it = raw->initializer()->members; it; it = it->next) {
            UiObjectMember* member = it->member;
            if (auto* script = cast<UiScriptBinding*>(member)) {
                if (qualified(script->qualifiedId) == QLatin1String("id")) {
                    if (auto* statement = cast<ExpressionStatement*>(script->statement)) {
                        if (auto* name = cast<IdentifierExpression*>(statement->expression)) {
                            raw->id = name->name.toString();
                            doc.ids.insert(raw->id, raw);
                        }
                    }
                }
            }
        }
        for (auto* it = raw->initializer()->members; it; it = it->next) {
            UiObjectMember* member = it->member;
            if (cast<UiObjectDefinition*>(member) || cast<UiObjectBinding*>(member)) {
                Object* child = add(doc, raw, member);
                const QString property = cast<UiObjectBinding*>(member)
                    ? qualified(cast<UiObjectBinding*>(member)->qualifiedId)
                    : QString();
                const bool byName
                    = property == QLatin1String("delegate") || property.endsWith(QLatin1String(".delegate"));
                const bool byDefault
                    = property.isEmpty() && delegateByDefault.contains(raw->type.section(QLatin1Char('.'), -1));
                if (byName || byDefault) {
                    child->viewOf = raw;
                    child->section = property.startsWith(QLatin1String("section."));
                }
            } else if (auto* array = cast<UiArrayBinding*>(member)) {
                for (auto* element = array->members; element; element = element->next)
                    add(doc, raw, element->member);
            } else if (auto* declared = cast<UiPublicMember*>(member)) {
                if (declared->binding)
                    add(doc, raw, declared->binding);
            }
        }
        return raw;
    }

    /// Views given a delegate by a name ("delegate: rowComponent"): the Component's object is
    /// the delegate. Anything else given there is kept as a delegate that cannot be told.
    void markNamedDelegates(Document& doc)
    {
        for (const auto& object : doc.objects) {
            for (auto* it = object->initializer()->members; it; it = it->next) {
                auto* binding = cast<UiScriptBinding*>(it->member);
                const QString property = binding ? qualified(binding->qualifiedId) : QString();
                if (property != QLatin1String("delegate") && !property.endsWith(QLatin1String(".delegate")))
                    continue;
                auto* statement = cast<ExpressionStatement*>(binding->statement);
                std::vector<ExpressionNode*> given {statement ? statement->expression : nullptr};
                while (!given.empty()) {
                    ExpressionNode* expression = given.back();
                    given.pop_back();
                    if (auto* conditional = cast<ConditionalExpression*>(expression)) {
                        given.push_back(conditional->ok);
                        given.push_back(conditional->ko);
                        continue;
                    }
                    auto* name = cast<IdentifierExpression*>(expression);
                    Object* component = name ? doc.ids.value(name->name.toString()) : nullptr;
                    Object* delegate = component && component->type.endsWith(QLatin1String("Component"))
                            && !component->children.empty()
                        ? component->children.front()
                        : nullptr;
                    if (delegate) {
                        delegate->viewOf = object.get();
                        delegate->section = property.startsWith(QLatin1String("section."));
                    } else {
                        unknownDelegates.push_back({QStringLiteral("%1:%2 %3")
                                                        .arg(doc.path)
                                                        .arg(it->member->firstSourceLocation().startLine)
                                                        .arg(object->type),
                                                    doc.text(binding->statement)});
                    }
                }
            }
        }
    }

    /// Delegates given by something that is not a Component of the document: where, and what.
    std::vector<std::pair<QString, QString>> unknownDelegates;

    void load(const QString& path, const QString& code)
    {
        auto doc = std::make_unique<Document>();
        doc->path = path;
        doc->code = code;
        doc->engine = std::make_unique<QQmlJS::Engine>();
        QQmlJS::Lexer lexer(doc->engine.get());
        lexer.setCode(doc->code, 1, true);
        QQmlJS::Parser parser(doc->engine.get());
        if (!parser.parse() || !parser.ast() || !parser.ast()->members) {
            QStringList messages;
            for (const auto& message : parser.diagnosticMessages())
                messages << QStringLiteral("%1:%2").arg(message.loc.startLine).arg(message.message);
            doc->error = messages.join(QStringLiteral("; "));
            documents.push_back(std::move(doc));
            return;
        }
        doc->program = parser.ast();
        doc->typeDirs << doc->dir();
        for (auto* header = doc->program->headers; header; header = header->next) {
            auto* import = cast<UiImport*>(header->headerItem);
            if (!import || import->fileName.isEmpty())
                continue;
            QString dir = import->fileName.toString();
            dir.remove(QRegularExpression(QStringLiteral("^qrc:/*")));
            dir = dir.startsWith(QLatin1Char(':')) ? dir.mid(2) : QDir::cleanPath(doc->dir() + QLatin1Char('/') + dir);
            if (dir == QLatin1String("."))
                dir.clear();
            if (import->importId.isEmpty())
                doc->typeDirs << dir;
            else
                doc->qualifiedDirs.insert(import->importId.toString(), dir);
        }
        doc->root = add(*doc, nullptr, doc->program->members->member);
        markNamedDelegates(*doc);
        byPath.insert(path, doc.get());
        documents.push_back(std::move(doc));
    }

    /// The document that an object's type is, if it is one of the tree.
    Document* typeDocument(const Object& object) const
    {
        QStringList candidates;
        if (object.type.contains(QLatin1Char('.'))) {
            const QString qualifier = object.type.section(QLatin1Char('.'), 0, 0);
            if (object.doc->qualifiedDirs.contains(qualifier))
                candidates << object.doc->qualifiedDirs.value(qualifier) + QLatin1Char('/')
                        + object.type.section(QLatin1Char('.'), 1) + QStringLiteral(".qml");
        } else {
            for (const QString& dir : object.doc->typeDirs)
                candidates << (dir.isEmpty() ? QString() : dir + QLatin1Char('/')) + object.type
                        + QStringLiteral(".qml");
        }
        for (const QString& candidate : candidates) {
            if (Document* found = byPath.value(QDir::cleanPath(candidate)))
                return found;
        }
        return nullptr;
    }

    void collectListModelKeys()
    {
        // Keys of every ListModel: its ListElement members and the objects handed to append,
        // insert and set, and the names handed to setProperty, anywhere in the tree.
        class Keys : public Visitor
        {
        public:
            QSet<QString>* keys;
            bool unknown = false;
            bool visit(CallExpression* call) override
            {
                auto* member = cast<FieldMemberExpression*>(call->base);
                if (!member)
                    return true;
                const QString name = member->name.toString();
                ArgumentList* arguments = call->arguments;
                if (name == QLatin1String("setProperty") && arguments && arguments->next) {
                    if (auto* literal = cast<StringLiteral*>(arguments->next->expression))
                        keys->insert(literal->value.toString());
                } else if (name == QLatin1String("append") || name == QLatin1String("insert")
                           || name == QLatin1String("set")) {
                    for (ArgumentList* argument = arguments; argument; argument = argument->next) {
                        if (auto* object = cast<ObjectPattern*>(argument->expression)) {
                            for (auto* property = object->properties; property; property = property->next) {
                                if (auto* named = cast<PropertyName*>(property->property->name))
                                    keys->insert(named->asString());
                            }
                        }
                    }
                }
                return true;
            }
            void throwRecursionDepthError() override { }
        };
        Keys keys;
        keys.keys = &listModelKeys;
        for (const auto& doc : documents) {
            if (!doc->program)
                continue;
            for (const auto& object : doc->objects) {
                if (object->type == QLatin1String("ListElement")) {
                    for (auto* it = object->initializer()->members; it; it = it->next) {
                        if (auto* binding = cast<UiScriptBinding*>(it->member))
                            listModelKeys.insert(qualified(binding->qualifiedId));
                    }
                }
                for (Node* code : codeOf(*object))
                    code->accept(&keys);
            }
        }
    }

    // ---- what a model expression can be

    struct Place
    {
        Object* object; // the object whose code holds the expression
        Node* code; // the binding or function that holds it, for its locals
    };

    using Sources = std::vector<Source>;

    static Source unknown(const QString& why) { return {Source::Unknown, why, {}}; }
    static Source values(const QString& what) { return {Source::Values, what, {}}; }

    Sources objectSource(Object* object)
    {
        const QString type = object->type.section(QLatin1Char('.'), -1);
        if (type == QLatin1String("ListModel"))
            return {{Source::ListModel, QStringLiteral("ListModel of %1:%2").arg(object->doc->path).arg(object->line()),
                     listModelKeys}};
        if (qtModels.contains(type))
            return {{Source::QtModel, type, qtModels.value(type)}};
        return {unknown(QStringLiteral("an object of type %1").arg(object->type))};
    }

    Sources published(const QString& name)
    {
        for (auto cls = facts.publishedOnlyAs.cbegin(); cls != facts.publishedOnlyAs.cend(); ++cls) {
            if (cls.value().contains(name))
                return {
                    {Source::Published, QStringLiteral("%1 (%2)").arg(cls.key(), name), facts.roles.value(cls.key())}};
        }
        return {{Source::Program, name, programRoles}};
    }

    /// The enclosing delegate of an object, if any.
    static Object* delegateOf(Object* object)
    {
        for (; object; object = object->parent) {
            if (object->viewOf)
                return object;
        }
        return nullptr;
    }

    /// The names an object declares itself or through the types of the tree it is of.
    QSet<QString> members(const Object& object) const
    {
        QSet<QString> names;
        const Object* at = &object;
        QSet<const Document*> seen;
        while (at && !seen.contains(at->doc)) {
            seen.insert(at->doc);
            names += declaredBy(*at);
            const Document* type = typeDocument(*at);
            at = type ? type->root : nullptr;
        }
        names.remove(object.id);
        return names;
    }

    /// The object whose member a bare name in \a place's code is: the object the code is written
    /// on, else the root of the component it is in (a delegate, a Component's object, the
    /// document's root).
    Object* owner(const Place& place, const QString& name) const
    {
        if (members(*place.object).contains(name))
            return place.object;
        for (Object* object = place.object; object; object = object->parent) {
            const bool componentRoot = object->viewOf || !object->parent
                || object->parent->type.section(QLatin1Char('.'), -1) == QLatin1String("Component");
            if (!componentRoot)
                continue;
            if (members(*object).contains(name))
                return object;
            break;
        }
        return nullptr;
    }

    Sources resolve(ExpressionNode* expression, const Place& place, int depth)
    {
        if (depth > 24)
            return {unknown(QStringLiteral("too deep: %1").arg(place.object->doc->text(expression)))};
        if (auto* nested = cast<NestedExpression*>(expression))
            return resolve(nested->expression, place, depth + 1);
        if (auto* conditional = cast<ConditionalExpression*>(expression)) {
            Sources sources = resolve(conditional->ok, place, depth + 1);
            const Sources other = resolve(conditional->ko, place, depth + 1);
            sources.insert(sources.end(), other.begin(), other.end());
            return sources;
        }
        if (auto* binary = cast<BinaryExpression*>(expression)) {
            if (binary->op == QSOperator::Or || binary->op == QSOperator::And || binary->op == QSOperator::Coalesce) {
                Sources sources = resolve(binary->left, place, depth + 1);
                const Sources other = resolve(binary->right, place, depth + 1);
                sources.insert(sources.end(), other.begin(), other.end());
                return sources;
            }
            return {values(QStringLiteral("a number or a truth value"))};
        }
        if (auto* literal = cast<StringLiteral*>(expression))
            return {{Source::Values, QStringLiteral("a text"), {}, literal->value.toString(), true}};
        if (cast<NumericLiteral*>(expression) || cast<ArrayPattern*>(expression) || cast<ObjectPattern*>(expression)
            || cast<NullExpression*>(expression) || cast<TrueLiteral*>(expression) || cast<FalseLiteral*>(expression)
            || cast<TemplateLiteral*>(expression) || cast<UnaryMinusExpression*>(expression)
            || cast<NotExpression*>(expression) || cast<TypeOfExpression*>(expression)
            || cast<UnaryPlusExpression*>(expression))
            return {values(QStringLiteral("JavaScript values"))};
        if (auto* identifier = cast<IdentifierExpression*>(expression))
            return resolveName(identifier->name.toString(), place, depth);
        if (auto* member = cast<FieldMemberExpression*>(expression))
            return resolveMember(member, place, depth);
        if (auto* call = cast<CallExpression*>(expression))
            return resolveCall(call, place, depth);
        return {unknown(QStringLiteral("the expression %1").arg(place.object->doc->text(expression)))};
    }

    Sources resolveName(const QString& name, const Place& place, int depth)
    {
        Document* doc = place.object->doc;
        // A local of the code: its initial value and what the code assigns to it.
        if (place.code && readsIn(place.code).locals.contains(name))
            return resolveLocal(name, place, depth);
        if (name == QLatin1String("undefined"))
            return {values(name)};
        if (name == QLatin1String("modelData")) {
            Object* delegate = delegateOf(place.object);
            if (!delegate)
                return {unknown(QStringLiteral("modelData outside a delegate"))};
            const Sources models = modelOf(delegate, depth + 1);
            Sources sources;
            for (const Source& model : models) {
                // A list's item is a value; a model's single role is what the program gives.
                sources.push_back(
                    model.kind == Source::Values ? values(QStringLiteral("an item of JavaScript values"))
                        : model.kind == Source::Unknown
                        ? model
                        : Source {Source::Program, QStringLiteral("a role value of %1").arg(model.what), programRoles});
            }
            return sources;
        }
        if (Object* object = doc->ids.value(name))
            return objectSource(object);
        if (Object* object = owner(place, name))
            return property(object, name, depth + 1, false);
        if (facts.contextProperties.contains(name))
            return published(name);
        if (facts.qmlSingletons.contains(name) || !name.isEmpty() && name[0].isUpper())
            return {{Source::Program, QStringLiteral("the type %1").arg(name), programRoles}};
        if (js.globalObject().hasProperty(name))
            return {values(QStringLiteral("the global %1").arg(name))};
        // A role of the delegate the code is in.
        if (Object* delegate = delegateOf(place.object)) {
            for (const Source& model : modelOf(delegate, depth + 1)) {
                if (model.roles.contains(name))
                    return {{Source::Program, QStringLiteral("the role %1 of %2").arg(name, model.what), programRoles}};
            }
        }
        return {unknown(QStringLiteral("the name %1 in %2:%3").arg(name, doc->path).arg(place.object->line()))};
    }

    Sources resolveLocal(const QString& name, const Place& place, int depth)
    {
        class Local : public Visitor
        {
        public:
            QString name;
            std::vector<ExpressionNode*> values;
            bool visit(PatternElement* element) override
            {
                if (element->bindingIdentifier == name && element->initializer)
                    values.push_back(element->initializer);
                return true;
            }
            bool visit(BinaryExpression* expression) override
            {
                if (expression->op == QSOperator::Assign) {
                    if (auto* target = cast<IdentifierExpression*>(expression->left); target && target->name == name)
                        values.push_back(expression->right);
                }
                return true;
            }
            void throwRecursionDepthError() override { }
        };
        Local local;
        local.name = name;
        place.code->accept(&local);
        Sources sources;
        for (ExpressionNode* value : local.values) {
            const Sources more = resolve(value, place, depth + 1);
            sources.insert(sources.end(), more.begin(), more.end());
        }
        if (sources.empty())
            sources.push_back(unknown(QStringLiteral("the local %1 that nothing gives a value").arg(name)));
        return sources;
    }

    Sources resolveMember(FieldMemberExpression* member, const Place& place, int depth)
    {
        const QString name = member->name.toString();
        if (name == QLatin1String("length") || name == QLatin1String("count"))
            return {values(QStringLiteral("a number"))};
        Document* doc = place.object->doc;
        if (auto* base = cast<IdentifierExpression*>(member->base)) {
            const QString baseName = base->name.toString();
            if (Object* object = doc->ids.value(baseName))
                return property(object, name, depth + 1, false);
            if (facts.qmlSingletons.contains(baseName)) {
                if (Document* singleton = byPath.value(facts.qmlSingletons.value(baseName));
                    singleton && singleton->root)
                    return property(singleton->root, name, depth + 1, false);
            }
        }
        // A member of what the base is: of JavaScript values, a value; of the program's objects,
        // what the program gives.
        const Sources bases = resolve(member->base, place, depth + 1);
        Sources sources;
        for (const Source& base : bases) {
            if (base.kind == Source::Values)
                sources.push_back(values(QStringLiteral("a member of JavaScript values")));
            else if (base.kind == Source::Unknown)
                sources.push_back(base);
            else
                sources.push_back({Source::Program, QStringLiteral("%1 of %2").arg(name, base.what), programRoles});
        }
        return sources;
    }

    Sources resolveCall(CallExpression* call, const Place& place, int depth)
    {
        Document* doc = place.object->doc;
        // A function of the tree: what it returns.
        std::function<Sources(Object*, const QString&)> function = [&](Object* object, const QString& name) -> Sources {
            for (auto* it = object->initializer()->members; it; it = it->next) {
                auto* source = cast<UiSourceElement*>(it->member);
                auto* declaration = source ? cast<FunctionDeclaration*>(source->sourceElement) : nullptr;
                if (!declaration || declaration->name != name)
                    continue;
                Returns returns;
                declaration->accept(&returns);
                Sources sources;
                for (ExpressionNode* value : returns.found) {
                    const Sources more = resolve(value, {object, declaration}, depth + 1);
                    sources.insert(sources.end(), more.begin(), more.end());
                }
                if (sources.empty())
                    sources.push_back(values(QStringLiteral("nothing")));
                return sources;
            }
            // A function of the type the object is.
            if (Document* type = typeDocument(*object); type && type->root && type != object->doc)
                return function(type->root, name);
            return {};
        };
        if (auto* base = cast<IdentifierExpression*>(call->base)) {
            if (Object* object = owner(place, base->name.toString())) {
                const Sources sources = function(object, base->name.toString());
                if (!sources.empty())
                    return sources;
            }
        }
        if (auto* member = cast<FieldMemberExpression*>(call->base)) {
            if (auto* base = cast<IdentifierExpression*>(member->base)) {
                if (Object* object = doc->ids.value(base->name.toString())) {
                    const Sources sources = function(object, member->name.toString());
                    if (!sources.empty())
                        return sources;
                    return {unknown(QStringLiteral("the call %1").arg(doc->text(call)))};
                }
            }
            Sources sources;
            for (const Source& base : resolve(member->base, place, depth + 1)) {
                if (base.kind == Source::Values)
                    sources.push_back(values(QStringLiteral("what a JavaScript function returns")));
                else if (base.kind == Source::Unknown)
                    sources.push_back(base);
                else
                    sources.push_back({Source::Program,
                                       QStringLiteral("%1() of %2").arg(member->name.toString(), base.what),
                                       programRoles});
            }
            return sources;
        }
        if (auto* base = cast<IdentifierExpression*>(call->base);
            base && js.globalObject().hasProperty(base->name.toString()))
            return {values(QStringLiteral("what %1() returns").arg(base->name.toString()))};
        return {unknown(QStringLiteral("the call %1").arg(doc->text(call)))};
    }

    /// What the property \a name of \a object can hold: its binding, its declaration, what code
    /// assigns to it, and, on a document's root, what its users bind.
    Sources property(Object* object, const QString& name, int depth, bool hereOnly)
    {
        if (depth > 24)
            return {unknown(QStringLiteral("too deep: %1.%2").arg(object->type, name))};
        // A property met again on the way (through aliases) adds nothing new.
        const auto key = qMakePair(object, name + (hereOnly ? QStringLiteral("/here") : QString()));
        if (visiting.contains(key))
            return {};
        visiting.insert(key);
        Sources sources = propertyOnce(object, name, depth, hereOnly);
        visiting.remove(key);
        return sources;
    }

    QSet<QPair<Object*, QString>> visiting;

    Sources propertyOnce(Object* object, const QString& name, int depth, bool hereOnly)
    {
        Sources sources;
        auto add = [&sources](const Sources& more) { sources.insert(sources.end(), more.begin(), more.end()); };
        bool declared = false;
        for (auto* it = object->initializer()->members; it; it = it->next) {
            UiObjectMember* member = it->member;
            if (auto* binding = cast<UiScriptBinding*>(member); binding && qualified(binding->qualifiedId) == name) {
                if (auto* statement = cast<ExpressionStatement*>(binding->statement))
                    add(resolve(statement->expression, {object, binding->statement}, depth + 1));
                else
                    add({unknown(QStringLiteral("the block bound to %1").arg(name))});
            } else if (auto* binding = cast<UiObjectBinding*>(member);
                       binding && qualified(binding->qualifiedId) == name) {
                for (Object* child : object->children) {
                    if (child->node == member)
                        add(objectSource(child));
                }
            } else if (auto* declaration = cast<UiPublicMember*>(member); declaration && declaration->name == name) {
                declared = true;
                if (declaration->statement) {
                    if (auto* statement = cast<ExpressionStatement*>(declaration->statement))
                        add(resolve(statement->expression, {object, declaration->statement}, depth + 1));
                    else
                        add({unknown(QStringLiteral("the block bound to %1").arg(name))});
                } else if (declaration->binding) {
                    for (Object* child : object->children) {
                        if (child->node == declaration->binding)
                            add(objectSource(child));
                    }
                }
            }
        }
        // Assignments in the document: "name = value" in the object's own code, "id.name = value"
        // anywhere in it.
        for (const auto& other : object->doc->objects) {
            for (Node* code : codeOf(*other)) {
                Assignments assignments;
                code->accept(&assignments);
                for (BinaryExpression* assignment : assignments.found) {
                    bool target = false;
                    if (auto* bare = cast<IdentifierExpression*>(assignment->left))
                        target = bare->name == name && other.get() == object;
                    else if (auto* member = cast<FieldMemberExpression*>(assignment->left)) {
                        auto* base = cast<IdentifierExpression*>(member->base);
                        target = member->name == name && base && !object->id.isEmpty() && base->name == object->id;
                    }
                    if (target)
                        add(resolve(assignment->right, {other.get(), code}, depth + 1));
                }
            }
        }
        // Aliases of the property elsewhere in the document: what is bound to them binds it.
        if (!object->id.isEmpty()) {
            for (const auto& other : object->doc->objects) {
                for (auto* it = other->initializer()->members; it; it = it->next) {
                    auto* alias = cast<UiPublicMember*>(it->member);
                    if (!alias || qualified(alias->memberType) != QLatin1String("alias") || !alias->statement)
                        continue;
                    auto* statement = cast<ExpressionStatement*>(alias->statement);
                    auto* target = statement ? cast<FieldMemberExpression*>(statement->expression) : nullptr;
                    auto* base = target ? cast<IdentifierExpression*>(target->base) : nullptr;
                    if (base && base->name == object->id && target->name == name)
                        add(property(other.get(), alias->name.toString(), depth + 1, false));
                }
            }
        }
        if (hereOnly)
            return sources;
        // Declared by the type the object is, with its initial value there.
        if (!declared) {
            if (Document* type = typeDocument(*object); type && type->root)
                add(property(type->root, name, depth + 1, true));
        }
        // A root's properties are set by the users of its document.
        if (object == object->doc->root) {
            for (Object* user : users.value(object->doc))
                add(property(user, name, depth + 1, true));
        }
        if (sources.empty())
            sources.push_back(values(QStringLiteral("%1 left unset").arg(name)));
        return sources;
    }

    /// What the model of a delegate can be.
    Sources modelOf(Object* delegate, int depth)
    {
        if (delegate->section)
            return {values(QStringLiteral("the section's text"))};
        Object* view = delegate->viewOf;
        // A DelegateChoice takes its chooser's model.
        if (view->type.endsWith(QLatin1String("DelegateChoice")) && view->parent && view->parent->parent)
            view = view->parent->parent;
        const QString type = view->type.section(QLatin1Char('.'), -1);
        if (qtModels.contains(type))
            return {{Source::QtModel, type, qtModels.value(type)}};
        return property(view, QStringLiteral("model"), depth + 1, false);
    }

    void findUsers()
    {
        for (const auto& doc : documents) {
            for (const auto& object : doc->objects) {
                if (Document* type = typeDocument(*object); type && type != doc.get())
                    users[type].push_back(object.get());
            }
        }
        // The users of a document whose root is of another document's type use that one too.
        bool more = true;
        while (more) {
            more = false;
            for (const auto& doc : documents) {
                if (!doc->root)
                    continue;
                Document* base = typeDocument(*doc->root);
                if (!base || base == doc.get())
                    continue;
                for (Object* user : users.value(doc.get())) {
                    auto& list = users[base];
                    if (std::find(list.begin(), list.end(), user) == list.end()) {
                        list.push_back(user);
                        more = true;
                    }
                }
            }
        }
    }

    // ---- what a delegate reads

    /// The names the code of \a object and of the objects in it reads unqualified, and the names
    /// they declare; nested delegates are left to themselves.
    void readsOf(Object* object, QSet<QString>& reads, QSet<QString>& declared, bool top, QStringList& unknownLoads,
                 QSet<Document*> types = {})
    {
        if (!top && object->viewOf)
            return;
        // A document that a Loader in it loads by its address reads its free names in it too.
        if (object->type.section(QLatin1Char('.'), -1) == QLatin1String("Loader")) {
            for (const Source& source : property(object, QStringLiteral("source"), 0, false)) {
                if (source.kind == Source::Values && (!source.isText || source.text.isEmpty()))
                    continue;
                Document* loaded = nullptr;
                if (source.isText) {
                    QString path = source.text;
                    path.remove(QRegularExpression(QStringLiteral("^qrc:/*|^:/")));
                    loaded = byPath.value(QDir::cleanPath(path));
                    if (!loaded && !source.text.startsWith(QLatin1String("qrc:")))
                        loaded = byPath.value(QDir::cleanPath(object->doc->dir() + QLatin1Char('/') + path));
                }
                if (!loaded) {
                    unknownLoads << QStringLiteral("the Loader at %1:%2 loads %3")
                                        .arg(object->doc->path)
                                        .arg(object->line())
                                        .arg(source.isText ? source.text : source.what);
                    continue;
                }
                if (types.contains(loaded) || !loaded->root)
                    continue;
                types.insert(loaded);
                QSet<QString> loadedReads;
                QSet<QString> loadedDeclared;
                readsOf(loaded->root, loadedReads, loadedDeclared, true, unknownLoads, types);
                for (const auto& inner : loaded->objects)
                    loadedDeclared += declaredBy(*inner);
                reads += loadedReads - loadedDeclared;
            }
        }
        declared += declaredBy(*object);
        for (Node* code : codeOf(*object))
            reads += readsIn(code).free();
        for (Object* child : object->children)
            readsOf(child, reads, declared, false, unknownLoads, types);
        // A type of the tree that reads names it does not declare reads them in the delegate.
        if (Document* type = typeDocument(*object); type && type->root && !types.contains(type)) {
            types.insert(type);
            QSet<QString> typeReads;
            QSet<QString> typeDeclared;
            readsOf(type->root, typeReads, typeDeclared, true, unknownLoads, types);
            for (const auto& inner : type->objects)
                typeDeclared += declaredBy(*inner);
            reads += typeReads - typeDeclared;
        }
    }

    /// Names that mean something outside a delegate's model where \a delegate is written.
    QSet<QString> outside(Object* delegate)
    {
        QSet<QString> names = delegateNames;
        Document* doc = delegate->doc;
        for (auto id = doc->ids.cbegin(); id != doc->ids.cend(); ++id)
            names.insert(id.key());
        names += declaredBy(*doc->root);
        for (Object* outer = delegate->parent; outer; outer = outer->parent) {
            if (outer->viewOf)
                names += declaredBy(*outer);
        }
        names += facts.contextProperties;
        return names;
    }

    bool meansSomething(const QString& name, const QSet<QString>& outer)
    {
        return outer.contains(name) || js.globalObject().hasProperty(name);
    }
};

DelegateScan::DelegateScan(const QMap<QString, QString>& documents, const CppFacts& facts)
    : d(std::make_unique<Private>())
{
    d->facts = facts;
    for (auto cls = facts.roles.cbegin(); cls != facts.roles.cend(); ++cls) {
        if (!facts.publishedOnlyAs.contains(cls.key()))
            d->programRoles += cls.value();
    }
    d->programRoles += {"display", "decoration", "edit", "toolTip", "statusTip", "whatsThis"};
    for (auto doc = documents.cbegin(); doc != documents.cend(); ++doc)
        d->load(doc.key(), doc.value());
    d->collectListModelKeys();
    d->findUsers();
}

DelegateScan::~DelegateScan() = default;

QStringList DelegateScan::parseErrors() const
{
    QStringList errors;
    for (const auto& doc : d->documents) {
        if (!doc->error.isEmpty())
            errors << doc->path + QStringLiteral(": ") + doc->error;
    }
    return errors;
}

QSet<QString> DelegateScan::allRoles() const
{
    QSet<QString> roles = d->listModelKeys;
    for (const auto& set : d->facts.roles)
        roles += set;
    for (const auto& set : qtModels)
        roles += set;
    return roles;
}

std::vector<DelegateReport> DelegateScan::delegates() const
{
    std::vector<DelegateReport> reports;
    const QSet<QString> roles = allRoles();
    for (const auto& [where, given] : d->unknownDelegates) {
        DelegateReport report;
        report.where = where;
        report.unresolved = QStringLiteral("the delegate is %1, not a Component of its document").arg(given);
        reports.push_back(report);
    }
    for (const auto& doc : d->documents) {
        for (const auto& object : doc->objects) {
            if (!object->viewOf)
                continue;
            DelegateReport report;
            report.where = QStringLiteral("%1:%2 %3").arg(doc->path).arg(object->line()).arg(object->type);
            QSet<QString> reads;
            QSet<QString> declared;
            QStringList unknownLoads;
            d->readsOf(object.get(), reads, declared, true, unknownLoads);
            const QSet<QString> outer = d->outside(object.get());
            QSet<QString> atRisk;
            for (const QString& name : reads - declared) {
                if (d->meansSomething(name, outer))
                    atRisk.insert(name);
            }
            report.atRisk = atRisk.values();
            report.atRisk.sort();
            // Only a name that some role has can be hidden; the model matters only then.
            if (!(atRisk & roles).isEmpty()) {
                const auto models = d->modelOf(object.get(), 0);
                for (const Source& model : models) {
                    report.models << model.what;
                    if (model.kind == Source::Unknown) {
                        report.unresolved = model.what;
                        continue;
                    }
                    for (const QString& name : atRisk& model.roles)
                        report.hidden << QStringLiteral("%1: the role \"%1\" of %2").arg(name, model.what);
                }
                report.models.removeDuplicates();
                report.hidden.removeDuplicates();
                report.hidden.sort();
            }
            if (!unknownLoads.isEmpty())
                report.unresolved = unknownLoads.join(QStringLiteral("; "));
            reports.push_back(report);
        }
    }
    return reports;
}

} // namespace zelttest::delegates
