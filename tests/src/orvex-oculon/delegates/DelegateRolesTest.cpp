// Every delegate of the client's QML reads what it means: no role of a model it can be given
// hides a name it reads for something else. A role named "model" made the Equipment tab read
// every unit's type, model and id from the unit's model text.
#include "DelegateScan.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <iostream>

namespace zelttest::delegates {

namespace {

/// The QML documents of the client's resource bundle, by their path in it.
QMap<QString, QString> bundleDocuments()
{
    QMap<QString, QString> documents;
    QDirIterator it(QStringLiteral(":/"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.startsWith(QStringLiteral(":/qt-project.org")))
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            documents.insert(path.mid(2), QString::fromUtf8(file.readAll()));
    }
    return documents;
}

const CppFacts& programFacts()
{
    static const CppFacts facts = CppFacts::read(QStringLiteral(OCULON_SOURCE_DIR));
    return facts;
}

QString describe(const DelegateReport& report)
{
    return report.where + QStringLiteral(" (model: ") + report.models.join(QStringLiteral(" | "))
        + QStringLiteral(")\n    reads ") + report.atRisk.join(QLatin1Char(' ')) + QStringLiteral("\n    ")
        + (report.unresolved.isEmpty() ? report.hidden.join(QStringLiteral("\n    "))
                                       : QStringLiteral("its model cannot be told: ") + report.unresolved);
}

} // namespace

/// Every delegate of the bundle against every model it can be given. The models that reach QML
/// only by the names start-up gives them are followed by those names; every other model of the
/// program may stand behind any value the program hands to QML.
TEST(DelegateRolesTest, NoRoleHidesWhatADelegateReads)
{
    const CppFacts& facts = programFacts();
    ASSERT_GT(facts.roles.size(), 10) << "the scan finds the model classes";
    ASSERT_TRUE(facts.contextProperties.contains(QStringLiteral("deviceUnitInfoModel")));
    std::cout << "model classes: " << facts.roles.size()
              << ", reaching QML by their names alone: " << facts.publishedOnlyAs.size() << "\n";
    for (auto cls = facts.publishedOnlyAs.cbegin(); cls != facts.publishedOnlyAs.cend(); ++cls)
        std::cout << "  " << cls.key().toStdString() << " as "
                  << QStringList(cls.value().values()).join(", ").toStdString() << "\n";
    for (auto cls = facts.otherWays.cbegin(); cls != facts.otherWays.cend(); ++cls)
        std::cout << "  " << cls.key().toStdString() << ": " << cls.value().toStdString() << "\n";
    // A model with a role named like what every delegate's context holds must be followed by
    // name, or the scan would take every value the program hands to QML for one of it.
    for (auto cls = facts.roles.cbegin(); cls != facts.roles.cend(); ++cls) {
        for (const char* name : {"model", "index", "modelData"}) {
            if (cls.value().contains(QString::fromLatin1(name)))
                EXPECT_TRUE(facts.publishedOnlyAs.contains(cls.key()))
                    << cls.key().toStdString() << " has the role " << name << ": "
                    << facts.otherWays.value(cls.key()).toStdString();
        }
    }

    const QSet<QString> byDefault = DelegateScan::qtTypesDelegatingByDefault();
    ASSERT_TRUE(byDefault.contains(QStringLiteral("Repeater"))) << "Qt's type descriptions are read";
    std::cout << "types whose default property is their delegate: "
              << QStringList(byDefault.values()).join(", ").toStdString() << "\n";
    const QMap<QString, QString> documents = bundleDocuments();
    // Every QML document of the sources is in the bundle, so the scan reads them all.
    QStringList missing;
    QDirIterator sources(QStringLiteral(OCULON_SOURCE_DIR), {QStringLiteral("*.qml")}, QDir::Files,
                         QDirIterator::Subdirectories);
    int sourceDocuments = 0;
    while (sources.hasNext()) {
        const QString path = sources.next();
        ++sourceDocuments;
        if (!documents.contains(path.section(QStringLiteral("/qml/"), 1)))
            missing << path;
    }
    EXPECT_EQ(missing.join('\n').toStdString(), "");
    std::cout << "documents: " << documents.size() << " in the bundle, " << sourceDocuments << " in the sources\n";
    const DelegateScan scan(documents, facts);
    EXPECT_EQ(scan.parseErrors().join('\n').toStdString(), "");
    const auto reports = scan.delegates();
    ASSERT_GT(reports.size(), 60u) << "the scan finds the delegates";
    QStringList wrong;
    int followed = 0;
    for (const DelegateReport& report : reports) {
        if (!report.models.isEmpty()) {
            ++followed;
            std::cout << "  " << report.where.toStdString() << " reads " << report.atRisk.join(' ').toStdString()
                      << "; its model: " << report.models.join(" | ").toStdString() << "\n";
        }
        if (!report.hidden.isEmpty() || !report.unresolved.isEmpty())
            wrong << describe(report);
    }
    std::cout << "delegates: " << reports.size() << ", reading a name a role could hide: " << followed
              << ", flagged: " << wrong.size() << "\n";
    EXPECT_EQ(wrong.join('\n').toStdString(), "");
}

/// The scan on documents of its own: the fault it looks for, its neighbours that are right,
/// and a model it cannot follow.
TEST(DelegateRolesTest, TheScanFlagsWhatARoleHides)
{
    CppFacts facts;
    facts.roles.insert("UnitModel", {"type", "model", "id"});
    facts.roles.insert("OtherModel", {"name", "tab"});
    facts.contextProperties = {"unitModel", "otherModel", "helper"};
    facts.publishedOnlyAs.insert("UnitModel", {"unitModel"});
    const QString header = QStringLiteral("import QtQuick 2.15\n");
    const QMap<QString, QString> documents {
        // The Equipment tab's fault: "model" is the unit's model text.
        {"Units.qml",
         header
             + "Column { Repeater { model: unitModel\n"
               "  delegate: Text { text: model.type + model.id } } }"},
        // Roles taken by required properties, and through a root property.
        {"Required.qml",
         header
             + "Column { id: tab; property var units: unitModel\n"
               "  Repeater { model: tab.units\n"
               "    delegate: Text { id: unit; required property int type\n"
               "      text: String(unit.type) } } }"},
        // A role named like an id of the document ("tab") hides it; an unknown model cannot
        // be followed; a number model hides nothing.
        {"Outer.qml",
         header
             + "Item { id: tab; property int size: 3\n"
               "  ListView { model: otherModel; delegate: Text { text: name + tab.size } }\n"
               "  ListView { model: nowhere; delegate: Text { text: model.name } }\n"
               "  Repeater { model: tab.size; Text { text: index + model.index } } }"},
        // The model comes from the document's users; a ListModel's keys are its roles.
        {"List.qml", header + "ListView { delegate: Text { text: index + model.text } }"},
        {"Users.qml",
         header
             + "Item { List { model: unitModel }\n"
               "  List { model: ListModel { ListElement { index: 1 } } }\n"
               "  Aliased { units: unitModel } }"},
        // A delegate given by the id of a Component; one that loads a document reading the
        // names in it; a local of the delegate's code that no role hides.
        {"Named.qml",
         header
             + "Item { Component { id: row; Text { text: model.type } }\n"
               "  ListView { model: unitModel; delegate: row } }"},
        {"Loading.qml",
         header
             + "ListView { model: unitModel\n"
               "  delegate: Item { Loader { source: \"Loaded.qml\" } } }"},
        {"Loaded.qml", header + "Text { text: model.id }"},
        {"Local.qml",
         header
             + "Repeater { model: unitModel\n"
               "  delegate: Text { text: { var model = 1; return model } } }"},
        // The model reaches the view through an alias of its document's root.
        {"Aliased.qml",
         header
             + "Item { property alias units: list.model\n"
               "  ListView { id: list; delegate: Text { text: model.type } } }"},
    };
    const DelegateScan scan(documents, facts);
    ASSERT_EQ(scan.parseErrors().join('\n').toStdString(), "");
    QMap<QString, QString> found;
    for (const DelegateReport& report : scan.delegates())
        found.insert(report.where,
                     report.unresolved.isEmpty() ? report.hidden.join("; ") : "unknown: " + report.unresolved);
    const QMap<QString, QString> expected {
        {"Units.qml:3 Text", "model: the role \"model\" of UnitModel (unitModel)"},
        {"Required.qml:4 Text", ""},
        {"Aliased.qml:3 Text", "model: the role \"model\" of UnitModel (unitModel)"},
        {"Named.qml:2 Text", "model: the role \"model\" of UnitModel (unitModel)"},
        {"Loading.qml:3 Item", "model: the role \"model\" of UnitModel (unitModel)"},
        {"Local.qml:3 Text", ""},
        {"Outer.qml:3 Text", "tab: the role \"tab\" of otherModel"},
        {"Outer.qml:4 Text", "unknown: the name nowhere in Outer.qml:4"},
        {"Outer.qml:5 Text", ""},
        {"List.qml:2 Text",
         "index: the role \"index\" of ListModel of Users.qml:3; model: the role \"model\" of UnitModel (unitModel)"},
    };
    EXPECT_EQ(found, expected);
}

} // namespace zelttest::delegates
