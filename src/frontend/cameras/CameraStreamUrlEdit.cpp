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
    const auto [storedFrom, storedTo] = CameraStreamQml::maskedSpan(stored);
    const bool holdsPassword = storedTo > storedFrom;
    const QString storedPassword = holdsPassword ? stored.mid(storedFrom, storedTo - storedFrom) : QString();
    const auto [otherFrom, otherTo] = CameraStreamQml::maskedSpan(other);
    const QString otherPassword = otherTo > otherFrom ? other.mid(otherFrom, otherTo - otherFrom) : QString();
    // The other address's text as its page shows it: its stars stand for its own password, which
    // this address must not take for another one.
    if (holdsPassword && !otherPassword.isEmpty() && accepted == CameraStreamQml::hideUrlPassword(other)
        && otherPassword != storedPassword)
        return {QString(), tr("This is the other address with its password hidden: its stars cannot stand for "
                              "this address's password. Type the whole password over them.")};
    // A star that the stored address does not hold outside its password, just there between the
    // same characters, may be one of a mask's, this address's or the other's, moved out of the
    // password's place (its ':' or '@' deleted, the user typed over them, the host typed so that
    // the masking reads the address another way): stored as it stands, it would take the
    // password's place. So it is refused whether or not this address holds a password.
    const std::vector<StarRun> own = starRunsOutsidePassword(stored);
    const std::vector<StarRun> runs = starRunsOutsidePassword(accepted);
    if (!std::includes(own.begin(), own.end(), runs.begin(), runs.end()))
        return {QString(),
                holdsPassword
                    ? tr("Stars outside the password cannot be told from those that hide it: keep the stars whole "
                         "where the password stands, add no other star while it is hidden, or type the whole "
                         "password over them.")
                    : tr("This address stores no password for the stars to stand for: type the whole password, "
                         "and no star outside it.")};
    const auto [from, to] = CameraStreamQml::maskedSpan(accepted);
    if (from < 0)
        return {accepted, QString()};
    const QString password = accepted.mid(from, to - from);
    if (!password.contains(QLatin1Char('*')))
        return {accepted, QString()};
    if (!holdsPassword)
        return {QString(), tr("This address stores no password for the stars to stand for: type the whole password "
                              "over them.")};
    if (password != QString(storedPassword.size(), QLatin1Char('*')))
        return {QString(), tr("The stars stand for the stored password: keep all of them as they are, or type the "
                              "whole password over them.")};
    // Stars as many as the stored password's stand for it only under this address's own user: under
    // another user they may be the other address's, or a login that is neither address's.
    const QString user = CameraStreamQml::maskedUser(accepted);
    if (user != CameraStreamQml::maskedUser(stored))
        return {QString(), tr("The stars stand for the stored user's password: with another user, type the whole "
                              "password over them.")};
    // Where the other address shows this user with as many stars, they may be its own.
    if (!otherPassword.isEmpty() && otherPassword != storedPassword && otherPassword.size() == storedPassword.size()
        && CameraStreamQml::maskedUser(other) == user)
        return {QString(), tr("The other address shows this user with as many stars for another password: these "
                              "stars cannot be told from those. Type the whole password over them.")};
    QString kept = accepted;
    kept.replace(from, to - from, storedPassword);
    // Put in place of the stars, the stored password must still be read as the password, all
    // of it, or the page would show what the stars hid.
    if (CameraStreamQml::hideUrlPassword(kept) == accepted)
        return {kept, QString()};
    return {QString(), tr("Put in place of the stars, the stored password would be shown: type the whole "
                          "password over them.")};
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
