#include "frontend/tracks/TracksTracesHelper.h"

TracksTracesHelper::TracksTracesHelper(std::shared_ptr<oculon::TracksTracesProvider> provider, QObject* parent)
    : QObject(parent)
    , m_provider(std::move(provider))
{
}

TracksTracesHelper::~TracksTracesHelper() = default;

void TracksTracesHelper::clear()
{
    m_provider->clear();
}

bool TracksTracesHelper::visible() const
{
    return m_visible;
}

void TracksTracesHelper::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit visibleChanged(visible);
}

quint32 TracksTracesHelper::maxCount() const
{
    return m_maxCount;
}

void TracksTracesHelper::setMaxCount(quint32 maxCount)
{
    if (maxCount == m_maxCount)
        return;
    m_maxCount = maxCount;
    emit maxCountChanged(maxCount);
}

QColor TracksTracesHelper::color() const
{
    return m_color;
}

void TracksTracesHelper::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged(color);
}
