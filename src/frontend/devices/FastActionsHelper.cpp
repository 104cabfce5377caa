#include "frontend/devices/FastActionsHelper.h"

FastActionsHelper::FastActionsHelper(FastActionsVisibilityPtr fastActionsVisibility, QObject* parent)
    : QObject(parent)
    , m_fastActionsVisibility(fastActionsVisibility)
{ }

FastActionsHelper::~FastActionsHelper() = default;

bool FastActionsHelper::actionVisible(const QString& name) const
{
    const auto entry = m_fastActionsVisibility->find(name);
    return entry != m_fastActionsVisibility->end() && entry->second;
}

void FastActionsHelper::setActionVisible(const QString& name, bool visible)
{
    (*m_fastActionsVisibility)[name] = visible;
    emit changed();
}
