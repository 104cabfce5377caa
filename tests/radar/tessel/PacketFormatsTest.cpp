// The debug packets of the Ethernet link, the state frames of the RS-485 link, the state packets
// and the helper messages, against bytes written by hand from the protocol's tables.
#include <protoformats.h>

#include "QtMessageCapture.h"

#include <gtest/gtest.h>

using namespace ProtoFormats;
using zelttest::QtMessageCapture;

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

template<typename T>
QString debugText(const T& value)
{
    QString text;
    QDebug(&text) << value;
    return text.trimmed();
}

// A bit-at-a-time CRC, independent of the library's byte tables.
quint16 referenceCrc(const QByteArray& bytes, quint16 init, quint16 poly)
{
    quint16 crc = init;
    for (char c : bytes) {
        crc ^= static_cast<quint8>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ poly : crc >> 1;
    }
    return crc;
}

} // namespace

TEST(RadarDebugPacket, Crc16CheckValuesAndHeaderResidue)
{
    EXPECT_EQ(DbgPacket::crc16("123456789", 9), 0x4B37);
    EXPECT_EQ(DbgPacket::crc16("", 0), 0xFFFF);

    QByteArray header = hex("0c00 fc 0a 00 05");
    const quint16 crc = referenceCrc(header, 0xFFFF, 0xA001);
    EXPECT_EQ(DbgPacket::crc16(header.constData(), 6), crc);
    header.append(static_cast<char>(crc & 0xFF)).append(static_cast<char>(crc >> 8));
    EXPECT_EQ(DbgPacket::crc16(header.constData(), 8), 0);
    for (int byte = 0; byte < 8; ++byte) {
        QByteArray damaged = header;
        damaged[byte] = static_cast<char>(damaged[byte] ^ 0x10);
        EXPECT_NE(DbgPacket::crc16(damaged.constData(), 8), 0) << "byte " << byte;
    }
}

TEST(RadarDebugPacket, RegisterCommandsAndTestPacket)
{
    const QList<DbgPacket::Addr16Data16> pairs{{0x0300, 1}};
    EXPECT_EQ(DbgPacket::createCmdRandAccess(4, pairs, true), hex("0000 fd 00 00 00 0000  0400 0100 0003 0100"));
    EXPECT_EQ(DbgPacket::createCmdRandAccess(4, pairs, false), hex("0000 fc 00 00 00 0000  0400 0100 0003 0100"));
    EXPECT_EQ(DbgPacket::createCmdRandAccess(0, {}, false), hex("0000 fc 00 00 00 0000  0000 0000"));
    const QList<DbgPacket::Addr16Data16> two{{0x0800, 0}, {0x1234, 0xabcd}};
    EXPECT_EQ(DbgPacket::createTestPacket(4, two, true), hex("0000 83 00 00 00 0000  0400 0200 0008 0000 3412 cdab"));
    EXPECT_EQ(DbgPacket::createTestPacket(4, two, false), DbgPacket::createTestPacket(4, two, true));
}

TEST(RadarDebugPacket, CommandBuildingIsLogged)
{
    QtMessageCapture log;
    DbgPacket::createCmdRandAccess(4, {{0x0300, 0x1f}}, true);
    const QStringList lines = log.texts(QtDebugMsg);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Creating cmdRandAccess packet: bank: 4 , write: true , data:"));
    EXPECT_EQ(lines[1], QStringLiteral("Address: \"300\" , data: \"1f\""));
}

TEST(RadarDebugPacket, ReadResponseParsing)
{
    struct Case
    {
        const char* packet;
        bool ok;
        bool logged;
        int pairs;
    };
    const Case cases[] = {
        {"0800 fb 00 0a 00 0000  0400 0100 0002 0300", true, false, 1},
        {"0c00 fb 00 0a 00 0000  0400 0700 0002 0300 0102 0400", true, false, 2}, // the count field is not read
        {"0400 fb 00 0a 00 0000  0400 0000", false, true, 0},
        {"0600 fb 00 0a 00 0000  0400 0000 0000", false, true, 0},
        {"0a00 fb 00 0a 00 0000  0400 0200 0000 0000 0000", false, true, 0},
        {"0800 fc 00 0a 00 0000  0400 0100 0002 0300", false, false, 0}, // a command, not a response
        {"0c00 fb 00 0a 00 0000  0400 0200 0002 0300", false, true, 0},  // cut short of its length
        {"0c00 fb 00 0a", false, true, 0},
        {"0c", false, true, 0},
    };
    for (const Case& c : cases) {
        QtMessageCapture log;
        quint16 bank = 77;
        QList<DbgPacket::Addr16Data16> pairs{{1, 1}};
        EXPECT_EQ(DbgPacket::parseRspRandAccess(hex(c.packet), bank, pairs), c.ok) << c.packet;
        EXPECT_EQ(log.count(QtCriticalMsg, QStringLiteral("Rand read response format error")), c.logged ? 1 : 0)
            << c.packet;
        EXPECT_EQ(pairs.size(), 1 + c.pairs) << c.packet;
        EXPECT_EQ(bank, c.ok ? 4 : 77) << c.packet;
        if (c.ok) {
            EXPECT_EQ(pairs.at(1), DbgPacket::Addr16Data16(0x0200, 0x0003));
        }
    }
}

TEST(RadarDebugPacket, CommandAndResponseRoundTrip)
{
    const QList<DbgPacket::Addr16Data16> sent{{0x0A00, 0x8001}, {0x0A01, 0x4321}, {0x0A02, 0x0765}};
    QByteArray response = DbgPacket::createCmdRandAccess(4, sent, false);
    response[0] = static_cast<char>(response.size() - 8);
    response[2] = static_cast<char>(DbgPacket::RspRandReadType);
    quint16 bank = 0;
    QList<DbgPacket::Addr16Data16> received;
    ASSERT_TRUE(DbgPacket::parseRspRandAccess(response, bank, received));
    ASSERT_TRUE(DbgPacket::parseRspRandAccess(response, bank, received));
    EXPECT_EQ(bank, 4);
    EXPECT_EQ(received, sent + sent);
}

TEST(RadarDebugPacket, TextForms)
{
    DbgPacketHeader header;
    header.len = 12;
    header.type = 252;
    header.recipient = 10;
    header.sender = 0;
    header.tag = 5;
    header.crc16 = 0x1A2B;
    EXPECT_EQ(debugText(header), QStringLiteral("DbgPacket header: len=12 type=252 rcp=10 snd=0 tag=0x05 crc16=0x1a2b"));

    RegAccessItem item;
    item.address = (4u << 16) | 0x0300;
    item.data = 1;
    item.access = 2;
    item.description = QStringLiteral("Command \"x\"");
    EXPECT_EQ(debugText(item), QStringLiteral("RegAccessWidget::Item(262912,1,2,\"Command \\\"x\\\"\")"));
}

TEST(RadarDebugPacket, SignalPacketReader)
{
    // Header, signal header with nItems 2, two 8-byte marks.
    const QByteArray packet = hex("2400 10 00 0a 00 0000  0100 0200 0000 0400 0000 0300 0200"
                                  "6400 fd03 0c00 f005  0100 0100 0a00 0000");
    SignalHeader header;
    QVector<Mark3D> marks;
    ASSERT_TRUE(DbgPacket::readSignalPacket(packet, header, marks));
    EXPECT_EQ(header.getTime(), 0x00020001u);
    EXPECT_EQ(header.sector, 3);
    ASSERT_EQ(marks.size(), 2);
    EXPECT_EQ(marks[0].r, 100);
    EXPECT_EQ(marks[0].v_to_str(false), -3);
    EXPECT_EQ(marks[0].eta, -16);
    EXPECT_EQ(marks[0].theta, 5);
    EXPECT_EQ(marks[1].amp, 10);

    for (const QByteArray& bad : {packet.left(packet.size() - 1), packet + QByteArray(1, '\0'), packet.left(21)}) {
        QtMessageCapture log;
        SignalHeader untouched;
        QVector<Mark3D> none;
        EXPECT_FALSE(DbgPacket::readSignalPacket(bad, untouched, none)) << bad.size();
        EXPECT_EQ(log.texts(QtCriticalMsg).size(), 1) << bad.size();
        EXPECT_EQ(untouched.nItems, 0);
    }
    EXPECT_EQ(DbgPacket::signalItemSize(DbgPacket::RspTracks3DType), 40);
    EXPECT_EQ(DbgPacket::signalItemSize(DbgPacket::RspTracksOutType), 32);
    EXPECT_EQ(DbgPacket::signalItemSize(DbgPacket::RspSamples3DType), 20);
    EXPECT_EQ(DbgPacket::signalItemSize(DbgPacket::RspStateType), 0);
}

// ---------------------------------------------------------------------------------------------

TEST(RadarStateFrame, KermitCrc)
{
    EXPECT_EQ(StateFrame::crc16_ccitt("123456789", 9), 0x2189);
    EXPECT_EQ(StateFrame::crc16_ccitt("", 0), 0);
    QByteArray covered = hex("0b 01 00 07 00 01 01");
    const quint16 crc = StateFrame::crc16_ccitt(covered.constData(), covered.size());
    EXPECT_EQ(crc, referenceCrc(covered, 0, 0x8408));
    covered.append(static_cast<char>(crc & 0xFF)).append(static_cast<char>(crc >> 8));
    EXPECT_EQ(StateFrame::crc16_ccitt(covered.constData(), covered.size()), 0);
}

TEST(RadarStateFrame, Builders)
{
    using StateFParam::WParam;
    EXPECT_EQ(StateFrame::createGetStateFrame(), hex("000000000000 00 01 01 0000"));
    EXPECT_EQ(StateFrame::createSetStateFrame(1), hex("000000000000 02 02 41 40 0000"));
    EXPECT_EQ(StateFrame::createSetStateFrame(3), hex("000000000000 02 02 41 c0 0000"));
    EXPECT_EQ(StateFrame::createSetStateFrame(4), hex("000000000000 02 02 41 00 0000"));
    EXPECT_EQ(StateFrame::createGetWParamsFrame({}), hex("000000000000 03 02 41 00 0000"));
    EXPECT_EQ(StateFrame::createGetWParamsFrame({32, 33}), hex("000000000000 03 04 41 02 20 21 0000"));
    EXPECT_EQ(StateFrame::createSetWParamsFrame({WParam(32, hex("05"))}), hex("000000000000 05 05 41 01 20 01 05 0000"));
    EXPECT_EQ(StateFrame::createSetWParamsFrame({WParam(32, hex("05")), WParam(21, hex("0a14"))}),
              hex("000000000000 05 09 41 02 20 01 05 15 02 0a 14 0000"));
}

TEST(RadarStateFrame, WParamLengthRules)
{
    using StateFParam::WParam;
    EXPECT_TRUE(WParam::descReady);
    EXPECT_EQ(WParam(32, hex("0506")).getLen(), 0);
    EXPECT_EQ(WParam(5, QByteArray(4, 'x')).getLen(), 0);
    EXPECT_EQ(WParam(5, QByteArray(5, 'x')).getLen(), 5);
    EXPECT_EQ(WParam(5, QByteArray(16, 'x')).getLen(), 16);
    EXPECT_EQ(WParam(5, QByteArray(17, 'x')).getLen(), 0);
    EXPECT_EQ(WParam(2, QByteArray()).getName(), QStringLiteral("Not Used"));
    EXPECT_EQ(WParam(2, hex("00")).getLen(), 0);
    EXPECT_EQ(WParam::getName(20), QStringLiteral("Full device type (reg 0x120F)"));
    EXPECT_EQ(WParam::getLenMin(13), 192);
    EXPECT_EQ(WParam::getLenMax(1), 144);

    WParam param(33, hex("02"));
    param.setData(hex("0304"));
    EXPECT_EQ(param.getData(), hex("02"));
    param.setData(hex("03"));
    EXPECT_EQ(param.getDataWithHeader(), hex("21 01 03"));
}

TEST(RadarStateFrame, TextForms)
{
    EXPECT_EQ(debugText(StateFParam::WParam(32, hex("05"))),
              QStringLiteral("StateWParam(number=32 name=[Frequency code] len=1 data=05)"));
    StateFrame::Header header;
    const QByteArray bytes = hex("90 eb 0b 01 00 07");
    std::memcpy(&header, bytes.constData(), sizeof(header));
    EXPECT_EQ(debugText(header), QStringLiteral("StateFrame header: sync1=0x90 sync2=0xeb len=11 rcp=1 snd=0 seqN=7"));
}

TEST(RadarStateFrame, ShowWParamsParsing)
{
    using StateFParam::WParam;
    struct Case
    {
        const char* frame;
        bool ok;
        const char* warning; // nullptr: none
        int appended;        // -1: the list is emptied
    };
    const Case cases[] = {
        {"90eb0e0001 07 04 05 41 01 20 01 05 0000", true, nullptr, 1},
        {"90eb0e0001 07 09 05 41 01 20 01 05 0000", true, nullptr, 1}, // any type parses
        {"90eb0e0001 07 04 01 41 01 20 01 05 0000", false, "FParam type-len mismatch", 0},
        {"90eb0e0001 07 04 00 0000", false, "FParam type-len mismatch", 0},
        {"90eb0e0001 07", false, "FParam type-len mismatch", 0},
        {"90eb0e0001 07 04 05 42 01 20 01 05 0000", false, "FParam bad device sign", 0},
        {"90eb0e0001 07 04 04", false, "FParam bad device sign", 0},
        {"90eb0e0001 07 04 02 41 00 0000", true, nullptr, 0},
        {"90eb0e0001 07 04 06 41 80 20 01 05 0000", true, nullptr, 0},
        {"90eb0e0001 07 04 06 41 ff 20 01 05 0000", true, nullptr, 0},
        // Parameter 0 with two data bytes is skipped; the one after it is kept.
        {"90eb0e0001 07 04 09 41 02 00 02 aa bb 20 01 05 0000", true, nullptr, 1},
        // Runs past the FParam length, then past the frame.
        {"90eb0e0001 07 04 04 41 01 20 01 05 0000", false, "FParam format error", -1},
        {"90eb0e0001 07 04 07 41 01 20 01", false, "FParam format error", -1},
        {"90eb0e0001 07 04 07 41 02 20 01 05 21", false, "FParam format error", -1},
        {"90eb0e0001 07 04 07 41", false, "FParam format error", -1},
    };
    for (const Case& c : cases) {
        QtMessageCapture log;
        QList<WParam> params{WParam(33, hex("01"))};
        EXPECT_EQ(StateFrame::parseShowWParamsFrame(hex(c.frame), params), c.ok) << c.frame;
        const QStringList warnings = log.texts(QtWarningMsg);
        EXPECT_EQ(warnings, c.warning ? QStringList{QString::fromLatin1(c.warning)} : QStringList()) << c.frame;
        EXPECT_EQ(params.size(), c.appended < 0 ? 0 : 1 + c.appended) << c.frame;
        if (c.appended > 0) {
            EXPECT_EQ(params.last().getNumber(), 32);
            EXPECT_EQ(params.last().getData(), hex("05"));
        }
    }
}

TEST(RadarStateFrame, WParamWireFormRoundTrip)
{
    using StateFParam::WParam;
    const QList<WParam> sent{WParam(32, hex("05")), WParam(10, hex("018021436507")), WParam(123, hex("0a0b0c"))};
    QByteArray frame = StateFrame::createSetWParamsFrame(sent);
    QList<WParam> received;
    ASSERT_TRUE(StateFrame::parseShowWParamsFrame(frame, received));
    ASSERT_EQ(received.size(), sent.size());
    for (int k = 0; k < sent.size(); ++k) {
        EXPECT_EQ(received[k].getNumber(), sent[k].getNumber());
        EXPECT_EQ(received[k].getData(), sent[k].getData());
    }
}

// ---------------------------------------------------------------------------------------------

TEST(RadarDiagnostics, StatePacketParsing)
{
    using StateFParam::WParam;
    const char* const header = "0000 8c 00 0a 00 0000  1100 0000 0000 0000 0000 0000 ";
    struct Case
    {
        const char* items; // nItems, then the parameters
        bool ok;
        const char* error; // nullptr: none
        int appended;      // -1: emptied
    };
    const Case cases[] = {
        {"0000", true, nullptr, 0},
        {"0200  2000 0100 05  0a00 0600 018021436507", true, nullptr, 2},
        // Parameter 0 with two bytes is skipped, parsing goes on.
        {"0200  0000 0200 aabb  2000 0100 05", true, nullptr, 1},
        // Two announced, one present: the size check of 22 + 4 n fails first, then the walk.
        {"0200  2000 0100", false, "State message format error", 0},
        {"0200  2000 0100 05 000000", false, "State message format error", -1},
        {"0200  2000 0100 05  0501 0c00 00000000000000000000000000", false, "State message format error", -1},
        {"0100  2000 0300 05", false, "FParam format error", -1},
    };
    for (const Case& c : cases) {
        QtMessageCapture log;
        QList<WParam> params{WParam(33, hex("01"))};
        SignalHeader sigHeader;
        const QByteArray packet = hex(header) + hex(c.items);
        EXPECT_EQ(Diagnostics::parseDiagnostics(packet, params, sigHeader), c.ok) << c.items;
        EXPECT_EQ(sigHeader.timeLo, 0x11) << c.items;
        EXPECT_EQ(log.lines().size(), c.error ? 1u : 0u) << c.items;
        if (c.error) {
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.error))) << c.items;
        }
        EXPECT_EQ(params.size(), c.appended < 0 ? 0 : 1 + c.appended) << c.items;
    }
    QtMessageCapture log;
    QList<WParam> params;
    SignalHeader sigHeader;
    EXPECT_FALSE(Diagnostics::parseDiagnostics(hex(header).left(21), params, sigHeader));
    EXPECT_EQ(log.count(QtCriticalMsg, QStringLiteral("State message format error")), 1);
}

TEST(RadarHelperMessages, TableVerbatim)
{
    using HelperMsg::MsgInfo;
    const QColor lightYellow(255, 255, 150);
    struct Row
    {
        int code;
        const char* text;
        const char* tips;
        QColor color;
        QColor back;
    };
    // clang-format off
    const Row rows[] = {
        {1, "Radar is OK", "Radar hardware works normally", Qt::darkGreen, Qt::white},
        {2, "Warning! Radar fault!", "Power off and repair the device", Qt::red, lightYellow},
        {8, "Warning! High jammer on carrier frequency! Radar may be malfunction!", "Change radar carrier frequency", Qt::red, lightYellow},
        {10, "Warning! Clutter level is critical! High probability of low doppler targets miss!", "Correct working zones parameters. Possibility of high wind", Qt::red, Qt::white},
        {11, "Warning! Clutter level is high! Probability of low doppler targets miss!", "Correct working zones parameters. Exclude clutter sources", Qt::red, Qt::white},
        {12, "Clutter is present...", "Check clutter source presence in working zones. Check clutter location on camera. Target presence is also possible", Qt::darkYellow, Qt::white},
        {13, "Warning! Reflections level is high! High probability of false alarms!", "Correct working zones parameters. Change radar location", Qt::red, Qt::white},
        {14, "Reflections are present...", "Check reflection location on camera. False alarm or target presense are possible", Qt::darkYellow, Qt::white},
        {15, "Warning! Target tracking resumed!", "Confirm target presence on camera. Target started moving again or left radio shadow region", Qt::darkGreen, lightYellow},
        {16, "Warning! New target was tracked!", "Confirm target presence on camera. Recognize target type", Qt::darkGreen, lightYellow},
        {17, "Tracking single target...", "Continue camera control of the target", Qt::darkGreen, Qt::white},
        {18, "Tracking multiple targets...", "Continue camera control of the targets", Qt::darkGreen, Qt::white},
        {19, "Too many tracking targets! Probability of useful targets miss!", "Correct working zones parameters. Radar operates near the performanse limit", Qt::darkYellow, Qt::white},
        {20, "Warning! Target tracking finished!", "Target left working zone, stopped or entered radio shadow region", Qt::darkGreen, lightYellow},
        {21, "Searching for targets...", "No targets in working zones. Continue watching", Qt::darkGreen, Qt::white},
    };
    // clang-format on
    for (const Row& row : rows) {
        MsgInfo info(static_cast<quint8>(row.code));
        EXPECT_EQ(info.code, row.code);
        EXPECT_EQ(info.getText(), QString::fromLatin1(row.text)) << row.code;
        EXPECT_EQ(info.getTips(), QString::fromLatin1(row.tips)) << row.code;
        EXPECT_EQ(info.getColor(), row.color) << row.code;
        EXPECT_EQ(info.getBackColor(), row.back) << row.code;
    }
    for (int code : {0, 3, 4, 5, 6, 7, 9, 22, 255}) {
        MsgInfo info(static_cast<quint8>(code));
        EXPECT_EQ(info.getText(), QStringLiteral("???")) << code;
        EXPECT_TRUE(info.getTips().isEmpty()) << code;
        EXPECT_EQ(info.getColor(), QColor(Qt::black)) << code;
        EXPECT_EQ(info.getBackColor(), QColor(Qt::white)) << code;
    }
    EXPECT_STREQ(MsgInfo::staticMetaObject.className(), "ProtoFormats::HelperMsg::MsgInfo");
}
