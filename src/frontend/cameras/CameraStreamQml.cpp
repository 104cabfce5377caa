#include "frontend/cameras/CameraStreamQml.h"

#include "frontend/cameras/CameraStreamUrlEdit.h"

#include <log/Log2>
#include <qt/Strings>

#include <QRegularExpression>
#include <QUrl>
#include <QVector>

#include <algorithm>

namespace oculon {

using appkit::logger::SeverityLevel;

namespace {

/// An IP address written as the host of a URL, with or without a port: a dotted IPv4 address or
/// an IPv6 address in brackets (two colons at least, a zone allowed). Nobody writes a user name
/// or a password that way, so such a text settles where the user information ends.
bool isAddressHost(const QString& text)
{
    static const QRegularExpression address(
        QStringLiteral("^(\\d{1,3}(\\.\\d{1,3}){3}|\\[[0-9A-Fa-f.]*:[0-9A-Fa-f.]*:[0-9A-Fa-f:.]*(%25[^\\]]*)?\\])"
                       "(:\\d*)?$"));
    return address.match(text).hasMatch();
}

/// Where the authority of \a url starts: after the "//" that opens the text or follows its
/// scheme (of any case), blanks typed before it included. -1 when the text has no authority.
int authorityStart(const QString& url)
{
    static const QRegularExpression opening(QStringLiteral("^\\s*([A-Za-z][A-Za-z0-9+.\\-]*:)?//"));
    const QRegularExpressionMatch match = opening.match(url);
    return match.hasMatch() ? match.capturedEnd() : -1;
}

/// The first '/', '?' or '#' of \a url from \a from on, or the end of the text.
int delimiterFrom(const QString& url, int from)
{
    for (int i = from; i < url.size(); ++i) {
        const QChar c = url.at(i);
        if (c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#'))
            return i;
    }
    return url.size();
}

/// Where the user information of an address starts and every '@' that may end it.
struct UserInfo
{
    int start = -1;
    bool afterSlashes = false; ///< the user information follows a "//"
    QVector<int> ends; ///< ascending; empty when no reading has a user information
};

/// Every way of reading the user information of \a url. Read by the book, the authority ends at
/// the first '/', '?' or '#' after the "//" and its user information at the last '@' before that.
/// But a password may hold a raw '/', '?', '#' or '@' (and a user name a raw '@'), so any later
/// '@' may end the user information as well: "admin:2024/x?y@cam/live" is a host and port with a
/// query, or a user whose password is "2024/x?y". Each such '@' is a reading, until one is
/// followed by an IP address as its host: a password does not hold "@10.0.0.5/", so the '@' in
/// "admin:pw@10.0.0.5/live?user=a@b" is the last one. Likewise an authority that is an IP address
/// with its port has no user information, whatever '@' its path holds. Masking, the short form
/// and the edits of a masked address all read the user information here.
///
/// Players take an address typed without "//" too ("admin:secret@10.0.0.5/live", also after
/// "rtsp:" or "rtsp:/"), so a text without "//" is read from its start, blanks typed before it
/// skipped. The readings that start after a scheme take what follows its colon up to an '@' for
/// the user information, and the password of each lies within the one read from the start: from
/// after the text's first colon up to the last '@' that may end the user information.
UserInfo userInfo(const QString& url)
{
    UserInfo info;
    info.start = authorityStart(url);
    info.afterSlashes = info.start >= 0;
    if (!info.afterSlashes) {
        info.start = 0;
        while (info.start < url.size() && url.at(info.start).isSpace())
            ++info.start;
    }
    const int end = delimiterFrom(url, info.start);
    const int at = end > info.start ? url.lastIndexOf(QLatin1Char('@'), end - 1) : -1;
    if (at >= info.start) {
        info.ends.append(at);
        if (isAddressHost(url.mid(at + 1, end - at - 1)))
            return info;
    } else if (isAddressHost(url.mid(info.start, end - info.start))) {
        return info;
    }
    for (int i = end; i < url.size(); ++i) {
        if (url.at(i) != QLatin1Char('@'))
            continue;
        info.ends.append(i);
        const int hostEnd = delimiterFrom(url, i + 1);
        if (isAddressHost(url.mid(i + 1, hostEnd - i - 1)))
            break;
    }
    return info;
}

/// What any reading of \a url takes for its password: from after the first colon of the user
/// information (a user name holds none) to the last '@' that may end it. The readings that end
/// earlier take a beginning of it, or no password when their user information holds no colon.
/// {-1, -1} when no reading has a password.
std::pair<int, int> passwordSpan(const QString& url)
{
    const UserInfo info = userInfo(url);
    if (info.ends.isEmpty())
        return {-1, -1};
    const int colon = url.indexOf(QLatin1Char(':'), info.start);
    const int at = info.ends.last();
    if (colon < 0 || at <= colon + 1)
        return {-1, -1};
    return {colon + 1, at};
}

} // namespace

void logDeletedCameraCall(const char* method)
{
    APPKIT_LOG(SeverityLevel::Error)
        << QStringLiteral("Failed to invoke '%1' for deleted camera").arg(QLatin1String(method));
}

CameraStreamQml::CameraStreamQml(orvexcore::CameraStream* stream, QObject* parent)
    : QObject(parent)
    , m_streamObject(dynamic_cast<QObject*>(stream))
    , m_cameraStream(stream)
{
    const auto* sourceSignals = stream->streamSourceSignals().get();
    using Holder = orvexcore::CameraStreamSourceSignals;
    connect(sourceSignals, &Holder::nameChanged, this, &CameraStreamQml::nameChanged);
    connect(sourceSignals, &Holder::fullSizeUrlChanged, this, &CameraStreamQml::fullSizeUrlChanged);
    connect(sourceSignals, &Holder::previewUrlChanged, this, &CameraStreamQml::previewUrlChanged);
    connect(stream->linkSignals().get(), &zelt::net::StableLinkSignals::linkStateChanged, this,
            [this](const zelt::net::StableLinkState& state) {
                emit linkStateChanged(static_cast<zelt::net::StableLinkStateQt::Value>(state));
            });
    connect(sourceSignals, &Holder::frameSizeChanged, this, [this] {
        emit previewWidthChanged(previewWidth());
        emit previewHeightChanged(previewHeight());
    });
}

orvexcore::CameraStream* CameraStreamQml::stream(const char* method) const
{
    if (m_streamObject)
        return m_cameraStream;
    if (method)
        logDeletedCameraCall(method);
    return nullptr;
}

QString CameraStreamQml::name() const
{
    const auto* current = stream();
    return current ? current->name() : QString();
}

void CameraStreamQml::setName(const QString& name)
{
    if (auto* current = stream("setName"))
        current->setName(name);
}

QString CameraStreamQml::fullSizeUrl() const
{
    const auto* current = stream();
    return current ? current->fullSizeUrl() : QString();
}

void CameraStreamQml::setFullSizeUrl(const QString& fullSizeUrl)
{
    if (auto* current = stream("setFullSizeUrl"))
        current->setFullSizeUrl(fullSizeUrl);
}

QString CameraStreamQml::previewUrl() const
{
    const auto* current = stream();
    return current ? current->previewUrl() : QString();
}

void CameraStreamQml::setPreviewUrl(const QString& previewUrl)
{
    if (auto* current = stream("setPreviewUrl"))
        current->setPreviewUrl(previewUrl);
}

QString CameraStreamQml::fullSizeUrlHided() const
{
    return hideUrlPassword(fullSizeUrl());
}

QString CameraStreamQml::previewUrlHided() const
{
    return hideUrlPassword(previewUrl());
}

QString CameraStreamQml::fullSizeUrlShort() const
{
    return shortUrl(fullSizeUrl());
}

zelt::net::StableLinkStateQt::Value CameraStreamQml::linkState() const
{
    const auto* current = stream();
    return current ? static_cast<zelt::net::StableLinkStateQt::Value>(current->linkState())
                   : zelt::net::StableLinkStateQt::Value::OFFLINE;
}

bool CameraStreamQml::useFullSize() const
{
    const auto* current = stream();
    return current && current->useFullSize();
}

void CameraStreamQml::setUseFullSize(bool useFullSize)
{
    auto* current = stream("setUseFullSize");
    if (!current)
        return;
    current->setUseFullSize(useFullSize);
    emit useFullSizeChanged(useFullSize);
}

int CameraStreamQml::previewWidth() const
{
    const auto* current = stream();
    return current ? current->previewFrameSize().width() : 0;
}

int CameraStreamQml::previewHeight() const
{
    const auto* current = stream();
    return current ? current->previewFrameSize().height() : 0;
}

QObject* CameraStreamQml::source()
{
    auto* current = stream("source");
    return current ? current->source() : nullptr;
}

int CameraStreamQml::fps() const
{
    const auto* current = stream();
    return current ? current->fps() : 0;
}

void CameraStreamQml::switchToOnline()
{
    if (auto* current = stream("switchToOnline"))
        current->switchToOnline();
}

void CameraStreamQml::switchToOffline()
{
    if (auto* current = stream("switchToOffline"))
        current->switchToOffline();
}

QObject* CameraStreamQml::fullSizeUrlEdit()
{
    return new CameraStreamUrlEdit(this, &CameraStreamQml::setFullSizeUrl, &CameraStreamQml::previewUrl, fullSizeUrl());
}

QObject* CameraStreamQml::previewUrlEdit()
{
    return new CameraStreamUrlEdit(this, &CameraStreamQml::setPreviewUrl, &CameraStreamQml::fullSizeUrl, previewUrl());
}

QString CameraStreamQml::hideUrlPassword(const QString& url)
{
    QString hidden = url;
    const auto [from, to] = maskedSpan(url);
    if (from >= 0)
        hidden.replace(from, to - from, QString(to - from, QLatin1Char('*')));
    return hidden;
}

std::pair<int, int> CameraStreamQml::maskedSpan(const QString& url)
{
    return passwordSpan(url);
}

QString CameraStreamQml::maskedUser(const QString& url)
{
    const auto [from, to] = passwordSpan(url);
    if (from < 0)
        return QString();
    const int start = userInfo(url).start;
    return url.mid(start, std::max(0, from - 1 - start));
}

QString CameraStreamQml::shortUrl(const QString& url)
{
    // The user information is not shown; cut up to the last '@' that may end it before parsing,
    // so that no reading's password (a raw '@' or '/' in it) passes for host, port or path.
    QString source = url;
    const auto [from, to] = passwordSpan(url);
    if (from >= 0) {
        const UserInfo info = userInfo(url);
        if (info.afterSlashes)
            source.remove(info.start, to + 1 - info.start);
        else
            // Host, port and path follow: read as an authority, not "host:" as a scheme.
            source = QStringLiteral("//") + url.mid(to + 1);
    }
    QUrl parsed(source, QUrl::TolerantMode);
    parsed.setUserName(QString());
    QString text = parsed.toDisplayString(QUrl::RemoveScheme | QUrl::RemovePassword | QUrl::StripTrailingSlash);
    int start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char('/'))
        ++start;
    while (start < text.size() && text.at(start) == QLatin1Char('@'))
        ++start;
    return text.mid(start);
}

} // namespace oculon
