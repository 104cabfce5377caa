#pragma once

#include "core/JammerData.h"

/// Folds jammer records into one, channel by channel. A new or cleared statistic holds zeros.
class FreqStatistic
{
public:
    virtual ~FreqStatistic();

    virtual void addData(const orvexcore::JammerData& data) = 0;
    virtual orvexcore::JammerData getResult();
    virtual void clear();

protected:
    orvexcore::JammerData m_result;
};

/// The greatest level of each channel; starts from 0, so levels that are all negative give 0.
class MaxFreqStatistic : public FreqStatistic
{
public:
    void addData(const orvexcore::JammerData& data) override;
};

/// The running arithmetic mean of each channel over the records added since the last clear.
class MeanFreqStatistic : public FreqStatistic
{
public:
    void addData(const orvexcore::JammerData& data) override;
    void clear() override;

private:
    int m_count = 0;
};
