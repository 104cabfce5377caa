#include "frontend/cameras/CameraStreamUrlEdit.h"

#include "frontend/cameras/CameraStreamQml.h"

#include <algorithm>

namespace oculon {

CameraStreamUrlEdit::CameraStreamUrlEdit(CameraStreamQml* stream, Setter setter, const QString& stored)
    : m_stream(stream)
    , m_setter(setter)
    , m_stored(stored)
    , m_shown(CameraStreamQml::hideUrlPassword(stored))
    , m_mask(CameraStreamQml::maskedSpan(stored))
{
    m_chars.reserve(size_t(stored.size()));
    for (int i = 0; i < stored.size(); ++i) {
        const bool masked = i >= m_mask.first && i < m_mask.second;
        m_chars.push_back({masked ? QChar(QLatin1Char('*')) : stored.at(i), masked ? Origin::Mask : Origin::Stored, i});
    }
    m_cursor = m_changeStart = int(stored.size());
    m_history.push_back({m_chars, m_cursor, m_cursor});
    evaluate();
}

QString CameraStreamUrlEdit::text() const
{
    QString text;
    text.reserve(int(m_chars.size()));
    for (const Char& c : m_chars)
        text += c.c;
    return text;
}

void CameraStreamUrlEdit::textEdited(const QString& text, int cursorPosition)
{
    const QString old = this->text();
    // The field changes one stretch at its cursor: old [from, to) became text [from, cursor), and
    // what follows the cursor is what followed the stretch. The stretch begins where the cursor or
    // the selection began, or before, where the change ends (a Backspace), and the texts agree up
    // to there.
    int cursor = cursorPosition;
    int to = int(old.size()) - (int(text.size()) - cursor);
    int prefix = 0;
    const int shorter = int(std::min(old.size(), text.size()));
    while (prefix < shorter && old.at(prefix) == text.at(prefix))
        ++prefix;
    int from = 0;
    if (cursor >= 0 && cursor <= text.size() && to >= 0 && to <= old.size() && old.midRef(to) == text.midRef(cursor)) {
        from = std::min({prefix, cursor, to, m_changeStart});
    } else {
        // Not a change at the cursor (a text set from outside): what lies between the beginning
        // and the end the texts share was replaced.
        int common = 0;
        while (common < shorter - prefix && old.at(old.size() - 1 - common) == text.at(text.size() - 1 - common))
            ++common;
        from = prefix;
        to = int(old.size()) - common;
        cursor = int(text.size()) - common;
    }
    replace(from, to, text.mid(from, cursor - from));
}

void CameraStreamUrlEdit::cursorMoved(int cursorPosition, int selectionStart, int selectionEnd)
{
    m_changeStart = std::clamp(std::min({cursorPosition, selectionStart, selectionEnd}), 0, int(m_chars.size()));
}

void CameraStreamUrlEdit::replace(int from, int to, const QString& typed)
{
    if (from == to && typed.isEmpty())
        return;
    m_chars.erase(m_chars.begin() + from, m_chars.begin() + to);
    std::vector<Char> inserted;
    inserted.reserve(size_t(typed.size()));
    for (const QChar c : typed)
        inserted.push_back({c, Origin::Typed, -1});
    m_chars.insert(m_chars.begin() + from, inserted.begin(), inserted.end());

    // Characters typed or pasted one after another are undone together, as a text field does.
    const bool continues = from == to && m_lastInserted && from == m_cursor && m_step + 1 == m_history.size();
    m_cursor = m_changeStart = from + int(typed.size());
    if (continues) {
        m_history[m_step].chars = m_chars;
        m_history[m_step].end = m_cursor;
    } else {
        m_history.resize(m_step + 1);
        m_history.push_back({m_chars, from, m_cursor});
        ++m_step;
    }
    m_lastInserted = !typed.isEmpty();
    evaluate();
    emit textChanged();
}

bool CameraStreamUrlEdit::undo()
{
    if (m_step == 0)
        return false;
    m_cursor = m_changeStart = m_history[m_step].begin;
    --m_step;
    m_chars = m_history[m_step].chars;
    m_lastInserted = false;
    evaluate();
    emit textChanged();
    return true;
}

bool CameraStreamUrlEdit::redo()
{
    if (m_step + 1 >= m_history.size())
        return false;
    ++m_step;
    m_chars = m_history[m_step].chars;
    m_cursor = m_changeStart = m_history[m_step].end;
    m_lastInserted = false;
    evaluate();
    emit textChanged();
    return true;
}

int CameraStreamUrlEdit::find(Origin origin, int at) const
{
    for (size_t i = 0; i < m_chars.size(); ++i) {
        if (m_chars[i].origin == origin && m_chars[i].at == at)
            return int(i);
    }
    return -1;
}

namespace {

bool starsAlone(const QStringRef& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char('*'); });
}

/// Whether \a address holds stars that stand for a password it cannot hold: a reading of it takes
/// stars alone for its password, other than the stored password put back at \a given; or stars
/// alone, one of them at least typed (\a typed tells of each character), stand between a ':' and
/// an '@', the form a masked password has, other than within the new password typed in the stored
/// one's place at \a newPassword, whose stars are the operator's.
bool hidesAPassword(const QString& address, const std::vector<bool>& typed, std::pair<int, int> given,
                    std::pair<int, int> newPassword)
{
    for (const auto& [from, to] : CameraStreamQml::passwordSpans(address)) {
        const bool givenBack = given.first >= 0 && from >= given.first && to <= given.second;
        if (!givenBack && starsAlone(address.midRef(from, to - from)))
            return true;
    }
    for (int colon = address.indexOf(QLatin1Char(':')); colon >= 0;
         colon = address.indexOf(QLatin1Char(':'), colon + 1)) {
        int end = colon + 1;
        while (end < address.size() && address.at(end) == QLatin1Char('*'))
            ++end;
        if (end == colon + 1 || end == address.size() || address.at(end) != QLatin1Char('@'))
            continue;
        const bool byOperator = std::any_of(typed.begin() + colon + 1, typed.begin() + end, [](bool t) { return t; });
        const bool inNewPassword
            = newPassword.first >= 0 && colon + 1 >= newPassword.first && end <= newPassword.second;
        if (byOperator && !inNewPassword)
            return true;
    }
    return false;
}

} // namespace

void CameraStreamUrlEdit::evaluate()
{
    QString refusal;
    const QString shown = text();
    if (shown == m_shown) {
        // Read as it was shown, whatever was done in between: nothing to store.
        m_address = m_stored;
    } else {
        const bool masked
            = std::any_of(m_chars.begin(), m_chars.end(), [](const Char& c) { return c.origin == Origin::Mask; });
        // Every star of the mask, and whatever was typed in their place, lies between the ':' and
        // the '@' that held them, as long as both are there: a change only removes and inserts,
        // so the characters keep their order.
        const int colon = m_mask.first >= 0 ? find(Origin::Stored, m_mask.first - 1) : -1;
        const int at = m_mask.first >= 0 ? find(Origin::Stored, m_mask.second) : -1;
        // Of each character of the address to store, whether the operator typed it.
        std::vector<bool> typedAt;
        typedAt.reserve(m_chars.size());
        const auto origins = [&](int from, int to) {
            for (int i = from; i < to; ++i)
                typedAt.push_back(m_chars[size_t(i)].origin == Origin::Typed);
        };
        std::pair<int, int> given {-1, -1}; ///< where the stored password went back
        std::pair<int, int> newPassword {-1, -1};
        if (colon >= 0 && at >= 0) {
            QString typed;
            for (int i = colon + 1; i < at; ++i) {
                if (m_chars[size_t(i)].origin == Origin::Typed)
                    typed += m_chars[size_t(i)].c;
            }
            const bool starsOnly
                = std::all_of(typed.begin(), typed.end(), [](QChar c) { return c == QLatin1Char('*'); });
            // Stars there stand for the stored password, the mask's own or typed in their place;
            // with all of them deleted and nothing typed, the password is empty.
            const bool restores = starsOnly && (masked || !typed.isEmpty());
            const QString password = restores ? m_stored.mid(m_mask.first, m_mask.second - m_mask.first) : typed;
            m_address = shown.left(colon + 1) + password + shown.mid(at);
            origins(0, colon + 1);
            typedAt.insert(typedAt.end(), size_t(password.size()), !restores);
            origins(at, int(m_chars.size()));
            if (restores) {
                given = {colon + 1, colon + 1 + int(password.size())};
                // Put back, the stored password must still be read as the password, all of it.
                const auto [from, to] = CameraStreamQml::maskedSpan(m_address);
                if (from < 0 || from > colon + 1 || colon + 1 + password.size() > to)
                    refusal = tr("Stored like this, the address would show what the stars hide: undo (Ctrl+Z), "
                                 "or type over all the stars what they stand for.");
            } else {
                newPassword = {colon + 1, colon + 1 + int(password.size())};
            }
        } else if (masked) {
            refusal = tr("The stars hide the stored password, which needs the ':' before them and the '@' after "
                         "them: undo (Ctrl+Z), or type the password over all the stars.");
        } else {
            m_address = shown;
            origins(0, int(m_chars.size()));
        }
        // Stars anywhere else that read as a password hide one that cannot be told: another
        // address's, or this one's with the ':' and the '@' that held it typed anew.
        if (refusal.isEmpty() && hidesAPassword(m_address, typedAt, given, newPassword))
            refusal = tr("The stars hide a password that cannot be copied into this address: type the password "
                         "in their place.");
    }
    if (!refusal.isEmpty())
        m_address = QString();
    if (refusal != m_refusal) {
        m_refusal = refusal;
        emit refusalChanged();
    }
}

void CameraStreamUrlEdit::store()
{
    if (!m_refusal.isEmpty() || m_address == m_stored)
        return;
    if (!m_stream) {
        logDeletedCameraCall("store");
        return;
    }
    (m_stream->*m_setter)(m_address);
}

} // namespace oculon
