#include "FakeFrameProvider.h"

#include "frontend/cameras/CameraStreamQml.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using oculon::CameraStreamImpl;
using oculon::CameraStreamQml;
using zelttest::FakeFrameProvider;

TEST(CameraStreamQmlTest, MasksEveryPasswordCharacter)
{
    const std::vector<std::pair<QString, QString>> cases {
        {"rtsp://admin:secret@10.0.0.5:554/live/", "rtsp://admin:******@10.0.0.5:554/live/"},
        {"rtsp://admin:p/ss@10.0.0.5/live", "rtsp://admin:****@10.0.0.5/live"},
        // A raw '@' inside the password: the mask runs to the last '@' of the authority.
        {"rtsp://admin:p@ss@10.0.0.5/live", "rtsp://admin:****@10.0.0.5/live"},
        // An '@' after the authority is no part of the user information.
        {"rtsp://admin:pw@10.0.0.5/live?user=a@b", "rtsp://admin:**@10.0.0.5/live?user=a@b"},
        {"rtsp://admin:p@ss@10.0.0.5/a@b/live#x@y", "rtsp://admin:****@10.0.0.5/a@b/live#x@y"},
        {"rtsp://admin:pw@10.0.0.5#x@y", "rtsp://admin:**@10.0.0.5#x@y"},
        {"rtsp://host:554/live?user=a@b", "rtsp://host:554/live?user=a@b"},
        {"rtsp://[::1]:554/live?user=a@b", "rtsp://[::1]:554/live?user=a@b"},
        {"rtsp://admin:p?ss@10.0.0.5/live?user=a@b", "rtsp://admin:****@10.0.0.5/live?user=a@b"},
        // A '#', '/' or '?' in a password, with digits or nothing before it, reads as a host and
        // port; an '@' after it that is not in a query or fragment after a path still ends it.
        {"rtsp://admin:2024#Cam@10.0.0.5/live", "rtsp://admin:********@10.0.0.5/live"},
        {"rtsp://admin:1234/x@host/live", "rtsp://admin:******@host/live"},
        {"rtsp://admin:#abc@host/live", "rtsp://admin:****@host/live"},
        {"rtsp://admin:12?x@host/live?user=a@b", "rtsp://admin:****@host/live?user=a@b"},
        {"rtsp://host:554/live#x@y", "rtsp://host:554/live#x@y"},
        {"RTSP://admin:secret@host/live", "RTSP://admin:******@host/live"},
        {"rtsp://first.last:pw@host/live", "rtsp://first.last:**@host/live"},
        {"rtsp://user-1:pw@host/live", "rtsp://user-1:**@host/live"},
        {"http://user:pw@host/", "http://user:**@host/"},
        {"rtsp://admin:@host/live", "rtsp://admin:@host/live"},
        {"rtsp://admin@host/live", "rtsp://admin@host/live"},
        {"rtsp://host:554/live", "rtsp://host:554/live"},
        // Digits, then '/', '?' or '#', then an '@' read as a password whatever the user name.
        {"RTSP://first.last:2024/x@host/live", "RTSP://first.last:******@host/live"},
        // Without a password nothing is masked, whatever the scheme and the user name.
        {"rtsp://[::1]:554/a@b/live", "rtsp://[::1]:554/a@b/live"},
        {"HTTP://[::1]/x:y@z", "HTTP://[::1]/x:y@z"},
        {"RTSP://first.last@host/live", "RTSP://first.last@host/live"},
        {"http://cam.local:8080/video.mjpg?user=a@b", "http://cam.local:8080/video.mjpg?user=a@b"},
        {"rtsps://10.0.0.5:322/live#x@y", "rtsps://10.0.0.5:322/live#x@y"},
        {"", ""},
    };
    for (const auto& [url, masked] : cases) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_EQ(CameraStreamQml::hideUrlPassword(url), masked);
    }
}

TEST(CameraStreamQmlTest, ShortFormShowsHostPortAndPath)
{
    const std::vector<std::pair<QString, QString>> cases {
        {"rtsp://admin:secret@10.0.0.5:554/live/main/", "10.0.0.5:554/live/main"},
        {"rtsp://admin:se@cret@10.0.0.5:554/live", "10.0.0.5:554/live"},
        {"rtsp://admin:pw@10.0.0.5/live?user=a@b", "10.0.0.5/live?user=a@b"},
        {"rtsp://admin:p@ss@10.0.0.5/live?user=a@b", "10.0.0.5/live?user=a@b"},
        {"rtsp://10.0.0.5/live?user=a@b", "10.0.0.5/live?user=a@b"},
        {"rtsp://host:554/live?user=a@b", "host:554/live?user=a@b"},
        {"rtsp://admin:2024#Cam@10.0.0.5/live", "10.0.0.5/live"},
        {"rtsp://admin:1234/x@host/live", "host/live"},
        {"rtsp://admin:#abc@host/live", "host/live"},
        {"RTSP://first.last:pw@10.0.0.5/live", "10.0.0.5/live"},
        {"rtsp://10.0.0.5/live", "10.0.0.5/live"},
        // QUrl keeps a path that is only the root.
        {"rtsp://admin@cam.local:8554/", "cam.local:8554/"},
        {"", ""},
    };
    for (const auto& [url, expected] : cases) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_EQ(CameraStreamQml::shortUrl(url), expected);
    }
}

TEST(CameraStreamQmlTest, EditsNeverStoreTheMask)
{
    const QString stored = "rtsp://admin:p@ss@10.0.0.5/live";
    struct Case
    {
        const char* name;
        QString edited;
        QString expected;
    };
    const std::vector<Case> cases {
        {"unchanged masked text", "rtsp://admin:****@10.0.0.5/live", stored},
        {"host changed, mask kept", "rtsp://admin:****@10.0.0.6/live", "rtsp://admin:p@ss@10.0.0.6/live"},
        {"user changed, mask kept", "rtsp://root:****@10.0.0.5/live", "rtsp://root:p@ss@10.0.0.5/live"},
        {"new password", "rtsp://admin:new@10.0.0.5/live", "rtsp://admin:new@10.0.0.5/live"},
        {"mask of another length is a password", "rtsp://admin:***@10.0.0.5/live", "rtsp://admin:***@10.0.0.5/live"},
        {"no password any more", "rtsp://10.0.0.5/live", "rtsp://10.0.0.5/live"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CameraStreamQml::unmaskedEdit(stored, c.edited), c.expected);
    }
    EXPECT_EQ(CameraStreamQml::unmaskedEdit("rtsp://host/a", "rtsp://host/b"), "rtsp://host/b");
}

/// Passwords holding the characters that end a user information, an authority or a port, under
/// any scheme and user name: the page masks them, the list shortens them, and an address edited
/// with its mask kept is saved back with the stored password.
TEST(CameraStreamQmlTest, PasswordsWithUrlDelimitersThroughThePage)
{
    struct Case
    {
        const char* name;
        QString stored;
        QString masked;
        QString shortForm;
        QString edited; ///< the masked text with its host changed, as the page hands it back
        QString saved;
    };
    const std::vector<Case> cases {
        {"'@' in the password", "rtsp://admin:p@ss@10.0.0.5/live", "rtsp://admin:****@10.0.0.5/live", "10.0.0.5/live",
         "rtsp://admin:****@10.0.0.6/live", "rtsp://admin:p@ss@10.0.0.6/live"},
        {"'@' in the query", "rtsp://admin:pw@10.0.0.5/live?user=a@b", "rtsp://admin:**@10.0.0.5/live?user=a@b",
         "10.0.0.5/live?user=a@b", "rtsp://admin:**@10.0.0.6/live?user=a@b", "rtsp://admin:pw@10.0.0.6/live?user=a@b"},
        {"'@' in both", "rtsp://admin:p@ss@10.0.0.5/live?user=a@b", "rtsp://admin:****@10.0.0.5/live?user=a@b",
         "10.0.0.5/live?user=a@b", "rtsp://admin:****@10.0.0.6/live?user=a@b",
         "rtsp://admin:p@ss@10.0.0.6/live?user=a@b"},
        {"'#' after digits in the password", "rtsp://admin:2024#Cam@10.0.0.5/live",
         "rtsp://admin:********@10.0.0.5/live", "10.0.0.5/live", "rtsp://admin:********@10.0.0.6/live",
         "rtsp://admin:2024#Cam@10.0.0.6/live"},
        {"'/' in the password, dotted user", "rtsp://john.doe:pa/ss@host/live", "rtsp://john.doe:*****@host/live",
         "host/live", "rtsp://john.doe:*****@cam/live", "rtsp://john.doe:pa/ss@cam/live"},
        {"'#' in the password, hyphenated user", "rtsp://cam-admin:pa#ss@host/live", "rtsp://cam-admin:*****@host/live",
         "host/live", "rtsp://cam-admin:*****@cam/live", "rtsp://cam-admin:pa#ss@cam/live"},
        {"'?' in the password, hyphenated user", "rtsp://cam-admin:pa?ss@host/live", "rtsp://cam-admin:*****@host/live",
         "host/live", "rtsp://cam-admin:*****@cam/live", "rtsp://cam-admin:pa?ss@cam/live"},
        {"'/' in the password, scheme in capitals", "RTSP://admin:pa/ss@host/live", "RTSP://admin:*****@host/live",
         "host/live", "RTSP://admin:*****@cam/live", "RTSP://admin:pa/ss@cam/live"},
        {"'/' in the password, secure RTSP", "rtsps://admin:pa/ss@host/live", "rtsps://admin:*****@host/live",
         "host/live", "rtsps://admin:*****@cam/live", "rtsps://admin:pa/ss@cam/live"},
        {"'/' in the password, HTTP", "http://admin:pa/ss@host/video.mjpg", "http://admin:*****@host/video.mjpg",
         "host/video.mjpg", "http://admin:*****@cam/video.mjpg", "http://admin:pa/ss@cam/video.mjpg"},
        {"'/' in the password, no user name", "rtsp://:sec/ret@host/live", "rtsp://:*******@host/live", "host/live",
         "rtsp://:*******@cam/live", "rtsp://:sec/ret@cam/live"},
        {"'/' in the password, encoded user name", "rtsp://user%2Ename:pa/ss@host/live",
         "rtsp://user%2Ename:*****@host/live", "host/live", "rtsp://user%2Ename:*****@cam/live",
         "rtsp://user%2Ename:pa/ss@cam/live"},
        {"'/' after digits in the password, dotted user", "rtsp://john.doe:2024/x@host/live",
         "rtsp://john.doe:******@host/live", "host/live", "rtsp://john.doe:******@cam/live",
         "rtsp://john.doe:2024/x@cam/live"},
        {"'#' after digits in the password, HTTP in capitals", "HTTP://admin:2024#Cam@host/video.mjpg",
         "HTTP://admin:********@host/video.mjpg", "host/video.mjpg", "HTTP://admin:********@cam/video.mjpg",
         "HTTP://admin:2024#Cam@cam/video.mjpg"},
        {"'@' in the password, dotted user", "rtsp://first.last:p@ss@10.0.0.5/live",
         "rtsp://first.last:****@10.0.0.5/live", "10.0.0.5/live", "rtsp://first.last:****@10.0.0.6/live",
         "rtsp://first.last:p@ss@10.0.0.6/live"},
        {"'@' in the password, scheme in capitals", "RTSP://admin:p@ss@10.0.0.5/live",
         "RTSP://admin:****@10.0.0.5/live", "10.0.0.5/live", "RTSP://admin:****@10.0.0.6/live",
         "RTSP://admin:p@ss@10.0.0.6/live"},
        // A mistyped port makes the address unreadable as a URL; its password is still masked,
        // and the port corrected with the mask kept restores it.
        {"mistyped port, scheme in capitals", "RTSP://admin:secret@cam:55a4/live", "RTSP://admin:******@cam:55a4/live",
         "cam/live", "RTSP://admin:******@cam:5544/live", "RTSP://admin:secret@cam:5544/live"},
        {"blank typed before the scheme", " rtsp://admin:secret@host/live", " rtsp://admin:******@host/live", "",
         " rtsp://admin:******@cam/live", " rtsp://admin:secret@cam/live"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FakeFrameProvider*> made;
        CameraStreamImpl stream(videoprocessing::VizorsSettings(), oculon::OculonConfig(),
                                zelt::net::StableLinkPolicySettings(), nullptr, FakeFrameProvider::factory(&made));
        stream.setFullSizeUrl(c.stored);
        stream.setPreviewUrl(c.stored);
        CameraStreamQml adapter(&stream, nullptr);
        EXPECT_EQ(adapter.fullSizeUrlHided(), c.masked);
        EXPECT_EQ(adapter.previewUrlHided(), c.masked);
        EXPECT_EQ(adapter.fullSizeUrlShort(), c.shortForm);

        // Saved back unchanged, the masked texts write nothing.
        adapter.applyEdits("Main", adapter.fullSizeUrlHided(), adapter.previewUrlHided());
        EXPECT_EQ(stream.fullSizeUrl(), c.stored);
        EXPECT_EQ(stream.previewUrl(), c.stored);

        // Edited elsewhere, the password comes back from the stored address.
        adapter.applyEdits("Main", c.edited, c.edited);
        EXPECT_EQ(stream.fullSizeUrl(), c.saved);
        EXPECT_EQ(stream.previewUrl(), c.saved);
        EXPECT_EQ(adapter.fullSizeUrlHided(), QString(c.edited));
    }
}

TEST(CameraStreamQmlTest, RelaysTheStreamAndAppliesPageEdits)
{
    std::vector<FakeFrameProvider*> made;
    CameraStreamImpl stream(videoprocessing::VizorsSettings(), oculon::OculonConfig(),
                            zelt::net::StableLinkPolicySettings(), nullptr, FakeFrameProvider::factory(&made));
    stream.setFullSizeUrl("rtsp://admin:pw@cam/full/");
    stream.setPreviewUrl("rtsp://admin:pw@cam/preview");
    CameraStreamQml adapter(&stream, nullptr);
    EXPECT_EQ(adapter.fullSizeUrlHided(), "rtsp://admin:**@cam/full/");
    EXPECT_EQ(adapter.fullSizeUrlShort(), "cam/full");

    QSignalSpy names(&adapter, &CameraStreamQml::nameChanged);
    QSignalSpy fulls(&adapter, &CameraStreamQml::fullSizeUrlChanged);
    QSignalSpy previews(&adapter, &CameraStreamQml::previewUrlChanged);
    QSignalSpy widths(&adapter, &CameraStreamQml::previewWidthChanged);
    QSignalSpy heights(&adapter, &CameraStreamQml::previewHeightChanged);
    QSignalSpy useFull(&adapter, &CameraStreamQml::useFullSizeChanged);
    QSignalSpy links(&adapter, &CameraStreamQml::linkStateChanged);

    // The page hands back what it shows: the masked addresses write nothing.
    adapter.applyEdits("Main", adapter.fullSizeUrlHided(), adapter.previewUrlHided());
    EXPECT_EQ(names.count(), 1);
    EXPECT_EQ(fulls.count(), 0);
    EXPECT_EQ(previews.count(), 0);
    EXPECT_EQ(stream.fullSizeUrl(), "rtsp://admin:pw@cam/full/");
    adapter.applyEdits("Main", "rtsp://admin:**@cam2/full/", adapter.previewUrlHided());
    EXPECT_EQ(stream.fullSizeUrl(), "rtsp://admin:pw@cam2/full/");
    ASSERT_EQ(fulls.count(), 1);
    EXPECT_EQ(fulls[0][0].toString(), "rtsp://admin:pw@cam2/full/") << "signals carry the stored address";

    adapter.setUseFullSize(false);
    EXPECT_EQ(useFull.count(), 1) << "emitted also without a change";

    made[1]->emitFrame({640, 360});
    EXPECT_EQ(widths.count(), 1);
    EXPECT_EQ(heights.count(), 1);
    EXPECT_EQ(adapter.previewWidth(), 640);
    EXPECT_EQ(adapter.previewHeight(), 360);

    made[1]->report(zelt::net::StableLinkState::CONNECTED);
    ASSERT_GE(links.count(), 1);
    EXPECT_EQ(adapter.linkState(), zelt::net::StableLinkStateQt::Value::CONNECTED);
    adapter.setName("Other");
    EXPECT_EQ(stream.name(), "Other");
}
