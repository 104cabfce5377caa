#pragma once

#include "frontend/tracks/TracksTracesProvider.h"

#include <QColor>
#include <QObject>

#include <memory>

/// The QML face of the track traces: whether the map shows them, how many points it draws per
/// device and in which colour; and clearing every device's history. Setters announce changes only.
class TracksTracesHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
    Q_PROPERTY(quint32 maxCount READ maxCount WRITE setMaxCount NOTIFY maxCountChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    /// \a provider must not be empty.
    explicit TracksTracesHelper(std::shared_ptr<oculon::TracksTracesProvider> provider, QObject* parent = nullptr);
    ~TracksTracesHelper() override;

    Q_INVOKABLE void clear();

    bool visible() const;
    void setVisible(bool visible);
    quint32 maxCount() const;
    void setMaxCount(quint32 maxCount);
    QColor color() const;
    void setColor(const QColor& color);

signals:
    void visibleChanged(bool visible);
    void maxCountChanged(quint32 maxCount);
    void colorChanged(QColor color);

private:
    std::shared_ptr<oculon::TracksTracesProvider> m_provider;
    bool m_visible = false;
    quint32 m_maxCount = 4000;
    QColor m_color = QColor(0, 0, 0);
};
