// Every settings page that sends to device services tells the operator when a device refuses what
// was sent for want of a login or a right: the scan finds the pages, what they open and what
// sends from the sources themselves.
#include "RefusalScan.h"
#include "../SourceTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <iostream>

#include <gtest/gtest.h>

namespace zelttest::refusals {

namespace {

/// Every QML document and script of the client, by its path under the resource root.
QMap<QString, QString> clientDocuments()
{
    const QDir root(QStringLiteral(OCULON_SOURCE_DIR "/orvex-oculon/qml"));
    const QMap<QString, QString> files = readSourceTree(root.path(), {QStringLiteral("*.qml"), QStringLiteral("*.js")});
    QMap<QString, QString> documents;
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        documents.insert(root.relativeFilePath(file.key()), file.value());
    return documents;
}

QString describe(const std::vector<Unreported>& found)
{
    QStringList lines;
    for (const Unreported& u : found)
        lines << u.path.join(QStringLiteral(" opens ")) + QStringLiteral(": ") + u.send;
    return lines.join(QLatin1Char('\n'));
}

/// The C++ sources of the scan's fixtures: a device service client, a helper published as the
/// context property "helper" whose "level" and "apply" send and a probe it hands out whose "gain"
/// sends.
const QMap<QString, QString>& fixtureSources()
{
    static const QMap<QString, QString> cpp {
        {"Client.cpp", R"(
void Client::setLevel(int id, int level) { post(id, QStringLiteral("device/set_level"), {}); }
void Client::level(int id) { get(id, QStringLiteral("device/get_level")); }
void Client::post(int id, const QString& route, const QJsonObject& body) { m_link.httpPost(route, body); }
)"},
        {"Helper.h", R"(
class Helper : public QObject
{
    Q_)" "OBJECT" R"(
    Q_PROPERTY(int level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(int shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(Probe* probe READ probe CONSTANT)
public:
    Q_INVOKABLE void apply();
    Q_INVOKABLE QString name(const QString& id);
public slots:
    void refresh();
    void push(int level);
signals:
    void levelChanged();
};

class Probe : public QObject
{
    Q_)" "OBJECT" R"(
    Q_PROPERTY(int gain READ gain WRITE setGain)
    Q_PROPERTY(int start READ start WRITE setStart)
private:
    gsl::not_null<Client*> m_client;
    Timer m_timer;
};
)"},
        {"Probe.cpp", R"(
void Probe::setGain(int gain) { m_client->setLevel(1, gain); }
void Probe::setStart(int start) { m_timer.start(start); }
)"},
        {"Timer.cpp", R"(
void Timer::start(int ms) { m_clock.post(ms); }
)"},
        {"Helper.cpp", R"(
void Helper::setLevel(int level) { m_level = level; send(); }
void Helper::setShown(int shown) { m_shown = shown; /* m_client->setLevel(0, 1) is not called */ }
void Helper::apply() { send(); }
QString Helper::name(const QString& id) { return m_names.value(id); }
void Helper::refresh() { m_client->level(0); }
void Helper::push(int level) { QMetaObject::invokeMethod(m_other, "setLevel", Q_ARG(int, level)); }
void Helper::send() { m_client->setLevel(0, m_level); }
)"},
        {"main.cpp", R"(
void publish(QQmlContext* context) { context->setContextProperty(QStringLiteral("helper"), new Helper(context)); }
)"},
    };
    return cpp;
}

/// The fixture sources written to \a dir.
void writeFixtureSources(const QTemporaryDir& dir)
{
    const QMap<QString, QString>& cpp = fixtureSources();
    for (auto f = cpp.cbegin(); f != cpp.cend(); ++f) {
        QFile file(dir.filePath(f.key()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.value().toUtf8());
    }
}

} // namespace

TEST(RefusalScanTest, EverySettingsPageThatSendsToDevicesReportsRefusals)
{
    const SendFacts facts = SendFacts::read(QStringLiteral(OCULON_SOURCE_DIR));
    const RefusalScan scan(clientDocuments(), facts);
    ASSERT_FALSE(scan.pages().isEmpty()) << "no navigation map names a page";
    ASSERT_FALSE(scan.senders().isEmpty()) << "the scan sees nothing that sends";
    // What the scan takes for sending, for the reader of the log.
    for (auto c = facts.writes.cbegin(); c != facts.writes.cend(); ++c)
        for (const QString& name : c.value())
            std::cout << "writing " << c.key().toStdString() << "." << name.toStdString() << " sends\n";
    for (auto c = facts.calls.cbegin(); c != facts.calls.cend(); ++c)
        for (const QString& name : c.value())
            std::cout << "calling " << c.key().toStdString() << "." << name.toStdString() << " sends: "
                      << facts.chain(c.key() + "::" + name).toStdString() << "\n";
    for (auto s = scan.senders().cbegin(); s != scan.senders().cend(); ++s)
        std::cout << s.value().join('\n').toStdString() << (scan.reporters().contains(s.key()) ? " [reports]" : "")
                  << "\n";
    EXPECT_EQ(describe(scan.unreported()).toStdString(), "");
}

/// The scan's own fixtures: a small tree of sources and documents, each page of a known answer.
TEST(RefusalScanTest, FindsTheSendersThatNothingReportsAndOnlyThose)
{
    QTemporaryDir sources;
    ASSERT_TRUE(sources.isValid());
    ASSERT_NO_FATAL_FAILURE(writeFixtureSources(sources));
    const SendFacts facts = SendFacts::read(sources.path());
    EXPECT_EQ(facts.writes.value("Helper"), QSet<QString>({"level"}));
    EXPECT_EQ(facts.calls.value("Helper"), QSet<QString>({"apply", "push"}));
    EXPECT_EQ(facts.writes.value("Probe"), QSet<QString>({"gain"})) << "a timer's start posts, a probe's start does not";
    EXPECT_EQ(facts.handedOut, QSet<QString>({"Probe"}));
    EXPECT_EQ(facts.quietMembers.value("Probe"), QSet<QString>({"start"}));
    EXPECT_EQ(facts.contextClasses.value("helper"), "Helper");
    EXPECT_EQ(facts.chain("Helper::setLevel").toStdString(),
              "Helper::setLevel -> Helper::send -> Client::setLevel -> post");

    const QString report = R"(
    OperationResultDialog { id: result }
    Connections {
        target: deviceHelper
        function onOperationResultReceived(uid, operation, code) { result.reportResult(uid, code) }
    })";
    const QMap<QString, QString> documents {
        {"settings/Map.js", R"(var map = { "a": ["qrc:///settings/Writes.qml"], "b": ["qrc:///settings/Reports.qml"],
                                "c": ["qrc:///settings/Reads.qml"], "d": ["qrc:///settings/OpensAndReports.qml"],
                                "e": ["qrc:///settings/Opens.qml"], "f": ["qrc:///settings/MakesType.qml"],
                                "g": ["qrc:///settings/Comment.qml"], "h": ["qrc:///settings/Calls.qml"],
                                "i": ["qrc:///settings/OtherObject.qml"], "j": ["qrc:///settings/DialogUnfed.qml"],
                                "k": ["qrc:///settings/OtherQuiet.qml"], "l": ["qrc:///settings/ComputedName.qml"],
                                "m": ["qrc:///settings/ComputedElsewhere.qml"] })"},
        {"settings/Writes.qml", "Item { function f(v) { helper.level = v } }"},
        {"settings/Reports.qml", "Item { function f(v) { helper.level = v }" + report + "\n}"},
        {"settings/Reads.qml", "Item { property int l: helper.level; property bool same: helper.level == 3\n"
                               "  function f() { helper.shown = 1; return helper.name(\"x\") } }"},
        {"dialogs/Sender.qml", "Dialog { onAccepted: helper.apply() }"},
        {"settings/OpensAndReports.qml", "Item { function f() { Dialogs.createDialog(page, \"qrc:///dialogs/Sender.qml\", {}) }"
                                             + report + "\n}"},
        {"settings/Opens.qml", "Item { function f() { Dialogs.createDialog(page, \"qrc:///dialogs/Sender.qml\", {}) } }"},
        {"settings/MakesType.qml", "import \"../dialogs\"\nItem { Sender { id: s } }"},
        {"settings/Comment.qml", "Item {\n // helper.level = 3\n /* helper.apply() */ property string t: \"helper.apply()\" }"},
        {"settings/Calls.qml", "Item { Button { onClicked: helper.push(3) } }"},
        {"settings/OtherObject.qml", "Item { property var p: helper.probe; function f() { p.gain = 2 } }"},
        {"settings/OtherQuiet.qml", "Item { property var p: helper.probe; function f() { p.start = 2 } }"},
        {"settings/ComputedName.qml", "Item { property var probe: helper.probe; function f(k, v) { probe[k] = v } }"},
        {"settings/ComputedElsewhere.qml", "Item { property var list: []; function f(k, v) { list[k] = v; list[k] == v } }"},
        {"settings/DialogUnfed.qml", "Item { OperationResultDialog { id: result }\n function f() { helper.level = 1 } }"},
    };
    const RefusalScan scan(documents, facts);
    QStringList flagged;
    for (const Unreported& u : scan.unreported())
        flagged << u.path.join(" > ");
    flagged.removeDuplicates();
    flagged.sort();
    EXPECT_EQ(flagged.join('\n').toStdString(), QStringList({"settings/Calls.qml", "settings/ComputedName.qml",
                                                             "settings/DialogUnfed.qml",
                                                             "settings/MakesType.qml > dialogs/Sender.qml",
                                                             "settings/Opens.qml > dialogs/Sender.qml",
                                                             "settings/OtherObject.qml",
                                                             "settings/Writes.qml"})
                                                    .join('\n')
                                                    .toStdString());
    EXPECT_EQ(scan.reporters(), QSet<QString>({"settings/Reports.qml", "settings/OpensAndReports.qml"}));
}

/// A window or page that hears of results only while it holds the focus, is active or is shown
/// drops the refusals of what it sent whose answers come after the operator went elsewhere.
TEST(RefusalScanTest, NoWindowOrPageLetsFocusOrVisibilityDropARefusalOfWhatItSent)
{
    const SendFacts facts = SendFacts::read(QStringLiteral(OCULON_SOURCE_DIR));
    const RefusalScan scan(clientDocuments(), facts);
    ASSERT_FALSE(scan.reporters().isEmpty()) << "the scan sees no document that reports refusals";
    ASSERT_FALSE(scan.senders().isEmpty()) << "the scan sees nothing that sends";
    const QMap<QString, QString> guards = scan.guards();
    for (auto g = guards.cbegin(); g != guards.cend(); ++g)
        std::cout << g.key().toStdString() << " hears of results only " << g.value().toStdString()
                  << (scan.senders().contains(g.key()) ? " and sends" : "") << "\n";
    EXPECT_EQ(describe(scan.droppedByGuards()).toStdString(), "");
}

/// The guard scan's own fixtures: documents that guard, or seem to, each of a known answer.
TEST(RefusalScanTest, FindsTheGuardsThatDropRefusalsOfWhatIsSentAndOnlyThose)
{
    QTemporaryDir sources;
    ASSERT_TRUE(sources.isValid());
    ASSERT_NO_FATAL_FAILURE(writeFixtureSources(sources));
    const SendFacts facts = SendFacts::read(sources.path());

    // A document that sends, with a handler that passes results on as \a handler says.
    const auto sending = [](const QString& handler) {
        return "Window {\n  id: root\n  function f(v) { helper.level = v }\n  OperationResultDialog { id: result }\n"
               "  Connections {\n    target: deviceHelper\n" + handler + "\n  }\n}";
    };
    const QString plain = "    function onOperationResultReceived(uid, operation, code) { result.reportResult(uid, code) }";
    const QMap<QString, QString> documents {
        {"cameras/FocusWindow.qml", sending("    function onOperationResultReceived(uid, operation, code) {\n"
                                            "      if (root.activeFocusItem)\n        result.reportResult(uid, code)\n    }")},
        {"cameras/ActiveWindow.qml", sending("    onOperationResultReceived: if (Window.active) result.reportResult(uid, code)")},
        {"settings/FocusedPage.qml", sending("    function onOperationResultReceived(uid, operation, code) {\n"
                                             "      if (!root.activeFocus) return\n      result.reportResult(uid, code)\n    }")},
        {"settings/VisibleConnections.qml", sending("    enabled: root.visible\n" + plain)},
        {"settings/GuardInFunction.qml",
         "Item {\n  id: page\n  function f() { helper.apply() }\n  OperationResultDialog { id: result }\n"
         "  function report(uid, code) { if (page.visible && uid !== \"\") result.reportResult(uid, code) }\n"
         "  Component.onCompleted: deviceHelper.operationResultReceived.connect(function(uid, operation, code) {\n"
         "    report(uid, code) })\n}"},
        {"settings/ConnectedByName.qml",
         "Item {\n  id: page\n  function f() { helper.apply() }\n  OperationResultDialog { id: result }\n"
         "  function report(uid, operation, code) { if (page.visible) result.reportResult(uid, code) }\n"
         "  Component.onCompleted: deviceHelper.operationResultReceived.connect(page.report)\n}"},
        {"settings/DialogShownWithThePage.qml",
         "Item {\n  id: page\n  function f(v) { helper.level = v }\n  OperationResultDialog { id: result; visible: page.visible }\n"
         "  Connections {\n    target: deviceHelper\n" + plain + "\n  }\n}"},
        {"dialogs/Sender.qml", "Dialog { onAccepted: helper.apply() }"},
        {"settings/GuardedOpens.qml",
         "Item {\n  id: page\n  function f() { Dialogs.createDialog(page, \"qrc:///dialogs/Sender.qml\", {}) }\n"
         "  OperationResultDialog { id: result }\n  Connections {\n    target: deviceHelper\n    enabled: page.visible\n"
         + plain + "\n  }\n}"},
        {"dialogs/ReportingSender.qml", sending(plain)},
        {"settings/GuardedOverReporter.qml",
         "Item {\n  id: page\n  function f() { Dialogs.createDialog(page, \"qrc:///dialogs/ReportingSender.qml\", {}) }\n"
         "  OperationResultDialog { id: result }\n  Connections {\n    target: deviceHelper\n    enabled: page.visible\n"
         + plain + "\n  }\n}"},
        {"settings/GuardedQuiet.qml",
         "Item {\n  id: page\n  property bool shown: helper.level > 0\n  OperationResultDialog { id: result }\n"
         "  Connections {\n    target: deviceHelper\n    enabled: page.visible\n" + plain + "\n  }\n}"},
        {"cameras/ByDevice.qml", sending("    function onOperationResultReceived(uid, operation, code) {\n"
                                         "      if (uid === root.uid)\n        result.reportResult(uid, code)\n    }")},
        {"cameras/WordsElsewhere.qml",
         "Window {\n  id: root\n  visible: true\n  property bool isActive: active\n  function f(v) { helper.level = v }\n"
         "  OperationResultDialog { id: result }\n  Item { visible: root.active }\n"
         "  Connections {\n    target: deviceHelper\n    // not only while visible or active\n"
         "    function onOperationResultReceived(uid, operation, code) {\n"
         "      console.log(\"while active\", root.isActive, root.visibleName)\n      result.reportResult(uid, code)\n"
         "    }\n  }\n}"},
    };
    const RefusalScan scan(documents, facts);
    QStringList guarded;
    for (auto g = scan.guards().cbegin(); g != scan.guards().cend(); ++g)
        guarded << g.key() + ": " + g.value();
    EXPECT_EQ(guarded.join('\n').toStdString(),
              QStringList({"cameras/ActiveWindow.qml: if (Window.active) result.reportResult(uid, code)",
                           "cameras/FocusWindow.qml: if (root.activeFocusItem)",
                           "settings/ConnectedByName.qml: { if (page.visible) result.reportResult(uid, code) }",
                           "settings/DialogShownWithThePage.qml: visible: page.visible }",
                           "settings/FocusedPage.qml: if (!root.activeFocus) return",
                           "settings/GuardInFunction.qml: { if (page.visible && uid !== \"\") result.reportResult(uid, code) }",
                           "settings/GuardedOpens.qml: enabled: page.visible",
                           "settings/GuardedOverReporter.qml: enabled: page.visible",
                           "settings/GuardedQuiet.qml: enabled: page.visible",
                           "settings/VisibleConnections.qml: enabled: root.visible"})
                  .join('\n')
                  .toStdString());
    QStringList dropped;
    for (const Unreported& u : scan.droppedByGuards())
        dropped << u.path.join(" > ");
    dropped.removeDuplicates();
    dropped.sort();
    EXPECT_EQ(dropped.join('\n').toStdString(),
              QStringList({"cameras/ActiveWindow.qml", "cameras/FocusWindow.qml", "settings/ConnectedByName.qml",
                           "settings/DialogShownWithThePage.qml", "settings/FocusedPage.qml",
                           "settings/GuardInFunction.qml", "settings/GuardedOpens.qml > dialogs/Sender.qml",
                           "settings/VisibleConnections.qml"})
                  .join('\n')
                  .toStdString());
}

} // namespace zelttest::refusals
