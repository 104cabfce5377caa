#include "FakeFrameProvider.h"

#include "MaskedAddressField.h"

#include "frontend/cameras/CameraStreamQml.h"
#include "frontend/cameras/CameraStreamUrlEdit.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <iterator>
#include <map>
#include <memory>
#include <random>

#include <gtest/gtest.h>

using oculon::CameraStreamImpl;
using oculon::CameraStreamQml;
using oculon::CameraStreamUrlEdit;
using zelttest::FakeFrameProvider;
using zelttest::FieldOp;
using zelttest::FieldOpGenerator;
using zelttest::TextField;
using zelttest::VisitFaults;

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
        // Typed without "//", an address is read from its start: the colon of a scheme may be the
        // user's, and "admin:secret" the password after a user "rtsp".
        {"admin:secret@10.0.0.5:554/live", "admin:******@10.0.0.5:554/live"},
        {"rtsp:admin:secret@h/x", "rtsp:************@h/x"},
        {"rtsp:/admin:secret@h/x", "rtsp:*************@h/x"},
        {"RTSP:admin:p@ss@10.0.0.5/live", "RTSP:**********@10.0.0.5/live"},
        {"  admin:pa/ss@cam.local/live", "  admin:*****@cam.local/live"},
        {"cam.local:554/live@main", "cam.local:********@main"},
        {"admin:pw@10.0.0.5/live?user=a@b", "admin:**@10.0.0.5/live?user=a@b"},
        // Without a password, or with an IP address for host and port, nothing is masked.
        {"10.0.0.5:554/stream@1", "10.0.0.5:554/stream@1"},
        {"[fe80::2]:554/a@b", "[fe80::2]:554/a@b"},
        {"admin@10.0.0.5/live", "admin@10.0.0.5/live"},
        {"cam.local/live", "cam.local/live"},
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
        // Without "//" what follows the user information is host, port and path all the same.
        {"admin:secret@10.0.0.5:554/live", "10.0.0.5:554/live"},
        {"rtsp:admin:secret@cam.local/live/", "cam.local/live"},
        {"rtsp:/admin:p@ss@10.0.0.5:554/live", "10.0.0.5:554/live"},
        {"  admin:pa/ss@cam.local/live", "cam.local/live"},
        {"cam.local:554/live@main", "main"},
        {"HTTP:admin:pw@[fe80::1%25eth0]:8080/video.mjpg", "[fe80::1%25eth0]:8080/video.mjpg"},
    };
    for (const auto& [url, expected] : cases) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_EQ(CameraStreamQml::shortUrl(url), expected);
    }
}

namespace {

/// A stream of its own with its two addresses, and its QML adapter.
struct StreamUnderEdit
{
    StreamUnderEdit(const QString& fullSize, const QString& preview)
    {
        stream.setFullSizeUrl(fullSize);
        stream.setPreviewUrl(preview);
    }

    QString address(bool fullSize) const { return fullSize ? stream.fullSizeUrl() : stream.previewUrl(); }

    std::vector<FakeFrameProvider*> made;
    CameraStreamImpl stream {videoprocessing::VizorsSettings(), oculon::OculonConfig(),
                             zelt::net::StableLinkPolicySettings(), nullptr, FakeFrameProvider::factory(&made)};
    CameraStreamQml adapter {&stream, nullptr};
};

/// The address dialog's field over the edit that the stream page asks the adapter for, telling
/// the edit of each text it holds as the dialog's field does; OK hands the edit the text.
class EditField
{
public:
    EditField(CameraStreamQml& adapter, bool fullSize)
        : m_owner(fullSize ? adapter.fullSizeUrlEdit() : adapter.previewUrlEdit())
        , m_edit(qobject_cast<CameraStreamUrlEdit*>(m_owner.get()))
        , m_text(m_edit->text())
    {
        m_edit->textEdited(m_text);
    }

    /// [from, to) selected and \a typed typed (or pasted) over it.
    void replace(int from, int to, const QString& typed)
    {
        m_text = m_text.left(from) + typed + m_text.mid(to);
        m_edit->textEdited(m_text);
    }

    /// The field made to hold \a edited.
    void becomes(const QString& edited)
    {
        m_text = edited;
        m_edit->textEdited(m_text);
    }

    /// OK, as the dialog calls it: it waits while the edit refuses.
    void accept()
    {
        if (m_edit->refusal().isEmpty())
            m_edit->store(m_text);
    }

    QString text() const { return m_text; }
    CameraStreamUrlEdit& edit() { return *m_edit; }

private:
    std::unique_ptr<QObject> m_owner; ///< as the page's QML owns it
    CameraStreamUrlEdit* m_edit;
    QString m_text;
};

const QString refused = QStringLiteral("<refused>");

/// What the full-size address dialog of a stream whose full-size address is \a stored stores
/// once its field, starting from the masked address, went through \a steps, each one change and
/// then Return: the address, or "<refused>" when the dialog keeps the entry open and the stream
/// keeps \a stored. The preview address is kept byte for byte either way.
QString storedAfter(const QString& stored, const std::vector<QString>& steps)
{
    const QString preview = QStringLiteral("rtsp://viewer:pr*v@127.0.0.1:1/preview");
    StreamUnderEdit s(stored, preview);
    EditField field(s.adapter, true);
    EXPECT_EQ(field.text(), CameraStreamQml::hideUrlPassword(stored));
    for (const QString& step : steps)
        field.becomes(step);
    const bool refusing = !field.edit().refusal().isEmpty();
    // The dialog's OK waits while the edit refuses; were the text handed to it, it would store
    // nothing.
    field.edit().store(field.text());
    EXPECT_EQ(s.stream.previewUrl(), preview) << "the other address, byte for byte";
    if (refusing) {
        EXPECT_TRUE(field.edit().refusal().contains("whole password")) << field.edit().refusal().toStdString();
        EXPECT_EQ(s.stream.fullSizeUrl(), stored) << "stored nothing";
        return refused;
    }
    return s.stream.fullSizeUrl();
}

} // namespace

/// Opened and accepted as shown, or not opened at all, an address is stored byte for byte,
/// whatever stars its password or its path hold; an edit of one address keeps the other.
TEST(CameraStreamQmlTest, AnAddressLeftAsShownIsKeptByteForByte)
{
    const QString addresses[] = {
        "rtsp://admin:Adm1n*@127.0.0.1:1/main",
        "rtsp://admin:*@cam.local/live",
        "rtsp://admin:**@cam.local/live",
        "rtsp://admin:*pr3v*@127.0.0.1:1/preview",
        "rtsp://op*1:p*w@cam.local/live",
        "RTSP://admin:s*cr@t*@10.0.0.5/live",
        "admin:p*ss@10.0.0.5:554/live",
        "rtsp:admin:x*@10.0.0.5/live",
        "rtsp://admin:12*4/x@host/live",
        // The mask reads "554/ch*1?user=a" as a password.
        "rtsp://cam.local:554/ch*1?user=a@b",
        "rtsp://10.0.0.5:554/ch*1?user=a@b",
        "rtsp://cam.local/live*",
    };
    for (const QString& fullSize : addresses) {
        for (const QString& preview : addresses) {
            SCOPED_TRACE((fullSize + " / " + preview).toStdString());
            StreamUnderEdit s(fullSize, preview);
            QSignalSpy fulls(&s.adapter, &CameraStreamQml::fullSizeUrlChanged);
            QSignalSpy previews(&s.adapter, &CameraStreamQml::previewUrlChanged);
            for (const bool which : {true, false}) {
                EditField field(s.adapter, which);
                EXPECT_EQ(field.text(), which ? s.adapter.fullSizeUrlHided() : s.adapter.previewUrlHided());
                EXPECT_EQ(field.edit().refusal(), QString());
                field.accept();
            }
            EXPECT_EQ(s.stream.fullSizeUrl(), fullSize);
            EXPECT_EQ(s.stream.previewUrl(), preview);
            EXPECT_EQ(fulls.count(), 0) << "nothing written";
            EXPECT_EQ(previews.count(), 0);

            // A star typed over a star and taken back: still as it was.
            EditField starred(s.adapter, true);
            const int star = starred.text().indexOf(QLatin1Char('*'));
            if (star >= 0) {
                starred.replace(star, star + 1, QStringLiteral("*"));
                starred.accept();
            }
            EXPECT_EQ(s.stream.fullSizeUrl(), fullSize);

            // The full-size address's last character typed anew: the preview address is untouched.
            EditField edited(s.adapter, true);
            const int last = int(edited.text().size()) - 1;
            edited.replace(last, last + 1, QStringLiteral("9"));
            edited.accept();
            EXPECT_EQ(s.stream.fullSizeUrl(), zelttest::maskedAddressOutcome(fullSize, edited.text(),
                                                                             &CameraStreamQml::hideUrlPassword,
                                                                             &CameraStreamQml::maskedSpan, preview)
                                                  .stored);
            EXPECT_EQ(s.stream.previewUrl(), preview) << "byte for byte";
            EXPECT_EQ(previews.count(), 0);
        }
    }
}

TEST(CameraStreamQmlTest, EditsNeverStoreTheMask)
{
    const QString stored = "rtsp://admin:p@ss@10.0.0.5/live";
    ASSERT_EQ(CameraStreamQml::hideUrlPassword(stored), "rtsp://admin:****@10.0.0.5/live");
    struct Case
    {
        const char* name;
        std::vector<QString> steps;
        QString expected;
    };
    const std::vector<Case> cases {
        {"unchanged masked text", {}, stored},
        {"host changed, mask kept", {"rtsp://admin:****@10.0.0.6/live"}, "rtsp://admin:p@ss@10.0.0.6/live"},
        // The stars stand for the stored password under the stored user alone.
        {"user changed, mask kept", {"rtsp://root:****@10.0.0.5/live"}, refused},
        {"user changed, the password typed whole", {"rtsp://root:p@ss@10.0.0.5/live"}, "rtsp://root:p@ss@10.0.0.5/live"},
        {"new password", {"rtsp://admin:new@10.0.0.5/live"}, "rtsp://admin:new@10.0.0.5/live"},
        // A new password holding a star cannot be told from stars standing for the stored one.
        {"new password with a star", {"rtsp://admin:new*pw@10.0.0.5/live"}, refused},
        // Stars beside typed characters, or in another number, no longer read as the mask.
        {"characters typed on both sides of a star",
         {"rtsp://admin:**x**@10.0.0.5/live", "rtsp://admin:**x*y*@10.0.0.5/live"},
         refused},
        {"a star typed among characters typed among the stars", {"rtsp://admin:**x*y**@10.0.0.5/live"}, refused},
        {"one star deleted", {"rtsp://admin:***@10.0.0.5/live"}, refused},
        {"one star added", {"rtsp://admin:*****@10.0.0.5/live"}, refused},
        {"a single star left", {"rtsp://admin:*@10.0.0.5/live"}, refused},
        {"IPv6 host, mask kept", {"rtsp://admin:****@[fe80::2]:554/live"}, "rtsp://admin:p@ss@[fe80::2]:554/live"},
        {"scheme in capitals, mask kept", {"RTSP://admin:****@10.0.0.5/live"}, "RTSP://admin:p@ss@10.0.0.5/live"},
        {"e-mail user, scheme in capitals, mask kept",
         {"RTSP://admin:****@10.0.0.5/live", "RTSP://op@cam.local:****@10.0.0.5/live"},
         refused},
        {"e-mail user, scheme in capitals, a star deleted",
         {"RTSP://admin:****@10.0.0.5/live", "RTSP://op@cam.local:****@10.0.0.5/live",
          "RTSP://op@cam.local:***@10.0.0.5/live"},
         refused},
        {"'P@ss1' typed before the stars, the host changed",
         {"rtsp://admin:P@ss1****@10.0.0.5/live", "rtsp://admin:P@ss1****@10.0.0.6/live"},
         refused},
        {"a character typed after the stars", {"rtsp://admin:****x@10.0.0.5/live"}, refused},
        {"'P@ss1' typed over the stars, the host changed",
         {"rtsp://admin:P@ss1@10.0.0.5/live", "rtsp://admin:P@ss1@10.0.0.6/live"},
         "rtsp://admin:P@ss1@10.0.0.6/live"},
        {"every star deleted", {"rtsp://admin:@10.0.0.5/live"}, "rtsp://admin:@10.0.0.5/live"},
        {"no password any more", {"rtsp://10.0.0.5/live"}, "rtsp://10.0.0.5/live"},
        // The ':' or the '@' taken away, the masking finds no password: the mask's stars would be
        // stored in the password's place, so the dialog asks for the whole password.
        {"the ':' deleted", {"rtsp://admin****@10.0.0.5/live"}, refused},
        {"the '@' deleted", {"rtsp://admin:****10.0.0.5/live"}, refused},
        {"the '@' and the host typed over by a host", {"rtsp://admin:****10.0.0.6/live"}, refused},
        // Back as it was shown: nothing to store.
        {"the ':' deleted and typed again",
         {"rtsp://admin****@10.0.0.5/live", "rtsp://admin:****@10.0.0.5/live"},
         stored},
        {"the ':' deleted, then every star typed over",
         {"rtsp://admin****@10.0.0.5/live", "rtsp://adminpw@10.0.0.5/live"},
         "rtsp://adminpw@10.0.0.5/live"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(storedAfter(stored, c.steps), c.expected);
    }
    // Without a stored password there is nothing to keep, and a password with stars is refused.
    EXPECT_EQ(storedAfter("rtsp://host/a", {"rtsp://host/b"}), "rtsp://host/b");
    EXPECT_EQ(storedAfter("rtsp://host/a", {"rtsp://u:***@host/a"}), refused);
    EXPECT_EQ(storedAfter("rtsp://host/a", {"rtsp://u:*x*@host/a"}), refused);
    EXPECT_EQ(storedAfter("rtsp://host/a", {"rtsp://u:x@host/a"}), "rtsp://u:x@host/a");
    // "1u" is no scheme, so "//q" is the password of "1u://q@h". Its stars kept after "rtsp:" would
    // make "//" open an authority and show "q": the dialog asks for the whole password.
    ASSERT_EQ(CameraStreamQml::hideUrlPassword("1u://q@h"), "1u:***@h");
    EXPECT_EQ(storedAfter("1u://q@h", {"rtsp:***@h"}), refused);
    EXPECT_EQ(storedAfter("1u://q@h", {"1u:***@h2"}), "1u://q@h2");
}

/// Stars typed or pasted back where the mask's stars were, as many as the stored password has
/// characters, stand for it whatever else changed, and a text brought back to what the dialog
/// showed stores nothing, however it got there: pasted over itself, cut and pasted, typed anew.
/// Stars in another number, or beside other characters, where the masking finds the password,
/// cannot be told: the edit asks for the whole password and stores nothing.
TEST(CameraStreamQmlTest, StarsBackWhereTheMaskWasStandForTheStoredPassword)
{
    const QString stored = "rtsp://admin:Zq7xW@10.0.0.5/live";
    const QString shown = "rtsp://admin:*****@10.0.0.5/live";
    ASSERT_EQ(CameraStreamQml::hideUrlPassword(stored), shown);
    const int stars = 13;
    const int host = shown.indexOf("10.0.0.5");
    const int end = int(shown.size());
    struct Change
    {
        int from;
        int to;
        QString typed;
    };
    // The text typed anew over all of it, one key after another.
    std::vector<Change> retyped {{0, end, shown.left(1)}};
    for (int i = 1; i < end; ++i)
        retyped.push_back({i, i, shown.mid(i, 1)});
    // The stars typed anew one by one over the stars.
    std::vector<Change> starsRetyped {{stars, stars + 5, "*"}};
    for (int i = 1; i < 5; ++i)
        starsRetyped.push_back({stars + i, stars + i, "*"});
    const auto then = [](std::vector<Change> changes, const Change& next) {
        changes.push_back(next);
        return changes;
    };
    const QString fullMasked = "rtsp://op:*******@10.0.0.7/main";
    struct Case
    {
        const char* name;
        QString preview; ///< the address the edit leaves alone
        std::vector<Change> changes;
        QString saved; ///< "<refused>" when the dialog stays open
    };
    const std::vector<Case> cases {
        {"the shown text pasted over itself", "", {{0, end, shown}}, stored},
        {"all cut and pasted back", "", {{0, end, ""}, {0, 0, shown}}, stored},
        {"the stars cut and pasted back in place", "", {{stars, stars + 5, ""}, {stars, stars, "*****"}}, stored},
        {"the shown text typed anew over all of it", "", retyped, stored},
        {"the stars typed anew and the host changed", "", then(starsRetyped, {host + 7, host + 8, "6"}),
         "rtsp://admin:Zq7xW@10.0.0.6/live"},
        {"the stars pasted anew and the host changed",
         "",
         {{stars, stars + 5, "*****"}, {host + 7, host + 8, "6"}},
         "rtsp://admin:Zq7xW@10.0.0.6/live"},
        // Stars in another number than the mask's cannot be matched to its characters.
        {"fewer stars pasted over the stars, the path changed",
         "",
         {{stars, stars + 5, "**"}, {end - 7, end - 3, "main"}},
         refused},
        {"every star deleted, then fewer stars typed",
         "",
         {{stars, stars + 5, ""}, {stars, stars, "*"}, {stars + 1, stars + 1, "**"}},
         refused},
        {"every star deleted, then as many stars typed",
         "",
         {{stars, stars + 5, ""}, {stars, stars, "*"}, {stars + 1, stars + 1, "****"}},
         stored},
        {"stars and a character typed over the stars", "", {{stars, stars + 5, "**x"}}, refused},
        {"the ':' deleted and typed again", "", {{stars - 1, stars, ""}, {stars - 1, stars - 1, ":"}}, stored},
        {"the shown text pasted over itself, then the host changed",
         "",
         {{0, end, shown}, {host + 7, host + 8, "6"}},
         "rtsp://admin:Zq7xW@10.0.0.6/live"},
        {"the shown text typed anew with another host", "", then(retyped, {host + 7, host + 8, "6"}),
         "rtsp://admin:Zq7xW@10.0.0.6/live"},
        {"all cut and pasted back, then '9' typed after the stars",
         "",
         {{0, end, ""}, {0, 0, shown}, {stars + 5, stars + 5, "9"}},
         refused},
        {"the stars cut and pasted back, then one typed over by 'a'",
         "",
         {{stars, stars + 5, ""}, {stars, stars, "*****"}, {stars + 2, stars + 3, "a"}},
         refused},
        {"the other address's masked text pasted over all of it", fullMasked, {{0, end, fullMasked}}, refused},
        {"the other address's masked text pasted, then the stars typed over with the password",
         fullMasked,
         {{0, end, fullMasked}, {10, 17, "s3cr3t!"}},
         "rtsp://op:s3cr3t!@10.0.0.7/main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString preview = c.preview.isEmpty() ? QStringLiteral("rtsp://viewer:pr3v@10.0.0.5/preview") : c.preview;
        StreamUnderEdit s(stored, preview);
        QSignalSpy fulls(&s.adapter, &CameraStreamQml::fullSizeUrlChanged);
        EditField field(s.adapter, true);
        for (const Change& change : c.changes)
            field.replace(change.from, change.to, change.typed);
        const QString refusal = field.edit().refusal();
        field.edit().store(field.text());
        EXPECT_EQ(s.stream.previewUrl(), preview) << "the other address, byte for byte";
        if (c.saved == refused) {
            EXPECT_TRUE(refusal.contains("whole password"))
                << refusal.toStdString();
            EXPECT_EQ(s.stream.fullSizeUrl(), stored) << "stored nothing";
            EXPECT_EQ(fulls.count(), 0);
            continue;
        }
        EXPECT_EQ(refusal, QString());
        EXPECT_EQ(s.stream.fullSizeUrl(), c.saved);
        EXPECT_EQ(fulls.count(), c.saved == stored ? 0 : 1) << "written once, or not at all when unchanged";
    }

    // Stars typed as a password of their own, alone or among other characters, and the mask's
    // stars pasted back where they hid a port and a path.
    struct Typed
    {
        const char* name;
        QString stored;
        std::vector<Change> changes;
        QString saved;
    };
    const QString wide = "rtsp://viewer@cam.local:554/live@main";
    const QString wideShown = "rtsp://viewer@cam.local:********@main";
    const std::vector<Typed> typed {
        {"a new password ending in ':' and stars", stored, {{stars, stars + 5, "x:**"}}, refused},
        {"a new password with '@' after stars", stored, {{stars, stars + 5, "**@x"}}, refused},
        // "**" would be the password of the reading that ends the user information at the first '@'.
        {"a new password with '@' and '/' after stars", stored, {{stars, stars + 5, "**@x/y"}}, refused},
        // After the scheme's colon, "admin" reads as the user and "**" as the password.
        {"user and stars typed over the stars after a scheme without '//'",
         "rtsp:admin:secret@10.0.0.5/live",
         {{5, 17, "admin:**"}},
         refused},
        // Stars added outside the masked password cannot be told from the mask's own moved there.
        {"stars typed in the query as a password", stored, {{end, end, "?a:**@b"}}, refused},
        {"the shown text pasted over itself, the host before the masked port and path changed",
         wide,
         {{0, int(wideShown.size()), wideShown}, {14, 23, "[fe80::2]"}},
         refused},
        {"the masked port and path typed over after that",
         wide,
         {{0, int(wideShown.size()), wideShown}, {14, 23, "[fe80::2]"}, {24, 32, "554/live"}},
         "rtsp://viewer@[fe80::2]:554/live@main"},
    };
    for (const Typed& c : typed) {
        SCOPED_TRACE(c.name);
        StreamUnderEdit s(c.stored, QStringLiteral("rtsp://viewer:pr3v@10.0.0.5/preview"));
        EditField field(s.adapter, true);
        for (const Change& change : c.changes)
            field.replace(change.from, change.to, change.typed);
        const QString refusal = field.edit().refusal();
        field.edit().store(field.text());
        if (c.saved == refused) {
            EXPECT_TRUE(refusal.contains("whole password"))
                << refusal.toStdString();
            EXPECT_EQ(s.stream.fullSizeUrl(), c.stored) << "stored nothing";
        } else {
            EXPECT_EQ(refusal, QString());
            EXPECT_EQ(s.stream.fullSizeUrl(), c.saved);
        }
    }

    // Into an address without a password, or with another one, the other address's masked text
    // pasted is refused, whatever its length; where both hold the same password, its stars stand
    // for it.
    for (const QString& own : {QStringLiteral("rtsp://10.0.0.5/preview"), QStringLiteral("rtsp://op:pw@10.0.0.5/p"),
                               QStringLiteral("rtsp://admin:Kp2vR@10.0.0.5/preview")}) {
        SCOPED_TRACE(own.toStdString());
        StreamUnderEdit s(stored, own);
        EditField field(s.adapter, false);
        field.replace(0, int(field.text().size()), shown);
        EXPECT_TRUE(field.edit().refusal().contains("whole password")) << field.edit().refusal().toStdString();
        field.edit().store(field.text());
        EXPECT_EQ(s.stream.previewUrl(), own);
        EXPECT_EQ(s.stream.fullSizeUrl(), stored);
    }
    StreamUnderEdit s(stored, QString(stored).replace(QLatin1String("/live"), QLatin1String("/preview")));
    EditField field(s.adapter, false);
    field.replace(0, int(field.text().size()), shown);
    field.accept();
    EXPECT_EQ(s.stream.previewUrl(), stored);
    EXPECT_EQ(s.stream.fullSizeUrl(), stored);
}

/// A star outside the password that the stored address does not hold there, between the same
/// characters, may be one of a mask's moved out of the password's place: the dialog refuses it,
/// even where the stored address holds as many stars elsewhere, and whether or not it holds a
/// password.
TEST(CameraStreamQmlTest, StarsOutsideAMaskedPasswordAreTheStoredAddresssOwnOrRefused)
{
    const QString refused = QStringLiteral("<refused>");
    struct Case
    {
        const char* name;
        QString stored;
        QString accepted;
        QString saved;
    };
    const Case cases[] = {
        {"the ':' deleted and the path's own star deleted", "rtsp://admin:Q@10.0.0.5/a*b", "rtsp://admin*@10.0.0.5/ab",
         refused},
        {"the user's star and the ':' deleted", "rtsp://ad*min:Q@10.0.0.5/live", "rtsp://admin*@10.0.0.5/live", refused},
        {"the path's stars taken for the mask's", "rtsp://admin:Pv9kQ@10.0.0.5/s*****", "rtsp://admin*****@10.0.0.5/s",
         refused},
        {"a star typed into the path", "rtsp://admin:Zq7xW@10.0.0.5/live", "rtsp://admin:*****@10.0.0.5/a*b", refused},
        {"a star typed into the path with a new password", "rtsp://admin:Zq7xW@10.0.0.5/live",
         "rtsp://admin:n3w@10.0.0.5/a*b", refused},
        // The stored address's own stars, where they stand, with the mask kept whole.
        {"the path's own star kept, the host changed", "rtsp://admin:Q@10.0.0.5/a*b", "rtsp://admin:*@10.0.0.6/a*b",
         "rtsp://admin:Q@10.0.0.6/a*b"},
        {"the user's own star kept, the path changed", "rtsp://ad*min:Q@10.0.0.5/live", "rtsp://ad*min:*@10.0.0.5/sub",
         "rtsp://ad*min:Q@10.0.0.5/sub"},
        {"the path's own star deleted", "rtsp://admin:Q@10.0.0.5/a*b", "rtsp://admin:*@10.0.0.5/ab",
         "rtsp://admin:Q@10.0.0.5/ab"},
        // Without a password of its own, a star may still be the other address's mask's.
        {"a star typed into an address without a password", "rtsp://10.0.0.5/live", "rtsp://10.0.0.5/a*b",
         refused},
        {"the other address's stars with their ':' deleted, over an address without a password",
         "rtsp://10.0.0.5/live", "rtsp://viewer****@10.0.0.5/preview", refused},
        {"a star the address without a password holds kept, its host changed", "rtsp://10.0.0.5/a*b",
         "rtsp://10.0.0.6/a*b", "rtsp://10.0.0.6/a*b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamUnderEdit s(c.stored, QStringLiteral("rtsp://viewer:pr3v@10.0.0.5/preview"));
        EditField field(s.adapter, true);
        field.becomes(c.accepted);
        const QString refusal = field.edit().refusal();
        field.edit().store(field.text());
        if (c.saved == refused) {
            EXPECT_TRUE(refusal.contains("whole password")) << refusal.toStdString();
            EXPECT_EQ(s.stream.fullSizeUrl(), c.stored) << "stored nothing";
        } else {
            EXPECT_EQ(refusal, QString());
            EXPECT_EQ(s.stream.fullSizeUrl(), c.saved);
        }
    }
}

/// Addresses that read more than one way: what any reading takes for the password is masked and
/// kept out of the short form, and the masked text edited with its host typed anew is stored with
/// the stored password and never with a star of the mask; with stars deleted or added, or where
/// the masking no longer finds the mask whole, the whole password is asked for.
TEST(CameraStreamQmlTest, AddressesReadMoreThanOneWay)
{
    struct Case
    {
        const char* name;
        QString stored;
        QString masked;
        QString shortForm;
        std::vector<QString> steps;
        QString saved;
    };
    const std::vector<Case> cases {
        {"digits, '/' then '?' in the password",
         "rtsp://admin:2024/x?y@cam.local/live",
         "rtsp://admin:********@cam.local/live",
         "cam.local/live",
         {"rtsp://admin:********@[fe80::2]/live"},
         "rtsp://admin:2024/x?y@[fe80::2]/live"},
        {"digits, '/' then '#' in the password, the last star deleted",
         "rtsp://admin:12/3#4@cam.local/live",
         "rtsp://admin:******@cam.local/live",
         "cam.local/live",
         {"rtsp://admin:*****@cam.local/live"},
         refused},
        {"'@' before a '/' in the password",
         "rtsp://admin:p@ss/1@cam.local/live",
         "rtsp://admin:******@cam.local/live",
         "cam.local/live",
         {"rtsp://admin:******@10.0.0.7/live"},
         "rtsp://admin:p@ss/1@10.0.0.7/live"},
        {"'@' in the user name, '/' in the password",
         "rtsp://a@b:pa/ssQ@10.0.0.1:554/stream",
         "rtsp://a@b:******@10.0.0.1:554/stream",
         "10.0.0.1:554/stream",
         {"rtsp://a@b:******@[2001:db8::1]:554/stream"},
         "rtsp://a@b:pa/ssQ@[2001:db8::1]:554/stream"},
        {"'@' in the user name, '#' in the password",
         "rtsp://a@b:2024#CamQ@host",
         "rtsp://a@b:*********@host",
         "host",
         {"rtsp://a@b:*********@cam"},
         "rtsp://a@b:2024#CamQ@cam"},
        // "cam.local" may be a user name and "554/live" its password: masked. Before an IP
        // literal no reading takes it for a password, and it would be shown.
        {"no user, '@' in the path, named host",
         "rtsp://cam.local:554/live@main",
         "rtsp://cam.local:********@main",
         "main",
         {"rtsp://[fe80::2]:********@main"},
         refused},
        {"no user, '@' in the path, named host typed over with the stars",
         "rtsp://cam.local:554/live@main",
         "rtsp://cam.local:********@main",
         "main",
         {"rtsp://[fe80::2]:554/live@main"},
         "rtsp://[fe80::2]:554/live@main"},
        {"no user, '@' in the path, IPv4 host",
         "rtsp://10.0.0.5:554/stream@1",
         "rtsp://10.0.0.5:554/stream@1",
         "10.0.0.5:554/stream@1",
         {"rtsp://[fe80::2]:554/stream@1"},
         "rtsp://[fe80::2]:554/stream@1"},
        {"star deleted, scheme in capitals",
         "RTSP://op.er-2:s3cr/t?#@x!@127.0.21.2:18554/camera",
         "RTSP://op.er-2:***********@127.0.21.2:18554/camera",
         "127.0.21.2:18554/camera",
         {"RTSP://op.er-2:**********@127.0.21.2:18554/camera"},
         refused},
        {"star added, user renamed",
         "RTSP://op.er-2:s3cr/t?#@x!@127.0.21.2:18554/camera",
         "RTSP://op.er-2:***********@127.0.21.2:18554/camera",
         "127.0.21.2:18554/camera",
         {"rtsp://root:***********@127.0.21.2:18554/camera", "rtsp://root:************@127.0.21.2:18554/camera"},
         refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CameraStreamQml::hideUrlPassword(c.stored), c.masked);
        EXPECT_EQ(CameraStreamQml::shortUrl(c.stored), c.shortForm);
        EXPECT_EQ(storedAfter(c.stored, {}), c.stored);
        EXPECT_EQ(storedAfter(c.stored, c.steps), c.saved);
    }
}

/// An edit of the masked text is decided on the text alone. What the mask shows (user, host, port,
/// path) is stored as the operator left it; where the password the masking finds reads exactly as
/// the mask, it is the stored one; where it holds a star and reads otherwise (a star deleted or
/// added, characters typed among the stars or right before or after them), the dialog asks for
/// the whole password and keeps the entry open; a password typed without a star is the new one.
TEST(CameraStreamQmlTest, EditsKeepThePasswordWhereTheMaskReadsWhole)
{
    struct Edit
    {
        const char* name;
        std::vector<QString> steps;
        QString saved;
    };
    struct Form
    {
        const char* name;
        QString stored;
        QString masked;
        QString shortForm;
        std::vector<Edit> edits;
    };
    const QString typedInto = "rtsp://admin:s3cr/t@x@10.0.0.5:554/live";
    const std::vector<Form> forms {
        // "cam.local" may be a user whose password is "554/live": port and path are masked.
        {"'@' in the path after a named host",
         "rtsp://viewer@cam.local:554/live@main",
         "rtsp://viewer@cam.local:********@main",
         "main",
         {
             {"host to an IPv6 literal", {"rtsp://viewer@[fe80::2]:********@main"}, refused},
             {"host to an IPv4 literal", {"rtsp://viewer@10.0.0.6:********@main"}, refused},
             {"host to an IPv6 literal, a star deleted",
              {"rtsp://viewer@[fe80::2]:********@main", "rtsp://viewer@[fe80::2]:*******@main"},
              refused},
             {"host to an IPv6 literal, the stars typed over",
              {"rtsp://viewer@[fe80::2]:********@main", "rtsp://viewer@[fe80::2]:554/live@main"},
              "rtsp://viewer@[fe80::2]:554/live@main"},
             // The masking reads "viewer@cam.local" as the user: renamed, its stars stand for no password.
             {"user renamed", {"rtsp://operator@cam.local:********@main"}, refused},
             {"what follows the mask",
              {"rtsp://viewer@cam.local:********@sub"},
              "rtsp://viewer@cam.local:554/live@sub"},
             {"port and path typed anew over the mask",
              {"rtsp://viewer@cam.local:8554/live@main"},
              "rtsp://viewer@cam.local:8554/live@main"},
         }},
        {"'@' and ':' in the query of a named host",
         "rtsp://cam.local/stream?start=10:30@utc",
         "rtsp://cam.local/stream?start=10:**@utc",
         "utc",
         {
             // After an IP host the masking finds no password: stored as it stands, the mask's
             // stars would take the place of the "30" they hid.
             {"host to an IPv4 literal", {"rtsp://10.0.0.6/stream?start=10:**@utc"}, refused},
             {"host to an IPv6 literal", {"rtsp://[fe80::2]/stream?start=10:**@utc"}, refused},
             // Read as a user, "cam.local/stream?start=10" changes with the path: the stars no
             // longer stand for the "30".
             {"path", {"rtsp://cam.local/live?start=10:**@utc"}, refused},
             {"what follows the mask", {"rtsp://cam.local/stream?start=10:**@gmt"},
              "rtsp://cam.local/stream?start=10:30@gmt"},
             {"a star added", {"rtsp://cam.local/stream?start=10:***@utc"}, refused},
         }},
        {"'/' and '@' in the password",
         typedInto,
         "rtsp://admin:********@10.0.0.5:554/live",
         "10.0.0.5:554/live",
         {
             // Each star left is the character it hid: "s3cr/t@x" with "t@x" typed over.
             {"the last three stars replaced by abc",
              {"rtsp://admin:*****abc@10.0.0.5:554/live"}, refused},
             {"three stars within replaced by abc",
              {"rtsp://admin:**abc***@10.0.0.5:554/live"}, refused},
             {"X typed after the stars",
              {"rtsp://admin:********X@10.0.0.5:554/live"}, refused},
             {"X typed before the stars",
              {"rtsp://admin:X********@10.0.0.5:554/live"}, refused},
             {"a colon typed before the stars goes into the password",
              {"rtsp://admin:x:********@10.0.0.5:554/live"}, refused},
             {"X typed among the stars",
              {"rtsp://admin:****X****@10.0.0.5:554/live"}, refused},
             {"a host pasted over five stars",
              {"rtsp://admin:127.0.31.2***@10.0.0.5:554/live"}, refused},
             // A star typed beside the mask's: which character it stands for cannot be told.
             {"characters and a star typed among the stars", {"rtsp://admin:**a*b**@10.0.0.5:554/live"}, refused},
             {"every star replaced", {"rtsp://admin:new@10.0.0.5:554/live"}, "rtsp://admin:new@10.0.0.5:554/live"},
             {"every star deleted, then stars and characters typed",
              {"rtsp://admin:@10.0.0.5:554/live", "rtsp://admin:*n*w*@10.0.0.5:554/live"}, refused},
             {"the last star deleted", {"rtsp://admin:*******@10.0.0.5:554/live"}, refused},
             {"stars added", {"rtsp://admin:**********@10.0.0.5:554/live"}, refused},
             {"a single star left", {"rtsp://admin:*@10.0.0.5:554/live"}, refused},
             {"every star deleted", {"rtsp://admin:@10.0.0.5:554/live"}, "rtsp://admin:@10.0.0.5:554/live"},
             {"host to an IPv4 literal",
              {"rtsp://admin:********@10.0.0.6:554/live"},
              "rtsp://admin:s3cr/t@x@10.0.0.6:554/live"},
             {"host to an IPv6 literal",
              {"rtsp://admin:********@[fe80::2]:554/live"},
              "rtsp://admin:s3cr/t@x@[fe80::2]:554/live"},
             {"port", {"rtsp://admin:********@10.0.0.5:8554/live"}, "rtsp://admin:s3cr/t@x@10.0.0.5:8554/live"},
             {"path with '@' and ':'",
              {"rtsp://admin:********@10.0.0.5:554/a@b:c"},
              "rtsp://admin:s3cr/t@x@10.0.0.5:554/a@b:c"},
             {"user renamed, a star added",
              {"rtsp://root:********@10.0.0.5:554/live", "rtsp://root:*********@10.0.0.5:554/live"},
              refused},
             {"host changed, a star deleted",
              {"rtsp://admin:********@[fe80::2]:554/live", "rtsp://admin:*******@[fe80::2]:554/live"}, refused},
             {"host changed, characters typed among the stars",
              {"rtsp://admin:**ab**@10.0.0.5:554/live", "rtsp://admin:**ab**@10.0.0.6:554/live"}, refused},
             {"user renamed to one with an '@', host changed",
              {"rtsp://op@site:********@10.0.0.5:554/live", "rtsp://op@site:********@10.0.0.6:554/live"},
              refused},
             // Typed over at once, the stars with the ':' and the '@' around them: whose password
             // they hide cannot be told.
             {"address typed anew over the stars", {"rtsp://root:***@cam.example/main"}, refused},
             {"address typed anew over the stars, a new password",
              {"rtsp://root:p*w@cam.example/main"}, refused},
             {"field cleared", {""}, ""},
         }},
        // The user's own star is no star of the mask.
        {"a star in the user name",
         "rtsp://op*1:pw@cam.local/live",
         "rtsp://op*1:**@cam.local/live",
         "cam.local/live",
         {
             {"scheme in capitals, a star added",
              {"RTSP://op*1:**@cam.local/live", "RTSP://op*1:***@cam.local/live"},
              refused},
             {"user and host changed",
              {"rtsp://root:**@cam.local/live", "rtsp://root:**@[fe80::2]/live"},
              refused},
             {"host changed", {"rtsp://op*1:**@[fe80::2]/live"}, "rtsp://op*1:pw@[fe80::2]/live"},
             {"user renamed, characters typed among the stars",
              {"rtsp://root:**@cam.local/live", "rtsp://root:x**@cam.local/live"}, refused},
             {"a new password and host",
              {"rtsp://op*1:new@cam.local/live", "rtsp://op*1:new@10.0.0.6/live"},
              "rtsp://op*1:new@10.0.0.6/live"},
         }},
        // Typed without "//", an address is masked and edited all the same.
        {"no '//'",
         "admin:secret@10.0.0.5:554/live",
         "admin:******@10.0.0.5:554/live",
         "10.0.0.5:554/live",
         {
             {"host to an IPv6 literal", {"admin:******@[fe80::2]:554/live"}, "admin:secret@[fe80::2]:554/live"},
             {"X typed after the stars", {"admin:******X@10.0.0.5:554/live"}, refused},
             {"the last star deleted", {"admin:*****@10.0.0.5:554/live"}, refused},
             {"scheme and '//' typed before",
              {"rtsp://admin:******@10.0.0.5:554/live"},
              "rtsp://admin:secret@10.0.0.5:554/live"},
         }},
        {"a scheme and its colon, no '//'",
         "rtsp:admin:secret@10.0.0.5:554/live",
         "rtsp:************@10.0.0.5:554/live",
         "10.0.0.5:554/live",
         {
             {"host to an IPv4 literal",
              {"rtsp:************@10.0.0.6:554/live"},
              "rtsp:admin:secret@10.0.0.6:554/live"},
             {"stars added", {"rtsp:**************@10.0.0.5:554/live"}, refused},
             // The masking reads the scheme as the user here.
             {"scheme in capitals", {"RTSP:************@10.0.0.5:554/live"}, refused},
         }},
        {"a scheme, its colon and a slash, no '//'",
         "rtsp:/admin:secret@10.0.0.5:554/live",
         "rtsp:*************@10.0.0.5:554/live",
         "10.0.0.5:554/live",
         {
             {"port", {"rtsp:*************@10.0.0.5:8554/live"}, "rtsp:/admin:secret@10.0.0.5:8554/live"},
             {"every star replaced", {"rtsp:new@10.0.0.5:554/live"}, "rtsp:new@10.0.0.5:554/live"},
         }},
        {"a named host, blanks before, no '//'",
         "  admin:pa/ss@cam.local/live",
         "  admin:*****@cam.local/live",
         "cam.local/live",
         {
             {"scheme typed over the blanks",
              {"rtsp://admin:*****@cam.local/live"},
              "rtsp://admin:pa/ss@cam.local/live"},
             {"host to an IPv4 literal", {"  admin:*****@10.0.0.6/live"}, "  admin:pa/ss@10.0.0.6/live"},
         }},
        {"'@' in the path, no user, no '//'",
         "cam.local:554/live@main",
         "cam.local:********@main",
         "main",
         {
             {"host to an IPv6 literal", {"[fe80::2]:********@main"}, refused},
             {"what follows the mask", {"cam.local:********@sub"}, "cam.local:554/live@sub"},
         }},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        EXPECT_EQ(CameraStreamQml::hideUrlPassword(form.stored), form.masked);
        EXPECT_EQ(CameraStreamQml::shortUrl(form.stored), form.shortForm);
        EXPECT_EQ(storedAfter(form.stored, {}), form.stored);
        for (const Edit& edit : form.edits) {
            SCOPED_TRACE(edit.name);
            EXPECT_EQ(storedAfter(form.stored, edit.steps), edit.saved);
        }
    }
}

namespace {

/// A part of a generated address and where it is written.
struct Part
{
    const char* name;
    int at;
    int length;
};

/// A generated stream address and the parts it was made of.
struct Generated
{
    QString url;
    const char* form = ""; ///< how the address opens
    QString password; ///< as written, empty when there is none
    int passwordAt = -1; ///< where it is written
    int userInfoAt = 0; ///< where a reading of the user information starts
    std::vector<Part> parts; ///< scheme, user, host, port digits and path, those written
    QString shortForm; ///< expected short form; null when the table does not know it
};

/// Addresses of every form a stream page may hold, from a fixed seed: schemes in any case, with
/// "//", only "//", a scheme with ':' or ':/' and no "//", or neither; user names (no ':') and
/// passwords of printable ASCII, IPv4, IPv6 and named hosts, ports or none, no user, and '@' and
/// ':' in path, query and fragment.
class AddressGenerator
{
public:
    Generated next()
    {
        static const char* const schemes[] = {"rtsp", "rtsps", "http", "https"};
        static const char* const hosts[] = {"cam.local",  "10.0.0.5", "[fe80::2]",        "[2001:db8::1]",
                                            "127.0.21.2", "camera-7", "[fe80::1%25eth0]", "h"};
        static const char* const paths[]
            = {"", "/", "/live", "/live/main/", "/stream?ch=1", "/a/b#c", "/a:b", "?t=10:30"};
        static const char* const atPaths[] = {"/live@main", "/stream@1", "/a@b/live",   "/live?user=a@b",
                                              "/x#y@z",     "/x:y@z",    "/a@b:c/live", "/stream?start=10:30@utc",
                                              "#t=1:2@x"};
        struct Opening
        {
            const char* form;
            bool scheme;
            const char* text;
            bool slashes; ///< the user information follows a "//"
        };
        static const Opening openings[] = {{"scheme://", true, "://", true},
                                           {"//", false, "//", true},
                                           {"scheme:", true, ":", false},
                                           {"scheme:/", true, ":/", false},
                                           {"no scheme", false, "", false}};

        Generated g;
        const Opening& opening = openings[pick(int(std::size(openings)))];
        g.form = opening.form;
        if (opening.scheme) {
            QString scheme = QString::fromLatin1(schemes[pick(4)]);
            for (QChar& c : scheme)
                c = pick(2) ? c.toUpper() : c;
            g.parts.push_back({"scheme", 0, int(scheme.size())});
            g.url = scheme;
        }
        g.url += QLatin1String(opening.text);
        g.userInfoAt = opening.slashes ? g.url.size() : 0;
        const int userKind = pick(6); // 0: none, 1: user alone, 2: empty password, else a password
        if (userKind > 0) {
            QString user = printable(pick(9), QLatin1Char(':'));
            // Without "//" of its own, a user name opening with '/' would make one.
            while (!opening.slashes && user.startsWith(QLatin1Char('/')))
                user.remove(0, 1);
            if (!user.isEmpty())
                g.parts.push_back({"user", int(g.url.size()), int(user.size())});
            g.url += user;
            if (userKind >= 2) {
                g.url += QLatin1Char(':');
                g.passwordAt = g.url.size();
                if (userKind >= 3) {
                    // Often with the characters that end an authority or a user information.
                    g.password = printable(1 + pick(12));
                    if (pick(2))
                        g.password.insert(pick(g.password.size() + 1), QLatin1Char("/?#@"[pick(4)]));
                    // Nor may a password opening with "//" make a scheme of the user name.
                    while (!opening.slashes && g.password.startsWith(QLatin1String("//")))
                        g.password.remove(0, 1);
                }
                g.url += g.password;
            }
            g.url += QLatin1Char('@');
        }
        const QString host = QString::fromLatin1(hosts[pick(8)]);
        g.parts.push_back({"host", int(g.url.size()), int(host.size())});
        g.url += host;
        const QString port = pick(2) ? QString::number(1 + pick(65535)) : QString();
        if (!port.isEmpty()) {
            g.parts.push_back({"port", int(g.url.size()) + 1, int(port.size())});
            g.url += QLatin1Char(':') + port;
        }
        const bool atPath = pick(3) == 0;
        const QString path
            = QString::fromLatin1(atPath ? atPaths[pick(int(std::size(atPaths)))] : paths[pick(int(std::size(paths)))]);
        if (!path.isEmpty())
            g.parts.push_back({"path", int(g.url.size()), int(path.size())});
        g.url += path;
        if (!g.password.isEmpty()) {
            // After a named host any '@' of the path may end the user information: the short form
            // shows what follows the last one. An IP literal is a host, never a password.
            const bool namedHost = !host.startsWith(QLatin1Char('[')) && !host.at(0).isDigit();
            const QString shown = namedHost && atPath ? g.url.mid(g.url.lastIndexOf(QLatin1Char('@')) + 1)
                                                      : host + (port.isEmpty() ? QString() : ":" + port) + path;
            g.shortForm = CameraStreamQml::shortUrl(QStringLiteral("//") + shown);
        }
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

/// The stars of \a masked, the mask of \a g: from after the first colon of the user information
/// to the '@' that ends them. {-1, -1} when there are none.
std::pair<int, int> starsOf(const Generated& g, const QString& masked)
{
    const int colon = masked.indexOf(QLatin1Char(':'), g.userInfoAt);
    if (colon < 0)
        return {-1, -1};
    int end = colon + 1;
    while (end < masked.size() && masked.at(end) == QLatin1Char('*'))
        ++end;
    if (end == colon + 1 || end == masked.size() || masked.at(end) != QLatin1Char('@'))
        return {-1, -1};
    return {colon + 1, end};
}

} // namespace

/// Generated addresses and the operator's edits of their masked text: no password character is
/// shown, masked or in the short form, and each edit stores what the rule on the accepted text
/// says. A part the mask shows typed anew (an IP literal too), alone or with stars deleted or
/// added, is stored as typed, with the stored password where the masking still finds the mask
/// whole; stars deleted or added, or characters typed among the stars, ask for the whole password;
/// typed over all the stars without a star, the characters are the new password. No star becomes
/// a password but the stored password's own.
TEST(CameraStreamQmlTest, GeneratedAddressesShowNoPasswordAndStoreNoMask)
{
    struct Replacement
    {
        QString text;
        const char* kind;
    };
    static const Replacement replacements[] = {
        {"[fe80::2]", "an IP literal"},
        {"10.9.8.7", "an IP literal"},
        {"[::1]", "an IP literal"},
        {"127.0.0.9", "an IP literal"},
        {"[2001:db8::5]:8554", "an IP literal"},
        {"new-cam.example", "a name"},
        {"8554", "digits"},
        {"/main@2:x", "a path"},
    };
    AddressGenerator generator;
    std::mt19937 random {20261219};
    const auto pick = [&random](int count) { return int(random() % unsigned(count)); };
    QStringList faults;
    std::map<QString, int> kinds;
    const auto check = [&](bool ok, const QString& what, const Generated& g, const QString& got) {
        if (!ok) {
            faults << QStringLiteral("%1: %2 -> %3").arg(what, g.url, got);
            ++kinds[what];
        }
    };
    struct Change
    {
        int from;
        int to;
        QString typed;
    };
    StreamUnderEdit s(QString(), QStringLiteral("rtsp://viewer:pr*v@127.0.0.1:1/preview"));
    std::map<QString, int> edits;
    const QString byTheRule = QStringLiteral("<by the rule>");
    // The masked text of \a g changed by \a changes, one after another, must store \a expected,
    // or keep the entry open ("<refused>"); or, \a byTheRule, what the rule on the text gives. No
    // star becomes a password but the stored password's own.
    const auto checkEdit
        = [&](const QString& what, const Generated& g, const std::vector<Change>& changes, const QString& expected) {
              ++edits[what];
              s.stream.setFullSizeUrl(g.url);
              EditField field(s.adapter, true);
              for (const Change& change : changes)
                  field.replace(change.from, change.to, change.typed);
              QString stored = refused;
              if (field.edit().refusal().isEmpty()) {
                  field.accept();
                  stored = s.stream.fullSizeUrl();
              }
              QString wanted = expected;
              if (expected == byTheRule) {
                  const auto outcome = zelttest::maskedAddressOutcome(g.url, field.text(), &CameraStreamQml::hideUrlPassword,
                                                                      &CameraStreamQml::maskedSpan, s.stream.previewUrl());
                  wanted = outcome.refused ? refused : outcome.stored;
                  ++edits[outcome.refused ? "refused by the rule" : outcome.kept ? "kept by the rule" : "as typed by the rule"];
              }
              check(stored == wanted, what + ": stored otherwise", g, field.text() + " -> " + stored + " not " + wanted);
              const auto [from, to] = CameraStreamQml::maskedSpan(stored);
              const auto [storedFrom, storedTo] = CameraStreamQml::maskedSpan(g.url);
              if (stored != refused && stored != g.url && from >= 0
                  && stored.mid(from, to - from).contains(QLatin1Char('*'))
                  && (storedFrom < 0 || stored.mid(from, to - from) != g.url.mid(storedFrom, storedTo - storedFrom)))
                  check(false, what + ": stars stored as a password", g, field.text() + " -> " + stored);
          };
    const auto starsChanged = [&](int from, int to) -> Change {
        if (to - from >= 2 && pick(2)) {
            const int at = from + pick(to - from);
            return {at, at + 1, QString()};
        }
        const int at = from + pick(to - from + 1);
        return {at, at, QString(1 + pick(3), QLatin1Char('*'))};
    };
    const int count = 100000;
    int withDelimiters = 0;
    for (int i = 0; i < count; ++i) {
        const Generated g = generator.next();
        const QString masked = CameraStreamQml::hideUrlPassword(g.url);
        check(masked.size() == g.url.size(), "mask length", g, masked);
        if (!g.password.isEmpty()) {
            withDelimiters += g.password.contains(QRegularExpression(QStringLiteral("[/?#@]"))) ? 1 : 0;
            check(masked.mid(g.passwordAt, g.password.size()) == QString(g.password.size(), QLatin1Char('*')),
                  QStringLiteral("password shown (%1)").arg(QLatin1String(g.form)), g, masked);
            const QString shortForm = CameraStreamQml::shortUrl(g.url);
            check(shortForm == g.shortForm, QStringLiteral("short form (%1)").arg(QLatin1String(g.form)), g,
                  shortForm + " instead of " + g.shortForm);
        }

        checkEdit("unchanged mask", g, {}, g.url);

        // Each part the mask shows typed anew, alone and with stars deleted or added: stored as
        // typed, with the stored password, unless it would then be shown.
        const auto [from, to] = starsOf(g, masked);
        std::vector<Part> shown;
        for (const Part& part : g.parts) {
            if (from < 0 || part.at + part.length <= from || part.at >= to)
                shown.push_back(part);
        }
        if (from >= 0 && to + 1 < masked.size())
            shown.push_back({"what follows the mask", to + 1, int(masked.size()) - to - 1});
        for (const Part& part : shown) {
            // A user name holds no colon: typed right after the user, a colon is the start of the
            // password, and what follows it is typed into the password.
            const bool user = QLatin1String(part.name) == QLatin1String("user");
            const Replacement* replacement = nullptr;
            while (!replacement || (user && replacement->text.contains(QLatin1Char(':'))))
                replacement = &replacements[pick(int(std::size(replacements)))];
            // The host of "viewer@cam.local:554/live@main", followed by the masked port and path.
            const bool masksAfter
                = QLatin1String(part.name) == QLatin1String("host") && part.at + part.length == from - 1;
            const QString what
                = QStringLiteral("%1%2 to %3")
                      .arg(QLatin1String(part.name), masksAfter ? QStringLiteral(" before the mask") : QString(),
                           QLatin1String(replacement->kind));
            const Change typed {part.at, part.at + part.length, replacement->text};
            checkEdit(what, g, {typed}, byTheRule);
            if (from < 0)
                continue;
            const int shift = part.at < from ? int(replacement->text.size()) - part.length : 0;
            const Change stars = starsChanged(from + shift, to + shift);
            checkEdit(what + ", stars deleted or added", g, {typed, stars}, byTheRule);
        }
        if (from < 0)
            continue;

        // Stars deleted or added no longer read as the mask: the whole password is asked for; all
        // of them deleted clear the password.
        const Change stars = starsChanged(from, to);
        const bool lastStar = to - from == 1 && stars.typed.isEmpty();
        checkEdit("stars deleted or added", g, {stars},
                  lastStar ? QString(g.url).remove(from, to - from) : refused);
        checkEdit("every star deleted", g, {{from, to, QString()}}, QString(g.url).remove(from, to - from));

        // Characters typed among the stars, over some of them or between them, leave stars that no
        // longer read as the mask: the whole password is asked for. Typed over all the stars, they
        // are the new password, unless they hold a star.
        QString typed;
        for (int length = 1 + pick(5); typed.size() < length;)
            typed += QLatin1Char("abcXYZ0189"[pick(10)]);
        if (pick(3) == 0)
            typed.insert(pick(typed.size() + 1), QLatin1Char('*'));
        const int at = from + pick(to - from + 1);
        const int over = pick(to - at + 1);
        const QString replaced = QString(g.url).replace(at, over, typed);
        const bool overAll = at == from && over == to - from;
        checkEdit("typed among the stars", g, {{at, at + over, typed}},
                  overAll && !typed.contains(QLatin1Char('*')) ? replaced : refused);
    }
    EXPECT_GT(withDelimiters, count / 10) << "the table holds passwords with '/', '?', '#' or '@'";
    EXPECT_GT(edits["host before the mask to an IP literal"], count / 200)
        << "the table edits hosts the mask follows to IP literals";
    EXPECT_GT(edits["kept by the rule"], count / 2) << "parts typed anew with the stored password kept";
    EXPECT_GT(edits["refused by the rule"], count / 20) << "parts typed anew with the stars refused";
    QStringList counted;
    for (const auto& [what, number] : kinds)
        counted << QStringLiteral("%1 %2").arg(number).arg(what);
    QStringList made;
    for (const auto& [what, number] : edits)
        made << QStringLiteral("%1 %2").arg(number).arg(what);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults (" << counted.join(", ").toStdString()
                                  << ") in the edits made (" << made.join(", ").toStdString() << "), the first:\n"
                                  << faults.mid(0, 15).join('\n').toStdString();
}

/// Random visits of the two address dialogs, several in a row on each stream, each starting from
/// the masked form of what the last one stored, with the clipboard as the visits before left it
/// or as a copy of the other address's masked text leaves it. Each key goes to a text field, which
/// tells the edit each text it holds, as the dialog's field does; after every key the edit takes
/// or refuses the text as the rule on that text alone says, and OK stores what the rule says.
/// Whatever else, a text read as the dialog showed it stores nothing, no star becomes a password
/// but the stored password's own, and the other address is kept byte for byte.
TEST(CameraStreamQmlTest, GeneratedVisitsStoreWhatTheAcceptedTextSays)
{
    AddressGenerator addresses;
    FieldOpGenerator operations(20261221);
    std::mt19937 random {20261222};
    const auto pick = [&random](int count) { return int(random() % unsigned(count)); };
    // Passwords with a '*' are ordinary.
    const auto starred = [&](Generated g) {
        if (!g.password.isEmpty() && pick(2))
            g.url[g.passwordAt + pick(g.password.size())] = QLatin1Char('*');
        return g.url;
    };
    const auto rule = [](const QString& stored, const QString& accepted, const QString& other) {
        return zelttest::maskedAddressOutcome(stored, accepted, &CameraStreamQml::hideUrlPassword,
                                              &CameraStreamQml::maskedSpan, other);
    };
    // Beside an address with a password: the same user with another password as long, or with the
    // same one, under another path; or no address at all ("Not set").
    const auto beside = [&](const Generated& g) {
        if (pick(4) == 0)
            return QString();
        if (g.password.isEmpty() || pick(2))
            return starred(addresses.next());
        QString url = g.url;
        if (pick(2)) {
            for (int i = 0; i < g.password.size(); ++i)
                url[g.passwordAt + i] = QLatin1Char("ABCXYZ0189"[(pick(9) + 1 + (i % 10)) % 10]);
        }
        return url + QStringLiteral("/p");
    };
    VisitFaults faults(20);
    const auto fault = [&](const QString& kind, const QString& what) { faults.add(kind, what); };
    std::map<QString, int> counts;
    QString clipboard;
    for (int chain = 0; chain < 10000; ++chain) {
        const Generated first = addresses.next();
        const QString one = starred(first);
        const QString two = beside(first);
        const bool previewFirst = pick(2) == 0;
        StreamUnderEdit s(previewFirst ? two : one, previewFirst ? one : two);
        for (int visit = 0, visits = 1 + pick(4); visit < visits; ++visit) {
            faults.startVisit();
            const bool fullSize = pick(2) == 0;
            const QString before = s.address(fullSize);
            const QString other = s.address(!fullSize);
            // The other dialog opened first, all of its text or a part copied and the dialog
            // cancelled; pasted here first, then edited.
            const bool fromOther = pick(3) == 0;
            if (fromOther)
                clipboard = operations.otherPart(CameraStreamQml::hideUrlPassword(other));
            operations.setOther(CameraStreamQml::hideUrlPassword(other));
            std::unique_ptr<QObject> owner(fullSize ? s.adapter.fullSizeUrlEdit() : s.adapter.previewUrlEdit());
            auto* edit = qobject_cast<CameraStreamUrlEdit*>(owner.get());
            TextField field(edit->text());
            field.setClipboard(clipboard);
            edit->textEdited(field.text());
            QStringList done;
            QString stepWrong; ///< the first key after which the edit took or refused otherwise
            for (int operation = 0, count = 1 + pick(5); operation < count; ++operation) {
                const std::vector<FieldOp> keys
                    = fromOther && operation == 0 ? operations.paste(field.state()) : operations.operation(field.state());
                for (const FieldOp& key : keys) {
                    done << key.describe();
                    const QString was = field.text();
                    field.apply(key);
                    if (field.text() != was)
                        edit->textEdited(field.text());
                    const bool refuses = rule(before, field.text(), other).refused;
                    if (stepWrong.isEmpty() && edit->refusal().isEmpty() == refuses)
                        stepWrong = QStringLiteral("after %1 (\"%2\") the edit %3")
                                        .arg(key.describe(), field.text(),
                                             refuses ? QStringLiteral("takes it") : "refuses it: " + edit->refusal());
                }
            }
            clipboard = field.clipboard();
            const QString accepted = field.text();
            const auto outcome = rule(before, accepted, other);
            const QString what
                = QStringLiteral("%1 \"%2\" by %3").arg(fullSize ? "full size" : "preview", before, done.join(", "));
            if (!stepWrong.isEmpty())
                fault("a step taken or refused otherwise", what + ": " + stepWrong);
            const bool refusing = !edit->refusal().isEmpty();
            if (refusing != outcome.refused)
                fault(refusing ? "refused instead of storing" : "not refused",
                      what + ": \"" + accepted + "\" "
                          + (refusing ? "refused (" + edit->refusal() + ") instead of storing \"" + outcome.stored + "\""
                                      : QStringLiteral("not refused")));
            if (refusing && !edit->refusal().contains("whole password"))
                fault("refused without asking for the whole password", what + ": " + edit->refusal());
            if (refusing && CameraStreamQml::maskedSpan(before).first < 0
                && !edit->refusal().contains("stores no password"))
                fault("asks for a stored password where none is stored", what + ": " + edit->refusal());
            // OK waits while the edit refuses; the operator then cancels.
            if (!refusing)
                edit->store(accepted);
            const QString after = s.address(fullSize);
            if (after != outcome.stored)
                fault("stored otherwise",
                      what + ": \"" + accepted + "\" stored \"" + after + "\", not \"" + outcome.stored + "\"");
            if (accepted == field.state().opened && after != before)
                fault("read as shown, stored otherwise", what + ": read as shown, stored \"" + after + "\"");
            // A star never becomes the password unless the stored password is kept.
            const auto [from, to] = CameraStreamQml::maskedSpan(after);
            const auto [storedFrom, storedTo] = CameraStreamQml::maskedSpan(before);
            const QString password = from >= 0 ? after.mid(from, to - from) : QString();
            if (after != before && password.contains(QLatin1Char('*'))
                && (storedFrom < 0 || password != before.mid(storedFrom, storedTo - storedFrom)))
                fault("stars stored as a password", what + ": stored \"" + after + "\"");
            if (s.address(!fullSize) != other)
                fault("the other address changed",
                      what + ": the other address became \"" + s.address(!fullSize) + "\"");
            ++counts["visits"];
            counts["refused"] += outcome.refused ? 1 : 0;
            counts["changed"] += after != before ? 1 : 0;
            counts["the stored password kept with something else changed"] += outcome.kept ? 1 : 0;
            counts["with a '*' in the stored password"]
                += storedFrom >= 0 && before.mid(storedFrom, storedTo - storedFrom).contains('*') ? 1 : 0;
            counts["with undo or redo"] += done.filter(QRegularExpression("^Ctrl\\+(Shift\\+)?Z$")).isEmpty() ? 0 : 1;
            counts["with Ctrl+C"] += done.contains("Ctrl+C") ? 1 : 0;
            counts["with Ctrl+X"] += done.contains("Ctrl+X") ? 1 : 0;
            counts["with Ctrl+V of what was copied or cut"] += done.contains("Ctrl+V") ? 1 : 0;
            const QString otherMasked = QStringLiteral("Ctrl+V \"%1\"").arg(CameraStreamQml::hideUrlPassword(other));
            counts["with the other address pasted"] += done.contains(otherMasked) ? 1 : 0;
            counts["started from the other address's masked text"] += fromOther ? 1 : 0;
            counts["over an address without a password"] += CameraStreamQml::maskedSpan(before).first < 0 ? 1 : 0;
            counts["over an address not set"] += before.isEmpty() ? 1 : 0;
            counts["read as shown after a change"] += field.changes() > 0 && accepted == field.state().opened ? 1 : 0;
        }
    }
    const QString counted = VisitFaults::countsText(counts);
    EXPECT_TRUE(faults.empty()) << faults.wrongVisits() << " visits wrong (" << faults.byKind().toStdString()
                                << ") in " << counted.toStdString() << ", the first:\n"
                                << faults.first().toStdString();
    EXPECT_GT(counts["refused"], counts["visits"] / 50) << counted.toStdString();
    EXPECT_GT(counts["changed"], counts["visits"] / 4) << counted.toStdString();
    EXPECT_GT(counts["the stored password kept with something else changed"], counts["visits"] / 20)
        << counted.toStdString();
    EXPECT_GT(counts["with a '*' in the stored password"], counts["visits"] / 10) << counted.toStdString();
    EXPECT_GT(counts["with undo or redo"], counts["visits"] / 10) << counted.toStdString();
    EXPECT_GT(counts["with Ctrl+C"], counts["visits"] / 10) << counted.toStdString();
    EXPECT_GT(counts["with Ctrl+X"], counts["visits"] / 10) << counted.toStdString();
    EXPECT_GT(counts["with the other address pasted"], counts["visits"] / 20) << counted.toStdString();
    EXPECT_GT(counts["started from the other address's masked text"], counts["visits"] / 5) << counted.toStdString();
    EXPECT_GT(counts["over an address without a password"], counts["visits"] / 5) << counted.toStdString();
    EXPECT_GT(counts["over an address not set"], counts["visits"] / 20) << counted.toStdString();
    EXPECT_GT(counts["read as shown after a change"], counts["visits"] / 50) << counted.toStdString();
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
        StreamUnderEdit s(c.stored, c.stored);
        EXPECT_EQ(s.adapter.fullSizeUrlHided(), c.masked);
        EXPECT_EQ(s.adapter.previewUrlHided(), c.masked);
        EXPECT_EQ(s.adapter.fullSizeUrlShort(), c.shortForm);

        // Accepted as shown, the dialogs write nothing.
        for (const bool fullSize : {true, false}) {
            EditField field(s.adapter, fullSize);
            EXPECT_EQ(field.text(), c.masked);
            field.accept();
        }
        EXPECT_EQ(s.stream.fullSizeUrl(), c.stored);
        EXPECT_EQ(s.stream.previewUrl(), c.stored);

        // Edited elsewhere, the password comes back from the stored address; the other address
        // stays as it is.
        for (const bool fullSize : {true, false}) {
            EditField field(s.adapter, fullSize);
            field.becomes(c.edited);
            field.accept();
            EXPECT_EQ(s.address(fullSize), c.saved);
            EXPECT_EQ(s.address(!fullSize), fullSize ? c.stored : c.saved) << "the other address as it was";
        }
        EXPECT_EQ(s.adapter.fullSizeUrlHided(), c.edited);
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

    // The address dialogs accepted as shown write nothing; an edit writes its address alone.
    for (const auto edit : {&CameraStreamQml::fullSizeUrlEdit, &CameraStreamQml::previewUrlEdit}) {
        std::unique_ptr<QObject> unchanged((adapter.*edit)());
        auto* shown = qobject_cast<CameraStreamUrlEdit*>(unchanged.get());
        shown->store(shown->text());
    }
    EXPECT_EQ(fulls.count(), 0);
    EXPECT_EQ(previews.count(), 0);
    EXPECT_EQ(stream.fullSizeUrl(), "rtsp://admin:pw@cam/full/");
    EditField field(adapter, true);
    field.becomes("rtsp://admin:**@cam2/full/");
    field.accept();
    EXPECT_EQ(stream.fullSizeUrl(), "rtsp://admin:pw@cam2/full/");
    ASSERT_EQ(fulls.count(), 1);
    EXPECT_EQ(fulls[0][0].toString(), "rtsp://admin:pw@cam2/full/") << "signals carry the stored address";
    EXPECT_EQ(previews.count(), 0);
    adapter.setName("Main");
    EXPECT_EQ(names.count(), 1);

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
