#pragma once

#include <core/JammerData.h>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QVariant>

#include <memory>

class FreqLevelHistory;
class FreqStatistic;
class HistBarModel;

namespace oculon {
class JammerDataProvider;
}

/// The frequency scanner behind its window: sixteen bars of one radar's jammer levels (live,
/// from a saved measurement, or a mean or maximum over saved ones) and that radar's history of
/// measurements. What the bars show never replaces the last measured levels, which "Measured"
/// shows again and "Save" stores.
class FreqScanModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant barsList READ barsList NOTIFY barsListChanged)
    Q_PROPERTY(QVariant dates READ dates NOTIFY datesListChanged)

public:
    /// The histories live in \a historyDirectory, the cache directory when it is empty. The
    /// provider must outlive the model.
    FreqScanModel(oculon::JammerDataProvider& provider, QObject* parent = nullptr,
                  const QString& historyDirectory = QString());
    ~FreqScanModel() override;

    QVariant barsList() const;
    /// Ascending QDateTime values; invalid while no radar is loaded.
    QVariant dates() const;

    Q_INVOKABLE void loadRadar(QString uid);
    Q_INVOKABLE void unloadRadar();
    Q_INVOKABLE void clearLevels();
    Q_INVOKABLE void showMeasured();
    /// Saves the last measured levels under the current UTC time.
    Q_INVOKABLE void addHistoryRecord();
    Q_INVOKABLE void deleteHistoryRecord(QDateTime dt);
    Q_INVOKABLE void loadHistoryRecord(QDateTime dt);
    /// Picks a date for the next mean or maximum.
    Q_INVOKABLE void addDateForStat(QDateTime dt);
    /// Over the picked dates (then forgotten), or every saved one when none is picked.
    Q_INVOKABLE void calcMean();
    Q_INVOKABLE void calcMax();

signals:
    void barsListChanged();
    void datesListChanged();

private:
    void initBars();
    void show(const orvexcore::JammerData& levels);
    void calcStatistic(FreqStatistic& statistic);

    QList<QObject*> m_barsList;
    QList<QDateTime> m_statdates;
    std::unique_ptr<FreqLevelHistory> m_history_ptr;
    orvexcore::JammerData m_jamlevels;
    oculon::JammerDataProvider& m_dataProvider;
    QString m_historyDirectory;
};
