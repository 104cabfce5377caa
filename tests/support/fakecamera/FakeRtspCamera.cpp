#include "FakeRtspCamera.h"

#include "frontend/videoprocessing/DroneMeta.h"

#include <zeltgst/PtrGObject>
#include <zeltgst/PtrGstRtsp>
#include <zeltgst/RtspServer>

#include <gst/rtp/gstrtpbuffer.h>
#include <gst/rtsp-server/rtsp-client.h>
#include <gst/video/video.h>

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace zelttest {

using zelt::gst::PtrGObject;

struct FakeRtspCamera::Private
{
    FakeCameraOptions options;
    std::unique_ptr<zelt::gst::RtspServerImpl> server;
    std::atomic<bool> stalled {false};
    std::atomic<int> frames {0};
    int connections = 0;
    int port = 0;
    std::uint8_t blockY = 0;
    std::uint8_t blockU = 128;
    std::uint8_t blockV = 128;
};

namespace {

std::uint8_t clampByte(double value)
{
    return static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value + 0.5));
}

void fillPlane(GstVideoFrame* frame, int plane, int x, int y, int width, int height, std::uint8_t value)
{
    auto* data = static_cast<std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(frame, plane));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(frame, plane);
    const int planeWidth = GST_VIDEO_FRAME_COMP_WIDTH(frame, plane);
    const int planeHeight = GST_VIDEO_FRAME_COMP_HEIGHT(frame, plane);
    for (int row = std::max(0, y); row < std::min(planeHeight, y + height); ++row) {
        const int from = std::max(0, x);
        const int to = std::min(planeWidth, x + width);
        if (to > from)
            std::memset(data + row * stride + from, value, static_cast<size_t>(to - from));
    }
}

/// Paints the block and the clock row into the raw I420 picture before it is encoded.
GstPadProbeReturn paintPicture(GstPad* pad, GstPadProbeInfo* info, gpointer user)
{
    auto* d = static_cast<FakeRtspCamera::Private*>(user);
    GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    PtrGObject<GstCaps> caps(gst_pad_get_current_caps(pad));
    GstVideoInfo videoInfo;
    if (!caps || !gst_video_info_from_caps(&videoInfo, caps.get()))
        return GST_PAD_PROBE_OK;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &videoInfo, buffer, GST_MAP_WRITE))
        return GST_PAD_PROBE_OK;
    const QRect& block = d->options.block;
    if (!block.isEmpty()) {
        fillPlane(&frame, 0, block.x(), block.y(), block.width(), block.height(), d->blockY);
        fillPlane(&frame, 1, block.x() / 2, block.y() / 2, (block.width() + 1) / 2, (block.height() + 1) / 2,
                  d->blockU);
        fillPlane(&frame, 2, block.x() / 2, block.y() / 2, (block.width() + 1) / 2, (block.height() + 1) / 2,
                  d->blockV);
    }
    if (d->options.sweep) {
        const int width = GST_VIDEO_FRAME_WIDTH(&frame);
        const int height = GST_VIDEO_FRAME_HEIGHT(&frame);
        constexpr int bar = 8;
        const int travel = std::max(1, width - 32 - bar);
        const int x = 16 + (d->frames++ * bar) % travel;
        fillPlane(&frame, 0, x, height * 3 / 4, bar, height / 4 - 8, 160);
    }
    if (d->options.clockRows) {
        const auto now
            = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count();
        for (int bit = 0; bit < clockBits; ++bit) {
            const bool one = (static_cast<std::uint64_t>(now) >> (clockBits - 1 - bit)) & 1u;
            fillPlane(&frame, 0, bit * clockBlock, 0, clockBlock, clockBlock, one ? 235 : 16);
            fillPlane(&frame, 1, bit * clockBlock / 2, 0, clockBlock / 2, clockBlock / 2, 128);
            fillPlane(&frame, 2, bit * clockBlock / 2, 0, clockBlock / 2, clockBlock / 2, 128);
        }
    }
    gst_video_frame_unmap(&frame);
    return GST_PAD_PROBE_OK;
}

/// Adds the detection record to one RTP packet; false when the packet could not be changed.
gboolean addRecord(GstBuffer** buffer, guint, gpointer user)
{
    auto* d = static_cast<FakeRtspCamera::Private*>(user);
    *buffer = gst_buffer_make_writable(*buffer);
    const GstClockTime time = GST_BUFFER_PTS(*buffer);
    if (!GST_CLOCK_TIME_IS_VALID(time))
        return TRUE;
    zydo::DroneMetaRTPParam param {};
    const QRect& block = d->options.block;
    param.meta.drons[0].x = static_cast<std::uint16_t>(block.x());
    param.meta.drons[0].y = static_cast<std::uint16_t>(block.y());
    param.meta.drons[0].width = static_cast<std::uint16_t>(block.width());
    param.meta.drons[0].height = static_cast<std::uint16_t>(block.height());
    param.meta.drons[0].confidence = 0.9f;
    for (int i = 1; i < 10; ++i)
        param.meta.drons[i].empty = true;
    param.meta.timestamp = time + static_cast<std::uint64_t>(d->options.recordOffset);
    param.bufferTimestamp = time;
    GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
    if (!gst_rtp_buffer_map(*buffer, GST_MAP_READWRITE, &rtp))
        return TRUE;
    const guint size = d->options.shortElement ? 100u : static_cast<guint>(sizeof(param));
    gst_rtp_buffer_add_extension_twobytes_header(&rtp, 0, zydo::DRONE_META_RTP_ID, &param, size);
    gst_rtp_buffer_unmap(&rtp);
    return TRUE;
}

/// On the payloader's output: drops everything while stalled, otherwise adds the records.
GstPadProbeReturn handlePackets(GstPad*, GstPadProbeInfo* info, gpointer user)
{
    auto* d = static_cast<FakeRtspCamera::Private*>(user);
    if (d->stalled)
        return GST_PAD_PROBE_DROP;
    if (!d->options.record)
        return GST_PAD_PROBE_OK;
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        addRecord(&buffer, 0, d);
        GST_PAD_PROBE_INFO_DATA(info) = buffer;
    } else if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
        GstBufferList* list = gst_buffer_list_make_writable(GST_PAD_PROBE_INFO_BUFFER_LIST(info));
        gst_buffer_list_foreach(list, &addRecord, d);
        GST_PAD_PROBE_INFO_DATA(info) = list;
    }
    return GST_PAD_PROBE_OK;
}

void configureMedia(GstRTSPMediaFactory*, GstRTSPMedia* media, gpointer user)
{
    PtrGObject<GstElement> element(gst_rtsp_media_get_element(media));
    PtrGObject<GstElement> painter(gst_bin_get_by_name(GST_BIN(element.get()), "painter"));
    const auto* options = &static_cast<FakeRtspCamera::Private*>(user)->options;
    PtrGObject<GstElement> payloader(
        gst_bin_get_by_name(GST_BIN(element.get()), options->audioFirst ? "pay1" : "pay0"));
    if (painter) {
        PtrGObject<GstPad> pad(gst_element_get_static_pad(painter.get(), "src"));
        gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, &paintPicture, user, nullptr);
    }
    if (payloader) {
        PtrGObject<GstPad> pad(gst_element_get_static_pad(payloader.get(), "src"));
        gst_pad_add_probe(pad.get(),
                          static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                          &handlePackets, user, nullptr);
    }
}

GstRTSPFilterResult removeClient(GstRTSPServer*, GstRTSPClient*, gpointer)
{
    return GST_RTSP_FILTER_REMOVE;
}

/// Whether the client of a connection the server has just taken still holds it open. A client
/// that gave up an attempt at once (a link switched offline right after it started) may have
/// closed its connection before the server took it from the listening socket's queue; the server
/// then takes it only to find it closed and drop it.
bool heldOpen(GstRTSPClient* client)
{
    GstRTSPConnection* connection = gst_rtsp_client_get_connection(client);
    GSocket* socket = connection ? gst_rtsp_connection_get_read_socket(connection) : nullptr;
    if (!socket)
        return false;
    tcp_info info {};
    socklen_t size = sizeof(info);
    return getsockopt(g_socket_get_fd(socket), IPPROTO_TCP, TCP_INFO, &info, &size) == 0
        && info.tcpi_state == TCP_ESTABLISHED;
}

/// Called as the server takes a connection, before the client's own thread handles it.
void countConnection(GstRTSPServer*, GstRTSPClient* client, gpointer user)
{
    if (heldOpen(client))
        ++static_cast<FakeRtspCamera::Private*>(user)->connections;
}

/// The TCP connections on \a address and \a port that both ends hold open, as the system
/// knows them: the server's clients and those still waiting in its listening socket's queue,
/// and none that its client has closed, even while the server has not yet taken or dropped it;
/// -1 when the system did not tell.
int establishedConnections(const QString& address, int port)
{
    in_addr bound {};
    if (inet_pton(AF_INET, address.toLatin1().constData(), &bound) != 1)
        return -1;
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return -1;
    // Only the port's established sockets: the kernel leaves out those of other states and ports.
    struct
    {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } ask {};
    ask.header.nlmsg_len = sizeof(ask);
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.request.sdiag_family = AF_INET;
    ask.request.sdiag_protocol = IPPROTO_TCP;
    ask.request.idiag_states = 1u << TCP_ESTABLISHED;
    ask.request.id.idiag_sport = htons(static_cast<std::uint16_t>(port));
    sockaddr_nl kernel {};
    kernel.nl_family = AF_NETLINK;
    int count = -1;
    if (::sendto(fd, &ask, sizeof(ask), 0, reinterpret_cast<sockaddr*>(&kernel), sizeof(kernel)) == sizeof(ask)) {
        int found = 0;
        alignas(nlmsghdr) char buffer[1 << 15];
        for (bool more = true; more;) {
            const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            int left = static_cast<int>(got);
            for (auto* header = reinterpret_cast<nlmsghdr*>(buffer); more && NLMSG_OK(header, left);
                 header = NLMSG_NEXT(header, left)) {
                if (header->nlmsg_type == NLMSG_DONE) {
                    count = found;
                    more = false;
                } else if (header->nlmsg_type == NLMSG_ERROR) {
                    more = false;
                } else {
                    const auto* socket = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
                    if (socket->idiag_state == TCP_ESTABLISHED && ntohs(socket->id.idiag_sport) == port
                        && socket->id.idiag_src[0] == bound.s_addr)
                        ++found;
                }
            }
        }
    }
    ::close(fd);
    return count;
}

} // namespace

FakeRtspCamera::FakeRtspCamera(const FakeCameraOptions& options)
    : d(std::make_unique<Private>())
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    d->options = options;
    const double r = options.blockColor.red();
    const double g = options.blockColor.green();
    const double b = options.blockColor.blue();
    d->blockY = clampByte(0.257 * r + 0.504 * g + 0.098 * b + 16);
    d->blockU = clampByte(-0.148 * r - 0.291 * g + 0.439 * b + 128);
    d->blockV = clampByte(0.439 * r - 0.368 * g - 0.071 * b + 128);

    d->server = std::make_unique<zelt::gst::RtspServerImpl>(
        zelt::gst::RtspServerConfig {d->options.address.toStdString(), std::uint32_t(d->options.port)});
    PtrGObject<GstRTSPMediaFactory> factory(gst_rtsp_media_factory_new());
    // The media's streams are announced in the order of their payloaders' numbers.
    const QString audio = options.audioFirst ? QStringLiteral("audiotestsrc is-live=true wave=silence"
                                                              " ! audio/x-raw,rate=8000,channels=1 ! alawenc"
                                                              " ! rtppcmapay name=pay0 pt=8 ")
                                             : QString();
    const QString launch = QStringLiteral("( %6videotestsrc is-live=true pattern=black"
                                          " ! video/x-raw,format=I420,width=%1,height=%2,framerate=%3/1"
                                          " ! identity name=painter ! openh264enc bitrate=%4 gop-size=%3 complexity=low"
                                          " ! rtph264pay name=pay%5 pt=96 config-interval=-1 )")
                               .arg(options.width)
                               .arg(options.height)
                               .arg(options.rate)
                               .arg(options.bitrate)
                               .arg(options.audioFirst ? 1 : 0)
                               .arg(audio);
    gst_rtsp_media_factory_set_launch(factory.get(), launch.toUtf8().constData());
    gst_rtsp_media_factory_set_shared(factory.get(), TRUE);
    g_signal_connect(factory.get(), "media-configure", G_CALLBACK(&configureMedia), d.get());
    g_signal_connect(d->server->get(), "client-connected", G_CALLBACK(&countConnection), d.get());
    // The mount points take over the factory's one reference.
    gst_rtsp_mount_points_add_factory(d->server->mountpoints().get(), options.mount.toUtf8().constData(),
                                      factory.get());
}

FakeRtspCamera::~FakeRtspCamera()
{
    drop();
    d->server->stop();
}

void FakeRtspCamera::start()
{
    d->server->start();
    d->port = gst_rtsp_server_get_bound_port(d->server->get());
    if (d->port <= 0)
        throw std::runtime_error("fake camera: no port");
    // Later starts must bind the same port.
    g_object_set(d->server->get(), "service", std::to_string(d->port).c_str(), nullptr);
}

int FakeRtspCamera::port() const
{
    return d->port;
}

QString FakeRtspCamera::url() const
{
    return QStringLiteral("rtsp://%1:%2%3").arg(d->options.address).arg(d->port).arg(d->options.mount);
}

void FakeRtspCamera::refuse()
{
    d->server->stop();
}

void FakeRtspCamera::accept()
{
    d->server->start();
}

void FakeRtspCamera::drop()
{
    gst_rtsp_server_client_filter(d->server->get(), &removeClient, nullptr);
}

void FakeRtspCamera::stall(bool stalled)
{
    d->stalled = stalled;
}

int FakeRtspCamera::clients() const
{
    // The kernel's view, not the server's list of clients: the server takes a connection from
    // its queue and drops one its client closed only when its threads get to it, so its list
    // would count a connection its client closed long before and miss one that waits.
    return establishedConnections(d->options.address, d->port);
}

int FakeRtspCamera::connections() const
{
    return d->connections;
}

} // namespace zelttest
