// Every text item of the client's QML that may show a text the program did not write (a name,
// a value or a message from a device service, a file, an agent or the operator) shows it as
// plain text: found by a scan of every QML document below src/, not by a table of screens.
#include "QmlRegistrations.h"
#include "QmlTextScan.h"
#include "screens/ShellScreens.h"


#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace zelttest {

namespace {

using qmlscan::AllowedRichText;
using qmlscan::Finding;
using qmlscan::Scan;

/// The program's own rich texts, each with why it may be rich.
const std::vector<AllowedRichText> allowedRichTexts {
    {"settings/StatusContent.qml", "Label", "caption || !row[5] ? Text.PlainText : Text.StyledText",
     "the sector rows' coloured numbers: markup the page writes itself, each sector's number counted "
     "from 1 in a colour of the program's own, from the radar's true or false per sector; every other "
     "row, and every caption, is plain"},
};

/// Writes of outside text through names that are no item of their document, each a context
/// property that start-up publishes, with what it is.
const QStringList contextWrites {
    // "clipboardHelper": the clipboard helper, which puts the text on the system clipboard.
    "calibration/CoordinateInputWidget.qml clipboardHelper.text",
};

/// The program's QML singletons as start-up registers them: module, name and document.
std::vector<Scan::Singleton> programSingletons()
{
    QFile file(QStringLiteral(OCULON_SOURCE_DIR "/orvex-oculon/QmlRegistrations.cpp"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const QRegularExpression row(QStringLiteral(R"re(\{\s*"([\w.]+)",\s*"(\w+)",\s*"qrc:/+([\w/]+\.qml)"\s*\})re"));
    std::vector<Scan::Singleton> rows;
    auto matches = row.globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        rows.push_back({match.captured(1), match.captured(2), match.captured(3)});
    }
    return rows;
}


/// The text format of the controls' shared tool tip in an engine of the program's, as the
/// attached ToolTip of an item finds it; -1 when there is none.
int sharedToolTipFormat()
{
    registerOnce();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.15\nimport QtQuick.Controls 2.15\n"
                      "Item { readonly property Item content: ToolTip.toolTip.contentItem }",
                      QUrl(QStringLiteral("qrc:///PlainTextScanTest.qml")));
    std::unique_ptr<QObject> item(component.create());
    EXPECT_TRUE(item) << component.errorString().toStdString();
    QObject* content = item ? item->property("content").value<QObject*>() : nullptr;
    return content ? content->property("textFormat").toInt() : -1;
}

QString listed(const std::vector<Finding>& findings)
{
    QStringList lines;
    for (const Finding& finding : findings)
        lines << finding.describe();
    return lines.join('\n');
}

QStringList places(const std::vector<Finding>& findings)
{
    QStringList found;
    for (const Finding& finding : findings)
        found << QStringLiteral("%1:%2 %3").arg(finding.file).arg(finding.line).arg(finding.sink);
    return found;
}

} // namespace

/// The shared tool tip that every attached ToolTip.text and ToolTip.show(text) goes to shows its
/// text as plain text in every engine of the program's.
TEST(PlainTextScan, TheSharedToolTipIsPlain)
{
    EXPECT_EQ(sharedToolTipFormat(), 0) << "Text.PlainText is 0";
}

TEST(PlainTextScan, EveryTextItemThatMayShowOutsideTextIsPlain)
{
    const Scan scan(QStringLiteral(OCULON_SOURCE_DIR), QStringLiteral(OCULON_SOURCE_DIR "/orvex-oculon/qml"),
                    programSingletons(), sharedToolTipFormat() == 0);
    // A document the scan cannot read is one it does not judge.
    ASSERT_EQ(scan.errors().join('\n').toStdString(), "");
    ASSERT_GT(scan.documentCount(), 250);
    ASSERT_GE(programSingletons().size(), 10u);
    const std::vector<Finding> findings = scan.findings(allowedRichTexts);
    EXPECT_EQ(listed(findings).toStdString(), "") << findings.size() << " items";
    // What the scan cannot follow: writes through context properties, none of which is an item.
    EXPECT_EQ(scan.contextWrites().join('\n').toStdString(), contextWrites.join('\n').toStdString());
    // The scan judges the text items it should.
    const QMap<QString, int> judged = scan.judged();
    EXPECT_GT(judged.value("text"), 300);
    EXPECT_GT(judged.value("button or entry"), 30);
    EXPECT_GT(judged.value("dialog"), 10);
    // The allowed item is still there and still rich: an entry that names nothing allows nothing.
    const std::vector<Finding> unallowed = scan.findings();
    ASSERT_EQ(unallowed.size(), allowedRichTexts.size()) << listed(unallowed).toStdString();
    EXPECT_EQ(unallowed.front().file, allowedRichTexts.front().file);
}

/// Small documents that show what the scan reads and what it finds.
TEST(PlainTextScan, FindsWhatItShould)
{
    struct Case
    {
        const char* name;
        QMap<QString, QString> documents;
        QStringList expected;
    };
    const QString header = QStringLiteral("import QtQuick 2.15\nimport QtQuick.Controls 2.15\n");
    const auto doc = [&](const char* body) { return header + QString::fromUtf8(body); };
    const std::vector<Case> cases {
        {"literals, translations and their compositions are own",
         {{"a/A.qml",
           doc("Item {\n"
               "  Label { text: \"x\" }\n"
               "  Label { text: qsTr(\"a\") + \" [\" + (n - 1) + \", \" + Math.round(v) + \"]\" }\n"
               "  Label { text: ok ? qsTr(\"yes\") : qsTranslate(\"c\", \"no\") }\n"
               "  Label { text: qsTr(\"%1 m\").arg(Number(d).toFixed(1)) }\n"
               "  Label { text: list.length }\n"
               "  Label { text: DefaultsString.notSet }\n"
               "  Item { id: page; readonly property var kinds: [qsTr(\"a\"), \"b\"] }\n"
               "  ComboBox { model: page.kinds }\n"
               "}")},
          {"defaults/Strings.qml",
           "pragma Singleton\nimport QtQuick 2.15\n"
           "QtObject { readonly property string notSet: qsTr(\"Not set\") }"}},
         {}},
        {"a name is outside text; plain text format mends it",
         {{"a/A.qml",
           doc("Item {\n"
               "  Label { text: model.name }\n"
               "  Label { text: model.name; textFormat: Text.PlainText }\n"
               "  Text {\n    text: a.b\n      + c\n  }\n"
               "  Label { text: qsTr(\"%1\").arg(name) }\n"
               "  Label { text: ok ? qsTr(\"a\") : name }\n"
               "  Label { text: DefaultsString.writable }\n"
               "  Item { id: page; property var kinds: [qsTr(\"a\"), \"b\"] }\n"
               "  ComboBox { model: page.kinds }\n"
               "}")},
          {"defaults/Strings.qml",
           "pragma Singleton\nimport QtQuick 2.15\n"
           "QtObject { property string writable: qsTr(\"Not set\") }"}},
         {"a/A.qml:4 text", "a/A.qml:7 text", "a/A.qml:10 text", "a/A.qml:11 text", "a/A.qml:12 text",
          "a/A.qml:14 model"}},
        {"a script block gives every value it returns; an object literal its values",
         {{"a/A.qml",
           doc("Item {\n"
               "  Label { text: { var n = model.name; return n ? n : \"\" } }\n"
               "  Label {\n    text: {\n      if (!ok)\n        return \"\"\n"
               "      var n = f(a, b)\n      return n ? n : \"\"\n    }\n  }\n"
               "  Label { text: { if (ok) return qsTr(\"a\"); return \"b\" } }\n"
               "  Label { text: { if (ok) { return qsTr(\"a\") } else return n < 0 ? \"-\" : \"+\" } }\n"
               "  Label { text: { if (ok) return qsTr(\"a\")\n    name } }\n"
               "  Label { text: { var f = function () { return name }; return qsTr(\"b\") } }\n"
               "  Label { text: { if (ok) return qsTr(\"a\"); else return name } }\n"
               "  Label { text: { var n = model.name; return n ? n : \"\" }; textFormat: Text.PlainText }\n"
               "  ComboBox { model: [{ text: qsTr(\"a\"), value: 1 }, { \"text\": \"b\" }] }\n"
               "  ComboBox { model: [{ text: name }] }\n"
               "}")}},
         {"a/A.qml:4 text", "a/A.qml:6 text", "a/A.qml:15 text", "a/A.qml:18 text", "a/A.qml:21 model"}},
        {"comments and strings hide nothing and make nothing",
         {{"a/A.qml",
           doc("// Label { text: name }\n"
               "Item {\n"
               "  /* Label { text: name } */\n"
               "  property string s: \"} Label { text: name\"\n"
               "  property var r: /[}]\"/\n"
               "  Label { text: 'a \\' } b' // } \n  }\n"
               "  Label { text: `${name}` }\n"
               "}")}},
         {"a/A.qml:10 text"}},
        {"nested objects, object bindings, lists, groups and inline components",
         {{"a/A.qml",
           doc("Item {\n"
               "  ListView { delegate: ItemDelegate { text: model.name } }\n"
               "  states: [ State { name: \"s\" }, State { name: \"t\" } ]\n"
               "  font { bold: true }\n"
               "  Behavior on x { NumberAnimation { } }\n"
               "  component Row: Label { }\n"
               "  Row { text: name }\n"
               "  ItemDelegate { text: name; contentItem: Label { text: parent.text } }\n"
               "}")}},
         {"a/A.qml:4 text", "a/A.qml:9 text", "a/A.qml:10 text"}},
        {"the project's components: their root's type and what the root makes plain",
         {{"a/A.qml",
           doc("import \"../controls\"\nItem {\n"
               "  Plain { text: name }\n"
               "  Rich { text: name }\n"
               "  PlainTip { text: name }\n"
               "  Named { text: name }\n"
               "  Tip { text: name }\n"
               "}")},
          {"controls/Plain.qml", doc("Label { textFormat: Text.PlainText }")},
          {"controls/Rich.qml", doc("Label { }")},
          {"controls/PlainTip.qml",
           doc("ToolTip { id: tip; contentItem: Text { text: tip.text; "
               "textFormat: Text.PlainText } }")},
          {"controls/Tip.qml", doc("ToolTip { }")},
          {"controls/Named.qml", doc("Item { property string text; Label { text: parent.text } }")}},
         {"a/A.qml:6 text", "a/A.qml:9 text", "controls/Named.qml:3 text"}},
        {"aliases, assignments and creations reach a text as well as bindings",
         {{"a/A.qml",
           doc("Item {\n"
               "  property alias caption: shown.text\n"
               "  Label { id: shown }\n"
               "  Label { id: written }\n"
               "  Label { id: ownWritten }\n"
               "  Component { id: maker; Label { } }\n"
               "  function f(x) { written.text = x; ownWritten.text = qsTr(\"a\"); "
               "maker.createObject(null, { \"text\": x }) }\n"
               "}")},
          {"b/B.qml",
           doc("Item {\n"
               "  Label { }\n"
               "  function f(x, entry) { entry.text = x }\n"
               "}")}},
         {"a/A.qml:5 text", "a/A.qml:6 text", "a/A.qml:8 text", "b/B.qml:4 text"}},
        {"buttons, entries, tool tips, dialogs, group boxes, menus, combo boxes and message dialogs",
         {{"a/A.qml",
           doc("import QtQuick.Dialogs 1.3 as Dialogs\nItem {\n"
               "  Button { text: name }\n"
               "  Button { text: name; display: AbstractButton.IconOnly }\n"
               "  MenuItem { text: name }\n"
               "  CheckBox { text: name }\n"
               "  TabButton { text: name }\n"
               "  ToolTip { text: name }\n"
               "  Dialog { title: name }\n"
               "  Dialog { title: name; header: Label { text: parent.title; textFormat: Text.PlainText } }\n"
               "  GroupBox { title: name }\n"
               "  Menu { title: name }\n"
               "  ComboBox { model: names }\n"
               "  ComboBox { model: [qsTr(\"a\"), qsTr(\"b\")] }\n"
               "  Dialogs.MessageDialog { text: name }\n"
               "  TextField { placeholderText: name }\n"
               "  TextArea { text: name }\n"
               "  Item { ToolTip.text: name }\n"
               "}")}},
         {"a/A.qml:5 text", "a/A.qml:7 text", "a/A.qml:8 text", "a/A.qml:9 text", "a/A.qml:10 text", "a/A.qml:11 title",
          "a/A.qml:13 title", "a/A.qml:14 title", "a/A.qml:15 model", "a/A.qml:17 text", "a/A.qml:18 placeholderText",
          "a/A.qml:20 ToolTip.text"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scan scan(c.documents, {{"Defaults.String", "DefaultsString", "defaults/Strings.qml"}}, false);
        ASSERT_EQ(scan.errors().join('\n').toStdString(), "");
        EXPECT_EQ(places(scan.findings()).join('\n').toStdString(), c.expected.join('\n').toStdString())
            << listed(scan.findings()).toStdString();
    }
    // Once the shared tool tip is plain, the attached tool tip is.
    const Scan plainTip({{"a/A.qml", doc("Item { ToolTip.text: name }")}}, {}, true);
    EXPECT_TRUE(plainTip.findings().empty());
}

} // namespace zelttest
