// Display texts are translated with the translator in force: the tables of the object class,
// the alarm level and the value namespaces at their first use, the state holders at each call.
// This executable installs its translator before anything of the core is used.
#include "core/alarm/AlarmLevel.h"
#include "core/properties/Model.h"
#include "core/properties/OperationResult.h"
#include "core/properties/Sensitivity.h"
#include "core/properties/SynchronizationState.h"
#include "core/properties/ThresholdControl.h"
#include "core/properties/UnitCondition.h"
#include "core/tracks/ObjectClass.h"

#include <exception/InvalidValue>

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

/// Translates by context, source text and disambiguation, so a test sees which context was used.
class TaggingTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation, int) const override
    {
        const QString key = QString::fromLatin1(context) + QLatin1Char('|') + QString::fromUtf8(sourceText)
                          + (disambiguation ? QLatin1Char('|') + QString::fromUtf8(disambiguation) : QString());
        static const QMap<QString, QString> translations{
            {QStringLiteral("orvexcore::ObjectClass|False alarm"), QStringLiteral("Fausse alarme")},
            {QStringLiteral("orvexcore::AlarmLevel|Medium"), QStringLiteral("Moyen")},
            {QStringLiteral("QObject|Unknown"), QStringLiteral("Inconnu")},
            {QStringLiteral("QObject|Manual|sensitivity"), QStringLiteral("Manuelle")},
            {QStringLiteral("orvexcore::UnitCondition|Failure"), QStringLiteral("Panne")},
            {QStringLiteral("orvexcore::UnitCondition|Invalid value"), QStringLiteral("Valeur invalide")},
            {QStringLiteral("orvexcore::SynchronizationState|Not permitted"), QStringLiteral("Interdit")},
        };
        return translations.value(key);
    }

    bool isEmpty() const override { return false; }
};

class TranslatorEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { QCoreApplication::installTranslator(&m_translator); }
    void TearDown() override { QCoreApplication::removeTranslator(&m_translator); }

private:
    TaggingTranslator m_translator;
};

static ::testing::Environment* const translatorEnvironment = ::testing::AddGlobalTestEnvironment(new TranslatorEnvironment);

TEST(Translations, TablesTranslateInTheirOwnContexts)
{
    using orvexcore::ObjectClass;
    EXPECT_EQ(ObjectClass::toDisplayString(ObjectClass::FALSE_ALARM), QStringLiteral("Fausse alarme"));
    EXPECT_EQ(ObjectClass::toDisplayString(ObjectClass::CAR), QStringLiteral("Car"));
    EXPECT_EQ(orvexcore::AlarmLevel::toDisplayString(orvexcore::AlarmLevel::MEDIUM), QStringLiteral("Moyen"));

    // The translated text replaces the source text as the accepted display text.
    EXPECT_EQ(Model::toString(Model::UNKNOWN), QStringLiteral("Inconnu"));
    EXPECT_EQ(Model::fromString(QStringLiteral("Inconnu")), Model::UNKNOWN);
    EXPECT_THROW(Model::fromString(QStringLiteral("Unknown")), exception::InvalidValue);

    // Only the sensitivity's "Manual" carries the disambiguation.
    EXPECT_EQ(Sensitivity::fromString(QStringLiteral("Manuelle")), Sensitivity::MANUAL);
    EXPECT_THROW(Sensitivity::fromString(QStringLiteral("Manual")), exception::InvalidValue);
    EXPECT_EQ(ThresholdControl::fromString(QStringLiteral("Manual")), ThresholdControl::MANUAL);
}

TEST(Translations, HoldersTranslateAtEachCall)
{
    using orvexcore::UnitCondition;
    EXPECT_EQ(UnitCondition::toDisplayString(UnitCondition::FAILURE), QStringLiteral("Panne"));
    EXPECT_EQ(UnitCondition::toDisplayString(static_cast<UnitCondition::Value>(4)), QStringLiteral("Valeur invalide"));
    EXPECT_EQ(orvexcore::SynchronizationState::toDisplayString(orvexcore::SynchronizationState::NOT_PERMITTED), QStringLiteral("Interdit"));
    EXPECT_EQ(orvexcore::OperationResult::toDisplayString(orvexcore::OperationResult::NOT_PERMITTED), QStringLiteral("Not permitted"));

    // A translator installed later still applies to the holders, which translate at each call.
    class LaterTranslator : public QTranslator
    {
    public:
        QString translate(const char* context, const char* sourceText, const char*, int) const override
        {
            if (qstrcmp(context, "orvexcore::OperationResult") == 0 && qstrcmp(sourceText, "Success") == 0)
                return QStringLiteral("Réussi");
            return {};
        }
        bool isEmpty() const override { return false; }
    } later;
    QCoreApplication::installTranslator(&later);
    EXPECT_EQ(orvexcore::OperationResult::toDisplayString(orvexcore::OperationResult::SUCCESS), QStringLiteral("Réussi"));
    QCoreApplication::removeTranslator(&later);
    EXPECT_EQ(orvexcore::OperationResult::toDisplayString(orvexcore::OperationResult::SUCCESS), QStringLiteral("Success"));
}
