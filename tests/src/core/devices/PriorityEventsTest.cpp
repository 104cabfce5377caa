#include "core/events/Event2Json.h"
#include "core/events/EventManager.h"
#include "core/priority/PriorityMode.h"
#include "core/priority/PrioritySettings.h"

#include "TestSupport.h"

#include <exception/ConversionError>
#include <json/JsonExceptions>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace orvexcore;

namespace zelttest {

TEST(PrioritySettingsTest, RoundTripAndDefaults)
{
    PrioritySettings settings;
    EXPECT_EQ(json::toValue(settings).toObject(),
              jsonObject(R"({"weights": {"zones": {}, "class": {}, "radarData": {}}})"));
    EXPECT_EQ(json::fromValue<PrioritySettings>(json::toValue(settings)), settings);

    settings.zoneWeights["north"] = 1.5;
    settings.classWeights["drone"] = -2;
    settings.radarDataWeights["speed"] = 0.25;
    EXPECT_EQ(json::fromValue<PrioritySettings>(json::toValue(settings)), settings);

    const auto read = json::fromValue<PrioritySettings>(
        jsonValue(R"({"weights": {"zones": {"a": "3", "b": 2}, "class": {}, "radarData": {}, "x": {}}, "extra": 1})"));
    EXPECT_EQ(read.zoneWeights.at("a"), 0.0);
    EXPECT_EQ(read.zoneWeights.at("b"), 2.0);
    EXPECT_EQ(json::toValue(read).toObject().keys(), QStringList {"weights"});
}

TEST(PrioritySettingsTest, EqualityIsExact)
{
    PrioritySettings a;
    a.zoneWeights["Zone"] = 1.0;
    PrioritySettings b;
    b.zoneWeights["zone"] = 1.0;
    EXPECT_NE(a, b);
    EXPECT_FALSE(a == b);
    b = a;
    b.zoneWeights["Zone"] = std::nextafter(1.0, 2.0);
    EXPECT_NE(a, b);
    a.zoneWeights["Zone"] = 0.0;
    b.zoneWeights["Zone"] = -0.0;
    EXPECT_EQ(a, b);
    a.zoneWeights["Zone"] = std::nan("");
    EXPECT_NE(a, a);
}

TEST(PrioritySettingsTest, Failures)
{
    auto missing = expectThrow<exception::json::MissingNode>(
        [] { json::fromValue<PrioritySettings>(jsonValue(R"({"weights": {"zones": {}, "class": {}}})")); });
    if (missing) {
        EXPECT_EQ(errorItem<exception::json::Key>(*missing).value_or(""), "radarData");
    }
    EXPECT_THROW(json::fromValue<PrioritySettings>(jsonValue("{}")), exception::json::MissingNode);
    EXPECT_THROW(json::fromValue<PrioritySettings>(jsonValue(R"({"weights": []})")), exception::json::UnexpectedType);
    EXPECT_THROW(json::fromValue<PrioritySettings>(jsonValue("[]")), exception::json::UnexpectedType);
}

TEST(PriorityModeTest, Texts)
{
    EXPECT_EQ(PriorityMode::fromString("COUNT"), PriorityMode::COUNT);
    EXPECT_EQ(PriorityMode::toQString(PriorityMode::COUNT), "COUNT");
    EXPECT_EQ(PriorityMode::toDisplayString(PriorityMode::COUNT), "Invalid value");
    EXPECT_EQ(PriorityMode::toDisplayString(PriorityMode::FIRST_N), "N targets with highest priorities");
    EXPECT_THROW(PriorityMode::fromString("first"), exception::ConversionError);
}

class ThrowingStorage : public oculon::EventStorage
{
public:
    Iterator store(const oculon::Event&) override { throw std::runtime_error("full"); }
    Iterator begin() override { return {}; }
    Iterator end() override { return {}; }
};

TEST(EventManagerTest, PostStoresThenAnnounces)
{
    oculon::EventManager manager(std::make_unique<oculon::VectorEventStorage>(), nullptr);
    EXPECT_TRUE(manager.fetch().empty());
    std::vector<oculon::Event> announced;
    QObject::connect(&manager, &oculon::EventProvider::newEvent, [&](const oculon::Event& event) {
        EXPECT_EQ(manager.fetch().size(), announced.size() + 1);
        announced.push_back(event);
    });
    oculon::EventBox* box = qobject_cast<oculon::EventBox*>(&manager);
    ASSERT_NE(box, nullptr);
    box->post({}, oculon::Event::TARGET, oculon::Event::LOW);
    box->post({"second", QUrl("http://x/y")}, oculon::Event::RADAR, oculon::Event::HIGHEST);
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_NE(announced[0].id, announced[1].id);
    EXPECT_EQ(announced[0].id.version(), QUuid::Random);
    EXPECT_EQ(announced[0].flags, oculon::Event::Flags(oculon::Event::NOFLAGS));
    EXPECT_EQ(announced[0].facility, oculon::Event::TARGET);
    EXPECT_EQ(announced[0].priority, oculon::Event::LOW);
    EXPECT_TRUE(announced[0].timestamp.isValid());
    const auto fetched = manager.fetch();
    ASSERT_EQ(fetched.size(), 2u);
    EXPECT_EQ(fetched[1].payload.text, "second");
    EXPECT_EQ(fetched[0].id, announced[0].id);

    oculon::EventManager failing(std::make_unique<ThrowingStorage>(), nullptr);
    int announcedByFailing = 0;
    QObject::connect(&failing, &oculon::EventProvider::newEvent, [&] { ++announcedByFailing; });
    EXPECT_THROW(failing.post({}, oculon::Event::RADAR, oculon::Event::LOW), std::runtime_error);
    EXPECT_EQ(announcedByFailing, 0);
}

TEST(EventJsonTest, RoundTripAndFailures)
{
    oculon::Event event {QUuid::createUuid(),     QDateTime::currentDateTime(), {"t", QUrl("http://h/p")},
                         oculon::Event::Flags(3), oculon::Event::MEDIUM,        oculon::Event::TARGET};
    const QJsonObject object = json::toValue(event).toObject();
    EXPECT_EQ(object.value("priority").toString(), "MEDIUM");
    EXPECT_EQ(object.value("flags").toInt(), 3);
    const auto back = json::fromValue<oculon::Event>(object);
    EXPECT_EQ(back.id, event.id);
    EXPECT_EQ(back.timestamp.toSecsSinceEpoch(), event.timestamp.toSecsSinceEpoch());
    EXPECT_EQ(back.flags, event.flags);
    EXPECT_EQ(back.payload.link, event.payload.link);

    oculon::Event nullTime = event;
    nullTime.timestamp = QDateTime();
    nullTime.priority = static_cast<oculon::Event::Priority>(7);
    QJsonObject written = json::toValue(nullTime).toObject();
    EXPECT_EQ(written.value("timestamp").toString(), "");
    EXPECT_EQ(written.value("priority").toString(), "");
    written.insert("priority", "LOW");
    written.insert("id", "not a uuid");
    written.insert("flags", 0x80000001u * 1.0);
    const auto relaxed = json::fromValue<oculon::Event>(written);
    EXPECT_FALSE(relaxed.timestamp.isValid());
    EXPECT_TRUE(relaxed.id.isNull());
    EXPECT_EQ(static_cast<quint32>(relaxed.flags), 0x80000001u);

    for (const char* key : {"flags", "priority"}) {
        QJsonObject bad = object;
        if (QString(key) == "flags")
            bad.remove(key);
        else
            bad.insert(key, "high");
        try {
            json::fromValue<oculon::Event>(bad);
            ADD_FAILURE() << key;
        } catch (const exception::json::MissingNode&) {
            ADD_FAILURE() << "subclass leaked for " << key;
        } catch (const exception::ConversionError&) {
            ADD_FAILURE() << "conversion error leaked for " << key;
        } catch (const exception::json::InvalidJson&) { }
    }
    EXPECT_THROW(json::fromValue<oculon::Event>(jsonValue("[]")), exception::json::UnexpectedType);
}

} // namespace zelttest
