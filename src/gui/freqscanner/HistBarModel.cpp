#include "gui/freqscanner/HistBarModel.h"

HistBarModel::HistBarModel(int frequency, double min, double max, QObject* parent)
    : QObject(parent)
    , m_freq(frequency)
    , m_min(min)
    , m_max(max)
{
    updateLevel();
}

double HistBarModel::frequency() const
{
    return m_freq;
}

double HistBarModel::level() const
{
    return m_level;
}

double HistBarModel::value() const
{
    return m_value;
}

void HistBarModel::setValue(double value)
{
    m_value = value;
    updateLevel();
    emit valueChanged(m_value);
}

void HistBarModel::updateLevel()
{
    if (m_value <= m_min)
        m_level = 0.0;
    else if (m_value >= m_max)
        m_level = 1.0;
    else
        m_level = (m_value - m_min) / (m_max - m_min);
    emit levelChanged(m_level);
}
