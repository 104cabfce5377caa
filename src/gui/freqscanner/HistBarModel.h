#pragma once

#include <QObject>

/// One bar of the frequency scanner: a channel's frequency and its level, with the fill 0..1
/// that the level gives between the bar's minimum and maximum.
class HistBarModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double frequency READ frequency NOTIFY freqChanged)
    Q_PROPERTY(double level READ level NOTIFY levelChanged)
    Q_PROPERTY(double value READ value NOTIFY valueChanged)

public:
    HistBarModel(int frequency, double min, double max, QObject* parent = nullptr);

    double frequency() const;
    double level() const;
    double value() const;

    /// Stores the value and announces the level and the value, also when nothing changed.
    void setValue(double value);
    void updateLevel();

signals:
    void levelChanged(double level);
    void valueChanged(double value);
    void freqChanged(int value);

private:
    int m_freq;
    double m_min;
    double m_max;
    double m_value = 0.0;
    double m_level = 0.0;
};
