#pragma once

#include <QRegExpValidator>
#include <QValidator>

/// Accepts an IPv4 address or a contiguous IPv4 network mask. It never refuses a keystroke:
/// anything but a complete match is Intermediate, so the field shows the text as not acceptable.
class IpAddressValidator : public QValidator
{
    Q_OBJECT
    Q_PROPERTY(Type type READ type WRITE setType NOTIFY typeChanged)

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

    State validate(QString& input, int& pos) const override;
    /// Whether \a text is a whole address (or mask) of the type: for a field that holds several,
    /// which checks each of them in turn.
    Q_INVOKABLE bool accepts(const QString& text) const;

signals:
    void typeChanged(IpAddressValidator::Type type);

private:
    Type m_type = IPv4Address;
    QRegExpValidator m_ipv4Validator;
    QRegExpValidator m_ipv4MaskValidator;
};
