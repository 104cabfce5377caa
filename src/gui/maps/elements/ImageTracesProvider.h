#pragma once

#include "frontend/tracks/TracksTracesProvider.h"

#include <core/devices/DeviceManager.h>

#include <QColor>
#include <QQuickImageProvider>

#include <gsl/pointers>

#include <map>
#include <memory>
#include <utility>

/// Paints a radar's recent trace points as soft dots into a transparent, north-up picture centred
/// on the radar. Ids: "<device id, percent-encoded>/<range in metres>/<max points>[/...]". Up to a
/// range of 1024 m a pixel is a metre; beyond, the picture stays 2048 pixels wide and a pixel is
/// 2·range/2048 metres. A bad id or an unknown device gives a 1×1 transparent picture.
class ImageTracesProvider : public QQuickImageProvider
{
public:
    static const int maxImageSide;

    ImageTracesProvider(gsl::not_null<orvexcore::DeviceManager*> deviceManager,
                        std::shared_ptr<oculon::TracksTracesProvider> provider);
    ~ImageTracesProvider() override;

    void setColor(const QColor& color);

    /// Never throws: errors are logged.
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    /// The id's device part with every "%XX" replaced by its character, in one pass.
    static QString decodeDeviceId(const QString& encoded);

private:
    QImage drawImage(const QString& id, QSize* size);
    void makeTraceSample();
    /// Adds one dot centred on pixel (x, y).
    void drawTrace(QImage* image, int x, int y);
    static QImage emptyImage(QSize* size);

    gsl::not_null<orvexcore::DeviceManager*> m_deviceManager;
    std::shared_ptr<oculon::TracksTracesProvider> m_tracesProvider;
    std::map<std::pair<int, int>, int> m_traceSample;
    QColor m_color = QColor(0, 0, 0);
};
