#include "frontend/cameras/CameraStreamQml.h"

#include <log/Log2>
#include <qt/Strings>

#include <QRegularExpression>
#include <QUrl>

namespace oculon {

using appkit::logger::SeverityLevel;

namespace {

/// The user information of an address: where it starts and the index of the '@' that ends it.
struct UserInfo
{
    int start = -1;
    int at = -1; ///< -1 when there is none
};

bool isHostAndPort(const QStringRef& authority)
{
    static const QRegularExpression hostAndPort(QStringLiteral("^(\\[[^\\]]*\\]|[^:\\[\\]]*)(:\\d*)?$"));
    return hostAndPort.match(authority).hasMatch();
}

/// Where the authority of \a url starts: after the "//" that opens the text or follows its
/// scheme (of any case), blanks typed before it included. -1 when the text has no authority.
int authorityStart(const QString& url)
{
    static const QRegularExpression opening(QStringLiteral("^\\s*([A-Za-z][A-Za-z0-9+.\\-]*:)?//"));
    const QRegularExpressionMatch match = opening.match(url);
    return match.hasMatch() ? match.capturedEnd() : -1;
}

/// Where the user information of \a url's authority is written: from after the "//" to the '@'
/// that ends it, which is the last '@' before the first '/', '?' or '#' after the "//" (a raw '@'
/// in the password does not end it, one in the path, query or fragment is no part of it). When
/// a raw '/', '?' or '#' in the password comes first, the user information ends at an '@' after
/// it (see below). One rule for every scheme and every user name: masking, the short form and
/// the restoring of an edited address all read the user information here.
UserInfo userInfo(const QString& url)
{
    const int start = authorityStart(url);
    if (start < 0)
        return {};
    const auto authorityEnd = [&url](int from) {
        for (int i = from; i < url.size(); ++i) {
            const QChar c = url.at(i);
            if (c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#'))
                return i;
        }
        return int(url.size());
    };
    int end = authorityEnd(start);
    int at = end > start ? url.lastIndexOf(QLatin1Char('@'), end - 1) : -1;
    if (at < start) {
        // A raw '/', '?' or '#' in a password ends the authority too early, and the user
        // information runs on to an '@' after it. When what precedes that character is not a
        // host with a port, it can only be a user and the start of a password.
        const QStringRef authority = url.midRef(start, end - start);
        // A user name has no brackets: "[::1]:554/a@b" is an IPv6 host with a port.
        if (!authority.contains(QLatin1Char(':')) || authority.startsWith(QLatin1Char('[')))
            return {};
        int first = -1;
        if (!isHostAndPort(authority)) {
            first = url.indexOf(QLatin1Char('@'), end);
        } else {
            // "admin:2024#Cam@host" reads as host and port too: a password may start with digits
            // or with the special character. Masking too much is the safe side, but an '@' in a
            // query or fragment after a path ("host:554/live?user=a@b") ends no user information.
            bool path = false;
            for (int i = end; i < url.size() && first < 0; ++i) {
                const QChar c = url.at(i);
                if (c == QLatin1Char('@'))
                    first = i;
                else if (c == QLatin1Char('/'))
                    path = true;
                else if (path && (c == QLatin1Char('?') || c == QLatin1Char('#')))
                    break;
            }
        }
        if (first < 0)
            return {};
        end = authorityEnd(first);
        at = url.lastIndexOf(QLatin1Char('@'), end - 1);
    }
    return {start, at};
}

/// Where the password is written in the user information of \a url: from after the colon that
/// ends the user name to the '@' that ends the user information. Empty when there is none.
std::pair<int, int> passwordSpan(const QString& url)
{
    const UserInfo info = userInfo(url);
    if (info.at < 0)
        return {-1, -1};
    const int colon = url.indexOf(QLatin1Char(':'), info.start);
    if (colon < 0 || info.at <= colon + 1)
        return {-1, -1};
    return {colon + 1, info.at};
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

void CameraStreamQml::applyEdits(const QString& name, const QString& fullSizeUrl, const QString& previewUrl)
{
    auto* current = stream("applyEdits");
    if (!current)
        return;
    if (name != current->name())
        current->setName(name);
    const QString storedFullSize = current->fullSizeUrl();
    const QString newFullSize = unmaskedEdit(storedFullSize, fullSizeUrl);
    if (newFullSize != storedFullSize)
        current->setFullSizeUrl(newFullSize);
    const QString storedPreview = current->previewUrl();
    const QString newPreview = unmaskedEdit(storedPreview, previewUrl);
    if (newPreview != storedPreview)
        current->setPreviewUrl(newPreview);
}

QString CameraStreamQml::hideUrlPassword(const QString& url)
{
    QString hidden = url;
    const auto [from, to] = passwordSpan(url);
    if (from >= 0)
        hidden.replace(from, to - from, QString(to - from, QLatin1Char('*')));
    return hidden;
}

QString CameraStreamQml::shortUrl(const QString& url)
{
    // The user information is not shown; cut before parsing, a raw '@' in a password cannot
    // make the parser take part of the password for the host.
    QString source = url;
    const auto [from, to] = passwordSpan(url);
    if (from >= 0) {
        const int start = userInfo(url).start;
        source.remove(start, to + 1 - start);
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

QString CameraStreamQml::unmaskedEdit(const QString& stored, const QString& edited)
{
    if (edited == hideUrlPassword(stored))
        return stored;
    const auto [storedFrom, storedTo] = passwordSpan(stored);
    if (storedFrom < 0)
        return edited;
    const auto [from, to] = passwordSpan(edited);
    if (from < 0)
        return edited;
    const int length = storedTo - storedFrom;
    if (edited.mid(from, to - from) != QString(length, QLatin1Char('*')))
        return edited;
    QString result = edited;
    result.replace(from, to - from, stored.mid(storedFrom, length));
    return result;
}

} // namespace oculon
