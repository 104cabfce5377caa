#include "gui/controls/ValueValidator.h"

#include "gui/controls/IpAddressValidator.h"
#include "gui/controls/LocaleValidators.h"
#include "gui/controls/Validators.h"

#include <QLocale>
#include <QtQml>

#include <limits>

ValueValidator::ValueValidator(QObject* parent)
    : QValidator(parent)
    // The lowest double, so that an unset bottom admits negative numbers and zero.
    , m_bottom(std::numeric_limits<double>::lowest())
    , m_top(std::numeric_limits<double>::max())
{
}

double ValueValidator::bottom() const
{
    return m_bottom;
}

void ValueValidator::setBottom(double bottom)
{
    if (m_bottom == bottom)
        return;
    m_bottom = bottom;
    emit bottomChanged(m_bottom);
    emit changed();
}

double ValueValidator::top() const
{
    return m_top;
}

void ValueValidator::setTop(double top)
{
    if (m_top == top)
        return;
    m_top = top;
    emit topChanged(m_top);
    emit changed();
}

int ValueValidator::decimals() const
{
    return m_decimals;
}

void ValueValidator::setDecimals(int decimals)
{
    if (m_decimals == decimals)
        return;
    m_decimals = decimals;
    emit decimalsChanged(m_decimals);
    emit changed();
}

QValidator::State ValueValidator::validate(QString& input, int& /*pos*/) const
{
    if (input.isEmpty())
        return Intermediate;
    const QChar first = input.at(0);
    if (m_bottom >= 0 && first == QLatin1Char('-'))
        return Invalid;
    if (m_top < 0 && first == QLatin1Char('+'))
        return Invalid;

    const QLocale locale = QLocale::system();
    QString number;
    int start = 0;
    if (first == QLatin1Char('-') || first == QLatin1Char('+')) {
        number.append(first);
        start = 1;
    }
    bool separatorSeen = false;
    int decimalsCount = 0;
    for (int i = start; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (separatorSeen || m_decimals == 0)
                return Invalid;
            separatorSeen = true;
            number.append(locale.decimalPoint());
        } else if (c.isDigit()) {
            // The locale reads its own digits; other decimal digits go in as their ASCII value.
            number.append(QChar(QLatin1Char(static_cast<char>('0' + c.digitValue()))));
            if (separatorSeen)
                ++decimalsCount;
        } else {
            return Invalid;
        }
    }
    if (decimalsCount > m_decimals)
        return Invalid;

    bool ok = false;
    const double value = locale.toDouble(number, &ok);
    if (!ok)
        return Intermediate;
    if (value < m_bottom || value > m_top)
        return Intermediate;
    return Acceptable;
}

void registerValidators()
{
    qmlRegisterType<ValueValidator>("Validators", 1, 0, "ValueValidator");
    qmlRegisterType<IpAddressValidator>("Validators", 1, 0, "IpAddressValidator");
    qmlRegisterType<LocaleIntValidator>("Validators", 1, 0, "LocaleIntValidator");
    qmlRegisterType<LocaleDoubleValidator>("Validators", 1, 0, "LocaleDoubleValidator");
}
