#include "gui/maps/elements/ImageTracesProvider.h"

#include <exception/General>
#include <exception/KeyInfo>
#include <log/Log2>

#include <QImage>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

using appkit::logger::SeverityLevel;

const int sampleRadius = 3;
const double sampleHeight = 110.0;
const double degreesToRadians = 0.017453292519943295;

[[noreturn]] void throwIdError(const QString& id, const QString& detail)
{
    const QString message = QStringLiteral("Invalid ImageTracesProvider file id:'") + id + QLatin1Char('\'') + detail;
    BOOST_THROW_EXCEPTION(exception::General() << exception::KeyInfo(message.toStdString()));
}

int hexDigit(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

} // namespace

const int ImageTracesProvider::maxImageSide = 2048;

ImageTracesProvider::ImageTracesProvider(gsl::not_null<orvexcore::DeviceManager*> deviceManager,
                                         std::shared_ptr<oculon::TracksTracesProvider> provider)
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_deviceManager(deviceManager)
    , m_tracesProvider(std::move(provider))
{
    makeTraceSample();
}

ImageTracesProvider::~ImageTracesProvider() = default;

void ImageTracesProvider::setColor(const QColor& color)
{
    m_color = color;
}

QString ImageTracesProvider::decodeDeviceId(const QString& encoded)
{
    // One pass: a decoded "%" is never read as the start of another escape.
    QString decoded;
    decoded.reserve(encoded.size());
    for (int i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != QLatin1Char('%')) {
            decoded.append(encoded[i]);
            continue;
        }
        int code = 0;
        int digits = 0;
        while (digits < 2 && i + 1 < encoded.size() && hexDigit(encoded[i + 1]) >= 0) {
            code = code * 16 + hexDigit(encoded[i + 1]);
            ++digits;
            ++i;
        }
        decoded.append(QChar(code));
    }
    return decoded;
}

QImage ImageTracesProvider::requestImage(const QString& id, QSize* size, const QSize&)
{
    // The engine calls this on its own stack: nothing may unwind through it.
    try {
        return drawImage(id, size);
    } catch (const exception::General& error) {
        const std::string* message = boost::get_error_info<exception::KeyInfo>(error);
        APPKIT_LOG(SeverityLevel::Warning) << (message ? *message : std::string(error.what()));
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning) << "Unable to draw track traces '" << id << "': " << error.what();
    }
    return emptyImage(size);
}

QImage ImageTracesProvider::drawImage(const QString& id, QSize* size)
{
    const QStringList parts = id.split(QLatin1Char('/'));
    if (parts.size() < 3)
        throwIdError(id, QString());
    const QString deviceUid = decodeDeviceId(parts[0]);
    auto device = m_deviceManager->find(deviceUid);
    if (device == m_deviceManager->end())
        return emptyImage(size);

    bool ok = false;
    const int range = parts[1].toInt(&ok, 10);
    if (!ok)
        throwIdError(id, QStringLiteral(". Invalid range: ") + parts[1]);
    if (range <= 0)
        return emptyImage(size);
    const int maxTracesCount = parts[2].toInt(&ok, 10);
    if (!ok)
        throwIdError(id, QStringLiteral(". Invalid max traces count: ") + parts[2]);

    const double deviceAzimuth = device->radar().position().azimuth * degreesToRadians;
    // Large ranges keep the picture's side bounded; the map element scales it back.
    const int half = std::min(range, maxImageSide / 2);
    const double pixelsPerMetre = static_cast<double>(half) / range;
    QImage picture(2 * half, 2 * half, QImage::Format_ARGB32);
    if (size)
        *size = picture.size();
    picture.fill(0x00FFFFFF);

    const oculon::TracksTracesProvider::Traces traces = m_tracesProvider->traces(deviceUid);
    int tracesCount = 0;
    // Newest first, down to and including the oldest point.
    for (auto trace = traces.rbegin(); trace != traces.rend() && tracesCount < maxTracesCount; ++trace) {
        const double x = trace->first;
        const double y = trace->second;
        const double r = std::sqrt(x * x + y * y);
        if (r > range)
            continue;
        const double theta = std::atan2(y, x) - deviceAzimuth;
        const int column = static_cast<int>(std::round(std::cos(theta) * r * pixelsPerMetre)) + half;
        const int row = half - static_cast<int>(std::round(std::sin(theta) * r * pixelsPerMetre));
        drawTrace(&picture, column, row);
        ++tracesCount;
    }
    return picture;
}

void ImageTracesProvider::makeTraceSample()
{
    for (int dx = -sampleRadius; dx <= sampleRadius; ++dx) {
        for (int dy = -sampleRadius; dy <= sampleRadius; ++dy) {
            const double d = std::sqrt(dx * dx + dy * dy);
            m_traceSample[{dx, dy}] = d < sampleRadius ? static_cast<int>((1.0 - d / sampleRadius) * sampleHeight) : 0;
        }
    }
}

void ImageTracesProvider::drawTrace(QImage* image, int x, int y)
{
    const int minX = std::max(x - sampleRadius, 0);
    const int maxX = std::min(x + sampleRadius, image->width() - 1);
    const int minY = std::max(y - sampleRadius, 0);
    const int maxY = std::min(y + sampleRadius, image->height() - 1);
    if (minX > maxX)
        return;
    for (int i = minX; i <= maxX; ++i) {
        for (int j = minY; j <= maxY; ++j) {
            const int alpha = std::min(qAlpha(image->pixel(i, j)) + m_traceSample[{i - x, j - y}], 255);
            m_color.setAlpha(alpha);
            image->setPixelColor(i, j, m_color);
        }
    }
}

QImage ImageTracesProvider::emptyImage(QSize* size)
{
    QImage picture(1, 1, QImage::Format_ARGB32);
    picture.fill(0x00FFFFFF);
    if (size)
        *size = picture.size();
    return picture;
}
