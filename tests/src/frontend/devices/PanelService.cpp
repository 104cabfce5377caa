#include "PanelService.h"

#include <core/radar/RadarSettings.h>

#include <json/JsonComposer>

#include <QJsonArray>
#include <QTest>

namespace zelttest {

PanelService::PanelService(const QString& address)
{
    FakeDeviceOptions options;
    options.address = address;
    device = std::make_unique<FakeDevice>(options);
    device->acceptCredentials("admin", "");
    radar = std::make_unique<FakeRadar>(*device, json::toValue(orvexcore::RadarSettings(Model::TQ_210)).toObject());
    camera = std::make_unique<FakeCamera>(*device);
    for (const char* route : {"device/switch_on", "device/switch_off", "radar/control_player",
                              "radar/set_player_source", "radar/set_player_repeat_enabled"})
        device->addRoute(http::HttpMethod::POST, route);
    device->addRoute(http::HttpMethod::GET, "radar/get_player_sources",
                     QJsonObject {{"type", "player_sources"}, {"data", QJsonArray {"file:///a.rec", "file:///b.rec"}}});
}

PanelService::~PanelService() = default;

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

void settle(int ms)
{
    QTest::qWait(ms);
}

} // namespace zelttest
