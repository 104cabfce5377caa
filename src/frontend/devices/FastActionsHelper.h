#pragma once

#include <gsl/pointers>

#include <QObject>
#include <QString>

#include <map>

/// Which fast actions of a map window are shown: a QML view of an action name to visible map
/// that a preference record owns and writes at exit. Unknown names read as not shown.
class FastActionsHelper : public QObject
{
    Q_OBJECT

public:
    using FastActionsVisibility = std::map<QString, bool>;
    using FastActionsVisibilityPtr = gsl::not_null<FastActionsVisibility*>;

    /// The map must outlive the helper; it is edited in place.
    FastActionsHelper(FastActionsVisibilityPtr fastActionsVisibility, QObject* parent);
    ~FastActionsHelper() override;

    /// False for a name without an entry; adds none.
    Q_INVOKABLE bool actionVisible(const QString& name) const;
    /// Stores the value and emits changed(), also when it was stored already.
    Q_INVOKABLE void setActionVisible(const QString& name, bool visible);

signals:
    void changed();

private:
    FastActionsVisibilityPtr m_fastActionsVisibility;
};
