#include "core/TargetType.h"
#include "core/properties/DeviceType.h"
#include "core/properties/Frequency.h"
#include "core/properties/Model.h"
#include "core/properties/NetworkAddress.h"
#include "core/properties/RadarMode.h"
#include "core/properties/RecordsPlayer.h"
#include "core/properties/Sector.h"
#include "core/properties/Sensitivity.h"
#include "core/properties/ThresholdControl.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

class QmlRegistration : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        DeviceType::registerTypes();
        Frequency::registerTypes();
        Model::registerTypes();
        NetworkAddress::registerTypes();
        Sensitivity::registerTypes();
        Sector::registerTypes();
        ThresholdControl::registerTypes();
        RecordsPlayer::registerTypes();
        TargetType::registerTypes();
        RadarMode::registerTypes();
    }

    /// The value of the property "v" of an object made from \a body after \a imports.
    QVariant evaluate(const QString& imports, const QString& expression)
    {
        QQmlComponent component(&m_engine);
        component.setData((imports + QStringLiteral("\nQtObject { property var v: ") + expression + QStringLiteral(" }")).toUtf8(),
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        if (!object) {
            ADD_FAILURE() << component.errorString().toStdString();
            return {};
        }
        return object->property("v");
    }

    /// The errors of creating \a typeName from QML.
    QString creationErrors(const QString& imports, const QString& typeName)
    {
        QQmlComponent component(&m_engine);
        component.setData((imports + QStringLiteral("\nimport QtQml 2.15\nQtObject { property var o: ") + typeName
                           + QStringLiteral(" {} }"))
                              .toUtf8(),
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        return component.errorString();
    }

    QQmlEngine m_engine;
    const QString oculon = QStringLiteral("import QtQml 2.15\nimport Oculon.Types 1.0");
};

TEST_F(QmlRegistration, EnumeratorsReadAsNumbers)
{
    EXPECT_EQ(evaluate(oculon, QStringLiteral("Frequency.FREQ_5658")).toInt(), 1);
    EXPECT_EQ(evaluate(oculon, QStringLiteral("Frequency.COUNT")).toInt(), 16);
    EXPECT_EQ(evaluate(oculon, QStringLiteral("Model.TQ_340")).toInt(), 2);
    EXPECT_EQ(evaluate(oculon, QStringLiteral("Sensitivity.MANUAL")).toInt(), 4);
    EXPECT_EQ(evaluate(oculon, QStringLiteral("ThresholdControl.MANUAL")).toInt(), 1);
    EXPECT_EQ(evaluate(oculon, QStringLiteral("DeviceType.SECTORS_60")).toInt(), 3);
    EXPECT_EQ(evaluate(oculon, QStringLiteral("Sector.SECTOR_5")).toInt(), 5);
    EXPECT_EQ(evaluate(oculon, QStringLiteral("RadarMode.FAILURE")).toInt(), 255);
    EXPECT_EQ(evaluate(oculon, QStringLiteral("RadarMode.UNDEFINED")).toInt(), -1);
    EXPECT_EQ(evaluate(oculon, QStringLiteral("RecordsPlayer.PAUSE")).toInt(), 4);
    EXPECT_EQ(evaluate(oculon, QStringLiteral("TargetType.TREE")).toInt(), 4);
    EXPECT_EQ(evaluate(QStringLiteral("import QtQml 2.15\nimport Archive.Types 1.0"), QStringLiteral("ArchiveTargetType.TREE")).toInt(), 4);
}

TEST_F(QmlRegistration, TypesCannotBeCreated)
{
    for (const char* type : {"Frequency", "Model", "Sensitivity", "ThresholdControl", "DeviceType", "Sector", "RadarMode", "RecordsPlayer", "TargetType"})
        EXPECT_TRUE(creationErrors(oculon, QString::fromLatin1(type)).contains(QStringLiteral("Error: only enums"))) << type;
    EXPECT_TRUE(creationErrors(QStringLiteral("import Archive.Types 1.0"), QStringLiteral("ArchiveTargetType"))
                    .contains(QStringLiteral("Error: only enums")));
}

TEST_F(QmlRegistration, MetaTypeNames)
{
    EXPECT_EQ(QMetaType::type("Frequency.Value"), qMetaTypeId<Frequency::Value>());
    EXPECT_EQ(QMetaType::type("Model.Value"), qMetaTypeId<Model::Value>());
    EXPECT_EQ(QMetaType::type("Sensitivity.Value"), qMetaTypeId<Sensitivity::Value>());
    EXPECT_EQ(QMetaType::type("ThresholdControl.Value"), qMetaTypeId<ThresholdControl::Value>());
    EXPECT_EQ(QMetaType::type("DeviceType.Value"), qMetaTypeId<DeviceType::Value>());
    EXPECT_EQ(QMetaType::type("StartSector.Value"), qMetaTypeId<Sector::Value>());
    EXPECT_EQ(QMetaType::type("RadarMode.Value"), qMetaTypeId<RadarMode::Value>());
    EXPECT_EQ(QMetaType::type("TargetType.Value"), qMetaTypeId<TargetType::Value>());
    EXPECT_EQ(QMetaType::type("ArchiveTargetType.Value"), qMetaTypeId<TargetType::Value>());
    EXPECT_EQ(QMetaType::type("NetworkAddress.Value"), int(QMetaType::QString));
}
