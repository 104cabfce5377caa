#pragma once

#include <QAbstractVideoSurface>
#include <QList>
#include <QVideoSurfaceFormat>

namespace zelttest {

/// Records what it is given; can be told to refuse starting.
class RecordingSurface : public QAbstractVideoSurface
{
public:
    QList<QVideoFrame::PixelFormat> supportedPixelFormats(QAbstractVideoBuffer::HandleType) const override
    {
        return {QVideoFrame::Format_RGB32};
    }

    bool start(const QVideoSurfaceFormat& format) override
    {
        ++starts;
        startedFormat = format;
        if (refuse)
            return false;
        return QAbstractVideoSurface::start(format);
    }

    bool present(const QVideoFrame& frame) override
    {
        if (!isActive()) {
            setError(StoppedError);
            return false;
        }
        presented.append(frame.size());
        return true;
    }

    bool refuse = false;
    int starts = 0;
    QVideoSurfaceFormat startedFormat;
    QList<QSize> presented;
};

} // namespace zelttest
