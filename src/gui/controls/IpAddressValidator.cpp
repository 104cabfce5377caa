#include "gui/controls/IpAddressValidator.h"

#include <QStringList>

namespace {

const char* const addressPattern =
    R"(^((?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])\.){3}(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])$)";
const char* const maskPattern =
    R"(^(((255\.){3}(255|254|252|248|240|224|192|128|0))|((255\.){2}(255|254|252|248|240|224|192|128|0)\.0))"
    R"(|((255\.)(255|254|252|248|240|224|192|128|0)(\.0+){2})|((255|254|252|248|240|224|192|128|0)(\.0+){3}))$)";

} // namespace

IpAddressValidator::IpAddressValidator(QObject* parent)
    : QValidator(parent)
    , m_ipv4Validator(QRegExp(QString::fromLatin1(addressPattern)))
    , m_ipv4MaskValidator(QRegExp(QString::fromLatin1(maskPattern)))
{
}

IpAddressValidator::Type IpAddressValidator::type() const
{
    return m_type;
}

void IpAddressValidator::setType(Type type)
{
    if (m_type == type)
        return;
    m_type = type;
    emit typeChanged(m_type);
    emit changed();
}

int IpAddressValidator::maxAddresses() const
{
    return m_maxAddresses;
}

void IpAddressValidator::setMaxAddresses(int maxAddresses)
{
    if (m_maxAddresses == maxAddresses)
        return;
    m_maxAddresses = maxAddresses;
    emit maxAddressesChanged(m_maxAddresses);
    emit changed();
}

QValidator::State IpAddressValidator::validate(QString& input, int& pos) const
{
    if (m_maxAddresses <= 1)
        return validateOne(input, pos);
    // Each address whole, one blank between each two: a blank at either end or two in a row
    // leave an empty address, which is not one.
    const QStringList addresses = input.split(QLatin1Char(' '));
    if (addresses.size() > m_maxAddresses)
        return Intermediate;
    for (QString address : addresses) {
        int at = 0;
        if (validateOne(address, at) != Acceptable)
            return Intermediate;
    }
    return Acceptable;
}

QValidator::State IpAddressValidator::validateOne(QString& input, int& pos) const
{
    const int remembered = pos;
    const QRegExpValidator* validator = nullptr;
    if (m_type == IPv4Address)
        validator = &m_ipv4Validator;
    else if (m_type == IPv4Mask)
        validator = &m_ipv4MaskValidator;
    else
        return Intermediate;
    const State state = validator->validate(input, pos);
    pos = remembered;
    return state == Acceptable ? Acceptable : Intermediate;
}
