#include "core/FreqStatistic.h"

FreqStatistic::~FreqStatistic() = default;

orvexcore::JammerData FreqStatistic::getResult()
{
    return m_result;
}

void FreqStatistic::clear()
{
    m_result = orvexcore::JammerData();
}

void MaxFreqStatistic::addData(const orvexcore::JammerData& data)
{
    for (std::size_t i = 0; i < data.levels.size(); ++i) {
        if (!(m_result.levels[i] > data.levels[i]))
            m_result.levels[i] = data.levels[i];
    }
}

void MeanFreqStatistic::addData(const orvexcore::JammerData& data)
{
    const int before = m_count++;
    if (before == 0) {
        m_result = data;
        return;
    }
    const double n = before;
    for (std::size_t i = 0; i < data.levels.size(); ++i)
        m_result.levels[i] = (m_result.levels[i] * n + data.levels[i]) / (n + 1.0);
}

void MeanFreqStatistic::clear()
{
    FreqStatistic::clear();
    m_count = 0;
}
