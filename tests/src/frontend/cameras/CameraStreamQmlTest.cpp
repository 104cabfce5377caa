#include "FakeFrameProvider.h"

#include "frontend/cameras/CameraStreamQml.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <map>
#include <random>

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
        // "host" may be a user whose password "554/live?user=a" holds a '/' and a '?': masked.
        {"rtsp://host:554/live?user=a@b", "rtsp://host:***************@b"},
        // An IP address is a host, never a user name or a password.
        {"rtsp://[::1]:554/live?user=a@b", "rtsp://[::1]:554/live?user=a@b"},
        {"rtsp://admin:p?ss@10.0.0.5/live?user=a@b", "rtsp://admin:****@10.0.0.5/live?user=a@b"},
        // A '#', '/' or '?' in a password, with digits or nothing before it, reads as a host and
        // port; an '@' after it that is not in a query or fragment after a path still ends it.
        {"rtsp://admin:2024#Cam@10.0.0.5/live", "rtsp://admin:********@10.0.0.5/live"},
        {"rtsp://admin:1234/x@host/live", "rtsp://admin:******@host/live"},
        {"rtsp://admin:#abc@host/live", "rtsp://admin:****@host/live"},
        // Each later '@' may end the password too, until an IP address follows one.
        {"rtsp://admin:12?x@host/live?user=a@b", "rtsp://admin:*********************@b"},
        {"rtsp://admin:12?x@10.0.0.5/live?user=a@b", "rtsp://admin:****@10.0.0.5/live?user=a@b"},
        {"rtsp://host:554/live#x@y", "rtsp://host:**********@y"},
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
        {"http://cam.local:8080/video.mjpg?user=a@b", "http://cam.local:**********************@b"},
        {"http://10.0.0.5:8080/video.mjpg?user=a@b", "http://10.0.0.5:8080/video.mjpg?user=a@b"},
        {"rtsps://10.0.0.5:322/live#x@y", "rtsps://10.0.0.5:322/live#x@y"},
        // Cut short while typed.
        {"rtsp://", "rtsp://"},
        {"rtsp://@", "rtsp://@"},
        {"rtsp://:@", "rtsp://:@"},
        {"rtsp://u:p@", "rtsp://u:*@"},
        {"rtsp://u:p/", "rtsp://u:p/"},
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
        // Read with a user "host", the rest up to the '@' is a password.
        {"rtsp://host:554/live?user=a@b", "b"},
        {"rtsp://10.0.0.5:554/live?user=a@b", "10.0.0.5:554/live?user=a@b"},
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
        {"one star deleted", "rtsp://admin:***@10.0.0.5/live", stored},
        {"one star added", "rtsp://admin:*****@10.0.0.5/live", stored},
        {"a single star", "rtsp://admin:*@10.0.0.5/live", stored},
        {"IPv6 host, mask kept", "rtsp://admin:****@[fe80::2]:554/live", "rtsp://admin:p@ss@[fe80::2]:554/live"},
        {"e-mail user, scheme in capitals", "RTSP://op@cam.local:**@10.0.0.5/live",
         "RTSP://op@cam.local:p@ss@10.0.0.5/live"},
        {"stars and more typed", "rtsp://admin:****x@10.0.0.5/live", "rtsp://admin:****x@10.0.0.5/live"},
        {"empty password", "rtsp://admin:@10.0.0.5/live", "rtsp://admin:@10.0.0.5/live"},
        {"no password any more", "rtsp://10.0.0.5/live", "rtsp://10.0.0.5/live"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CameraStreamQml::unmaskedEdit(stored, c.edited), c.expected);
    }
    EXPECT_EQ(CameraStreamQml::unmaskedEdit("rtsp://host/a", "rtsp://host/b"), "rtsp://host/b");
    // Without a stored password there is nothing to restore: stars typed are the operator's.
    EXPECT_EQ(CameraStreamQml::unmaskedEdit("rtsp://host/a", "rtsp://u:***@host/a"), "rtsp://u:***@host/a");
}

/// Addresses that read more than one way: what any reading takes for the password is masked and
/// kept out of the short form, and the masked text edited (host typed anew, stars deleted or
/// added) is stored with the stored password and never with a star of the mask.
TEST(CameraStreamQmlTest, AddressesReadMoreThanOneWay)
{
    struct Case
    {
        const char* name;
        QString stored;
        QString masked;
        QString shortForm;
        QString edited;
        QString saved;
    };
    const std::vector<Case> cases {
        {"digits, '/' then '?' in the password", "rtsp://admin:2024/x?y@cam.local/live",
         "rtsp://admin:********@cam.local/live", "cam.local/live", "rtsp://admin:********@[fe80::2]/live",
         "rtsp://admin:2024/x?y@[fe80::2]/live"},
        {"digits, '/' then '#' in the password", "rtsp://admin:12/3#4@cam.local/live",
         "rtsp://admin:******@cam.local/live", "cam.local/live", "rtsp://admin:*****@cam.local/live",
         "rtsp://admin:12/3#4@cam.local/live"},
        {"'@' before a '/' in the password", "rtsp://admin:p@ss/1@cam.local/live", "rtsp://admin:******@cam.local/live",
         "cam.local/live", "rtsp://admin:*******@10.0.0.7/live", "rtsp://admin:p@ss/1@10.0.0.7/live"},
        {"'@' in the user name, '/' in the password", "rtsp://a@b:pa/ssQ@10.0.0.1:554/stream",
         "rtsp://a@b:******@10.0.0.1:554/stream", "10.0.0.1:554/stream", "rtsp://a@b:******@[2001:db8::1]:554/stream",
         "rtsp://a@b:pa/ssQ@[2001:db8::1]:554/stream"},
        {"'@' in the user name, '#' in the password", "rtsp://a@b:2024#CamQ@host", "rtsp://a@b:*********@host", "host",
         "rtsp://a@b:*********@cam", "rtsp://a@b:2024#CamQ@cam"},
        // "cam.local" may be a user name and "554/live" its password: masked, and restored.
        {"no user, '@' in the path, named host", "rtsp://cam.local:554/live@main", "rtsp://cam.local:********@main",
         "main", "rtsp://[fe80::2]:********@main", "rtsp://[fe80::2]:554/live@main"},
        {"no user, '@' in the path, IPv4 host", "rtsp://10.0.0.5:554/stream@1", "rtsp://10.0.0.5:554/stream@1",
         "10.0.0.5:554/stream@1", "rtsp://[fe80::2]:554/stream@1", "rtsp://[fe80::2]:554/stream@1"},
        {"star deleted, scheme in capitals", "RTSP://op.er-2:s3cr/t?#@x!@127.0.21.2:18554/camera",
         "RTSP://op.er-2:***********@127.0.21.2:18554/camera", "127.0.21.2:18554/camera",
         "RTSP://op.er-2:**********@127.0.21.2:18554/camera", "RTSP://op.er-2:s3cr/t?#@x!@127.0.21.2:18554/camera"},
        {"star added, user renamed", "RTSP://op.er-2:s3cr/t?#@x!@127.0.21.2:18554/camera",
         "RTSP://op.er-2:***********@127.0.21.2:18554/camera", "127.0.21.2:18554/camera",
         "rtsp://root:************@127.0.21.2:18554/camera", "rtsp://root:s3cr/t?#@x!@127.0.21.2:18554/camera"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CameraStreamQml::hideUrlPassword(c.stored), c.masked);
        EXPECT_EQ(CameraStreamQml::shortUrl(c.stored), c.shortForm);
        EXPECT_EQ(CameraStreamQml::unmaskedEdit(c.stored, c.masked), c.stored);
        EXPECT_EQ(CameraStreamQml::unmaskedEdit(c.stored, c.edited), c.saved);
    }
}

namespace {

/// A generated stream address and the parts it was made of.
struct Generated
{
    QString url;
    QString password; ///< as written, empty when there is none
    int passwordAt = -1; ///< where it is written
    int hostAt = 0; ///< where the host is written
    QString host;
    QString shortForm; ///< expected short form; null when the table does not know it
};

/// Addresses of every form a stream page may hold, from a fixed seed: schemes in any case, user
/// names (no ':') and passwords of printable ASCII, IPv4, IPv6 and named hosts, ports or none,
/// no user, and an '@' in the path. A named host after a user gets no '@' in its path: then the
/// host itself is what a reading takes for part of the password, and the table cannot tell
/// where the operator would look for the host.
class AddressGenerator
{
public:
    Generated next()
    {
        static const char* const schemes[] = {"rtsp", "rtsps", "http", "https"};
        static const char* const hosts[] = {"cam.local",  "10.0.0.5", "[fe80::2]",        "[2001:db8::1]",
                                            "127.0.21.2", "camera-7", "[fe80::1%25eth0]", "h"};
        static const char* const paths[] = {"", "/", "/live", "/live/main/", "/stream?ch=1", "/a/b#c"};
        static const char* const atPaths[] = {"/live@main", "/stream@1", "/a@b/live", "/live?user=a@b", "/x#y@z"};

        Generated g;
        QString scheme = QString::fromLatin1(schemes[pick(4)]);
        for (QChar& c : scheme)
            c = pick(2) ? c.toUpper() : c;
        g.url = scheme + QStringLiteral("://");
        const int userKind = pick(6); // 0: none, 1: user alone, 2: empty password, else a password
        if (userKind > 0) {
            g.url += printable(pick(9), QLatin1Char(':'));
            if (userKind >= 2) {
                g.url += QLatin1Char(':');
                g.passwordAt = g.url.size();
                if (userKind >= 3) {
                    // Often with the characters that end an authority or a user information.
                    g.password = printable(1 + pick(12));
                    if (pick(2))
                        g.password.insert(pick(g.password.size() + 1), QLatin1Char("/?#@"[pick(4)]));
                }
                g.url += g.password;
            }
            g.url += QLatin1Char('@');
        }
        g.host = QString::fromLatin1(hosts[pick(8)]);
        g.hostAt = g.url.size();
        const QString port = pick(2) ? QStringLiteral(":%1").arg(1 + pick(65535)) : QString();
        const bool namedHost = !g.host.startsWith(QLatin1Char('[')) && !g.host.at(0).isDigit();
        const bool atPath = pick(3) == 0 && (userKind == 0 || !namedHost);
        const QString path = QString::fromLatin1(atPath ? atPaths[pick(5)] : paths[pick(6)]);
        g.url += g.host + port + path;
        if (!g.password.isEmpty())
            g.shortForm = CameraStreamQml::shortUrl(scheme + QStringLiteral("://") + g.host + port + path);
        return g;
    }

private:
    int pick(int count) { return int(m_random() % unsigned(count)); }

    QString printable(int length, QChar except = QChar())
    {
        QString text;
        while (text.size() < length) {
            const QChar c(ushort(0x20 + pick(0x7f - 0x20)));
            if (c != except)
                text += c;
        }
        return text;
    }

    std::mt19937 m_random {20261218};
};

} // namespace

TEST(CameraStreamQmlTest, GeneratedAddressesShowNoPasswordAndStoreNoMask)
{
    static const QString newHosts[] = {"[fe80::2]", "10.9.8.7", "new-cam.example", "[::1]"};
    AddressGenerator generator;
    QStringList faults;
    std::map<QString, int> kinds;
    const auto check = [&](bool ok, const QString& what, const Generated& g, const QString& got) {
        if (!ok) {
            faults << QStringLiteral("%1: %2 -> %3").arg(what, g.url, got);
            ++kinds[what];
        }
    };
    const int count = 40000;
    int withDelimiters = 0;
    for (int i = 0; i < count; ++i) {
        const Generated g = generator.next();
        const QString masked = CameraStreamQml::hideUrlPassword(g.url);
        check(masked.size() == g.url.size(), "mask length", g, masked);
        if (!g.password.isEmpty()) {
            withDelimiters += g.password.contains(QRegularExpression(QStringLiteral("[/?#@]"))) ? 1 : 0;
            check(masked.mid(g.passwordAt, g.password.size()) == QString(g.password.size(), QLatin1Char('*')),
                  "password shown", g, masked);
            const QString shortForm = CameraStreamQml::shortUrl(g.url);
            check(shortForm == g.shortForm, "short form", g, shortForm + " instead of " + g.shortForm);
        }

        const QString unchanged = CameraStreamQml::unmaskedEdit(g.url, masked);
        check(unchanged == g.url, "unchanged mask", g, unchanged);

        // The host typed anew in the masked text: the stored password comes back, with no star.
        const QString newHost = newHosts[i % 4];
        QString edited = masked;
        edited.replace(g.hostAt, g.host.size(), newHost);
        QString expected = g.url;
        expected.replace(g.hostAt, g.host.size(), newHost);
        const QString stored = CameraStreamQml::unmaskedEdit(g.url, edited);
        check(stored == expected, "host edited", g, stored);
        check(stored.count(QLatin1Char('*')) == g.url.count(QLatin1Char('*')), "star stored", g, stored);

        // One star of the mask deleted (all of them clear the password), or one added.
        const int star = masked.indexOf(QLatin1Char('*'));
        if (star >= 0 && g.url.count(QLatin1Char('*')) == 0) {
            QStringList changes {QString(masked).insert(star, '*')};
            if (masked.indexOf(QStringLiteral("**")) == star)
                changes << QString(masked).remove(star, 1);
            for (const QString& changed : changes) {
                const QString restored = CameraStreamQml::unmaskedEdit(g.url, changed);
                check(restored == g.url, "star count changed", g, restored);
            }
        }
    }
    EXPECT_GT(withDelimiters, count / 10) << "the table holds passwords with '/', '?', '#' or '@'";
    QStringList counted;
    for (const auto& [what, number] : kinds)
        counted << QStringLiteral("%1 %2").arg(number).arg(what);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults (" << counted.join(", ").toStdString()
                                  << "), the first:\n"
                                  << faults.mid(0, 15).join('\n').toStdString();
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
