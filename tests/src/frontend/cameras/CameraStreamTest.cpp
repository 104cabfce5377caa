#include "FakeFrameProvider.h"
#include "RecordingSurface.h"

#include "frontend/cameras/CameraStreamImpl.h"
#include "frontend/videoprocessing/CameraSource.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using oculon::CameraStreamImpl;
using zelt::net::StableLinkState;
using zelttest::FakeFrameProvider;
using zelttest::RecordingSurface;

namespace {

class CameraStreamTest : public ::testing::Test
{
protected:
    CameraStreamTest()
    {
        config.stream.rtsp.protocols = zelt::gst::RtspProtocols::TCP;
        config.previewStream.rtsp.protocols = zelt::gst::RtspProtocols::UDP;
        stream = std::make_unique<CameraStreamImpl>(videoprocessing::VizorsSettings(), config,
                                                    zelt::net::StableLinkPolicySettings(), nullptr,
                                                    FakeFrameProvider::factory(&made));
        full = made.at(0);
        preview = made.at(1);
    }

    /// A source shown on a surface of its own; the surface records the frames.
    RecordingSurface* show()
    {
        auto* source = qobject_cast<videoprocessing::CameraSource*>(stream->source());
        surfaces.push_back(std::make_unique<RecordingSurface>());
        source->setVideoSurface(surfaces.back().get());
        sources.push_back(source);
        return surfaces.back().get();
    }

    oculon::OculonConfig config;
    std::vector<FakeFrameProvider*> made;
    std::unique_ptr<CameraStreamImpl> stream;
    FakeFrameProvider* full = nullptr;
    FakeFrameProvider* preview = nullptr;
    std::vector<std::unique_ptr<RecordingSurface>> surfaces;
    std::vector<videoprocessing::CameraSource*> sources;
};

} // namespace

TEST_F(CameraStreamTest, ProvidersTakeTheirNamesProtocolsAndStayOffline)
{
    EXPECT_EQ(full->objectName(), "FullSizeProvider");
    EXPECT_EQ(preview->objectName(), "PreviewProvider");
    EXPECT_EQ(full->protocols, zelt::gst::RtspProtocols::TCP);
    EXPECT_EQ(preview->protocols, zelt::gst::RtspProtocols::UDP);
    EXPECT_EQ(full->linkState(), StableLinkState::OFFLINE);
    EXPECT_EQ(stream->linkState(), StableLinkState::OFFLINE);
    EXPECT_EQ(qobject_cast<orvexcore::CameraStream*>(static_cast<QObject*>(stream.get())), stream.get());
}

TEST_F(CameraStreamTest, NamesAndAddresses)
{
    const auto* holder = stream->streamSourceSignals().get();
    QSignalSpy names(holder, &orvexcore::CameraStreamSourceSignals::nameChanged);
    QSignalSpy fulls(holder, &orvexcore::CameraStreamSourceSignals::fullSizeUrlChanged);
    QSignalSpy previews(holder, &orvexcore::CameraStreamSourceSignals::previewUrlChanged);
    stream->setName("Main");
    stream->setName("Main");
    EXPECT_EQ(names.count(), 2) << "every call announces the name";

    // An offline full-size link only takes the address.
    stream->setFullSizeUrl("rtsp://cam/full");
    stream->setFullSizeUrl("rtsp://cam/full");
    EXPECT_EQ(full->urls, std::vector<QString> {"rtsp://cam/full"});
    EXPECT_EQ(full->linkState(), StableLinkState::OFFLINE);
    EXPECT_EQ(fulls.count(), 1);
    EXPECT_EQ(stream->fullSizeUrl(), "rtsp://cam/full");

    // The preview goes online with each new address, also after the stream went offline.
    stream->setPreviewUrl("rtsp://cam/preview");
    EXPECT_EQ(preview->linkState(), StableLinkState::CONNECTING);
    stream->setPreviewUrl("rtsp://cam/preview");
    EXPECT_EQ(previews.count(), 1);
    stream->switchToOffline();
    EXPECT_EQ(stream->linkState(), StableLinkState::OFFLINE);
    stream->setPreviewUrl("rtsp://cam/preview2");
    EXPECT_EQ(stream->linkState(), StableLinkState::CONNECTING);
    // A connected preview is restarted on its new address at once: a running pipeline keeps the
    // address it started with.
    preview->report(StableLinkState::CONNECTED);
    stream->setPreviewUrl("rtsp://cam/preview3");
    EXPECT_EQ(preview->linkState(), StableLinkState::CONNECTING);
    EXPECT_EQ(preview->url(), "rtsp://cam/preview3");
    EXPECT_EQ(preview->connectingUrls.back(), "rtsp://cam/preview3");
    EXPECT_TRUE(full->urls.size() == 1) << "the full-size link is driven only by its own setters";
}

TEST_F(CameraStreamTest, SourcesFollowTheFullSizeLinkAndLeaveWhenCleared)
{
    RecordingSurface* first = show();
    RecordingSurface* second = show();
    preview->emitFrame({64, 36});
    full->emitFrame({1920, 1080});
    EXPECT_EQ(first->presented, QList<QSize> {QSize(64, 36)});
    EXPECT_EQ(second->presented, QList<QSize> {QSize(64, 36)});

    stream->setFullSizeUrl("rtsp://cam/full");
    stream->setUseFullSize(true);
    stream->setUseFullSize(true);
    EXPECT_EQ(full->onlineCalls, 1);
    preview->emitFrame({64, 36});
    EXPECT_EQ(first->presented.size(), 2) << "the preview stays until the full-size link is connected";
    full->report(StableLinkState::CONNECTED);
    full->emitFrame({1920, 1080});
    preview->emitFrame({64, 36});
    EXPECT_EQ(first->presented.last(), QSize(1920, 1080));
    EXPECT_EQ(second->presented.last(), QSize(1920, 1080));
    EXPECT_EQ(first->presented.size(), 3);

    // Any other report brings the preview back.
    full->report(StableLinkState::CONNECTING);
    preview->emitFrame({64, 36});
    EXPECT_EQ(first->presented.last(), QSize(64, 36));

    // A cleared surface takes its source out of the list; later switches leave it alone.
    sources[0]->setVideoSurface(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    full->report(StableLinkState::CONNECTED);
    full->emitFrame({1920, 1080});
    EXPECT_EQ(second->presented.last(), QSize(1920, 1080));
    EXPECT_EQ(first->presented.size(), 4);

    // Switching off returns the picture with the full-size link's next report.
    stream->setUseFullSize(false);
    EXPECT_EQ(full->linkState(), StableLinkState::OFFLINE);
    preview->emitFrame({64, 36});
    EXPECT_EQ(second->presented.last(), QSize(64, 36));
}

TEST_F(CameraStreamTest, AFullSizeRestartWaitsForTheOfflineReportOfADisconnectingLink)
{
    show();
    full->slowStop = true;
    stream->setFullSizeUrl("rtsp://cam/a");
    stream->setUseFullSize(true);
    full->report(StableLinkState::CONNECTED);

    stream->setFullSizeUrl("rtsp://cam/b");
    EXPECT_TRUE(full->disconnecting);
    EXPECT_EQ(full->url(), "rtsp://cam/b");
    full->finishStop();
    EXPECT_EQ(full->linkState(), StableLinkState::CONNECTING) << "switched online on its OFFLINE report";
    full->report(StableLinkState::CONNECTED);
    full->emitFrame({1280, 720});
    EXPECT_EQ(surfaces[0]->presented.last(), QSize(1280, 720));

    // A link that is merely connecting restarts at once.
    full->slowStop = false;
    full->report(StableLinkState::CONNECTING);
    stream->setFullSizeUrl("rtsp://cam/c");
    EXPECT_EQ(full->linkState(), StableLinkState::CONNECTING);
    EXPECT_EQ(full->url(), "rtsp://cam/c");
}

/// A stream without a full-size address: asking for the full-size picture dials nothing and the
/// preview stays; the address, once given, starts the full-size link, and taken away again it
/// stops the link without a restart, also when the link is still disconnecting.
TEST_F(CameraStreamTest, WithoutAFullSizeAddressTheFullSizeProviderStaysOffline)
{
    RecordingSurface* surface = show();
    stream->setPreviewUrl("rtsp://cam/preview");
    stream->setUseFullSize(true);
    EXPECT_EQ(full->onlineCalls, 0);
    EXPECT_EQ(full->linkState(), StableLinkState::OFFLINE);
    preview->emitFrame({64, 36});
    EXPECT_EQ(surface->presented, QList<QSize> {QSize(64, 36)});

    stream->setFullSizeUrl("rtsp://cam/full");
    EXPECT_EQ(full->linkState(), StableLinkState::CONNECTING);
    EXPECT_EQ(full->connectingUrls, std::vector<QString> {"rtsp://cam/full"});
    full->report(StableLinkState::CONNECTED);
    full->emitFrame({1920, 1080});
    EXPECT_EQ(surface->presented.last(), QSize(1920, 1080));

    full->slowStop = true;
    stream->setFullSizeUrl("");
    EXPECT_TRUE(full->disconnecting);
    full->finishStop();
    EXPECT_EQ(full->linkState(), StableLinkState::OFFLINE) << "not switched online on its OFFLINE report";
    EXPECT_EQ(full->onlineCalls, 1);
    preview->emitFrame({64, 36});
    EXPECT_EQ(surface->presented.last(), QSize(64, 36));

    // The window closed and opened again, still without an address.
    stream->setUseFullSize(false);
    stream->setUseFullSize(true);
    EXPECT_EQ(full->onlineCalls, 1);
    EXPECT_EQ(full->linkState(), StableLinkState::OFFLINE);
}

TEST_F(CameraStreamTest, SizeFromThePreviewRateFromTheFullSize)
{
    QSignalSpy sizes(stream->streamSourceSignals().get(), &orvexcore::CameraStreamSourceSignals::frameSizeChanged);
    full->emitFrame({1920, 1080});
    preview->emitFrame({640, 360});
    EXPECT_EQ(sizes.count(), 1);
    EXPECT_EQ(stream->previewFrameSize(), QSize(640, 360));
    full->m_fps = 25;
    preview->m_fps = 5;
    EXPECT_EQ(stream->fps(), 25);
}

/// A stream without a preview address shows what its full-size link plays: the stream reports
/// that link's state, so the camera window tells the picture it shows, not a preview that never
/// comes, and the preview provider, with nothing to dial, is not switched online. A preview
/// address given later brings the preview's link back as the stream's; taken away again, it
/// takes the preview provider offline.
TEST_F(CameraStreamTest, WithoutAPreviewAddressTheStreamReportsTheFullSizeLink)
{
    std::vector<StableLinkState> links;
    QObject::connect(stream->linkSignals().get(), &zelt::net::StableLinkSignals::linkStateChanged,
                     [&links](const StableLinkState& state) { links.push_back(state); });
    stream->setFullSizeUrl("rtsp://cam/full");
    stream->switchToOnline();
    EXPECT_EQ(preview->onlineCalls, 0) << "a provider without an address is not switched online";
    EXPECT_EQ(preview->linkState(), StableLinkState::OFFLINE);
    EXPECT_EQ(stream->linkState(), StableLinkState::OFFLINE);
    preview->report(StableLinkState::DISCONNECTED);
    EXPECT_TRUE(links.empty()) << "the preview's reports are not the stream's";

    // The camera window asks for the full-size picture; its link connects and plays.
    RecordingSurface* surface = show();
    stream->setUseFullSize(true);
    EXPECT_EQ(stream->linkState(), StableLinkState::CONNECTING);
    full->report(StableLinkState::CONNECTED);
    EXPECT_EQ(stream->linkState(), StableLinkState::CONNECTED);
    EXPECT_EQ(links, (std::vector<StableLinkState> {StableLinkState::CONNECTING, StableLinkState::CONNECTED}));
    full->m_fps = 15;
    EXPECT_EQ(stream->fps(), 15);
    full->emitFrame({640, 360});
    EXPECT_EQ(surface->presented, QList<QSize> {QSize(640, 360)}) << "the full-size picture is shown";

    // A preview address makes the preview's link the stream's again, at once.
    // The preview's link, left disconnected, is restarted on the address, and each of its
    // reports is the stream's.
    links.clear();
    stream->setPreviewUrl("rtsp://cam/preview");
    EXPECT_EQ(stream->linkState(), preview->linkState());
    EXPECT_EQ(links, (std::vector<StableLinkState> {StableLinkState::OFFLINE, StableLinkState::CONNECTING}));
    EXPECT_EQ(preview->connectingUrls, std::vector<QString> {"rtsp://cam/preview"});
    full->report(StableLinkState::DISCONNECTED);
    EXPECT_EQ(links.size(), 2u) << "the full-size link's reports are no longer the stream's";

    // The preview address taken away: the preview provider goes offline and stays there.
    preview->report(StableLinkState::CONNECTED);
    stream->setPreviewUrl("");
    EXPECT_EQ(preview->linkState(), StableLinkState::OFFLINE);
    EXPECT_EQ(stream->linkState(), full->linkState());
    const int onlineCalls = preview->onlineCalls;
    stream->switchToOnline();
    EXPECT_EQ(preview->onlineCalls, onlineCalls);
    EXPECT_EQ(preview->linkState(), StableLinkState::OFFLINE);
}

/// Either link, the preview's and the full-size picture's, moved to a new address while it
/// plays: it is restarted on it, waiting for the OFFLINE report of a link that is still
/// disconnecting; several addresses in a row end on the last one with one start; the same
/// address restarts nothing; an empty address, or a switch offline, while it disconnects leaves
/// it offline; a switch online while it disconnects is not lost.
TEST_F(CameraStreamTest, EitherLinkIsRestartedOnANewAddressAndEndsOnTheLastOne)
{
    struct Link
    {
        const char* name;
        FakeFrameProvider* provider;
        void (CameraStreamImpl::*setUrl)(const QString&);
        std::function<void(CameraStreamImpl&, bool)> want;
    };
    const Link links[] = {
        {"preview", preview, &CameraStreamImpl::setPreviewUrl,
         [](CameraStreamImpl& s, bool on) { on ? s.switchToOnline() : s.switchToOffline(); }},
        {"full size", full, &CameraStreamImpl::setFullSizeUrl,
         [](CameraStreamImpl& s, bool on) { s.setUseFullSize(on); }},
    };
    for (const Link& link : links) {
        SCOPED_TRACE(link.name);
        FakeFrameProvider* provider = link.provider;
        const auto set = [&](const char* url) { (stream.get()->*link.setUrl)(QString::fromLatin1(url)); };
        link.want(*stream, true);
        set("rtsp://cam/a");
        ASSERT_EQ(provider->linkState(), StableLinkState::CONNECTING);
        provider->report(StableLinkState::CONNECTED);
        provider->slowStop = true;

        // Two addresses while the first restart disconnects: one start, on the last.
        const size_t starts = provider->connectingUrls.size();
        set("rtsp://cam/b");
        EXPECT_TRUE(provider->disconnecting);
        set("rtsp://cam/c");
        EXPECT_EQ(provider->url(), "rtsp://cam/c");
        provider->finishStop();
        EXPECT_EQ(provider->linkState(), StableLinkState::CONNECTING) << "switched online on its OFFLINE report";
        ASSERT_EQ(provider->connectingUrls.size(), starts + 1);
        EXPECT_EQ(provider->connectingUrls.back(), "rtsp://cam/c");
        provider->report(StableLinkState::CONNECTED);

        // The same address again, as every synchronisation of the settings sets it.
        const int online = provider->onlineCalls;
        const int offline = provider->offlineCalls;
        set("rtsp://cam/c");
        EXPECT_EQ(provider->onlineCalls, online);
        EXPECT_EQ(provider->offlineCalls, offline);
        EXPECT_EQ(provider->linkState(), StableLinkState::CONNECTED);

        // Taken away while the restart disconnects: the link stays offline.
        set("rtsp://cam/d");
        set("");
        provider->finishStop();
        EXPECT_EQ(provider->linkState(), StableLinkState::OFFLINE);
        EXPECT_EQ(provider->connectingUrls.size(), starts + 1);

        // An offline link wanted online starts on a new address; switched offline while its
        // restart disconnects, it stays offline.
        set("rtsp://cam/e");
        EXPECT_EQ(provider->connectingUrls.back(), "rtsp://cam/e");
        provider->report(StableLinkState::CONNECTED);
        set("rtsp://cam/f");
        link.want(*stream, false);
        provider->finishStop();
        EXPECT_EQ(provider->linkState(), StableLinkState::OFFLINE);
        EXPECT_EQ(provider->connectingUrls.size(), starts + 2);

        // Switched offline and online again while it disconnects: it goes online once stopped.
        link.want(*stream, true);
        EXPECT_EQ(provider->connectingUrls.back(), "rtsp://cam/f");
        provider->report(StableLinkState::CONNECTED);
        link.want(*stream, false);
        link.want(*stream, true);
        EXPECT_TRUE(provider->disconnecting);
        provider->finishStop();
        EXPECT_EQ(provider->linkState(), StableLinkState::CONNECTING);
        EXPECT_EQ(provider->connectingUrls.size(), starts + 4);
        link.want(*stream, false);
        provider->slowStop = false;
    }
}
