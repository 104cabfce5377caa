#include "frontend/archive/sources/SourceQml.h"

namespace orvex {
namespace archive {
namespace frontend {

SourceQml::SourceQml(SourceSingle source, QObject* parent)
    : QObject(parent)
    , m_source(source)
{ }

SourceQml::~SourceQml() = default;

QString SourceQml::id() const
{
    return m_source->id();
}

QString SourceQml::deviceId() const
{
    return m_source->deviceId();
}

void SourceQml::changeHost(const QString& host, const QString& login, const QString& password)
{
    const QString before = deviceId();
    m_source->changeHost(host, login, password);
    const QString after = deviceId();
    if (after != before)
        emit deviceIdChanged(after);
}

} // namespace frontend
} // namespace archive
} // namespace orvex
