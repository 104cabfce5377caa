#pragma once

#include "frontend/cameras/CameraStreamImpl.h"
#include "frontend/videoprocessing/FrameProvider.h"

#include <zeltnet/StableLink>

#include <QObject>

#include <vector>

namespace zelttest {

/// A frame provider without GStreamer whose link follows the link controller's rules closely
/// enough for the stream logic: online goes CONNECTING (the test connects it), offline from a
/// connected link passes through a disconnecting phase that ignores online until finishStop().
class FakeFrameProvider : public QObject, public videoprocessing::FrameProvider
{
    Q_OBJECT
    Q_INTERFACES(videoprocessing::FrameProvider)

public:
    FakeFrameProvider(const QString& name, zelt::gst::RtspProtocols::Protocols protocols, QObject* parent);
    ~FakeFrameProvider() override;

    QSize frameSize() const override { return m_frameSize; }
    int fps() const override { return m_fps; }
    EmitterSignalsPin emitterSignals() const override { return m_emitterSignals; }
    void switchToOnline() override;
    void switchToOffline() override;
    LinkState linkState() const override { return m_state; }
    LinkSignalsPin linkSignals() const override { return m_linkSignals; }
    QString url() const override { return m_url; }
    void setUrl(const QString& url) override;

    /// Reports a state as the controller would.
    void report(zelt::net::StableLinkState state);
    /// Ends a disconnecting phase: the link is OFFLINE.
    void finishStop();
    /// Hands out a frame of \a size.
    void emitFrame(const QSize& size);

    zelt::gst::RtspProtocols::Protocols protocols;
    bool slowStop = false;
    bool disconnecting = false;
    int onlineCalls = 0;
    int offlineCalls = 0;
    std::vector<QString> urls;
    /// The address each switch from OFFLINE to CONNECTING started on.
    std::vector<QString> connectingUrls;
    int m_fps = 0;

    /// The factory for the stream, camera, manager and facade: every provider made is listed in
    /// \a made.
    static oculon::FrameProviderFactory factory(std::vector<FakeFrameProvider*>* made = nullptr);

private:
    QString m_url;
    QSize m_frameSize {-1, -1};
    LinkState m_state = LinkState::OFFLINE;
    videoprocessing::FrameEmitterSignals* m_emitterSignals;
    zelt::net::StableLinkSignals* m_linkSignals;
};

} // namespace zelttest
