#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace oculon {

class CameraStreamQml;

/// One visit of a stream address dialog, which shows the stored address with its password
/// masked. What the dialog stores is decided from the text it accepts and the stream's two
/// addresses as they are then, wherever the text's characters came from (typed, pasted from either
/// dialog, cut and pasted back, undone), by what the masking reads in it as the password:
/// - a text that reads as the dialog showed it stores nothing;
/// - a text that holds a star outside the password the masking finds in it that the stored
///   address does not hold outside its own, with the same characters on either side, is refused,
///   whether or not the stored address holds a password: it may be one of a mask's, this
///   address's or the other's, moved out of the password's place (its ':' or '@' deleted, the user
///   typed over them, the host typed so that the masking reads the address another way). A star
///   the stored address holds outside its password is its own character;
/// - a password without a star is the new password, as typed; a text without a password is
///   stored as it stands;
/// - a password that reads exactly as the mask (one star for each character of the stored
///   password) is the stored password, kept whatever else changed (host, port, path, query), but
///   only under the stored address's own user, and not where the other address shows that user
///   with as many stars over another password: there the stars may be that address's;
/// - any other password with a star cannot be told: the edit refuses, asks for the whole password
///   in \ref refusal (saying so where the address stores none), and stores nothing;
/// - the other address's text as its page shows it, its stars hiding another password than the
///   stored one, is refused: its stars stand for that address's password.
/// So a hidden password is never edited in part (the operator keeps it whole or types it whole),
/// and a new password holding a '*' cannot be typed here.
class CameraStreamUrlEdit : public QObject
{
    Q_OBJECT
    /// The text the dialog opens with: the stored address, masked.
    Q_PROPERTY(QString text READ text CONSTANT)
    /// Why the field's text cannot be stored; empty when it can.
    Q_PROPERTY(QString refusal READ refusal NOTIFY refusalChanged)

public:
    using Setter = void (CameraStreamQml::*)(const QString&);
    using Getter = QString (CameraStreamQml::*)() const;

    /// What an accepted text stores: the address, or a null one and why not.
    struct Decision
    {
        QString address; ///< null when refused
        QString refusal; ///< empty unless refused
    };

    /// An edit of \a stored, the address that \a setter of \a stream writes; \a other reads the
    /// stream's other address.
    CameraStreamUrlEdit(CameraStreamQml* stream, Setter setter, Getter other, const QString& stored);

    QString text() const { return m_shown; }
    QString refusal() const { return m_refusal; }

    /// What accepting \a accepted in a dialog opened over \a stored stores, with \a other the
    /// stream's other address as it is now.
    static Decision decide(const QString& stored, const QString& accepted, const QString& other = QString());

    /// The field now holds \a text: \ref refusal tells whether it could be accepted.
    Q_INVOKABLE void textEdited(const QString& text);
    /// Writes what \a accepted stores to the stream, when that is not the stored address and the
    /// text is not refused.
    Q_INVOKABLE void store(const QString& accepted);

signals:
    void refusalChanged();

private:
    QString other() const;

    QPointer<CameraStreamQml> m_stream;
    Setter m_setter;
    Getter m_other;
    QString m_stored;
    QString m_shown;
    QString m_refusal;
};

} // namespace oculon
