#include <zeltgst/RtspServer>

#include <exception/General>
#include <exception/KeyInfo>

#include <gst/rtsp-server/rtsp-session-pool.h>

namespace zelt {
namespace gst {

namespace {

gboolean cleanupSessions(gpointer data)
{
    auto* server = static_cast<GstRTSPServer*>(data);
    GstRTSPSessionPool* pool = gst_rtsp_server_get_session_pool(server);
    if (pool) {
        gst_rtsp_session_pool_cleanup(pool);
        g_object_unref(pool);
    }
    return TRUE;
}

} // namespace

RtspServer::~RtspServer() = default;

RtspServerImpl::RtspServerImpl(const RtspServerConfig& config)
    : m_timerId(0)
    , m_serverId(0)
    , m_server(gst_rtsp_server_new())
{
    const std::string service = std::to_string(config.port);
    g_object_set(m_server.get(), "service", service.c_str(), "address", config.hostname.c_str(), nullptr);
    m_timerId = g_timeout_add_seconds(2, &cleanupSessions, m_server.get());
}

RtspServerImpl::~RtspServerImpl()
{
    if (m_timerId != 0)
        g_source_remove(m_timerId);
    if (m_serverId != 0)
        g_source_remove(m_serverId);
}

void RtspServerImpl::start()
{
    if (m_serverId != 0)
        return;
    m_serverId = gst_rtsp_server_attach(m_server.get(), nullptr);
    if (m_serverId == 0)
        BOOST_THROW_EXCEPTION(exception::General()
                              << exception::KeyInfo("Can't attach the server to the default maincontext"));
}

void RtspServerImpl::stop()
{
    if (m_serverId == 0)
        return;
    g_source_remove(m_serverId);
    m_serverId = 0;
}

GstRTSPServer* RtspServerImpl::get() const
{
    return m_server.get();
}

PtrGObject<GstRTSPMountPoints> RtspServerImpl::mountpoints() const
{
    return PtrGObject<GstRTSPMountPoints>(gst_rtsp_server_get_mount_points(m_server.get()));
}

} // namespace gst
} // namespace zelt
