#pragma once

#include "core/camera/CameraStream.h"

#include <zeltnet/StableLink>

#include <QObject>
#include <QPointer>

#include <utility>

namespace oculon {

/// Logs a call that found its camera gone: "Failed to invoke '<method>' for deleted camera".
void logDeletedCameraCall(const char* method);

/// QML adapter of one camera stream: its name and addresses (also with the password masked and
/// in a short form), its link state, the full-size switch, the preview size, its video source.
/// It keeps a guarded reference to the stream: once the stream is gone reads give neutral values
/// and writes are logged and dropped.
class CameraStreamQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString fullSizeUrl READ fullSizeUrl WRITE setFullSizeUrl NOTIFY fullSizeUrlChanged)
    Q_PROPERTY(QString previewUrl READ previewUrl WRITE setPreviewUrl NOTIFY previewUrlChanged)
    Q_PROPERTY(QString fullSizeUrlHided READ fullSizeUrlHided NOTIFY fullSizeUrlChanged)
    Q_PROPERTY(QString previewUrlHided READ previewUrlHided NOTIFY previewUrlChanged)
    Q_PROPERTY(QString fullSizeUrlShort READ fullSizeUrlShort NOTIFY fullSizeUrlChanged)
    Q_PROPERTY(zelt::net::StableLinkStateQt::Value linkState READ linkState NOTIFY linkStateChanged)
    Q_PROPERTY(bool useFullSize READ useFullSize WRITE setUseFullSize NOTIFY useFullSizeChanged)
    Q_PROPERTY(int previewWidth READ previewWidth NOTIFY previewWidthChanged)
    Q_PROPERTY(int previewHeight READ previewHeight NOTIFY previewHeightChanged)

public:
    /// \a stream must be a QObject (every stream the cameras make is).
    explicit CameraStreamQml(orvexcore::CameraStream* stream, QObject* parent);

    QString name() const;
    void setName(const QString& name);
    QString fullSizeUrl() const;
    void setFullSizeUrl(const QString& fullSizeUrl);
    QString previewUrl() const;
    void setPreviewUrl(const QString& previewUrl);
    QString fullSizeUrlHided() const;
    QString previewUrlHided() const;
    QString fullSizeUrlShort() const;
    zelt::net::StableLinkStateQt::Value linkState() const;
    bool useFullSize() const;
    void setUseFullSize(bool useFullSize);
    int previewWidth() const;
    int previewHeight() const;

    Q_INVOKABLE QObject* source();
    Q_INVOKABLE int fps() const;
    Q_INVOKABLE void switchToOnline();
    Q_INVOKABLE void switchToOffline();

    /// A new edit of the full-size or the preview address, for its dialog, which starts from the
    /// masked address: it tells whether the field's text can be stored and stores the accepted
    /// text, with the stored password kept where the text still shows its mask, in that address
    /// alone (see CameraStreamUrlEdit). QML owns it.
    Q_INVOKABLE QObject* fullSizeUrlEdit();
    Q_INVOKABLE QObject* previewUrlEdit();

    /// \a url with every character that any reading of it takes for the password replaced by '*'.
    static QString hideUrlPassword(const QString& url);
    /// What hideUrlPassword masks of \a url: [from, to), or {-1, -1} when nothing. The character
    /// before it is the ':' that ends the user name, the one at its end the '@' that ends the user
    /// information.
    static std::pair<int, int> maskedSpan(const QString& url);
    /// The user name before what hideUrlPassword masks of \a url: from where the user information
    /// starts to the ':' before the mask. Null when nothing is masked.
    static QString maskedUser(const QString& url);
    /// Host, port and path of \a url without scheme, user information or trailing slash; none of
    /// what hideUrlPassword masks.
    static QString shortUrl(const QString& url);

signals:
    void nameChanged(const QString& name);
    void fullSizeUrlChanged(const QString& fullSizeUrl);
    void previewUrlChanged(const QString& previewUrl);
    void linkStateChanged(zelt::net::StableLinkStateQt::Value linkState);
    void useFullSizeChanged(bool useFullSize);
    void previewWidthChanged(int previewWidth);
    void previewHeightChanged(int previewHeight);

private:
    /// The stream, or null (logged as a failed \a method when \a method is given) once it is gone.
    orvexcore::CameraStream* stream(const char* method = nullptr) const;

    QPointer<QObject> m_streamObject;
    orvexcore::CameraStream* m_cameraStream;
};

} // namespace oculon
