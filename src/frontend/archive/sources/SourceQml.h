#pragma once

#include <core/archive/sources/Source.h>

#include <QObject>

#include <gsl/pointers>

namespace orvex {
namespace archive {
namespace frontend {

/// One archive source for QML. Its manager owns the source; the wrapper must not outlive it.
class SourceQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString deviceId READ deviceId NOTIFY deviceIdChanged)

public:
    using SourceSingle = gsl::not_null<core::Source*>;

    SourceQml(SourceSingle source, QObject* parent = nullptr);
    ~SourceQml() override;

    QString id() const;
    QString deviceId() const;

    Q_INVOKABLE void changeHost(const QString& host, const QString& login, const QString& password);

signals:
    void deviceIdChanged(const QString& deviceId);

private:
    SourceSingle m_source;
};

} // namespace frontend
} // namespace archive
} // namespace orvex
