#include "gui/freqscanner/FreqScanModel.h"

#include "gui/freqscanner/HistBarModel.h"

#include <core/FreqLevelHistory.h>
#include <core/FreqStatistic.h>
#include <frontend/devices/JammerDataProvider.h>

namespace {

constexpr int firstBarFrequency = 5640;
constexpr int barFrequencyStep = 18;
constexpr double barMinimum = 0.0;
constexpr double barMaximum = 100.0;

} // namespace

FreqScanModel::FreqScanModel(oculon::JammerDataProvider& provider, QObject* parent, const QString& historyDirectory)
    : QObject(parent)
    , m_dataProvider(provider)
    , m_historyDirectory(historyDirectory)
{
    connect(&m_dataProvider, &oculon::JammerDataProvider::updated, this, [this] {
        m_jamlevels = m_dataProvider.data();
        show(m_jamlevels);
    });
}

FreqScanModel::~FreqScanModel()
{
    qDeleteAll(m_barsList);
}

QVariant FreqScanModel::barsList() const
{
    return QVariant::fromValue(m_barsList);
}

QVariant FreqScanModel::dates() const
{
    if (!m_history_ptr)
        return QVariant();
    return m_history_ptr->dates();
}

void FreqScanModel::initBars()
{
    if (m_barsList.isEmpty()) {
        for (int k = 0; k < static_cast<int>(orvexcore::JammerData::channelCount); ++k)
            m_barsList << new HistBarModel(firstBarFrequency + barFrequencyStep * k, barMinimum, barMaximum);
    }
    emit barsListChanged();
}

void FreqScanModel::show(const orvexcore::JammerData& levels)
{
    // Levels that come before the first radar find no bars.
    for (int k = 0; k < m_barsList.size(); ++k)
        static_cast<HistBarModel*>(m_barsList[k])->setValue(levels.levels[static_cast<std::size_t>(k)]);
}

void FreqScanModel::loadRadar(QString uid)
{
    initBars();
    clearLevels();
    unloadRadar();
    m_history_ptr = std::make_unique<FreqLevelHistory>(uid.toStdString(), nullptr, m_historyDirectory);
    emit datesListChanged();
}

void FreqScanModel::unloadRadar()
{
    m_history_ptr.reset();
}

void FreqScanModel::clearLevels()
{
    m_jamlevels = orvexcore::JammerData();
    show(m_jamlevels);
}

void FreqScanModel::showMeasured()
{
    show(m_jamlevels);
}

void FreqScanModel::addHistoryRecord()
{
    if (!m_history_ptr)
        return;
    m_history_ptr->writeRecord(QDateTime::currentDateTimeUtc(), m_jamlevels);
    emit datesListChanged();
}

void FreqScanModel::deleteHistoryRecord(QDateTime dt)
{
    if (!m_history_ptr || dt.isNull())
        return;
    m_history_ptr->deleteRecord(dt);
    emit datesListChanged();
}

void FreqScanModel::loadHistoryRecord(QDateTime dt)
{
    if (!m_history_ptr || dt.isNull())
        return;
    show(m_history_ptr->getRecord(dt));
}

void FreqScanModel::addDateForStat(QDateTime dt)
{
    m_statdates << dt;
}

void FreqScanModel::calcMean()
{
    MeanFreqStatistic statistic;
    calcStatistic(statistic);
}

void FreqScanModel::calcMax()
{
    MaxFreqStatistic statistic;
    calcStatistic(statistic);
}

void FreqScanModel::calcStatistic(FreqStatistic& statistic)
{
    if (!m_history_ptr)
        return;
    statistic.clear();
    if (m_statdates.isEmpty()) {
        for (auto date = m_history_ptr->beginDate(); date != m_history_ptr->endDate(); ++date)
            statistic.addData(m_history_ptr->getRecord(*date));
    } else {
        for (const QDateTime& date : qAsConst(m_statdates))
            statistic.addData(m_history_ptr->getRecord(date));
        m_statdates.clear();
    }
    show(statistic.getResult());
}
