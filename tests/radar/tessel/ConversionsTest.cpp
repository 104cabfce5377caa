// Target records, their geometry and texts, and the conversions between the unit's codes and
// physical units of both unit variants.
#include <protoformats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ProtoFormats;

namespace {

QByteArray hexBytes(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

const qreal notANumber = std::numeric_limits<qreal>::quiet_NaN();

} // namespace

TEST(RadarTargetRecords, MarkAccessors)
{
    struct Case
    {
        quint16 v;
        int strobes;
        int alias;
        int zone;
    };
    const Case cases[] = {
        {0x03FF, -1, 1023, 0}, {0x0001, 1, -1023, 0}, {0x0000, 0, -1024, 0},
        {0x0200, -512, 512, 0}, {0x01FF, 511, -513, 0}, {0xA003, 3, -1021, 10},
    };
    for (const Case& c : cases) {
        Mark3D mark;
        mark.v = c.v;
        Mark2 flat;
        flat.v = c.v;
        EXPECT_EQ(mark.v_to_str(false), c.strobes) << c.v;
        EXPECT_EQ(mark.v_to_str(true), c.alias) << c.v;
        EXPECT_EQ(flat.v_to_str(false), c.strobes) << c.v;
        EXPECT_EQ(flat.v_to_str(true), c.alias) << c.v;
        EXPECT_EQ(mark.zoneCode(), c.zone) << c.v;
        EXPECT_DOUBLE_EQ(mark.v_to_kmph(true), c.alias * 0.168) << c.v;
    }

    Mark3D good;
    good.r = 1;
    good.v = 3;
    good.amp = 10;
    good.eta = 64;
    good.theta = -110;
    EXPECT_TRUE(good.isCorrect(false));
    EXPECT_DOUBLE_EQ(good.r_to_m(), 18.5);
    const auto broken = [&good](auto change) {
        Mark3D mark = good;
        change(mark);
        return mark.isCorrect(false);
    };
    EXPECT_FALSE(broken([](Mark3D& m) { m.r = 0; }));
    EXPECT_FALSE(broken([](Mark3D& m) { m.r = 509; }));
    EXPECT_FALSE(broken([](Mark3D& m) { m.amp = 9; }));
    EXPECT_FALSE(broken([](Mark3D& m) { m.v = 2; }));
    EXPECT_FALSE(broken([](Mark3D& m) { m.v = 0x3FE; }));
    EXPECT_FALSE(broken([](Mark3D& m) { m.eta = 65; }));
    EXPECT_FALSE(broken([](Mark3D& m) { m.eta = -65; }));
    EXPECT_FALSE(broken([](Mark3D& m) { m.theta = 91; }));
    EXPECT_TRUE(broken([](Mark3D& m) { m.r = 508; }));
    // Doppler 1 is too slow, its alias -1023 is not.
    EXPECT_TRUE([&good] { Mark3D m = good; m.v = 1; return m.isCorrect(true); }());

    Mark2 flat;
    flat.r = 508;
    flat.v = 0x3FD;
    flat.amp = 10;
    flat.ang = -6000;
    EXPECT_TRUE(flat.isCorrect(false));
    flat.ang = 6001;
    EXPECT_FALSE(flat.isCorrect(false));
    flat.ang = 90;
    EXPECT_DOUBLE_EQ(flat.ang_to_deg(), 45.0);
}

TEST(RadarTargetRecords, GeometryTablesInSinglePrecision)
{
    EXPECT_NEAR(z1[65][110], 0.7071068, 5e-8);
    EXPECT_NEAR(z3[65][110], 0.7071068, 5e-8);
    EXPECT_NEAR(z1[65][200], 0.0f, 1e-7);
    EXPECT_EQ(z3[65][200], 1.0f);
    EXPECT_NEAR(z1[0][0], 0.72118f, 5e-6);
    EXPECT_NEAR(z3[0][0], -0.43728f, 5e-6);
    EXPECT_NEAR(z2[0], -0.5373f, 5e-5);
    EXPECT_EQ(z2[65], 0.0f);
    EXPECT_EQ(sin_az[1], 0.8660254f);
    EXPECT_EQ(cos_az[2], -0.5f);
}

TEST(RadarTargetRecords, MarkGeometry)
{
    Mark3D mark;
    mark.r = 200; // 914 m
    qreal x = 0, y = 0;
    ASSERT_EQ(mark.to_xy(0, &x, &y), 0);
    EXPECT_NEAR(x, 0.0, 1e-9);
    EXPECT_NEAR(y, 0.7071068 * 914, 1e-3);
    EXPECT_NEAR(mark.to_height(), 0.7071068 * 914, 1e-3);
    EXPECT_NEAR(mark.to_local_azimuth(), 0.0, 1e-9);

    // Looking along sector 1 (60 degrees), the same mark lies at azimuth 60.
    ASSERT_EQ(mark.to_xy(1, &x, &y), 0);
    EXPECT_NEAR(std::atan2(x, y) * 180 / M_PI, 60.0, 1e-4);

    // The lateral angle code turns the local azimuth with its own sign.
    mark.eta = 20;
    EXPECT_NEAR(mark.to_local_azimuth(), 14.0019, 1e-4);
    mark.eta = -20;
    EXPECT_NEAR(mark.to_local_azimuth(), -14.0019, 1e-4);

    for (auto [nsec, eta, theta] : {std::tuple{6, 0, 0}, {-1, 0, 0}, {0, -66, 0}, {0, 66, 0}, {0, 0, 91}, {0, 0, -111}}) {
        Mark3D bad;
        bad.r = 10;
        bad.eta = static_cast<qint8>(eta);
        bad.theta = static_cast<qint8>(theta);
        qreal px = 12345, py = 54321;
        EXPECT_EQ(bad.to_xy(nsec, &px, &py), -1);
        EXPECT_EQ(px, 12345);
        EXPECT_EQ(py, 54321);
        if (nsec == 0) {
            EXPECT_EQ(bad.to_height(), -1.0);
            EXPECT_EQ(bad.to_local_azimuth(), -1.0);
        }
    }
}

TEST(RadarTargetRecords, Tracks)
{
    Track3D track;
    track.data.x = 30;
    track.data.y = 40;
    track.data.z = 120;
    track.data.vx = 3;
    track.data.vy = 4;
    track.data.vz = 12;
    track.data.zoneCode = 0xF800;
    track.data.revived = 0x0701;
    track.data.obj_type = 6;
    track.data.amp = 77;
    track.data.id = 9;
    EXPECT_EQ(track.getDistance(), 130.0);
    EXPECT_EQ(track.getRange(), 50.0);
    EXPECT_EQ(track.getSpeed(), 13.0);
    EXPECT_DOUBLE_EQ(track.getNQuality(), 0.5);
    EXPECT_EQ(track.getNMeasures(), 7);
    EXPECT_NEAR(track.getAzimuth(), 36.8699, 1e-4);

    const QByteArray bytes(reinterpret_cast<const char*>(&track.data), 40);
    const Track3D copy(bytes);
    EXPECT_EQ(std::memcmp(&copy.data, &track.data, 40), 0);
    for (int size : {0, 39, 41}) {
        const Track3D wrong(QByteArray(size, '\x7f'));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&wrong.data), 40), QByteArray(40, '\0')) << size;
        const TrackOut wrongOut(QByteArray(size - 8 < 0 ? 0 : size - 8, '\x7f'));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&wrongOut.data), 32), QByteArray(32, '\0')) << size;
    }

    EXPECT_EQ(track.getInfoStr(), QString::fromUtf8("Type: Tree+Refl\nDistance: 130 m (R: 50 m, H: 120 m)\nAzimuth: "
                                                    "36.9°\nElevation: 67°\nDoppler: 0.0 km/h\nSpeed: 13.0 "
                                                    "km/h\nRCS: 0.000 m² (77)\nID: 9"));
    track.data.obj_type = 8;
    EXPECT_TRUE(track.getInfoStr().startsWith(QStringLiteral("Type: ???\n")));

    TrackOut flat;
    flat.data.r = 800;
    flat.data.ang = 10;
    flat.data.vRad = 3;
    flat.data.vTan = 4;
    flat.data.rcs = 0;
    flat.data.amp = 12;
    flat.data.id = 5;
    flat.data.obj_type = 4;
    EXPECT_EQ(flat.getV(), 5.0);
    EXPECT_NEAR(flat.getVAng(), 10 + 53.1301, 1e-4);
    EXPECT_EQ(flat.getInfoStr(), QString::fromUtf8("Type: Tree\nRange: 800 m\nAzimuth: 10.0°\nDoppler: 3.0 km/h\nSpeed: "
                                                   "5.0 km/h\nRCS: 0.3 m² (12)\nID: 5"));
}

TEST(RadarTargetRecords, MarkTexts)
{
    Mark3D mark;
    mark.r = 2;
    mark.v = 0xA3FF;
    mark.amp = 15;
    mark.eta = -3;
    mark.theta = 4;
    EXPECT_EQ(mark.getInfoStr(), QStringLiteral("eta:      -1.50 deg\ntheta:     2.00 deg\nrange:     23.0 m\ndoppler: "
                                                "  -0.2 km/h\nampl:        15\nzone:    0b1010"));
    QString text;
    QDebug(&text) << mark;
    EXPECT_EQ(text.trimmed(), QStringLiteral("Mark3D: eta=-1.50[deg]|-3[fu] theta=2.00[deg]|4[fu] range=23.0[m]|2[str] "
                                             "doppler=1023[str] ampl=15[fu] zone=0b1010"));
    Mark2 flat;
    flat.r = 2;
    flat.v = 0x1005;
    flat.amp = 15;
    flat.ang = -7;
    text.clear();
    QDebug(&text) << flat;
    EXPECT_EQ(text.trimmed(), QStringLiteral("Mark2: angle=-3.50[deg]|-7[fu] range=23.0[m]|2[str] doppler=5[str] "
                                             "ampl=15[fu] zone=0b0001"));
    SignalHeader header;
    header.setTime(0x00010002);
    header.scid = 0xAB;
    header.nItems = 3;
    text.clear();
    QDebug(&text) << header;
    EXPECT_EQ(text.trimmed(),
              QStringLiteral("SignalHeader: time=65538 scid=0x00ab mode=0 status=0x0000 page=0 nItems=3"));
}

TEST(RadarTargetRecords, PlaneConversions)
{
    EXPECT_EQ(Conversions::getAngle(QPointF(0, 0)), 0.0);
    EXPECT_DOUBLE_EQ(Conversions::getAngle(QPointF(1, 0)), 90.0);
    EXPECT_DOUBLE_EQ(Conversions::getAngle(QPointF(0, -1)), 180.0);
    EXPECT_EQ(Conversions::getRangeAngle(QPointF(0, 0)), QPointF(0, 0));
    const QPointF xy = Conversions::getXy(100, 90);
    EXPECT_DOUBLE_EQ(xy.x(), 100.0);
    EXPECT_NEAR(xy.y(), 0.0, 1e-12);
    const QPointF back = Conversions::getRangeAngle(Conversions::getXy(QPointF(250, -120)));
    EXPECT_NEAR(back.x(), 250, 1e-9);
    EXPECT_NEAR(back.y(), -120, 1e-9);
    EXPECT_EQ(Conversions::convVelAngle(30), 60);
}

// ---------------------------------------------------------------------------------------------

TEST(RadarStateConversions, AnglesAndSectors)
{
    struct Case
    {
        qreal angle;
        int sector;
        qreal rel;
    };
    const Case cases[] = {{170, 3, -10}, {-170, 3, 10}, {150, 3, -30}, {-31, 5, 29}, {-180, 3, 0},
                          {180, -1, 0},  {-180.5, -1, 0}, {notANumber, -1, 0}, {0, 0, 0},   {-30, 0, -30}, {29.5, 0, 29.5}};
    for (const Case& c : cases) {
        for (bool telvar : {false, true}) {
            int sector = 99;
            const qreal rel = telvar ? TelvarConversions::ang_to_rel(c.angle, &sector)
                                     : StateConversions::ang_to_rel(c.angle, &sector);
            EXPECT_EQ(sector, c.sector) << c.angle;
            EXPECT_DOUBLE_EQ(rel, c.rel) << c.angle;
        }
    }
    EXPECT_EQ(StateConversions::ang_to_abs(-10, 3), 170);
    EXPECT_EQ(StateConversions::ang_to_abs(10, 3), -170);
    EXPECT_EQ(StateConversions::ang_to_abs(5, 6), 0);
    EXPECT_EQ(TelvarConversions::ang_to_abs(5, -1), 0);
}

TEST(RadarStateConversions, Codes)
{
    using namespace StateConversions;
    EXPECT_EQ(rcs_to_sqm(0), 0);
    EXPECT_DOUBLE_EQ(rcs_to_sqm(1), 0.000001);
    EXPECT_NEAR(rcs_to_sqm(3), 0.000001 * 1.44, 1e-15);
    EXPECT_DOUBLE_EQ(TelvarConversions::rcs_to_sqm(0), 0.3);
    EXPECT_NEAR(TelvarConversions::rcs_to_sqm(5), 1.613472, 5e-7);

    EXPECT_EQ(sqm_to_text(12.34), QString::fromUtf8("12 m²"));
    EXPECT_EQ(sqm_to_text(1.5), QString::fromUtf8("1.5 m²"));
    EXPECT_EQ(sqm_to_text(0.5), QString::fromUtf8("0.50 m²"));
    EXPECT_EQ(sqm_to_text(0.05), QString::fromUtf8("0.050 m²"));

    struct RangeCase
    {
        qreal metres;
        quint16 code;
    };
    // Past the 12-bit code a range saturates rather than wrapping to a short one.
    const RangeCase ranges[] = {{100.4, 100}, {100.5, 101}, {0, 0},       {-3, 0},        {4094.4, 4094},
                                {4095.6, 4095}, {5000, 4095}, {1e300, 4095}, {notANumber, 0}, {-1e300, 0}};
    for (const RangeCase& c : ranges) {
        EXPECT_EQ(r_to_state(c.metres), c.code) << c.metres;
        EXPECT_EQ(TelvarConversions::r_to_telvar(c.metres), c.code) << c.metres;
    }
    EXPECT_EQ(r_from_state_to_m(0xF123), 0x123);
    EXPECT_EQ(TelvarConversions::r_from_telvar_to_m(0x1FFF), 0xFFF);

    struct AngleCase
    {
        qreal degrees;
        qint8 code;
    };
    const AngleCase angles[] = {{100, 90}, {50, 90}, {44.9, 90}, {-0.25, -1}, {-0.3, -1}, {0.2, 0},
                                {0.3, 1},  {0.25, 1}, {-100, -90}, {0, 0}};
    for (const AngleCase& c : angles) {
        EXPECT_EQ(ang_to_state(c.degrees), c.code) << c.degrees;
        EXPECT_EQ(TelvarConversions::ang_to_telvar(c.degrees), c.code) << c.degrees;
    }
    EXPECT_EQ(ang_from_state_to_deg(-7), -3.5);
    EXPECT_EQ(elev_to_state(90), 180);
    EXPECT_EQ(elev_to_state(90.5), 0);
    EXPECT_EQ(elev_to_state(-1), 0);
    EXPECT_EQ(elev_to_state(10.25), 21);
    EXPECT_EQ(alt_to_state(300), 250);
    EXPECT_EQ(alt_to_state(12.5), 13);
    EXPECT_EQ(alt_to_state(-4), 0);

    struct SpeedCase
    {
        qint8 code;
        qreal kmph;
    };
    const SpeedCase speeds[] = {{64, 32}, {65, 34}, {127, 158}, {-1, -0.5}, {-128, -160}, {0, 0}, {1, 0.5}};
    for (const SpeedCase& c : speeds) {
        EXPECT_EQ(v_from_state_to_kmph(c.code), c.kmph) << int(c.code);
        EXPECT_EQ(TelvarConversions::v_from_telvar_to_kmph(c.code), c.kmph) << int(c.code);
    }

    EXPECT_EQ(mode_from_state(6), SignalParams::ProbeMode);
    EXPECT_EQ(mode_from_state(7), SignalParams::FailMode);
    EXPECT_EQ(mode_from_state(4), SignalParams::OffMode);
    EXPECT_EQ(mode_to_state(SignalParams::ScanMode), 3);
    EXPECT_EQ(mode_to_state(SignalParams::OnMode), 1);
    EXPECT_EQ(TelvarConversions::mode_to_telvar(SignalParams::ScanMode), 3);
    EXPECT_EQ(TelvarConversions::mode_from_telvar(7), SignalParams::FailMode);
}

TEST(RadarStateConversions, ZoneRecords)
{
    ZoneInfo info;
    info.enabled = true;
    info.angRelMin = -30;
    info.angRelMax = 30;
    info.rMin = 100.4;
    info.rMax = 2000.6;
    StateConversions::Zone zone;
    zone.fromZoneInfo(info);
    EXPECT_EQ(zone.toByteArray(), hexBytes("01 C4 3C 06 47 D1"));

    ZoneInfo back;
    back.type = ZoneInfo::IdleType;
    back.alarm = true;
    back.altBlank = 7;
    StateConversions::Zone read;
    read.fromByteArray(hexBytes("01 C4 3C 06 47 D1 ff"));
    read.toZoneInfo(back);
    EXPECT_TRUE(back.enabled);
    EXPECT_FALSE(back.sea);
    EXPECT_EQ(back.angRelMin, -30);
    EXPECT_EQ(back.angRelMax, 30);
    EXPECT_EQ(back.rMin, 100);
    EXPECT_EQ(back.rMax, 2001);
    EXPECT_EQ(back.type, ZoneInfo::IdleType);
    EXPECT_TRUE(back.alarm);
    EXPECT_EQ(back.altBlank, 7);

    // A 5 km zone keeps its reach as far as the code allows.
    info.sea = true;
    info.rMax = 5000;
    TelvarConversions::Zone far;
    far.fromZoneInfo(info);
    EXPECT_EQ(far.toByteArray(), hexBytes("03 C4 3C 06 4F FF"));

    StateConversions::Zone kept;
    kept.fromByteArray(hexBytes("03 C4 3C 06 4F FF"));
    kept.fromByteArray(hexBytes("01 02 03 04 05"));
    EXPECT_EQ(kept.toByteArray(), hexBytes("03 C4 3C 06 4F FF"));

    StateConversions::AltThresholds alt;
    info.altBlank = 12.5;
    info.altSwitch = 400;
    alt.fromZoneInfo(info);
    EXPECT_EQ(alt.altBlank, 13);
    EXPECT_EQ(alt.altSwitch, 250);

    EXPECT_TRUE(info.isPointInside(5000, 30));
    EXPECT_FALSE(info.isPointInside(notANumber, 0));
    EXPECT_FALSE(info.isPointInside(200, 30.01));
}

TEST(RadarStateConversions, PackedRecords)
{
    StateConversions::Status status;
    status.freqCode = 9;
    status.fromByteArray(hexBytes("ffffff"));
    EXPECT_EQ(status.freqCode, 9);
    EXPECT_EQ(status.trmOk, 0);
    status.fromByteArray(hexBytes("A9 5A 21 3F 77"));
    EXPECT_EQ(status.trmOk, 1);
    EXPECT_EQ(status.rcvOk, 0);
    EXPECT_EQ(status.tracks, 1);
    EXPECT_EQ(status.jammerNorm, 1);
    EXPECT_EQ(status.mode, 2);
    EXPECT_EQ(status.trmOn, 0);
    EXPECT_EQ(status.arcvOk, 1);
    EXPECT_EQ(status.cpuOk, 1);
    EXPECT_EQ(status.freqCode, 5);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(status.antOkSec[k], k == 0 || k == 5) << k;
        EXPECT_EQ(status.jammerNormSec[k], 1) << k;
    }

    StateConversions::RFilter filter;
    filter.amp = 3;
    filter.fromByteArray(hexBytes("feff 0a00 0500"));
    EXPECT_EQ(filter.amp, 3);
    filter.fromByteArray(hexBytes("feff 0a00 0500 0100 99"));
    EXPECT_EQ(filter.v_min, -2);
    EXPECT_EQ(filter.v_max, 10);
    EXPECT_EQ(filter.amp, 5);
    EXPECT_EQ(filter.reserved, 1);

    TelvarConversions::AdaptThreshold threshold;
    threshold.fromByteArray(hexBytes("0100 0200 0300 0400"));
    EXPECT_EQ(threshold.a_pos + threshold.a_neg * 10 + threshold.v_pos * 100 + threshold.v_neg * 1000, 4321);

    StateConversions::DeviceType type;
    type.fromUInt8(0b10110110);
    EXPECT_EQ(type.sectorType, 2);
    EXPECT_EQ(type.powerCode, 1);
    EXPECT_EQ(type.rangeCode, 11);
}

TEST(RadarStateConversions, BlankZoneBitmaps)
{
    using namespace StateConversions;
    BlankZonesInfo empty;
    const QList<QByteArray> rows = bmpSectorData_from_BlankZoneInfo(empty, 1);
    ASSERT_EQ(rows.size(), 575);
    EXPECT_EQ(bmpNRangesGet(4), 575);
    for (const QByteArray& row : rows) {
        ASSERT_EQ(row.size(), 12);
        EXPECT_EQ(row.mid(4), QByteArray(8, '\0'));
    }
    EXPECT_EQ(rows.first(), hexBytes("20 00 C4 3A 0000000000000000"));
    EXPECT_EQ(rows.last(), hexBytes("28 F8 C4 3A 0000000000000000"));
    EXPECT_EQ(rows.at(64), hexBytes("21 00 C4 3A 0000000000000000"));

    BlankZonesInfo cells;
    cells.blankZones[0] = {{-30, 0}, {29, 2296}, {0, 6}, {-31, 0}, {30, 0}, {0, 2300}};
    cells.blankZones[2] = {{-30, 0}};
    const QList<QByteArray> sector0 = bmpSectorData_from_BlankZoneInfo(cells, 0);
    ASSERT_EQ(sector0.size(), 575);
    EXPECT_EQ(sector0.first(), hexBytes("00 00 C4 3A 0100000000000000"));
    EXPECT_EQ(sector0.last(), hexBytes("08 F8 C4 3A 0000000000000008"));
    int setBits = 0;
    for (const QByteArray& row : sector0) {
        for (int k = 4; k < 12; ++k)
            setBits += __builtin_popcount(static_cast<quint8>(row[k]));
    }
    EXPECT_EQ(setBits, 2) << "a range off the 4 m grid or an angle off the sector never matches";

    // The grid gives what the point test gives, cell by cell.
    BlankZonesInfo scattered;
    for (int k = 0; k < 400; ++k)
        scattered.blankZones[3].append({(k * 7) % 60 - 30, quint32((k * 37) % 575) * 4});
    const QList<QByteArray> sector3 = bmpSectorData_from_BlankZoneInfo(scattered, 3);
    for (int row = 0; row < 575; ++row) {
        for (int n = 0; n < 60; ++n) {
            const bool bit = (static_cast<quint8>(sector3[row][4 + n / 8]) >> (n % 8)) & 1;
            ASSERT_EQ(bit, scattered.isPointInBlankZone(3, 4 * row + 2, (-60 + 2 * n + 1) * 0.5)) << row << " " << n;
        }
    }

    EXPECT_TRUE(bmpSectorData_from_BlankZoneInfo(cells, 6).isEmpty());
    EXPECT_TRUE(bmpSectorData_from_BlankZoneInfo(cells, -1).isEmpty());
    EXPECT_FALSE(cells.isPointInBlankZone(6, 0, -30));
    EXPECT_FALSE(cells.isPointInBlankZone(-1, 0, -30));
    EXPECT_TRUE(cells.isPointInBlankZone(0, 3.9, -29.5));
    EXPECT_FALSE(cells.isPointInBlankZone(0, notANumber, -29.5));

    EXPECT_EQ(bmpReadDataCreate(2), hexBytes("40 00 08 F8 C4 3A"));
    EXPECT_EQ(bmpReadDataCreate(0), hexBytes("00 00 08 F8 C4 3A"));
    EXPECT_EQ(bmpSectorGet(bmpReadDataCreate(2)), 2);
    EXPECT_EQ(bmpSectorGet(QByteArray()), 0);
    EXPECT_EQ(TelvarConversions::bmpReadDataCreate(0), hexBytes("00 00 08 F8 A6 58"));
    EXPECT_EQ(TelvarConversions::bmpReadDataCreate(2), hexBytes("40 00 08 F8 C4 3A"));
    EXPECT_EQ(TelvarConversions::bmpSectorGet(hexBytes("ff")), 7);
    EXPECT_EQ(TelvarConversions::bmpNRangesGet(0), 575);
}

TEST(RadarTelvarConversions, SevenByteTrack)
{
    const TelvarConversions::Track track(hexBytes("2A 45 C3 20 EC 0A F6"));
    EXPECT_EQ(track.data.id, 42);
    EXPECT_EQ(track.getSector(), 2);
    EXPECT_EQ(track.data.sector_rcs & 0x1F, 5);
    EXPECT_TRUE(track.isRevived());
    EXPECT_EQ(track.getType(), 4);
    EXPECT_EQ(track.getR(), 800);
    EXPECT_DOUBLE_EQ(track.getAng(), 110);
    EXPECT_NEAR(track.getVAng(), 65, 1e-9);
    EXPECT_NEAR(track.getRcs(), 1.613472f, 1e-6);
    EXPECT_EQ(track.getInfoStr(), QString::fromUtf8("Type: Tree\nRange: 800 m\nAzimuth: 110.0°\nDoppler: 5.0 km/h\n"
                                                    "Speed: 7.1 km/h\nRCS: 1.6 m²\nID: 42"));

    const TelvarConversions::Track outside(hexBytes("01 E0 00 10 00 0A 0A"));
    EXPECT_EQ(outside.getSector(), 7);
    EXPECT_EQ(outside.getAng(), 0);
    EXPECT_NEAR(outside.getVAng(), 45, 1e-9);

    for (int size : {0, 6, 8}) {
        const TelvarConversions::Track wrong(QByteArray(size, '\x55'));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&wrong.data), 7), QByteArray(7, '\0')) << size;
    }
    EXPECT_EQ(TelvarConversions::Track::getDataSize(), 7);
    EXPECT_EQ(TelvarConversions::Track::getNObjTypes(), 8);
}
