#include "gui/controls/LocaleValidators.h"

LocaleIntValidator::LocaleIntValidator(QObject* parent)
    : QIntValidator(parent)
{
}

void LocaleIntValidator::setLocale(const QLocale& locale)
{
    // QLocale compares its data, not its name: the program's locale and the one named like it differ.
    if (this->locale() == locale)
        return;
    QIntValidator::setLocale(locale);
    emit localeChanged();
}

void LocaleIntValidator::fixup(QString& input) const
{
    Q_UNUSED(input)
}

LocaleDoubleValidator::LocaleDoubleValidator(QObject* parent)
    : QDoubleValidator(parent)
{
}

void LocaleDoubleValidator::setLocale(const QLocale& locale)
{
    if (this->locale() == locale)
        return;
    QDoubleValidator::setLocale(locale);
    emit localeChanged();
}
