#include "frontend/cameras/CameraStreamUrlEdit.h"

#include "frontend/cameras/CameraStreamQml.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace oculon {

CameraStreamUrlEdit::CameraStreamUrlEdit(CameraStreamQml* stream, Setter setter, Getter other, const QString& stored)
    : m_stream(stream)
    , m_setter(setter)
    , m_other(other)
    , m_stored(stored)
    , m_shown(CameraStreamQml::hideUrlPassword(stored))
{ }

namespace {

/// A run of stars with the characters on either side of it (null at an end of the text).
using StarRun = std::tuple<QChar, int, QChar>;

/// The runs of stars of \a url outside the password the masking finds in it, sorted; the password
/// counts as one character, which is no star.
std::vector<StarRun> starRunsOutsidePassword(const QString& url)
{
    const auto [from, to] = CameraStreamQml::maskedSpan(url);
    QString outside = url;
    if (from >= 0)
        outside.replace(from, to - from, QChar(QChar::ObjectReplacementCharacter));
    std::vector<StarRun> runs;
    for (int i = 0; i < outside.size(); ++i) {
        if (outside.at(i) != QLatin1Char('*'))
            continue;
        int end = i;
        while (end < outside.size() && outside.at(end) == QLatin1Char('*'))
            ++end;
        runs.emplace_back(i > 0 ? outside.at(i - 1) : QChar(), end - i, end < outside.size() ? outside.at(end) : QChar());
        i = end;
    }
    std::sort(runs.begin(), runs.end());
    return runs;
}

} // namespace

QString CameraStreamUrlEdit::other() const
{
    return m_stream && m_other ? (m_stream->*m_other)() : QString();
}

CameraStreamUrlEdit::Decision CameraStreamUrlEdit::decide(const QString& stored, const QString& accepted,
                                                          const QString& other)
{
    if (accepted == CameraStreamQml::hideUrlPassword(stored))
        return {stored, QString()};
    const QString wholePassword = tr("The stars stand for the stored password: keep all of them as they are, or type "
                                     "the whole password over them.");
    const auto [storedFrom, storedTo] = CameraStreamQml::maskedSpan(stored);
    if (storedTo > storedFrom) {
        // The other address's text as its page shows it: its stars stand for its own password,
        // which this address must not take for another one.
        const auto [otherFrom, otherTo] = CameraStreamQml::maskedSpan(other);
        if (otherTo > otherFrom && accepted == CameraStreamQml::hideUrlPassword(other)
            && other.midRef(otherFrom, otherTo - otherFrom) != stored.midRef(storedFrom, storedTo - storedFrom))
            return {QString(), tr("This is the other address with its password hidden: its stars cannot stand for "
                                  "this address's password. Type the whole password over them.")};
        // While a password is masked, a star that the stored address does not hold outside its
        // password, just there between the same characters, may be one of the mask's, moved out of
        // the password's place (its ':' or '@' deleted, the host typed so that the masking reads
        // the address another way): stored as it stands, it would take the password's place.
        const std::vector<StarRun> own = starRunsOutsidePassword(stored);
        const std::vector<StarRun> runs = starRunsOutsidePassword(accepted);
        if (!std::includes(own.begin(), own.end(), runs.begin(), runs.end()))
            return {QString(), tr("Stars outside the password cannot be told from those that hide it: keep the stars "
                                  "whole where the password stands, add no other star while it is hidden, or type "
                                  "the whole password over them.")};
    }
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
    const QString refusal = decide(m_stored, text, other()).refusal;
    if (refusal != m_refusal) {
        m_refusal = refusal;
        emit refusalChanged();
    }
}

void CameraStreamUrlEdit::store(const QString& accepted)
{
    const Decision decision = decide(m_stored, accepted, other());
    if (decision.address.isNull() || decision.address == m_stored)
        return;
    if (!m_stream) {
        logDeletedCameraCall("store");
        return;
    }
    (m_stream->*m_setter)(decision.address);
}

} // namespace oculon
