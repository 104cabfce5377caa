#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <map>
#include <memory>
#include <vector>

namespace zelttest::qmlscan {

/// One token of a QML document: names, string, template and number literals, regular
/// expressions and punctuators; comments and white space are dropped, but each token knows
/// whether a line break came before it (which may end a statement).
struct Token
{
    enum class Kind { Name, String, Template, Number, Regex, Punct };
    Kind kind;
    QString text;
    int line;
    bool lineBreakBefore;
};

/// A run of tokens: an expression, a statement or a block.
using Tokens = QVector<Token>;

struct Object;

/// A member of an object that gives a property a value: an expression (or script block), an
/// object, or a list of objects.
struct Binding
{
    QString name;
    Tokens value;
    Object* object = nullptr;
    std::vector<Object*> list;
    int line = 0;
};

/// A property an object declares; an alias keeps its target ("label.text").
struct Property
{
    QString type;
    QString name;
    bool readOnly = false;
    QString aliasTarget;
    Tokens value;
};

/// An object declaration of a document with what the scan needs of it.
struct Object
{
    QString type;
    int line = 0;
    QString id;
    Object* parent = nullptr;
    /// The property of the parent that holds it ("contentItem", "delegate"), empty for a child
    /// of the default property.
    QString heldBy;
    /// The name of an inline component whose root it is.
    QString inlineComponent;
    std::map<QString, Binding> bindings;
    std::map<QString, Property> properties;
    std::vector<std::unique_ptr<Object>> owned;
    /// Children, object bindings and list members, in document order.
    std::vector<Object*> objects;
};

/// A function or a handler, with the object that holds it.
struct Script
{
    Object* owner;
    Tokens tokens;
};

/// A parsed document: its imports, root object, inline components, the script of its functions
/// and handlers, and whether it is a singleton.
struct Document
{
    QString path;
    QString error;
    bool singleton = false;
    /// Import qualifier ("" for none) to what it imports: a module URI or a directory path.
    std::vector<std::pair<QString, QString>> imports;
    std::unique_ptr<Object> root;
    std::map<QString, Object*> inlineComponents;
    /// Every function (from its keyword) and signal handler.
    std::vector<Script> scripts;
    /// Every object of the document, the root first.
    std::vector<Object*> all() const;
};

Tokens tokenize(const QString& source, QString* error);
Document parse(const QString& path, const QString& source);

/// What an operator sees of one text of an object: which text item, why it may show a text the
/// program did not write, and why it is not plain.
struct Finding
{
    QString file;
    int line;
    QString type;
    QString sink;
    QString reason;

    QString describe() const;
};

/// An exception: a rich text of the program's own, named by its document, its object type and
/// the exact script of its text format binding, with the reason it may be rich.
struct AllowedRichText
{
    QString file;
    QString type;
    QString textFormat;
    QString reason;
};

/// The documents of one tree of QML sources (every *.qml below \a root), with the program's
/// singleton registrations (module, name, document relative to \a qmlRoot, the resource root).
///
/// The rule it checks, for every object of every document, inline components, delegates and
/// object bindings included:
/// - The object's kind is that of its type, or of the root of its type's document when the type
///   is one of the project's (found by name in the document's folder and its folder imports, with
///   their qualifiers), down to a type of Qt's: Text and Label show "text"; TextEdit and TextArea
///   show "text" (plain unless their format says otherwise) and "placeholderText"; TextField shows
///   "placeholderText"; Button, ToolButton, RoundButton, DelayButton, CheckBox, RadioButton,
///   Switch, the delegates, MenuItem, TabButton and MenuBarItem show "text"; ToolTip shows "text";
///   Dialog and GroupBox "title"; Menu "title"; ComboBox its "model"'s entries; QtQuick.Dialogs'
///   MessageDialog "text", "informativeText" and "detailedText". Every object's attached
///   ToolTip.text and every ToolTip.show(text) go to the controls' shared tool tip.
/// - Such a text may be another's than the program's when any of these holds: its binding is no
///   own text; it is the target of a property alias; a script writes it through the object's id,
///   through a variable made by a creation, or through a parameter given the object by a call;
///   a creation (createObject or a call naming the document) gives it; a script writes that text
///   into an item it cannot name (a local, an element, a member chain), which counts for every
///   object of the writing document, and of the caller's document when a call passes one it cannot
///   name; or a binding or write goes through a whole-item alias to it.
/// - Own text: a string, number or template literal without substitutions, true, false, null,
///   undefined; qsTr, qsTranslate and qsTrId of string literals, with .arg of own text and case
///   changes; Number, parseInt, parseFloat and Math calls, .toFixed, .toPrecision, .length;
///   comparisons, differences, products and negations (numbers and truth values); a condition
///   both of whose branches are own; sums, "||", "&&" and "??" of own parts; arrays and objects
///   of own values; a block of statements whose every returned value is own and whose end is
///   never reached (there it would give its last statement's value, which is not followed); a
///   read-only property, not an alias, of one of the program's QML singletons or
///   of an object of the same document, whose own value is own text. Anything else is not.
/// - Plain: Text and Label with a text format of PlainText (written as X.PlainText); TextEdit
///   and TextArea without a text format or with PlainText; the buttons and entries with a content
///   item of their own (or displaying their icon only); ToolTip with a content item; Dialog with a
///   header; GroupBox with a label; ComboBox with a delegate; the attached tool tip when the
///   program's engine makes its shared tool tip plain. Placeholders, menu titles and message
///   dialogs are never plain: they must show own text. Each of these may be set by the object or
///   by the root of any of its types' documents.
/// A finding is a text that may be another's and is not plain, and is not one of \a allowed.
class Scan
{
public:
    struct Singleton
    {
        QString module;
        QString name;
        QString file;
    };

    /// \a sharedToolTipPlain: what a run of the program's engine found of the controls' shared
    /// tool tip, which every attached ToolTip.text shows.
    Scan(const QString& root, const QString& qmlRoot, std::vector<Singleton> singletons, bool sharedToolTipPlain);
    /// Documents given as text, by path below \a qmlRoot: the scan's own fixtures.
    Scan(const QMap<QString, QString>& documents, std::vector<Singleton> singletons, bool sharedToolTipPlain);

    /// Every text item that may show a text other than a literal or a translation and shows it
    /// otherwise than as plain text, except those \a allowed names.
    std::vector<Finding> findings(const std::vector<AllowedRichText>& allowed = {}) const;
    /// Documents that did not parse, with the reason.
    QStringList errors() const;
    /// Writes of a text that is not a literal or a translation into the text of an object that
    /// is neither an item of the document nor a local of the script ("file name.sink"): a
    /// context property or a global, which the scan cannot see.
    QStringList contextWrites() const;
    /// How many objects of each text kind the scan judged, for a report.
    QMap<QString, int> judged() const { return counts; }
    int documentCount() const { return int(documents.size()); }

private:
    void load(const QString& path, const QString& source);

    std::map<QString, Document> documents;
    std::vector<Singleton> singletonRows;
    bool toolTipPlain;
    mutable QMap<QString, int> counts;

    friend struct Judge;
};

} // namespace zelttest::qmlscan
