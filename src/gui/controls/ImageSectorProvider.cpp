#include "gui/controls/ImageSectorProvider.h"

#include <exception/General>
#include <log/Log2>

#include <QImageReader>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using appkit::logger::SeverityLevel;

/// Width in pixels of the fades at the rim and, for a disabled sector, at its borders.
constexpr double gradientDepth = 4.0;
/// Width in pixels of the focus tint's fade at the rim.
constexpr double focusDepth = 12.0;
/// What a disabled sector keeps of its saturation away from its borders.
constexpr double disabledSaturation = 0.2;

[[noreturn]] void fail(const std::string& message)
{
    BOOST_THROW_EXCEPTION(exception::General() << exception::KeyInfo(message));
}

[[noreturn]] void failId(const QString& id, const char* ending)
{
    fail("Invalid ImageSectorProvider file id:'" + id.toStdString() + ending);
}

/// True for "on", false for "off"; anything else is a bad id part.
bool onOff(const QStringList& parts, int index, const QString& id, const char* ending)
{
    if (parts.size() <= index || (parts[index] != QLatin1String("on") && parts[index] != QLatin1String("off")))
        failId(id, ending);
    return parts[index] == QLatin1String("on");
}

double cross(const ImageSectorProvider::PixelColorCalculator::Vector2D& v, double px, double py)
{
    return v[0] * py - v[1] * px;
}

} // namespace

ImageSectorProvider::PixelColorCalculator::PixelColorCalculator(int sectorCount)
    : m_sectorCount(sectorCount)
{
    setSector(0);
    setState(true);
    setSize(QSize(0, 0));
    setFocus(false);
}

void ImageSectorProvider::PixelColorCalculator::setSector(int sector)
{
    if (sector < 0 || sector >= m_sectorCount)
        fail("ImageSectorProvider::PixelColorCalculator invalid sector index: '" + std::to_string(sector) + "'");
    m_sector = sector;
    const double dangle = 2 * M_PI / m_sectorCount;
    const double a = -dangle / 2 + sector * dangle;
    const double b = -dangle / 2 + (sector + 1) * dangle;
    m_left = {std::sin(a), std::cos(a)};
    m_right = {std::sin(b), std::cos(b)};
}

void ImageSectorProvider::PixelColorCalculator::setState(bool isOn)
{
    m_isOn = isOn;
}

void ImageSectorProvider::PixelColorCalculator::setFocus(bool focus)
{
    m_focus = focus;
}

void ImageSectorProvider::PixelColorCalculator::setSize(const QSize& size)
{
    m_size = size;
}

QColor ImageSectorProvider::PixelColorCalculator::calcColor(int x, int y, const QColor& colorOrg) const
{
    const double halfWidth = m_size.width() / 2.0;
    const double px = x - halfWidth;
    const double py = m_size.height() / 2.0 - y;
    const double distRadial = halfWidth - std::hypot(px, py);
    const double distLeft = cross(m_left, px, py);
    const double distRight = cross(m_right, px, py);

    QColor result = colorOrg;
    // Written so that a value that is not a number counts as outside. A pixel on a border line
    // is inside both neighbouring sectors.
    if (!(distRadial >= 0) || !(distLeft <= 0) || !(distRight >= 0)) {
        result.setAlpha(0);
        return result;
    }

    float k = 1.0f;
    if (!m_isOn) {
        const double e = std::min(std::abs(distLeft), std::abs(distRight));
        const double t = std::min(gradientDepth, e) / gradientDepth;
        k = static_cast<float>((1 - t) + disabledSaturation * t);
    }
    const float f = static_cast<float>(std::min(gradientDepth, distRadial) / gradientDepth * k);
    qreal hue = 0;
    qreal saturation = 0;
    qreal value = 0;
    qreal alpha = 0;
    result.getHsvF(&hue, &saturation, &value, &alpha);
    result.setHsvF(hue, saturation * f, value, alpha);

    if (m_focus) {
        const double g = std::min(focusDepth, distRadial) / focusDepth;
        const qreal green = result.greenF() * g;
        const qreal blue = result.blueF() * g;
        const qreal faded = result.alphaF() * g;
        result.setRgbF(1.0, green, blue, faded);
    }
    return result;
}

ImageSectorProvider::ImageSectorProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{ }

int ImageSectorProvider::sectorCount() const
{
    return m_sectorCount;
}

void ImageSectorProvider::setSectorCount(int count)
{
    m_sectorCount = count;
}

QString ImageSectorProvider::source() const
{
    return m_source;
}

void ImageSectorProvider::setSource(const QString& newSource)
{
    m_source = newSource;
}

QImage ImageSectorProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    // The engine calls this; nothing may unwind into it.
    try {
        return render(id, size, requestedSize);
    } catch (const exception::General& error) {
        const std::string* message = boost::get_error_info<exception::KeyInfo>(error);
        APPKIT_LOG(SeverityLevel::Warning) << (message ? *message : std::string(error.what()));
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning) << "ImageSectorProvider failed: " << error.what();
    }
    if (size)
        *size = QSize(0, 0);
    return QImage();
}

QImage ImageSectorProvider::render(const QString& id, QSize* size, const QSize& requestedSize) const
{
    PixelColorCalculator calculator(m_sectorCount);
    const QStringList parts = id.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    if (parts.isEmpty())
        failId(id, "'");
    bool isNumber = false;
    const int sector = parts[0].toInt(&isNumber, 10);
    calculator.setSector(sector);
    if (!isNumber)
        failId(id, "'. The first part of the path must be the sector index.");
    calculator.setState(onOff(parts, 1, id, "'. The 2-nd part of the path must be 'on' or 'off'."));
    calculator.setFocus(onOff(parts, 2, id, "'. The 3-rd part of the path must be 'on' or 'off'."));

    QImageReader reader(m_source);
    if (requestedSize.isValid())
        reader.setScaledSize(requestedSize);
    QImage image = reader.read();
    if (size)
        *size = image.size();
    if (image.isNull())
        return image;
    // The rule writes transparency, which only a format with an alpha channel keeps.
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    calculator.setSize(image.size());
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y)
            image.setPixelColor(x, y, calculator.calcColor(x, y, image.pixelColor(x, y)));
    }
    return image;
}
