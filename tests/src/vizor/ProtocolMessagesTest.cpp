#include "protocol.pb.h"

#include <google/protobuf/util/json_util.h>

#include <QByteArray>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

/// The encoding of \a message as lower-case hexadecimal bytes separated by spaces.
std::string hexOf(const google::protobuf::Message& message)
{
    std::string bytes(message.ByteSizeLong(), '\0');
    EXPECT_TRUE(message.SerializeToArray(bytes.data(), static_cast<int>(bytes.size())));
    return QByteArray::fromStdString(bytes).toHex(' ').toStdString();
}

template<typename T>
T parsedHex(const char* hex, bool expectOk = true)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    T message;
    EXPECT_EQ(message.ParseFromArray(bytes.constData(), bytes.size()), expectOk) << hex;
    return message;
}

template<typename T>
T roundTrip(const T& message)
{
    std::string bytes;
    EXPECT_TRUE(message.SerializeToString(&bytes));
    T back;
    EXPECT_TRUE(back.ParseFromString(bytes));
    return back;
}

} // namespace

TEST(ProtocolPacket, EmptyPacketIsZeroBytes)
{
    protocol::SendingData packet;
    EXPECT_EQ(packet.ByteSizeLong(), 0u);
    protocol::SendingData parsed;
    EXPECT_TRUE(parsed.ParseFromArray(nullptr, 0));
    EXPECT_EQ(parsed.camera_params_size(), 0);
    EXPECT_EQ(parsed.control_x(), 0.0f);
}

TEST(ProtocolPacket, SmallPacketsMatchHandEncodedBytes)
{
    struct Case
    {
        const char* name;
        void (*fill)(protocol::SendingData&);
        const char* hex;
    };
    const Case cases[] = {
        {"filter_sync", [](protocol::SendingData& p) { p.set_filter_sync(true); }, "28 01"},
        {"save_configs", [](protocol::SendingData& p) { p.set_save_configs(true); }, "70 01"},
        {"id_track 300", [](protocol::SendingData& p) { p.set_id_track(300); }, "20 ac 02"},
        {"id_track 0", [](protocol::SendingData& p) { p.set_id_track(0); }, ""},
        {"control_x 1", [](protocol::SendingData& p) { p.set_control_x(1.0f); }, "0d 00 00 80 3f"},
        {"control_y -0.5", [](protocol::SendingData& p) { p.set_control_y(-0.5f); }, "15 00 00 00 bf"},
        {"stop", [](protocol::SendingData& p) { p.set_control_x(0); p.set_control_y(0); p.set_control_z(0); }, ""},
        {"alarm min angle",
         [](protocol::SendingData& p) {
             p.add_alarm_settings()->set_tracking_target_settings(
                 protocol::AlarmSettings::MinAngleForCameraPosition);
         },
         "82 01 02 08 01"},
        {"alarm default", [](protocol::SendingData& p) { p.add_alarm_settings(); }, "82 01 00"},
        {"tracking data",
         [](protocol::SendingData& p) {
             auto* data = p.add_tracking_data();
             data->set_tracking_mode(protocol::TrackingData::RadarPoint);
             data->set_obj_type(protocol::DRONE);
         },
         "8a 01 04 08 01 10 02"},
        {"air point",
         [](protocol::SendingData& p) {
             auto* point = p.add_air_point();
             point->set_id(5);
             point->set_obj_type(protocol::TRUCK);
         },
         "6a 04 40 05 50 05"},
        {"air point type -1",
         [](protocol::SendingData& p) { p.add_air_point()->set_obj_type(static_cast<protocol::ObjectType>(-1)); },
         "6a 0b 50 ff ff ff ff ff ff ff ff ff 01"},
    };
    for (const Case& c : cases) {
        protocol::SendingData packet;
        c.fill(packet);
        EXPECT_EQ(hexOf(packet), c.hex) << c.name;
        const protocol::SendingData parsed =
            parsedHex<protocol::SendingData>(QByteArray(c.hex).replace(' ', "").constData());
        EXPECT_EQ(parsed.SerializeAsString(), packet.SerializeAsString()) << c.name;
    }
}

TEST(ProtocolPacket, NanIsWrittenAndRepeatedEntriesKeepTheirOrder)
{
    protocol::SendingData packet;
    packet.set_control_z(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(packet.ByteSizeLong(), 5u);
    EXPECT_TRUE(std::isnan(roundTrip(packet).control_z()));

    // Two camera_params elements split by another field parse into one list, in order.
    const auto parsed = parsedHex<protocol::SendingData>("4a05150000803f" "2005" "4a025801");
    ASSERT_EQ(parsed.camera_params_size(), 2);
    EXPECT_EQ(parsed.camera_params(0).accuracy(), 1.0f);
    EXPECT_TRUE(parsed.camera_params(1).wiper());
    EXPECT_EQ(parsed.id_track(), 5u);
}

TEST(ProtocolPacket, InvalidUtf8FailsTheWholePacket)
{
    // status (field 6) holding the single byte FF.
    parsedHex<protocol::SendingData>("2005" "3201ff", false);
    parsedHex<protocol::TypesConfig>("2a01ff", false);
}

TEST(ProtocolPacket, UnknownFieldsSurvive)
{
    // Field 18 (varint 7) is unknown to the packet; field 37 to the camera parameters.
    const auto packet = parsedHex<protocol::SendingData>("900107" "2001");
    EXPECT_EQ(packet.id_track(), 1u);
    EXPECT_EQ(hexOf(packet), "20 01 90 01 07");
    const auto params = parsedHex<protocol::CameraParams>("a80207" "5801");
    EXPECT_EQ(hexOf(params), "58 01 a8 02 07");
    // min_air sent as a varint is kept aside and leaves the float at 0.
    const auto filters = parsedHex<protocol::RadarFilters>("0805" "150000803f");
    EXPECT_EQ(filters.min_air(), 0.0f);
    EXPECT_EQ(filters.max_air(), 1.0f);
    EXPECT_EQ(hexOf(filters), "15 00 00 80 3f 08 05");
}

TEST(ProtocolPacket, OpenEnumerationsKeepForeignValues)
{
    protocol::struct156 point;
    point.set_obj_type(static_cast<protocol::ObjectType>(9));
    EXPECT_EQ(roundTrip(point).obj_type(), 9);
    EXPECT_FALSE(protocol::ObjectType_IsValid(9));
    EXPECT_TRUE(protocol::ObjectType_IsValid(5));
    EXPECT_FALSE(protocol::TrackingData_TrackingMode_IsValid(3));
}

TEST(ProtocolCameraParams, HandEncodedBytes)
{
    struct Case
    {
        const char* name;
        void (*fill)(protocol::CameraParams&);
        const char* hex;
    };
    const Case cases[] = {
        {"default", [](protocol::CameraParams&) {}, ""},
        {"wiper", [](protocol::CameraParams& p) { p.set_wiper(true); }, "58 01"},
        {"patrol_delay", [](protocol::CameraParams& p) { p.set_patrol_delay(1); }, "a0 02 01"},
        {"angle_mode", [](protocol::CameraParams& p) { p.set_angle_mode(protocol::CameraParams::Angle); }, "a8 01 01"},
        {"camera_location",
         [](protocol::CameraParams& p) { p.set_camera_location(protocol::CameraParams::DifferentLocation); },
         "d0 01 01"},
        {"neuro_detect empty", [](protocol::CameraParams& p) { p.mutable_neuro_detect(); }, "ea 01 00"},
        {"neuro_detect drone truck",
         [](protocol::CameraParams& p) {
             p.mutable_neuro_detect()->set_drone(true);
             p.mutable_neuro_detect()->set_truck(true);
         },
         "ea 01 04 08 01 20 01"},
        {"birds", [](protocol::CameraParams& p) { p.mutable_neuro_filters()->set_birds(true); }, "f2 01 02 08 01"},
        {"truck entry", [](protocol::CameraParams& p) { p.add_detection_class_params()->set_id(3); }, "0a 02 08 03"},
        {"empty entry", [](protocol::CameraParams& p) { p.add_detection_class_params(); }, "0a 00"},
        {"accuracy", [](protocol::CameraParams& p) { p.set_accuracy(1.0f); }, "15 00 00 80 3f"},
        {"impulse", [](protocol::CameraParams& p) { p.add_detection_class_params()->set_impulse_multiplier(0.5f); },
         "0a 05 6d 00 00 00 3f"},
        {"speed_cmd -1", [](protocol::CameraParams& p) { p.set_speed_cmd(-1); }, "40 ff ff ff ff ff ff ff ff ff 01"},
    };
    for (const Case& c : cases) {
        protocol::CameraParams params;
        c.fill(params);
        EXPECT_EQ(hexOf(params), c.hex) << c.name;
    }
}

TEST(ProtocolCameraParams, Reading)
{
    const auto empty = parsedHex<protocol::CameraParams>("");
    EXPECT_FALSE(empty.has_neuro_detect());
    EXPECT_FALSE(empty.neuro_detect().drone() || empty.neuro_filters().birds());

    const auto entries = parsedHex<protocol::CameraParams>("0a00" "0a0408071002");
    ASSERT_EQ(entries.detection_class_params_size(), 2);
    EXPECT_EQ(entries.detection_class_params(1).id(), 7);
    EXPECT_EQ(entries.detection_class_params(1).neuro_type(), 2);

    protocol::CameraParams odd;
    auto* entry = odd.add_detection_class_params();
    entry->set_id(7);
    entry->set_neuro_type(-1);
    odd.set_camera_location(static_cast<protocol::CameraParams::CameraLocation>(5));
    const auto back = roundTrip(odd);
    EXPECT_EQ(back.detection_class_params(0).neuro_type(), -1);
    EXPECT_EQ(back.camera_location(), 5);

    // neuro_detect twice merges; a bool sent as 2 reads true and is written as 1.
    const auto merged = parsedHex<protocol::CameraParams>("ea01020801" "ea01021001" "6002");
    EXPECT_TRUE(merged.neuro_detect().drone() && merged.neuro_detect().human());
    EXPECT_TRUE(merged.use_meta());
    EXPECT_EQ(hexOf(merged), "60 01 ea 01 04 08 01 10 01");

    EXPECT_TRUE(protocol::DetectionClassParam_DetectionClassID_IsValid(3));
    EXPECT_FALSE(protocol::DetectionClassParam_DetectionClassID_IsValid(4));
    EXPECT_FALSE(protocol::CameraParams_AngleMode_IsValid(3));
    EXPECT_FALSE(protocol::DetectionClassParam_NeuroTypeID_IsValid(2));
}

TEST(ProtocolFilters, HandEncodedBytes)
{
    protocol::AlarmSettings alarm;
    EXPECT_EQ(hexOf(alarm), "");
    alarm.set_tracking_target_settings(protocol::AlarmSettings::MinAngleForCameraPosition);
    EXPECT_EQ(hexOf(alarm), "08 01");

    protocol::RadarFilters sector;
    sector.set_sectors4(true);
    EXPECT_EQ(hexOf(sector), "80 02 01");
    protocol::RadarFilters offset;
    offset.set_offsets_x0(1.0f);
    EXPECT_EQ(hexOf(offset), "85 01 00 00 80 3f");
    protocol::RadarFilters measures;
    measures.set_min_n_measures(300);
    EXPECT_EQ(hexOf(measures), "60 ac 02");
    protocol::RadarFilters sort;
    sort.set_sort_alg(static_cast<protocol::RadarFilters::SortAlg>(-1));
    EXPECT_EQ(hexOf(sort), "c8 02 ff ff ff ff ff ff ff ff ff 01");
    EXPECT_EQ(roundTrip(sort).sort_alg(), -1);
    EXPECT_FALSE(protocol::RadarFilters_SortAlg_IsValid(-1));
    protocol::RadarFilters nan;
    nan.set_min_target_distance(std::nanf(""));
    EXPECT_EQ(hexOf(nan).substr(0, 2), "55");
    EXPECT_TRUE(std::isnan(roundTrip(nan).min_target_distance()));

    protocol::TypesConfig port;
    port.set_radar_port(-1);
    EXPECT_EQ(hexOf(port), "38 ff ff ff ff ff ff ff ff ff 01");

    protocol::TypesConfig sent;
    sent.set_radar_type(protocol::TypesConfig::AirID);
    sent.set_ptz_type(protocol::TypesConfig::ONVIFID);
    sent.set_apply(false);
    sent.set_reset(false);
    sent.set_version("1111");
    sent.set_radar_ip("0.0.0.0");
    EXPECT_EQ(hexOf(sent), "08 02 10 01 2a 04 31 31 31 31 32 07 30 2e 30 2e 30 2e 30");
}

TEST(ProtocolFilters, FullGroupsHaveTheirSizes)
{
    protocol::RadarFilters filters;
    const google::protobuf::Descriptor* descriptor = filters.GetDescriptor();
    const google::protobuf::Reflection* reflection = filters.GetReflection();
    ASSERT_EQ(descriptor->field_count(), 44);
    for (int i = 0; i < descriptor->field_count(); ++i) {
        const auto* field = descriptor->field(i);
        EXPECT_EQ(field->number(), i + 1);
        switch (field->cpp_type()) {
        case google::protobuf::FieldDescriptor::CPPTYPE_FLOAT: reflection->SetFloat(&filters, field, 1.5f); break;
        case google::protobuf::FieldDescriptor::CPPTYPE_BOOL: reflection->SetBool(&filters, field, true); break;
        case google::protobuf::FieldDescriptor::CPPTYPE_UINT32: reflection->SetUInt32(&filters, field, 100); break;
        case google::protobuf::FieldDescriptor::CPPTYPE_ENUM: reflection->SetEnumValue(&filters, field, 2); break;
        default: ADD_FAILURE() << field->name();
        }
    }
    EXPECT_EQ(filters.ByteSizeLong(), 195u);

    protocol::GroundFilters ground;
    for (int i = 0; i < 15; ++i)
        ground.GetReflection()->SetFloat(&ground, ground.GetDescriptor()->field(i), 2.0f);
    ground.set_use_gtc_for_tq_210(true);
    EXPECT_EQ(ground.ByteSizeLong(), 78u);
    EXPECT_EQ(hexOf(ground).substr(hexOf(ground).size() - 8), "80 01 01");
}

TEST(ProtocolFilters, ReadingRules)
{
    // The last max_air wins; a bool sent as 2 reads true.
    const auto filters = parsedHex<protocol::RadarFilters>("1500008040" "15000000c0" "e00202");
    EXPECT_EQ(filters.max_air(), -2.0f);
    EXPECT_TRUE(filters.write_all());
    EXPECT_EQ(roundTrip(parsedHex<protocol::RadarFilters>("c80207")).sort_alg(), 7);

    protocol::RadarFilters on;
    on.set_enable_air_range(true);
    protocol::RadarFilters off;
    on.MergeFrom(off);
    EXPECT_TRUE(on.enable_air_range());
}

TEST(ProtocolPacket, JsonRenderingForLogs)
{
    protocol::SendingData packet;
    packet.set_filter_sync(true);
    auto* params = packet.add_camera_params();
    params->set_angle_mode(protocol::CameraParams::GroundAngle);
    params->add_detection_class_params()->set_id(3);
    packet.add_ground_filters()->set_use_gtc_for_tq_210(true);
    std::string text;
    ASSERT_TRUE(google::protobuf::util::MessageToJsonString(packet, &text).ok());
    EXPECT_EQ(text, R"({"filterSync":true,"cameraParams":[{"detectionClassParams":[{"id":3}],)"
                    R"("angleMode":"GroundAngle"}],"groundFilters":[{"useGtcForTq210":true}]})");
}
