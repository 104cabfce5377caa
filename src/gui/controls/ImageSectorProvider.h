#pragma once

#include <QColor>
#include <QImage>
#include <QQuickImageProvider>
#include <QSize>
#include <QString>

#include <array>

/// Renders one sector of a round radar-scope picture for the sector pickers, under ids
/// "<sector>/<on|off>/<on|off>": the sector index, whether it is enabled and whether it has
/// focus. Pixels outside the sector are transparent; a disabled sector is washed out away from
/// its borders and a focused one tinted red. A bad id or a missing picture gives a null image.
class ImageSectorProvider : public QQuickImageProvider
{
public:
    /// The colour rule of one request.
    class PixelColorCalculator
    {
    public:
        /// A unit direction (sin α, cos α), α measured clockwise from the top.
        using Vector2D = std::array<double, 2>;

        explicit PixelColorCalculator(int sectorCount);

        /// Throws exception::General for an index outside 0 to the sector count − 1.
        void setSector(int sector);
        void setState(bool isOn);
        void setFocus(bool focus);
        void setSize(const QSize& size);
        QColor calcColor(int x, int y, const QColor& colorOrg) const;

    private:
        int m_sectorCount;
        int m_sector = 0;
        bool m_isOn = true;
        bool m_focus = false;
        QSize m_size;
        Vector2D m_left {};
        Vector2D m_right {};
    };

    ImageSectorProvider();

    int sectorCount() const;
    void setSectorCount(int count);
    QString source() const;
    void setSource(const QString& newSource);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    QImage render(const QString& id, QSize* size, const QSize& requestedSize) const;

    int m_sectorCount = 6;
    QString m_source;
};
