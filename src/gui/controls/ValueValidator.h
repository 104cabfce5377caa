#pragma once

#include <QValidator>

/// Accepts a decimal number between bottom and top (both inclusive) with at most `decimals`
/// places. "." and "," both count as the decimal separator, whatever the locale; text that cannot
/// become a number in range by typing more is refused, text that could is Intermediate.
class ValueValidator : public QValidator
{
    Q_OBJECT
    Q_PROPERTY(double bottom READ bottom WRITE setBottom NOTIFY bottomChanged)
    Q_PROPERTY(double top READ top WRITE setTop NOTIFY topChanged)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals NOTIFY decimalsChanged)

public:
    explicit ValueValidator(QObject* parent = nullptr);

    double bottom() const;
    /// Each setter emits its own signal and QValidator::changed when the value changes.
    void setBottom(double bottom);
    double top() const;
    void setTop(double top);
    int decimals() const;
    void setDecimals(int decimals);

    State validate(QString& input, int& pos) const override;

signals:
    void bottomChanged(double bottom);
    void topChanged(double top);
    void decimalsChanged(int decimals);

private:
    double m_bottom;
    double m_top;
    int m_decimals = 10;
};
