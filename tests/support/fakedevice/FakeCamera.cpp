#include "FakeCamera.h"

#include "FakeDevice.h"

#include <QJsonArray>
#include <QMetaObject>
#include <QPointer>

#include <mutex>

namespace zelttest {

namespace {

const QString cameraDataKey = QStringLiteral("data");

/// A value setter: "camera/set_<name>" with its body key.
struct ValueRoute
{
    const char* name;
    const char* bodyKey;
};

const ValueRoute valueRoutes[] = {
    {"address", "address"},       {"try_to_connect", "connected"}, {"control_mode", "mode"},
    {"radar_filters", "filters"}, {"camera_params", "params"},     {"ground_filters", "filters"},
    {"types_config", "config"},   {"alarm_settings", "settings"},  {"current_track", "id"},
};

const char* const getNames[]
    = {"connection_state", "control_mode",   "radar_filters", "camera_params", "ground_filters",
       "types_config",     "alarm_settings", "current_track", "tracks"};

const char* const commandRoutes[] = {
    "camera/absolute_move", "camera/relative_move",     "camera/geo_move",
    "camera/move_up",       "camera/move_down",         "camera/move_left",
    "camera/move_right",    "camera/move_to",           "camera/continuous_move",
    "camera/stop_move",     "camera/zoom_in",           "camera/zoom_out",
    "camera/wiper",         "camera/calibration",       "camera/save_configs",
    "camera/save_filters",  "camera/set_forcing_track",
};

/// The topic of a value: the connection switch is pushed as "connected", the address not at all.
QString topicOf(const QString& name)
{
    if (name == QLatin1String("try_to_connect"))
        return QStringLiteral("camera/connected_data");
    if (name == QLatin1String("address"))
        return QString();
    return QStringLiteral("camera/%1_data").arg(name);
}

} // namespace

struct FakeCamera::Private
{
    FakeDevice* device = nullptr;
    QPointer<FakeCamera> owner;
    mutable std::mutex mutex;
    QJsonObject values;
    QList<QPair<QString, QJsonObject>> commands;

    void push(const QString& name, const QJsonValue& value)
    {
        const QString topic = topicOf(name);
        if (!topic.isEmpty())
            device->push(QJsonObject {{"type", topic}, {cameraDataKey, value}});
    }

    /// Stores \a value and pushes it from the owner's thread: routes run on the server's threads.
    void store(const std::shared_ptr<Private>& self, const QString& name, const QJsonValue& value)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            values.insert(name, value);
        }
        if (owner)
            QMetaObject::invokeMethod(
                owner, [self, name, value] { self->push(name, value); }, Qt::QueuedConnection);
    }
};

FakeCamera::FakeCamera(FakeDevice& device)
    : d(std::make_shared<Private>())
{
    d->device = &device;
    d->owner = this;
    d->values = QJsonObject {{"connection_state", "DISCONNECTED"},
                             {"control_mode", "TrackingMode"},
                             {"radar_filters", QJsonObject()},
                             {"camera_params", QJsonObject()},
                             {"ground_filters", QJsonObject()},
                             {"types_config", QJsonObject()},
                             {"alarm_settings", QJsonObject()},
                             {"current_track", 0},
                             {"tracks", QJsonArray()}};

    std::weak_ptr<Private> weak = d;
    for (const ValueRoute& route : valueRoutes) {
        const QString name = QString::fromLatin1(route.name);
        const QString key = QString::fromLatin1(route.bodyKey);
        device.addRoute(http::HttpMethod::POST, "camera/set_" + name, [weak, name, key](const QJsonObject& body) {
            if (auto d = weak.lock())
                d->store(d, name, body.value(key));
            return QJsonObject();
        });
    }
    // The next track after the current one in the list, the first after the last.
    device.addRoute(http::HttpMethod::POST, "camera/set_next_track", [weak](const QJsonObject&) {
        auto d = weak.lock();
        if (!d)
            return QJsonObject();
        QJsonValue next;
        {
            std::lock_guard<std::mutex> lock(d->mutex);
            const QJsonArray tracks = d->values.value("tracks").toArray();
            if (tracks.isEmpty())
                return QJsonObject();
            const int at = tracks.toVariantList().indexOf(d->values.value("current_track").toVariant());
            next = tracks.at((at + 1) % tracks.size());
        }
        d->store(d, QStringLiteral("current_track"), next);
        return QJsonObject();
    });
    for (const char* name : getNames) {
        const QString key = QString::fromLatin1(name);
        device.addRoute(http::HttpMethod::GET, "camera/get_" + key, [weak, key](const QJsonObject&) {
            auto d = weak.lock();
            if (!d)
                return QJsonObject();
            std::lock_guard<std::mutex> lock(d->mutex);
            return QJsonObject {{cameraDataKey, d->values.value(key)}};
        });
    }
    for (const char* route : commandRoutes) {
        const QString path = QString::fromLatin1(route);
        device.addRoute(http::HttpMethod::POST, path, [weak, path](const QJsonObject& body) {
            if (auto d = weak.lock()) {
                std::lock_guard<std::mutex> lock(d->mutex);
                d->commands.append({path, body});
            }
            return QJsonObject();
        });
    }
}

FakeCamera::~FakeCamera() = default;

QJsonValue FakeCamera::value(const QString& name) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->values.value(name);
}

void FakeCamera::setValue(const QString& name, const QJsonValue& value, bool push)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->values.insert(name, value);
    }
    if (push)
        d->push(name, value);
}

void FakeCamera::pushOrientation(double azimuth, double elevation, double zoom)
{
    d->device->push(
        QJsonObject {{"type", "camera/orientation_data"},
                     {cameraDataKey, QJsonObject {{"azimuth", azimuth}, {"elevation", elevation}, {"zoom", zoom}}}});
}

void FakeCamera::pushRawOrientation(double pan, double tilt, double zoomScale)
{
    d->device->push(
        QJsonObject {{"type", "camera/raw_orientation_data"},
                     {cameraDataKey, QJsonObject {{"pan", pan}, {"tilt", tilt}, {"zoomScale", zoomScale}}}});
}

QList<QPair<QString, QJsonObject>> FakeCamera::commands() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->commands;
}

} // namespace zelttest
