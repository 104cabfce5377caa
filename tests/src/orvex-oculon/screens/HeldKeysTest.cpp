// Every kind of item that takes the keyboard's focus in the client's QML documents, found by the
// test's own scan of them, given Space, Return and Enter held down as X repeats a key: a held key
// acts as one press does, and the keys whose repeats are a step of their own (a space or a line
// typed, Backspace, the arrows) keep stepping. Pictures of the probes go to
// <build>/test-artefacts/held-keys.
#include "../QmlTextScan.h"
#include "../SourceTree.h"
#include "QtMessageCapture.h"
#include "ScreenGrab.h"
#include "SecondReturn.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace zelttest {

namespace {

const char* const suite = "held-keys";

QString qmlRoot() { return QStringLiteral(OCULON_SOURCE_DIR "/orvex-oculon/qml"); }

/// What a key held on a probe should give, against what one press of it gives.
enum class Held {
    /// What one press does, once: one click, one toggle, one answer.
    AsOnePress,
    /// More than one press does: the key's repeats are steps (typing, deleting, moving).
    Steps,
};

/// An item of one kind with the focus, in a window that counts what the item does: `acted` for
/// its acting signals, `state()` for what it shows afterwards (checked, text, the list open).
struct Probe
{
    /// The QML of the item, with id `probe`; `root` is the window.
    const char* item;
    /// What the window tells of the item afterwards.
    const char* state;
    /// The keys whose hold steps; every other key held acts as one press.
    std::set<int> steps;
};

const char* const clickCounted = "onClicked: root.acted += 1";
const char* const checkedState = "probe.checked + ' pressed ' + probe.pressed + ' down ' + probe.down";
const char* const pressedState = "'pressed ' + probe.pressed + ' down ' + probe.down";

/// The kinds of Qt's types that take the focus and act on a key, by the name the documents give
/// them; a control's other handlers (pressed, released, activated) count as it acts too.
const std::map<QString, Probe>& probes()
{
    static const std::map<QString, Probe> rows = [] {
        std::map<QString, Probe> made;
        const std::string buttonActs
            = std::string(clickCounted) + "; onReleased: root.acted += 100; onPressAndHold: root.acted += 10000";
        const auto button = [&](const char* type) {
            return std::string(type) + " { id: probe; text: 'Probe'; " + buttonActs + " }";
        };
        static std::vector<std::string> kept;
        // The program's own buttons are Qt's bare one with an item of their own.
        kept.push_back("AbstractButton { id: probe; width: 80; height: 30; text: 'Probe'; " + buttonActs
                       + "\n  contentItem: Text { text: probe.text } }");
        made[QStringLiteral("AbstractButton")] = {kept.back().c_str(), pressedState, {}};
        for (const char* type : {"Button", "ToolButton", "RoundButton", "TabButton", "ItemDelegate", "MenuItem"}) {
            kept.push_back(button(type));
            made[QString::fromLatin1(type)] = {kept.back().c_str(), pressedState, {}};
        }
        for (const char* type : {"Switch", "CheckBox", "RadioButton", "SwitchDelegate", "CheckDelegate", "RadioDelegate"}) {
            kept.push_back(std::string(type) + " { id: probe; text: 'Probe'; " + buttonActs
                           + "; onToggled: root.acted += 1000000 }");
            made[QString::fromLatin1(type)] = {kept.back().c_str(), checkedState, {}};
        }
        made[QStringLiteral("ComboBox")]
            = {"ComboBox { id: probe; model: ['one', 'two', 'three']; onActivated: root.acted += 100\n"
               "  Connections { target: probe.popup; function onAboutToShow() { root.acted += 1 } } }",
               "'open ' + probe.popup.visible + ' pressed ' + probe.pressed + ' index ' + probe.currentIndex",
               {}};
        const char* const fieldActs = "onAccepted: root.acted += 1; onEditingFinished: root.acted += 100";
        kept.push_back(std::string("TextField { id: probe; text: 'abc'; ") + fieldActs + " }");
        made[QStringLiteral("TextField")] = {kept.back().c_str(), "JSON.stringify(probe.text)", {Qt::Key_Space}};
        kept.push_back(std::string("TextInput { id: probe; width: 200; height: 30; text: 'abc'; ") + fieldActs + " }");
        made[QStringLiteral("TextInput")] = {kept.back().c_str(), "JSON.stringify(probe.text)", {Qt::Key_Space}};
        for (const char* type : {"TextArea", "TextEdit"}) {
            kept.push_back(std::string(type)
                           + " { id: probe; width: 200; height: 100; text: 'abc'; onEditingFinished: root.acted += 100 }");
            made[QString::fromLatin1(type)]
                = {kept.back().c_str(), "JSON.stringify(probe.text)", {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}};
        }
        made[QStringLiteral("SpinBox")]
            = {"SpinBox { id: probe; editable: true; value: 5; onValueModified: root.acted += 1\n"
               "  Connections { target: probe.contentItem; function onAccepted() { root.acted += 100 } } }",
               "probe.value + ' ' + JSON.stringify(probe.contentItem.text)", {}};
        made[QStringLiteral("Slider")]
            = {"Slider { id: probe; from: 0; to: 100; stepSize: 1; value: 50; onMoved: root.acted += 1 }",
               "probe.value + ' pressed ' + probe.pressed", {}};
        made[QStringLiteral("RangeSlider")]
            = {"RangeSlider { id: probe; from: 0; to: 100; stepSize: 1; first.value: 20; second.value: 80\n"
               "  first.onMoved: root.acted += 1; second.onMoved: root.acted += 1 }",
               "probe.first.value + ' ' + probe.second.value", {}};
        made[QStringLiteral("ListView")]
            = {"ListView { id: probe; width: 200; height: 100; model: 3\n"
               "  delegate: ItemDelegate { text: 'row ' + index; width: 200; onClicked: root.acted += 1 } }",
               "probe.currentIndex", {}};
        // An item of the program's own that handles the keys itself, as the sectors and the
        // fields that step on Return do.
        made[QStringLiteral("Keys")]
            = {"Item { id: probe; width: 100; height: 40\n"
               "  Keys.onSpacePressed: root.acted += 1; Keys.onReturnPressed: root.acted += 1\n"
               "  Keys.onEnterPressed: root.acted += 1 }",
               "''", {}};
        // A shortcut of the window, with Qt's default of acting on repeats too.
        made[QStringLiteral("Shortcut")]
            = {"Item { id: probe; width: 100; height: 40\n"
               "  Shortcut { sequences: ['Space', 'Return', 'Enter']; onActivated: root.acted += 1\n"
               "    onActivatedAmbiguously: root.acted += 1 } }",
               "''", {}};
        return made;
    }();
    return rows;
}

/// The Qt types that take the keyboard's focus, whether or not the client has a probe for them:
/// a document that uses one the table above lacks fails the scan.
const std::set<QString>& focusTaking()
{
    static const std::set<QString> types {
        QStringLiteral("AbstractButton"), QStringLiteral("Button"),        QStringLiteral("ToolButton"),
        QStringLiteral("RoundButton"),    QStringLiteral("TabButton"),     QStringLiteral("DelayButton"),
        QStringLiteral("ItemDelegate"),   QStringLiteral("MenuItem"),      QStringLiteral("MenuBarItem"),
        QStringLiteral("Switch"),         QStringLiteral("CheckBox"),      QStringLiteral("RadioButton"),
        QStringLiteral("SwitchDelegate"), QStringLiteral("CheckDelegate"), QStringLiteral("RadioDelegate"),
        QStringLiteral("SwipeDelegate"),  QStringLiteral("ComboBox"),      QStringLiteral("TextField"),
        QStringLiteral("TextInput"),      QStringLiteral("TextArea"),      QStringLiteral("TextEdit"),
        QStringLiteral("SpinBox"),        QStringLiteral("Slider"),        QStringLiteral("RangeSlider"),
        QStringLiteral("Dial"),           QStringLiteral("Tumbler"),       QStringLiteral("ListView"),
        QStringLiteral("GridView"),       QStringLiteral("PathView"),      QStringLiteral("Shortcut"),
    };
    return types;
}

/// The kinds found in the client's documents: each object's type, followed through the documents
/// of the program's own types down to Qt's, and "Keys" for an object that handles keys itself.
struct Kinds
{
    int documents = 0;
    /// Kind to the objects of it, as "file:line".
    std::map<QString, QStringList> found;

    Kinds()
    {
        const QDir root(qmlRoot());
        const QMap<QString, QString> files = readSourceTree(qmlRoot(), {QStringLiteral("*.qml")});
        std::map<QString, qmlscan::Document> parsed;
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const QString path = root.relativeFilePath(it.key());
            parsed.emplace(path, qmlscan::parse(path, it.value()));
        }
        documents = int(parsed.size());
        std::map<QString, const qmlscan::Document*> byName;
        for (const auto& [path, document] : parsed)
            byName[QFileInfo(path).completeBaseName()] = &document;
        const std::function<QString(const QString&, int)> qtType = [&](const QString& type, int depth) {
            const QString name = type.section(QLatin1Char('.'), -1);
            const auto own = byName.find(name);
            if (depth < 16 && own != byName.end() && own->second->root)
                return qtType(own->second->root->type, depth + 1);
            return name;
        };
        for (const auto& [path, document] : parsed) {
            for (const qmlscan::Object* object : document.all()) {
                const QString where = path + QLatin1Char(':') + QString::number(object->line);
                const QString kind = qtType(object->type, 0);
                if (focusTaking().count(kind))
                    found[kind] << where;
                for (const auto& [name, binding] : object->bindings) {
                    Q_UNUSED(binding)
                    if (name.startsWith(QLatin1String("Keys.on")) && name != QLatin1String("Keys.onEscapePressed")
                        && name != QLatin1String("Keys.onShortcutOverride")) {
                        found[QStringLiteral("Keys")] << where;
                        break;
                    }
                }
            }
        }
    }
};

const Kinds& kinds()
{
    static const Kinds scanned;
    return scanned;
}

std::vector<std::string> probedKinds()
{
    std::vector<std::string> names;
    for (const auto& [kind, where] : kinds().found)
        if (probes().count(kind))
            names.push_back(kind.toStdString());
    return names;
}

/// How a key is held: X's way with a share of its repeats unmarked, X's way with each marked, and
/// each unmarked (the first repeat's release then comes as a plain one), and a platform that
/// sends no releases between the repeats. A short delay: what is judged is the repeats.
struct Style
{
    const char* name;
    KeyRepeat repeat;
};

const std::vector<Style>& styles()
{
    static const std::vector<Style> rows {
        {"as X gives it", {120, 30, true, 3}},
        {"every repeat marked", {120, 30, true, 0}},
        {"every repeat unmarked", {120, 30, true, 1}},
        {"without releases", {120, 30, false, 3}},
    };
    return rows;
}

const char* keyName(int key)
{
    switch (key) {
    case Qt::Key_Space: return "Space";
    case Qt::Key_Return: return "Return";
    case Qt::Key_Enter: return "Enter";
    case Qt::Key_Backspace: return "Backspace";
    case Qt::Key_Left: return "Left";
    case Qt::Key_Right: return "Right";
    default: return "key";
    }
}

} // namespace

/// A window with one probe in it, made anew for each press or hold.
class HeldKeysTest : public ::testing::TestWithParam<std::string>
{
protected:
    static void SetUpTestSuite()
    {
        // The program's style, taken once the first document imports the controls.
        static const bool styled = [] {
            QQuickStyle::setStyle(QStringLiteral("Material"));
            return true;
        }();
        Q_UNUSED(styled)
    }

    void TearDown() override
    {
        window.reset();
        const QStringList said = messages.texts(QtWarningMsg) + messages.texts(QtCriticalMsg);
        EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    }

    /// What came of a press or a hold on a probe of \a item.
    struct Outcome
    {
        int acted = 0;
        QString state;
        int repeats = 0;
        std::string describe() const
        {
            return "acted " + std::to_string(acted) + ", then " + state.toStdString();
        }
    };

    /// Makes a window with the probe \a item given the focus, lets \a press act on it, and reads
    /// what came of it.
    Outcome run(const Probe& probe, const std::function<int(QWindow*)>& press, const QString& grabName = {})
    {
        Outcome outcome;
        QQmlComponent component(&engine);
        component.setData(QByteArray("import QtQuick 2.15\nimport QtQuick.Controls 2.15\n"
                                     "ApplicationWindow { id: root; width: 420; height: 260; visible: true\n"
                                     "  property int acted: 0\n"
                                     "  function state() { return String(")
                              + probe.state + ") }\n  Column { x: 20; y: 20\n    "
                              + QByteArray(probe.item).replace("id: probe;", "id: probe; objectName: 'probe';")
                              + "\n  } }\n",
                          QUrl(QStringLiteral("qrc:///HeldKeysProbe.qml")));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        EXPECT_TRUE(window) << component.errorString().toStdString();
        if (!window)
            return outcome;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
        auto* focused = window->findChild<QQuickItem*>(QStringLiteral("probe"));
        EXPECT_TRUE(focused);
        if (!focused)
            return outcome;
        focused->forceActiveFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return focused->hasActiveFocus(); }, 5000));
        // Typing goes on at the end of a text.
        if (focused->property("cursorPosition").isValid())
            focused->setProperty("cursorPosition", focused->property("text").toString().size());
        outcome.repeats = press(window.get());
        // What the key's release may still set off, before it is read.
        QTest::qWait(50);
        if (!grabName.isEmpty())
            EXPECT_FALSE(grabWindowScreen(*window, QString::fromLatin1(suite), grabName).isEmpty());
        outcome.acted = window->property("acted").toInt();
        QVariant state;
        QMetaObject::invokeMethod(window.get(), "state", Q_RETURN_ARG(QVariant, state));
        outcome.state = state.toString();
        window.reset();
        return outcome;
    }

    QtMessageCapture messages;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
};

// The scan finds the kinds it should, and a probe stands for each kind that takes the focus.
TEST(HeldKeysScan, FindsEveryFocusTakingKindAndProbesEach)
{
    const Kinds& scanned = kinds();
    int objects = 0;
    std::cout << scanned.documents << " documents scanned" << std::endl;
    for (const auto& [kind, where] : scanned.found) {
        objects += where.size();
        std::cout << "  " << kind.toStdString() << ": " << where.size() << " (" << where.first().toStdString()
                  << (where.size() > 1 ? ", ..." : "") << ")" << std::endl;
        EXPECT_TRUE(probes().count(kind)) << "no probe for " << kind.toStdString() << ", used at "
                                          << where.join(QStringLiteral(", ")).toStdString();
    }
    std::cout << objects << " focus-taking objects of " << scanned.found.size() << " kinds" << std::endl;
    EXPECT_GT(scanned.documents, 100);
    for (const char* kind : {"Button", "Switch", "CheckBox", "TextField", "ComboBox", "Keys", "Shortcut"})
        EXPECT_TRUE(scanned.found.count(QString::fromLatin1(kind))) << kind;
}

// Space, Return and Enter held down on an item of each kind act as one press of them does, once,
// however the platform marks the repeats, and leave nothing pressed; on a text they type one
// character a repeat, as typing does.
TEST_P(HeldKeysTest, AKeyHeldActsAsOnePress)
{
    const QString kind = QString::fromStdString(GetParam());
    const Probe& probe = probes().at(kind);
    int failing = 0;
    for (const int key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        const Outcome once = run(probe, [&](QWindow* w) {
            QTest::keyClick(w, Qt::Key(key));
            return 0;
        });
        const bool steps = probe.steps.count(key) > 0;
        // Two presses in quick succession are two: nothing of a fresh press is taken for a repeat,
        // and the second acts again (a radio button already on, or a list open, acts otherwise).
        const Outcome twice = run(probe, [&](QWindow* w) {
            QTest::keyClick(w, Qt::Key(key));
            QTest::qWait(30);
            QTest::keyClick(w, Qt::Key(key));
            return 0;
        });
        if (once.acted == 0)
            EXPECT_EQ(twice.acted, 0) << kind.toStdString() << ", " << keyName(key);
        else
            EXPECT_GT(twice.acted, once.acted) << kind.toStdString() << ", " << keyName(key) << " twice: "
                                               << twice.describe() << "; once: " << once.describe();
        for (const Style& style : styles()) {
            const std::string what = kind.toStdString() + ", " + keyName(key) + " held " + style.name;
            SCOPED_TRACE(what);
            const bool first = key == Qt::Key_Space && &style == &styles().front();
            const Outcome held = run(
                probe, [&](QWindow* w) { return holdKey(w, Qt::Key(key), [] { return true; }, style.repeat); },
                first ? kind + QStringLiteral("_space_held") : QString());
            std::cout << what << " (" << held.repeats << " repeats): " << held.describe() << "; one press: "
                      << once.describe() << std::endl;
            if (steps) {
                // Each repeat a character more, none acting as a press otherwise.
                EXPECT_EQ(held.acted, once.acted);
                EXPECT_GT(held.state.size(), once.state.size() + 1) << held.describe();
                continue;
            }
            EXPECT_EQ(held.acted, once.acted) << held.describe();
            EXPECT_EQ(held.state, once.state) << held.describe();
            failing += held.acted != once.acted || held.state != once.state;
        }
    }
    std::cout << kind.toStdString() << ": " << failing << " holds acted otherwise than one press" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, HeldKeysTest, ::testing::ValuesIn(probedKinds()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

/// The keys whose repeats are steps keep them: Backspace deletes, the arrows move, in a field
/// and on a slider, for each way of giving the repeats.
class SteppingKeysTest : public HeldKeysTest
{
};

TEST_F(SteppingKeysTest, BackspaceAndTheArrowsRepeat)
{
    struct Row
    {
        const char* what;
        Probe probe;
        int key;
    };
    const Probe field {"TextField { id: probe; text: 'abcdefghijklmnopqrstuvwxyz0123456789' }",
                       "probe.text + ' at ' + probe.cursorPosition", {}};
    const Probe slider {"Slider { id: probe; from: 0; to: 100; stepSize: 1; value: 50 }", "probe.value", {}};
    const Row rows[] {
        {"a field", field, Qt::Key_Backspace},
        {"a field", field, Qt::Key_Left},
        {"a slider", slider, Qt::Key_Right},
    };
    for (const Row& row : rows) {
        const Outcome once = run(row.probe, [&](QWindow* w) {
            QTest::keyClick(w, Qt::Key(row.key));
            return 0;
        });
        for (const Style& style : styles()) {
            const std::string what = std::string(keyName(row.key)) + " held in " + row.what + " " + style.name;
            SCOPED_TRACE(what);
            const Outcome held = run(
                row.probe, [&](QWindow* w) { return holdKey(w, Qt::Key(row.key), [] { return true; }, style.repeat); });
            std::cout << what << " (" << held.repeats << " repeats): " << held.describe() << "; one press: "
                      << once.describe() << std::endl;
            EXPECT_NE(held.state, once.state) << "the repeats did not step";
            if (row.key == Qt::Key_Backspace)
                EXPECT_LE(held.state.size() + 3, once.state.size()) << held.describe();
            if (row.key == Qt::Key_Right)
                EXPECT_GE(held.state.toDouble(), once.state.toDouble() + 3) << held.describe();
        }
    }
}

} // namespace zelttest
