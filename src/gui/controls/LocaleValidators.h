#pragma once

#include <QDoubleValidator>
#include <QIntValidator>
#include <QLocale>

// Qt Quick's IntValidator and DoubleValidator take their locale by name only, and assigning the
// name of the locale they already have changes nothing. Their first locale is the program's, which
// takes its name from LANG but its number symbols from LC_NUMERIC: with LANG=en_US.UTF-8 and
// LC_NUMERIC=de_DE.UTF-8 a field told "en_US" keeps the German symbols, accepts "1.000" as a thousand,
// and a control reading the text by its own en_US locale makes it 1. These take the control's locale
// itself, so the field accepts a text by exactly the rules the control shows and reads numbers by.

/// QIntValidator whose locale is a QLocale property.
class LocaleIntValidator : public QIntValidator
{
    Q_OBJECT
    Q_PROPERTY(QLocale locale READ locale WRITE setLocale NOTIFY localeChanged)

public:
    explicit LocaleIntValidator(QObject* parent = nullptr);

    /// Emits localeChanged and QValidator::changed when the locale reads numbers otherwise.
    void setLocale(const QLocale& locale);

    /// Leaves the text as typed. QIntValidator's own drops the group separators of a text that
    /// holds no number (the field's Return asks for it), and "1,5" or "100,00" became 15 or 10,000,
    /// numbers the operator never typed.
    void fixup(QString& input) const override;

signals:
    void localeChanged();
};

/// QDoubleValidator whose locale is a QLocale property.
class LocaleDoubleValidator : public QDoubleValidator
{
    Q_OBJECT
    Q_PROPERTY(QLocale locale READ locale WRITE setLocale NOTIFY localeChanged)

public:
    explicit LocaleDoubleValidator(QObject* parent = nullptr);

    /// Emits localeChanged and QValidator::changed when the locale reads numbers otherwise.
    void setLocale(const QLocale& locale);

signals:
    void localeChanged();
};
