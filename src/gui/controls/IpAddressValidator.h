#pragma once

#include <QRegExpValidator>
#include <QValidator>

/// Accepts an IPv4 address or a contiguous IPv4 network mask, or where maxAddresses allows, a few
/// of them separated by one blank each (a host's name servers). It never refuses a keystroke:
/// anything but a complete match is Intermediate, so the field shows the text as not acceptable.
class IpAddressValidator : public QValidator
{
    Q_OBJECT
    Q_PROPERTY(Type type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(int maxAddresses READ maxAddresses WRITE setMaxAddresses NOTIFY maxAddressesChanged)

public:
    enum Type
    {
        IPv4Address = 0,
        IPv4Mask = 1
    };
    Q_ENUM(Type)

    explicit IpAddressValidator(QObject* parent = nullptr);

    Type type() const;
    /// Emits typeChanged and QValidator::changed when the type changes.
    void setType(Type type);

    /// How many addresses, one blank between each two, an input may hold; 1 (the default) and
    /// less: exactly one.
    int maxAddresses() const;
    /// Emits maxAddressesChanged and QValidator::changed when the number changes.
    void setMaxAddresses(int maxAddresses);

    State validate(QString& input, int& pos) const override;

signals:
    void typeChanged(IpAddressValidator::Type type);
    void maxAddressesChanged(int maxAddresses);

private:
    State validateOne(QString& input, int& pos) const;

    Type m_type = IPv4Address;
    int m_maxAddresses = 1;
    QRegExpValidator m_ipv4Validator;
    QRegExpValidator m_ipv4MaskValidator;
};
