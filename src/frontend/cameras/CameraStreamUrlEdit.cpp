#include "frontend/cameras/CameraStreamUrlEdit.h"

#include "frontend/cameras/CameraStreamQml.h"

namespace oculon {

CameraStreamUrlEdit::CameraStreamUrlEdit(CameraStreamQml* stream, Setter setter, const QString& stored)
    : m_stream(stream)
    , m_setter(setter)
    , m_stored(stored)
    , m_shown(CameraStreamQml::hideUrlPassword(stored))
{ }

namespace {

/// The stars of \a url outside the password the masking finds in it.
int starsOutsidePassword(const QString& url)
{
    const auto [from, to] = CameraStreamQml::maskedSpan(url);
    const int inside = from >= 0 ? int(url.midRef(from, to - from).count(QLatin1Char('*'))) : 0;
    return int(url.count(QLatin1Char('*'))) - inside;
}

} // namespace

CameraStreamUrlEdit::Decision CameraStreamUrlEdit::decide(const QString& stored, const QString& accepted)
{
    if (accepted == CameraStreamQml::hideUrlPassword(stored))
        return {stored, QString()};
    const QString wholePassword = tr("The stars stand for the stored password: keep all of them as they are, or type "
                                     "the whole password over them.");
    const auto [storedFrom, storedTo] = CameraStreamQml::maskedSpan(stored);
    // While a password is masked, a star that the stored address does not hold outside its
    // password may be one of the mask's, moved out of the password's place (its ':' or '@'
    // deleted, the host typed so that the masking reads the address another way): stored as it
    // stands, it would take the password's place with stars.
    if (storedTo > storedFrom && starsOutsidePassword(accepted) > starsOutsidePassword(stored))
        return {QString(), wholePassword};
    const auto [from, to] = CameraStreamQml::maskedSpan(accepted);
    if (from < 0)
        return {accepted, QString()};
    const QString password = accepted.mid(from, to - from);
    if (!password.contains(QLatin1Char('*')))
        return {accepted, QString()};
    if (storedFrom >= 0 && password == QString(storedTo - storedFrom, QLatin1Char('*'))) {
        QString kept = accepted;
        kept.replace(from, to - from, stored.mid(storedFrom, storedTo - storedFrom));
        // Put in place of the stars, the stored password must still be read as the password, all
        // of it, or the page would show what the stars hid.
        if (CameraStreamQml::hideUrlPassword(kept) == accepted)
            return {kept, QString()};
        return {QString(), tr("Put in place of the stars, the stored password would be shown: type the whole "
                              "password over them.")};
    }
    return {QString(), wholePassword};
}

void CameraStreamUrlEdit::textEdited(const QString& text)
{
    const QString refusal = decide(m_stored, text).refusal;
    if (refusal != m_refusal) {
        m_refusal = refusal;
        emit refusalChanged();
    }
}

void CameraStreamUrlEdit::store(const QString& accepted)
{
    const Decision decision = decide(m_stored, accepted);
    if (decision.address.isNull() || decision.address == m_stored)
        return;
    if (!m_stream) {
        logDeletedCameraCall("store");
        return;
    }
    (m_stream->*m_setter)(decision.address);
}

} // namespace oculon
