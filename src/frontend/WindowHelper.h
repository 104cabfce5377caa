#pragma once

#include "frontend/WindowSettings.h"

#include <gsl/pointers>

#include <QObject>
#include <QSize>

/// QML view of one window's geometry record: every change QML makes goes straight into the
/// record, which belongs to a preference record and must outlive the helper.
class WindowHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString screenId READ screenId WRITE setScreenId NOTIFY screenIdChanged)
    Q_PROPERTY(QWindow::Visibility visibility READ visibility WRITE setVisibility NOTIFY visibilityChanged)
    Q_PROPERTY(QRect rect READ rect WRITE setRect NOTIFY rectChanged)
    Q_PROPERTY(bool staysOnTop READ staysOnTop WRITE setStaysOnTop NOTIFY staysOnTopChanged)
    Q_PROPERTY(QSize minimumSize READ minimumSize CONSTANT)

public:
    WindowHelper(gsl::not_null<WindowSettings*> settings, QSize minimumSize, QObject* parent);

    QString screenId() const;
    QWindow::Visibility visibility() const;
    QRect rect() const;
    bool staysOnTop() const;
    QSize minimumSize() const;

    void setScreenId(const QString& screenId);
    void setVisibility(QWindow::Visibility visibility);
    void setRect(const QRect& rect);
    void setStaysOnTop(bool staysOnTop);

signals:
    void screenIdChanged();
    void visibilityChanged();
    void rectChanged();
    void staysOnTopChanged();

protected:
    const WindowSettings& settings() const;

private:
    gsl::not_null<WindowSettings*> m_settings;
    QSize m_minimumSize;
};
