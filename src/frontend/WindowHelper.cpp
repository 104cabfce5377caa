#include "WindowHelper.h"

WindowHelper::WindowHelper(gsl::not_null<WindowSettings*> settings, QSize minimumSize, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_minimumSize(minimumSize)
{
}

QString WindowHelper::screenId() const
{
    return m_settings->screenId;
}

QWindow::Visibility WindowHelper::visibility() const
{
    return m_settings->visibility;
}

QRect WindowHelper::rect() const
{
    return m_settings->rect;
}

bool WindowHelper::staysOnTop() const
{
    return m_settings->staysOnTop;
}

QSize WindowHelper::minimumSize() const
{
    return m_minimumSize;
}

void WindowHelper::setScreenId(const QString& screenId)
{
    if (m_settings->screenId == screenId)
        return;
    m_settings->screenId = screenId;
    emit screenIdChanged();
}

void WindowHelper::setVisibility(QWindow::Visibility visibility)
{
    if (m_settings->visibility == visibility)
        return;
    m_settings->visibility = visibility;
    emit visibilityChanged();
}

void WindowHelper::setRect(const QRect& rect)
{
    if (m_settings->rect == rect)
        return;
    m_settings->rect = rect;
    emit rectChanged();
}

void WindowHelper::setStaysOnTop(bool staysOnTop)
{
    if (m_settings->staysOnTop == staysOnTop)
        return;
    m_settings->staysOnTop = staysOnTop;
    emit staysOnTopChanged();
}

const WindowSettings& WindowHelper::settings() const
{
    return *m_settings;
}
