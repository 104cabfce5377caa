#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>

namespace zelttest {

/// What the fake camera serves.
struct FakeCameraOptions
{
    int width = 320;
    int height = 180;
    int rate = 25;
    /// A block of blockColor drawn on a black picture; none when empty.
    QRect block;
    QColor blockColor = QColor(255, 0, 0);
    /// Every RTP packet carries a detection record whose first box is the block.
    bool record = false;
    /// Added to the record's frame time (the packet's reference time stays the frame's time).
    std::int64_t recordOffset = 0;
    /// The extension element is cut to 100 bytes.
    bool shortElement = false;
    /// Each frame carries its production time (ms since the epoch, wall clock) as a top row of
    /// black and white blocks, see clockBit().
    bool clockRows = false;
    /// A grey bar crosses the lower quarter of the picture, a step each frame, so that no two
    /// frames in a row are alike; it keeps 16 pixels off the picture's left and right edges.
    bool sweep = false;
    QString mount = QStringLiteral("/test");
    /// The loopback address the server binds and its url names.
    QString address = QStringLiteral("127.0.0.1");
    /// 0 lets the system choose.
    int port = 0;
    /// Video bit rate of the encoder.
    int bitrate = 4000000;
    /// An audio stream (silence, A-law) comes before the video in the session description.
    bool audioFirst = false;
};

/// The clock row: bit i (from the most significant of 48 bits) is the block of clockBlock
/// pixels square at column i * clockBlock, row 0; white for 1.
constexpr int clockBlock = 32;
constexpr int clockBits = 48;

/// An RTSP camera on 127.0.0.1: one shared H.264 mount served by RtspServerImpl in the GLib
/// default main context (iterated by the Qt event loop of the thread that runs it). Faults can
/// be switched at any time from that thread.
class FakeRtspCamera
{
public:
    explicit FakeRtspCamera(const FakeCameraOptions& options);
    ~FakeRtspCamera();

    /// Listens on a free port; throws when it cannot.
    void start();
    int port() const;
    QString url() const;

    /// Closes the listening socket: new connections are refused, open sessions go on.
    void refuse();
    /// Listens again on the same port.
    void accept();
    /// Closes every client connection.
    void drop();
    /// Frames stop (true) or flow again (false); the sessions stay open.
    void stall(bool stalled);
    /// The client connections open now: those that both ends hold open, taken by the server or
    /// still waiting for it; a connection its client has closed is not open, even while the
    /// server has still to take or drop it.
    int clients() const;
    /// The client connections accepted since the start that their clients still held open when
    /// the server took them.
    int connections() const;

    /// The state the streaming threads' probes share.
    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace zelttest
