#include "FakeRadar.h"

#include "FakeDevice.h"

#include <QByteArray>
#include <QJsonArray>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <mutex>

namespace zelttest {

namespace {

const QString radarDataKey = QStringLiteral("data");
const QString radarTagKey = QStringLiteral("tag");

const QStringList telemetryTags {"mode",
                                 "frequency",
                                 "sensitivity",
                                 "extrapol_time",
                                 "threshold_control",
                                 "amplitude_threshold",
                                 "velocity_threshold",
                                 "cpu_load",
                                 "temperature",
                                 "hardware_status",
                                 "device_status",
                                 "clutter_levels"};

struct ProbeRoute
{
    const char* route;
    const char* bodyKey;
    const char* tag;
};

const ProbeRoute probeRoutes[] = {
    {"radar/set_power_on", "enabled", "power_on"},
    {"radar/set_frequency", "value", "frequency"},
    {"radar/set_sensitivity", "value", "sensitivity"},
    {"radar/set_extrapol_time", "value", "extrapol_time"},
    {"radar/set_threshold_control", "value", "threshold_control"},
    {"radar/set_amplitude_threshold", "value", "amplitude_threshold"},
    {"radar/set_velocity_threshold", "value", "velocity_threshold"},
};

/// Routes whose value goes into the snapshot and out again on a topic.
struct ControlRoute
{
    const char* route;
    const char* bodyKey;
    const char* settingKey;
    const char* topic; ///< nullptr: nothing is pushed
};

const ControlRoute controlRoutes[] = {
    {"radar/set_try_to_connect", "connected", "connection_on", "radar/connected_data"},
    {"radar/set_position", "position", "position", "radar/position_data"},
    {"radar/set_workzone", "workzone", "workzone", "radar/workzone_data"},
    {"device/setup_classifier", "classifier", "classifier_params", nullptr},
};

} // namespace

struct FakeRadar::Private
{
    FakeDevice* device = nullptr;
    QPointer<FakeRadar> owner;
    mutable std::mutex mutex;
    QJsonObject settings;
    QString unitState = QStringLiteral("DISCONNECTED");
    QJsonObject telemetry;
    std::optional<std::chrono::milliseconds> confirmDelay;

    /// Pushes the service's probe message, then has the unit confirm the change if it does.
    void probeChanged(const QString& tag, const QJsonValue& value)
    {
        device->push(QJsonObject {{"type", "radar/probe_parameter_data"}, {radarTagKey, tag}, {radarDataKey, value}});
        std::optional<std::chrono::milliseconds> delay;
        bool unitConnected = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            delay = confirmDelay;
            unitConnected = unitState == QLatin1String("CONNECTED");
        }
        if (!delay || !unitConnected)
            return;
        // The unit reports its power through its mode.
        const bool power = tag == QLatin1String("power_on");
        const QString telemetryTag = power ? QStringLiteral("mode") : tag;
        const QJsonValue reported = power ? QJsonValue(value.toBool() ? "PROBE" : "OFF") : value;
        QTimer::singleShot(*delay, owner.data(), [owner = owner, telemetryTag, reported] {
            if (owner)
                owner->pushTelemetry(telemetryTag, reported);
        });
    }

    /// Runs \a work on the owner's thread; the routes answer on the server's threads.
    template<typename Work>
    void onOwnerThread(Work work)
    {
        if (owner)
            QMetaObject::invokeMethod(owner, std::move(work), Qt::QueuedConnection);
    }
};

FakeRadar::FakeRadar(FakeDevice& device, const QJsonObject& settings)
    : d(std::make_shared<Private>())
{
    d->device = &device;
    d->owner = this;
    d->settings = settings;
    for (const QString& tag : telemetryTags)
        d->telemetry.insert(tag, QJsonValue::Null);

    std::weak_ptr<Private> weak = d;
    for (const ProbeRoute& probe : probeRoutes) {
        device.addRoute(http::HttpMethod::POST, probe.route, [weak, probe](const QJsonObject& body) {
            auto d = weak.lock();
            if (!d)
                return QJsonObject();
            const QJsonValue value = body.value(probe.bodyKey);
            {
                std::lock_guard<std::mutex> lock(d->mutex);
                d->settings.insert(probe.tag, value);
            }
            d->onOwnerThread([d, probe, value] { d->probeChanged(probe.tag, value); });
            return QJsonObject();
        });
    }
    for (const ControlRoute& control : controlRoutes) {
        device.addRoute(http::HttpMethod::POST, control.route, [weak, control](const QJsonObject& body) {
            auto d = weak.lock();
            if (!d)
                return QJsonObject();
            const QJsonValue value = body.value(control.bodyKey);
            {
                std::lock_guard<std::mutex> lock(d->mutex);
                d->settings.insert(control.settingKey, value);
            }
            if (control.topic)
                d->onOwnerThread([d, control, value] { d->owner->pushTopic(control.topic, value); });
            return QJsonObject();
        });
    }
    device.addRoute(http::HttpMethod::POST, "radar/set_scanning", QJsonObject());
    device.addRoute(http::HttpMethod::GET, "radar/get_settings", [weak](const QJsonObject&) {
        auto d = weak.lock();
        if (!d)
            return QJsonObject();
        std::lock_guard<std::mutex> lock(d->mutex);
        return d->settings;
    });
    device.addRoute(http::HttpMethod::GET, "radar/get_connection_state", [weak](const QJsonObject&) {
        auto d = weak.lock();
        if (!d)
            return QJsonObject();
        std::lock_guard<std::mutex> lock(d->mutex);
        return QJsonObject {{radarDataKey, d->unitState}};
    });
    device.addRoute(http::HttpMethod::GET, "radar/get_telemetry", [weak](const QJsonObject&) {
        auto d = weak.lock();
        if (!d)
            return QJsonObject();
        std::lock_guard<std::mutex> lock(d->mutex);
        return QJsonObject {{radarDataKey, d->telemetry}};
    });
}

FakeRadar::~FakeRadar() = default;

QJsonObject FakeRadar::settings() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->settings;
}

void FakeRadar::setSettings(const QJsonObject& settings)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->settings = settings;
}

void FakeRadar::setSetting(const QString& key, const QJsonValue& value)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->settings.insert(key, value);
}

void FakeRadar::setUnitState(const QString& state, bool push)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->unitState = state;
    }
    if (push)
        pushTopic(QStringLiteral("radar/connection_state_data"), state);
}

QString FakeRadar::unitState() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->unitState;
}

void FakeRadar::setTelemetry(const QString& tag, const QJsonValue& value)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->telemetry.insert(tag, value);
}

void FakeRadar::pushTelemetry(const QString& tag, const QJsonValue& value)
{
    setTelemetry(tag, value);
    d->device->push(
        QJsonObject {{"type", "radar/telemetry_parameter_data"}, {radarTagKey, tag}, {radarDataKey, value}});
}

void FakeRadar::pushTopic(const QString& topic, const QJsonValue& data)
{
    QJsonObject message {{"type", topic}};
    if (!data.isUndefined())
        message.insert(radarDataKey, data);
    d->device->push(message);
}

void FakeRadar::setConfirmDelay(std::optional<std::chrono::milliseconds> delay)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->confirmDelay = delay;
}

QString FakeRadar::statusRecord(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i + seed) & 0xff);
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace zelttest
