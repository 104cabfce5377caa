#pragma once

#include "core/JammerData.h"

#include <QObject>

namespace orvexcore {

class RadarJammerSignals : public QObject
{
    Q_OBJECT

public:
    explicit RadarJammerSignals(QObject* parent = nullptr);

signals:
    void jammerDataChanged(const orvexcore::JammerData& jammerData);
};

} // namespace orvexcore
