#include "FrameLog.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace oculon {

namespace {

constexpr int periodMs = 10000;
constexpr int watchMs = 20;

struct FrameLogState
{
    QFile file;
    QElapsedTimer clock;
    qint64 lastFrameNs = -1;
    qint64 lastWatchNs = 0;
    qint64 longestStallNs = 0;
    QJsonArray intervals;

    void write()
    {
        const QJsonObject line {
            {"t", clock.elapsed() / 1000.0}, {"intervals", intervals}, {"stall", longestStallNs / 1e6}};
        file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
        file.flush();
        intervals = QJsonArray();
        longestStallNs = 0;
    }
};

} // namespace

void startFrameLog(QQuickWindow* window)
{
    const QString path = qEnvironmentVariable("OCULON_FRAME_LOG");
    if (path.isEmpty() || !window)
        return;
    auto state = std::make_shared<FrameLogState>();
    state->file.setFileName(path);
    if (!state->file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    state->clock.start();
    // Rounded to tenths of a millisecond: the file stays small and the figures exact enough.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [state] {
        const qint64 now = state->clock.nsecsElapsed();
        if (state->lastFrameNs >= 0)
            state->intervals.append(std::round((now - state->lastFrameNs) / 1e5) / 10);
        state->lastFrameNs = now;
    });
    auto* watch = new QTimer(window);
    watch->setTimerType(Qt::PreciseTimer);
    watch->setInterval(watchMs);
    QObject::connect(watch, &QTimer::timeout, window, [state] {
        const qint64 now = state->clock.nsecsElapsed();
        state->longestStallNs = std::max(state->longestStallNs, now - state->lastWatchNs - watchMs * 1000000LL);
        state->lastWatchNs = now;
    });
    auto* period = new QTimer(window);
    period->setInterval(periodMs);
    QObject::connect(period, &QTimer::timeout, window, [state] { state->write(); });
    state->lastWatchNs = state->clock.nsecsElapsed();
    watch->start();
    period->start();
}

void startFrameTimesLog(QQuickWindow* window)
{
    const QString path = qEnvironmentVariable("ORVEX_OCULON_FRAME_LOG");
    if (path.isEmpty())
        return;
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // Written where the frame is swapped (the render thread, when there is one): the time is the
    // frame's own, and only that thread touches the file.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [file] {
            file->write(QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '\n');
            file->flush();
        },
        Qt::DirectConnection);
}

} // namespace oculon
