// The text validators of the number and address fields.
#include <gui/controls/IpAddressValidator.h>
#include <gui/controls/LocaleValidators.h>
#include <gui/controls/ValueValidator.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace zelttest {

namespace {

struct ValueCase
{
    double bottom;
    double top;
    int decimals;
    const char* text;
    QValidator::State state;
};

QValidator::State validate(const QValidator& validator, const QString& text, int* finalPos = nullptr)
{
    QString input = text;
    int pos = input.size();
    const QValidator::State state = validator.validate(input, pos);
    EXPECT_EQ(input, text) << "the text is never changed";
    if (finalPos)
        *finalPos = pos;
    return state;
}

} // namespace

TEST(ValueValidatorTest, Table)
{
    const QValidator::State A = QValidator::Acceptable;
    const QValidator::State I = QValidator::Intermediate;
    const QValidator::State N = QValidator::Invalid;
    const ValueCase cases[] = {
        {-1, 1, 2, "0.55", A},
        {-1, 1, 2, "0,55", A},
        {-1, 1, 2, "-0.5", A},
        {-1, 1, 2, "1", A},
        {-1, 1, 2, "-1", A},
        {-1, 1, 2, "0.555", N},
        {-1, 1, 2, "1.2.3", N},
        {-1, 1, 2, "1,2.3", N},
        {-1, 1, 2, "1a", N},
        {-1, 1, 2, "1-", N},
        {-1, 1, 2, "1.5", I},
        {-1, 1, 2, "-", I},
        {-1, 1, 2, "", I},
        {-1, 1, 2, "+0.5", A},
        {-1, 1, 2, "0.", A},
        {0, 100, 2, "-1", N},
        {0, 100, 2, "+5", A},
        {0, 100, 2, "+500", I},
        {-100, -1, 2, "+5", N},
        {-100, -1, 2, "-5", A},
        {0, 100, 0, "12", A},
        {0, 100, 0, "1.", N},
        {0, 100, 0, "1,", N},
        {0, 100, 2, "\u0661\u0662", A}, // Arabic-Indic digits read as 12
        {0, 100, 2, " 1", N},
    };
    for (const ValueCase& c : cases) {
        ValueValidator validator;
        validator.setBottom(c.bottom);
        validator.setTop(c.top);
        validator.setDecimals(c.decimals);
        EXPECT_EQ(validate(validator, QString::fromUtf8(c.text)), c.state)
            << c.text << " in [" << c.bottom << ", " << c.top << "] with " << c.decimals << " decimals";
    }
}

TEST(ValueValidatorTest, DefaultsAdmitAnyNumberWithTenDecimals)
{
    ValueValidator validator;
    EXPECT_EQ(validator.bottom(), std::numeric_limits<double>::lowest());
    EXPECT_EQ(validator.top(), std::numeric_limits<double>::max());
    EXPECT_EQ(validator.decimals(), 10);
    EXPECT_EQ(validate(validator, "0"), QValidator::Acceptable);
    EXPECT_EQ(validate(validator, "-123.4567890123"), QValidator::Acceptable);
    EXPECT_EQ(validate(validator, "1.12345678901"), QValidator::Invalid);
}

TEST(ValueValidatorTest, SettersAnnounceOnlyChanges)
{
    ValueValidator validator;
    QSignalSpy changed(&validator, &QValidator::changed);
    QSignalSpy bottom(&validator, &ValueValidator::bottomChanged);
    QSignalSpy top(&validator, &ValueValidator::topChanged);
    QSignalSpy decimals(&validator, &ValueValidator::decimalsChanged);
    validator.setBottom(-1);
    validator.setBottom(-1);
    validator.setTop(1);
    validator.setTop(1);
    validator.setDecimals(2);
    validator.setDecimals(2);
    ASSERT_EQ(bottom.count(), 1);
    EXPECT_EQ(bottom.at(0).at(0).toDouble(), -1.0);
    ASSERT_EQ(top.count(), 1);
    EXPECT_EQ(top.at(0).at(0).toDouble(), 1.0);
    ASSERT_EQ(decimals.count(), 1);
    EXPECT_EQ(decimals.at(0).at(0).toInt(), 2);
    EXPECT_EQ(changed.count(), 3);
}

TEST(IpAddressValidatorTest, Table)
{
    struct Case
    {
        IpAddressValidator::Type type;
        const char* text;
        QValidator::State state;
    };
    const auto address = IpAddressValidator::IPv4Address;
    const auto mask = IpAddressValidator::IPv4Mask;
    const Case cases[] = {
        {address, "192.168.0.1", QValidator::Acceptable},
        {address, "010.0.0.1", QValidator::Acceptable},
        {address, "255.255.255.255", QValidator::Acceptable},
        {address, "192.168.", QValidator::Intermediate},
        {address, "256.1.1.1", QValidator::Intermediate},
        {address, "abc", QValidator::Intermediate},
        {address, "", QValidator::Intermediate},
        {mask, "255.255.255.0", QValidator::Acceptable},
        {mask, "255.255.0.0", QValidator::Acceptable},
        {mask, "255.0.00.0", QValidator::Acceptable},
        {mask, "0.0.0.0", QValidator::Acceptable},
        {mask, "255.255.255.1", QValidator::Intermediate},
        {mask, "255.0.255.0", QValidator::Intermediate},
        {mask, "192.168.0.1", QValidator::Intermediate},
    };
    for (const Case& c : cases) {
        IpAddressValidator validator;
        validator.setType(c.type);
        int pos = -1;
        EXPECT_EQ(validate(validator, c.text, &pos), c.state) << c.text << " as type " << c.type;
        EXPECT_EQ(pos, static_cast<int>(strlen(c.text))) << "the cursor stays where it was";
    }
}

// A host's name servers: up to the number allowed, each whole, one blank between each two.
TEST(IpAddressValidatorTest, SeveralAddresses)
{
    struct Case
    {
        int maxAddresses;
        const char* text;
        QValidator::State state;
    };
    const Case cases[] = {
        {2, "8.8.8.8 8.8.4.4", QValidator::Acceptable},
        {2, "8.8.8.8", QValidator::Acceptable},
        {2, "8.8.8.8 8.8.", QValidator::Intermediate},
        {2, "8.8.8.8 256.1.1.1", QValidator::Intermediate},
        {2, "1.1.1.1 2.2.2.2 3.3.3.3", QValidator::Intermediate},
        {3, "1.1.1.1 2.2.2.2 3.3.3.3", QValidator::Acceptable},
        {2, "8.8.8.8  8.8.4.4", QValidator::Intermediate},
        {2, "8.8.8.8 ", QValidator::Intermediate},
        {2, " 8.8.8.8", QValidator::Intermediate},
        {2, "8.8.8.8,8.8.4.4", QValidator::Intermediate},
        {2, "8.8.8.8\t8.8.4.4", QValidator::Intermediate},
        {2, "", QValidator::Intermediate},
        {1, "8.8.8.8 8.8.4.4", QValidator::Intermediate},
        {0, "8.8.8.8", QValidator::Acceptable},
    };
    for (const Case& c : cases) {
        IpAddressValidator validator;
        validator.setMaxAddresses(c.maxAddresses);
        int pos = -1;
        EXPECT_EQ(validate(validator, c.text, &pos), c.state) << "'" << c.text << "' of at most " << c.maxAddresses;
        EXPECT_EQ(pos, static_cast<int>(strlen(c.text))) << "the cursor stays where it was";
    }

    IpAddressValidator validator;
    QSignalSpy changed(&validator, &QValidator::changed);
    validator.setMaxAddresses(2);
    validator.setMaxAddresses(2);
    EXPECT_EQ(changed.count(), 1) << "a field re-checks its text once the number changes";
}

TEST(IpAddressValidatorTest, TypeSetterAnnouncesOnlyChangesAndStrayTypesAreIntermediate)
{
    qRegisterMetaType<IpAddressValidator::Type>("IpAddressValidator::Type");
    IpAddressValidator validator;
    EXPECT_EQ(validator.type(), IpAddressValidator::IPv4Address);
    QSignalSpy changed(&validator, &QValidator::changed);
    QSignalSpy type(&validator, &IpAddressValidator::typeChanged);
    validator.setType(IpAddressValidator::IPv4Mask);
    validator.setType(IpAddressValidator::IPv4Mask);
    ASSERT_EQ(type.count(), 1);
    EXPECT_EQ(type.at(0).at(0).value<IpAddressValidator::Type>(), IpAddressValidator::IPv4Mask);
    EXPECT_EQ(changed.count(), 1);

    validator.setType(static_cast<IpAddressValidator::Type>(7));
    EXPECT_EQ(validate(validator, "255.255.255.0"), QValidator::Intermediate);
}

// A locale of the same name but other number rules is a locale of its own: the field follows it.
TEST(LocaleValidatorsTest, FollowTheLocaleGivenNotItsName)
{
    QLocale strict(QStringLiteral("en_US"));
    strict.setNumberOptions(QLocale::RejectGroupSeparator);
    LocaleIntValidator whole;
    whole.setRange(0, 5000);
    LocaleDoubleValidator decimal;
    decimal.setRange(0, 5000, 2);
    decimal.setNotation(QDoubleValidator::StandardNotation);
    QSignalSpy wholeChanged(&whole, &LocaleIntValidator::localeChanged);
    QSignalSpy decimalChanged(&decimal, &LocaleDoubleValidator::localeChanged);
    for (QValidator* validator : {static_cast<QValidator*>(&whole), static_cast<QValidator*>(&decimal)}) {
        validator->setProperty("locale", QLocale(QStringLiteral("en_US")));
        EXPECT_EQ(validate(*validator, QStringLiteral("1,000")), QValidator::Acceptable);
        validator->setProperty("locale", QLocale(QStringLiteral("en_US")));
        validator->setProperty("locale", strict);
        EXPECT_NE(validate(*validator, QStringLiteral("1,000")), QValidator::Acceptable) << "same name, no groups";
        validator->setProperty("locale", QLocale(QStringLiteral("de_DE")));
        EXPECT_EQ(validate(*validator, QStringLiteral("1.000")), QValidator::Acceptable);
        EXPECT_EQ(validate(*validator, QStringLiteral("1000")), QValidator::Acceptable);
    }
    EXPECT_EQ(validate(decimal, QStringLiteral("3,75")), QValidator::Acceptable);
    EXPECT_EQ(wholeChanged.count(), 3) << "an equal locale announces nothing";
    EXPECT_EQ(decimalChanged.count(), 3);
}

} // namespace zelttest
