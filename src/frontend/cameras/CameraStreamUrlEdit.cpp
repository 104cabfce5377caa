#include "frontend/cameras/CameraStreamUrlEdit.h"

#include "frontend/cameras/CameraStreamQml.h"

namespace oculon {

CameraStreamUrlEdit::CameraStreamUrlEdit(CameraStreamQml* stream, Setter setter, const QString& stored)
    : m_stream(stream)
    , m_setter(setter)
    , m_stored(stored)
    , m_shown(CameraStreamQml::hideUrlPassword(stored))
{ }

CameraStreamUrlEdit::Decision CameraStreamUrlEdit::decide(const QString& stored, const QString& accepted)
{
    if (accepted == CameraStreamQml::hideUrlPassword(stored))
        return {stored, QString()};
    const auto [from, to] = CameraStreamQml::maskedSpan(accepted);
    if (from < 0)
        return {accepted, QString()};
    const QString password = accepted.mid(from, to - from);
    if (!password.contains(QLatin1Char('*')))
        return {accepted, QString()};
    const auto [storedFrom, storedTo] = CameraStreamQml::maskedSpan(stored);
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
    return {QString(), tr("The stars stand for the stored password: keep all of them as they are, or type the "
                          "whole password over them.")};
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
