#pragma once

#include <QJsonObject>
#include <QtPlugin>

namespace orvexcore {

/// Something whose settings the settings synchronisation reads as JSON.
class JsonSettingsStorable
{
public:
    virtual ~JsonSettingsStorable() = default;
    virtual QJsonObject saveSettingsToJson() const = 0;
};

} // namespace orvexcore

Q_DECLARE_INTERFACE(orvexcore::JsonSettingsStorable, "orvexcore.JsonSettingsStorable")
