#include "LogCapture.h"

#include "core/IdUtility.h"
#include "core/TargetType.h"
#include "core/alarm/AlarmLevel.h"
#include "core/properties/OperationResult.h"
#include "core/properties/PropertiesHelper.h"
#include "core/properties/QmlSafeHolder.h"
#include "core/tracks/ObjectClass.h"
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
#include <QQmlContext>
#include <QQmlEngine>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

class QmlRegistration : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The order of start-up.
        Properties::Helper::registerTypes();
        TargetType::registerTypes();
        RadarMode::registerTypes();
        // Start-up publishes the holders as singletons; these stand in for that.
        registerHolder<orvexcore::ObjectClass>("ObjectClass");
        registerHolder<orvexcore::AlarmLevel>("AlarmLevel");
        registerHolder<orvexcore::OperationResult>("OperationResult");
    }

    template<typename Holder>
    static void registerHolder(const char* name)
    {
        qRegisterMetaType<typename Holder::Value>((std::string(name) + "::Value").c_str());
        qmlRegisterSingletonType<Holder>("Test.Holders", 1, 0, name, [](QQmlEngine*, QJSEngine*) -> QObject* {
            return new orvexcore::QmlSafeHolder<Holder>();
        });
    }

    void SetUp() override
    {
        m_engine.rootContext()->setContextProperty(QStringLiteral("propertiesHelper"), QVariant::fromValue(Properties::Helper()));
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

TEST_F(QmlRegistration, PropertiesHelperConvertsDisplayTexts)
{
    EXPECT_EQ(evaluate(oculon, QStringLiteral("propertiesHelper.frequencyToString(Frequency.FREQ_5640)")).toString(), QStringLiteral("5640"));
    EXPECT_EQ(evaluate(oculon, QStringLiteral("propertiesHelper.sensitivityToString(Sensitivity.LEVEL_2)")).toString(), QStringLiteral("+2"));
    EXPECT_EQ(evaluate(oculon, QStringLiteral("propertiesHelper.modelFromString('TQ-210')")).toInt(), int(Model::TQ_210));
    EXPECT_EQ(evaluate(oculon, QStringLiteral("propertiesHelper.deviceTypeToString(DeviceType.SECTORS_180)")).toString(), QStringLiteral("180"));
    EXPECT_EQ(evaluate(oculon, QStringLiteral("propertiesHelper.sectorToString(Sector.SECTOR_4)")).toString(), QStringLiteral("4"));
    EXPECT_EQ(evaluate(oculon, QStringLiteral("propertiesHelper.thresholdControlToString(ThresholdControl.AUTO)")).toString(), QStringLiteral("Auto"));
    EXPECT_EQ(evaluate(oculon, QStringLiteral("propertiesHelper.thresholdControlTag")).toString(), QStringLiteral("threshold_control"));
    EXPECT_EQ(evaluate(oculon, QStringLiteral("propertiesHelper.deviceTypeTag")).toString(), QStringLiteral("deviceType"));
    EXPECT_EQ(evaluate(oculon, QStringLiteral("propertiesHelper.velocityThresholdTag")).toString(), QStringLiteral("velocityThreshold"));

    const QVariantMap address = evaluate(oculon, QStringLiteral("propertiesHelper.parseNetworkAddress('a:b:80')")).toMap();
    EXPECT_EQ(address.value(QStringLiteral("host")).toString(), QStringLiteral("a:b"));
    EXPECT_EQ(address.value(QStringLiteral("port")).toInt(), 80);
    EXPECT_TRUE(evaluate(oculon, QStringLiteral("propertiesHelper.parseNetworkAddress('host:65536')")).toMap().isEmpty());

    EXPECT_TRUE(creationErrors(oculon, QStringLiteral("PropertiesHelper")).contains(QStringLiteral("You can't create an instance of the PropertiesHelper")));
}

TEST_F(QmlRegistration, PropertiesHelperFailuresStayInsideTheCall)
{
    zelttest::LogCapture log(appkit::logger::SeverityLevel::Warning);
    EXPECT_EQ(evaluate(oculon, QStringLiteral("propertiesHelper.frequencyToString(Frequency.COUNT)")).toString(), QString());
    EXPECT_EQ(evaluate(oculon, QStringLiteral("propertiesHelper.frequencyFromString('FREQ_5640')")).toInt(), int(Frequency::COUNT));
    EXPECT_EQ(evaluate(oculon, QStringLiteral("propertiesHelper.sensitivityToString(Sensitivity.COUNT)")).toString(), QString());
    EXPECT_EQ(evaluate(oculon, QStringLiteral("propertiesHelper.sectorFromString('x')")).toInt(), 6);
    EXPECT_TRUE(log.contains("Properties::Helper::frequencyToString called from QML: no entry for 16"));
    EXPECT_TRUE(log.contains("Properties::Helper::frequencyFromString called from QML: no entry for \"FREQ_5640\""));
    EXPECT_EQ(log.messages(appkit::logger::SeverityLevel::Warning).size(), 4u);
}

TEST_F(QmlRegistration, HolderFailuresFromQmlLogAndFallBack)
{
    const QString holders = QStringLiteral("import QtQml 2.15\nimport Test.Holders 1.0");
    zelttest::LogCapture log(appkit::logger::SeverityLevel::Warning);
    EXPECT_EQ(evaluate(holders, QStringLiteral("ObjectClass.toDisplayString(ObjectClass.FALSE_ALARM)")).toString(), QStringLiteral("False alarm"));
    EXPECT_EQ(evaluate(holders, QStringLiteral("ObjectClass.fromString('car')")).toInt(), 101);
    EXPECT_TRUE(log.messages().empty());

    EXPECT_EQ(evaluate(holders, QStringLiteral("ObjectClass.fromString('bird')")).toInt(), 255);
    EXPECT_EQ(evaluate(holders, QStringLiteral("ObjectClass.toQString(105)")).toString(), QString());
    EXPECT_EQ(evaluate(holders, QStringLiteral("AlarmLevel.fromString('HIGH')")).toInt(), 4);
    EXPECT_EQ(evaluate(holders, QStringLiteral("AlarmLevel.toDisplayString(9)")).toString(), QString());
    EXPECT_EQ(evaluate(holders, QStringLiteral("OperationResult.fromQString('x')")).toInt(), 0);
    EXPECT_TRUE(log.contains("orvexcore::ObjectClass::fromString called from QML: no entry for \"bird\""));
    EXPECT_TRUE(log.contains("orvexcore::ObjectClass::toQString called from QML: no entry for 105"));
    EXPECT_EQ(log.messages(appkit::logger::SeverityLevel::Warning).size(), 5u);

    // C++ callers still get the exception.
    EXPECT_ANY_THROW(orvexcore::ObjectClass::fromString(QStringLiteral("bird")));
}

TEST(DeviceId, TwentyLatinLettersOrDigits)
{
    const QRegularExpression form(QStringLiteral("^[0-9A-Za-z]{20}$"));
    QString seen;
    for (int i = 0; i < 200; ++i) {
        const QString id = orvexcore::generateDeviceId();
        ASSERT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        seen += id;
    }
    EXPECT_NE(orvexcore::generateDeviceId(), orvexcore::generateDeviceId());
    EXPECT_TRUE(seen.contains(QLatin1Char('z')) && seen.contains(QLatin1Char('Z')) && seen.contains(QLatin1Char('0')));
}
