#include "FakeServiceSettings.h"

#include "FakeDevice.h"

#include <QMutex>
#include <QMutexLocker>

namespace zelttest {

struct FakeServiceSettings::Private
{
    mutable QMutex mutex;
    QJsonObject settings;

    void set(const QString& key, const QJsonValue& value)
    {
        QMutexLocker lock(&mutex);
        if (value.isUndefined())
            settings.remove(key);
        else
            settings.insert(key, value);
    }

    void setState(const QString& state)
    {
        QMutexLocker lock(&mutex);
        QJsonObject general = settings.value(QStringLiteral("general")).toObject();
        general.insert(QStringLiteral("state"), state);
        settings.insert(QStringLiteral("general"), general);
    }
};

namespace {

struct SettingRoute
{
    const char* route;
    const char* section;
    const char* bodyKey; ///< nullptr: the body is the section
};

const SettingRoute settingRoutes[] = {
    {"device/setup_classifier", "classifier", "classifier"},  {"device/setup_blank_zones", "blank_zones", nullptr},
    {"device/setup_logical_zones", "logical_zones", nullptr}, {"device/setup_prioritizer", "prioritizer", nullptr},
    {"device/setup_filtration", "filtration", "filtration"},  {"device/set_alarm_settings", "alarm", "alarm"},
};

} // namespace

FakeServiceSettings::FakeServiceSettings(FakeDevice& device, const QJsonObject& settings, bool classifierRoute)
    : d(std::make_shared<Private>())
{
    d->settings = settings;
    std::weak_ptr<Private> weak = d;
    device.addRoute(http::HttpMethod::GET, "device/get_service_settings", [weak](const QJsonObject&) {
        const auto state = weak.lock();
        if (!state)
            return QJsonObject();
        QMutexLocker lock(&state->mutex);
        return state->settings;
    });
    for (const SettingRoute& setting : settingRoutes) {
        if (!classifierRoute && QLatin1String(setting.section) == QLatin1String("classifier"))
            continue;
        device.addRoute(http::HttpMethod::POST, setting.route, [weak, setting](const QJsonObject& body) {
            if (const auto state = weak.lock()) {
                const QString section = QString::fromLatin1(setting.section);
                state->set(section, setting.bodyKey ? body.value(QString::fromLatin1(setting.bodyKey)) : body);
            }
            return QJsonObject();
        });
    }
    for (const char* state : {"ON", "OFF"}) {
        const QString route = QStringLiteral("device/switch_%1").arg(QString::fromLatin1(state).toLower());
        device.addRoute(http::HttpMethod::POST, route, [weak, state](const QJsonObject&) {
            if (const auto settings = weak.lock())
                settings->setState(QString::fromLatin1(state));
            return QJsonObject();
        });
    }
}

FakeServiceSettings::~FakeServiceSettings() = default;

QJsonObject FakeServiceSettings::settings() const
{
    QMutexLocker lock(&d->mutex);
    return d->settings;
}

void FakeServiceSettings::setSection(const QString& key, const QJsonValue& value)
{
    d->set(key, value);
}

} // namespace zelttest
