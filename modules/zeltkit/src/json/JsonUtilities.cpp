#include <json/JsonExceptions>
#include <json/JsonUtilities>

#include <exception/FileError>

#include <QFile>
#include <QJsonArray>
#include <QJsonParseError>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace json {

namespace {

[[noreturn]] void throwFileError(const QString& filename, const QString& error)
{
    BOOST_THROW_EXCEPTION(exception::FileError() << exception::json::File(filename)
                                                 << exception::json::Error(error));
}

/// Qt 5.15's JSON parser does not settle repeated names one way: of several members of one name
/// it keeps the last in an object of up to 16 members, but in an object of 17 members or more
/// the first or the last, by where the members fall in its sort of the names (one message would
/// read differently by its size). And it never frees an object or array that a later member of
/// that name replaces, so a peer that repeats object-valued keys would grow the process without
/// bound. This scan finds every member that a later member of the same name replaces, whatever
/// its value, so that the parser never sees it: the last member of a name wins in every object.
class ReplacedMembers
{
public:
    explicit ReplacedMembers(const QByteArray& text)
        : m_begin(text.constData())
        , m_end(text.constData() + text.size())
    { }

    /// One replaced member: its text runs from start to memberEnd, and the comma after it ends
    /// at end.
    struct Cut
    {
        int start;
        int memberEnd;
        int end;

        bool operator<(const Cut& other) const { return start < other.start; }
    };

    /// The replaced members, in order and without overlap; empty when there are none or the
    /// text is not a JSON document this scan understands (the parser then says why).
    std::vector<Cut> find()
    {
        if (!scan())
            return {};
        std::sort(m_cuts.begin(), m_cuts.end());
        std::vector<Cut> cuts;
        for (const Cut& cut : m_cuts) {
            if (cuts.empty() || cut.start >= cuts.back().end)
                cuts.push_back(cut); // a cut inside a cut goes with it
        }
        return cuts;
    }

private:
    /// A member of an object.
    struct Member
    {
        std::string_view name;
        const char* start; ///< where the member starts (its key)
        const char* valueEnd;
        bool replaced = false;
    };

    /// Objects with more members than this look names up in a table.
    static constexpr std::size_t LinearSearchLimit = 16;

    /// The deepest nesting of objects and arrays that Qt's parser accepts.
    static constexpr std::size_t MaxDepth = 1024;

    struct Level
    {
        bool object = false;
        /// Where this level's members start in m_members, which holds those of every open
        /// level, innermost last.
        std::size_t first = 0;
        /// The member still in force under each name, once there are many.
        std::unique_ptr<std::unordered_map<std::string_view, std::size_t>> byName;
        /// The member whose value this level is, in its parent.
        const char* key = nullptr;
        const char* keyEnd = nullptr;
    };

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void skipBlanks()
    {
        while (m_at < m_end && isBlank(*m_at))
            ++m_at;
    }

    /// Moves past the string that starts at m_at; false when it does not end.
    bool skipString()
    {
        ++m_at;
        while (true) {
            const void* quote = std::memchr(m_at, '"', std::size_t(m_end - m_at));
            if (!quote)
                return false;
            const char* q = static_cast<const char*>(quote);
            const char* b = q;
            while (b > m_at && b[-1] == '\\')
                --b;
            m_at = q + 1;
            if ((q - b) % 2 == 0)
                return true;
        }
    }

    /// \a text in UTF-8, with a lone surrogate written as the three bytes its code unit would
    /// take (QString::toUtf8 makes it a '?', so "\ud800" would equal "?" and "\udc00"). Raw
    /// text of a valid document never holds these bytes, which the parser refuses in UTF-8.
    static std::string losslessUtf8(const QString& text)
    {
        std::string bytes;
        bytes.reserve(std::size_t(text.size()) * 3);
        const auto put = [&bytes](unsigned char c) { bytes.push_back(char(c)); };
        for (int i = 0; i < text.size(); ++i) {
            char32_t code = text.at(i).unicode();
            if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
                ++i;
            }
            if (code < 0x80) {
                put(code);
            } else if (code < 0x800) {
                put(0xc0 | (code >> 6));
                put(0x80 | (code & 0x3f));
            } else if (code < 0x10000) {
                put(0xe0 | (code >> 12));
                put(0x80 | ((code >> 6) & 0x3f));
                put(0x80 | (code & 0x3f));
            } else {
                put(0xf0 | (code >> 18));
                put(0x80 | ((code >> 12) & 0x3f));
                put(0x80 | ((code >> 6) & 0x3f));
                put(0x80 | (code & 0x3f));
            }
        }
        return bytes;
    }

    /// The name that a key's text spells, as UTF-8 (its text between the quotes when it holds no
    /// escape); empty when an escape is not valid.
    std::string_view name(const char* key, const char* keyEnd)
    {
        const std::size_t length = std::size_t(keyEnd - key - 2);
        if (!std::memchr(key + 1, '\\', length))
            return std::string_view(key + 1, length);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson("[" + QByteArray(key, int(keyEnd - key)) + "]", &error);
        if (error.error != QJsonParseError::NoError)
            return std::string_view();
        m_decoded.push_back(losslessUtf8(document.array().at(0).toString()));
        return m_decoded.back();
    }

    /// A key has been read in the innermost object: a member of that name before it is replaced
    /// by this one.
    void keyRead(const char* key, const char* keyEnd)
    {
        Level& level = m_levels.back();
        if (m_members.size() == level.first)
            return;
        const std::string_view read = name(key, keyEnd);
        Member* earlier = nullptr;
        if (level.byName) {
            const auto found = level.byName->find(read);
            if (found != level.byName->end()) {
                earlier = &m_members[found->second];
                level.byName->erase(found);
            }
        } else {
            for (std::size_t i = level.first; i < m_members.size() && !earlier; ++i) {
                if (!m_members[i].replaced && m_members[i].name == read)
                    earlier = &m_members[i];
            }
        }
        if (!earlier)
            return;
        earlier->replaced = true;
        // The member and the comma after it, which must come since a member follows.
        const char* comma = earlier->valueEnd;
        while (comma < m_end && *comma != ',')
            ++comma;
        m_cuts.push_back({int(earlier->start - m_begin), int(earlier->valueEnd - m_begin), int(comma + 1 - m_begin)});
    }

    /// The member whose value ends at m_at joins its object's members.
    void memberRead(Level& parent, const char* key, const char* keyEnd)
    {
        m_members.push_back({name(key, keyEnd), key, m_at});
        const std::size_t index = m_members.size() - 1;
        if (parent.byName) {
            (*parent.byName)[m_members.back().name] = index;
        } else if (index - parent.first >= LinearSearchLimit) {
            parent.byName = std::make_unique<std::unordered_map<std::string_view, std::size_t>>();
            for (std::size_t i = parent.first; i <= index; ++i) {
                if (!m_members[i].replaced)
                    (*parent.byName)[m_members[i].name] = i;
            }
        }
    }

    /// A value without members has been read: in an object it ends a member.
    void scalarRead(const char* key, const char* keyEnd)
    {
        if (!m_levels.empty() && m_levels.back().object)
            memberRead(m_levels.back(), key, keyEnd);
    }

    /// Walks the structure; false for any text that is not an object, array or value of the
    /// JSON grammar at this level of detail (the parser checks the rest), or that is nested
    /// deeper than the parser accepts.
    bool scan()
    {
        m_at = m_begin;
        const char* key = nullptr;
        const char* keyEnd = nullptr;
        enum { Value, Key, KeyOrClose, ValueOrClose, CommaOrClose } expect = Value;
        while (true) {
            skipBlanks();
            if (m_at >= m_end)
                return m_levels.empty() && expect == CommaOrClose;
            const char c = *m_at;
            const bool close = c == '}' || c == ']';
            if (close) {
                if (m_levels.empty() || m_levels.back().object != (c == '}'))
                    return false;
                if (expect != CommaOrClose && expect != KeyOrClose && expect != ValueOrClose)
                    return false;
                const Level& closed = m_levels.back();
                const char* key = closed.key;
                const char* keyEnd = closed.keyEnd;
                m_members.resize(closed.first);
                m_levels.pop_back();
                ++m_at;
                if (!m_levels.empty() && m_levels.back().object && key)
                    memberRead(m_levels.back(), key, keyEnd);
                expect = CommaOrClose;
            } else if (c == ',') {
                if (expect != CommaOrClose || m_levels.empty())
                    return false;
                expect = m_levels.back().object ? Key : Value;
                ++m_at;
            } else if (expect == Key || expect == KeyOrClose) {
                const char* start = m_at;
                if (c != '"' || !skipString())
                    return false;
                key = start;
                keyEnd = m_at;
                keyRead(key, keyEnd);
                skipBlanks();
                if (m_at >= m_end || *m_at != ':')
                    return false;
                ++m_at;
                expect = Value;
            } else if (expect != Value && expect != ValueOrClose) {
                return false;
            } else if (c == '{' || c == '[') {
                // The parser refuses deeper documents itself; past its limit the scan gives up
                // before its work, and that of checking cut members, grows with the depth.
                if (m_levels.size() >= MaxDepth)
                    return false;
                Level level;
                level.object = c == '{';
                level.first = m_members.size();
                if (!m_levels.empty() && m_levels.back().object) {
                    level.key = key;
                    level.keyEnd = keyEnd;
                }
                m_levels.push_back(std::move(level));
                expect = c == '{' ? KeyOrClose : ValueOrClose;
                ++m_at;
            } else if (c == '"') {
                if (!skipString())
                    return false;
                scalarRead(key, keyEnd);
                expect = CommaOrClose;
            } else {
                // A number, true, false or null: up to the next delimiter.
                while (m_at < m_end && !isBlank(*m_at) && *m_at != ',' && *m_at != '}' && *m_at != ']')
                    ++m_at;
                scalarRead(key, keyEnd);
                expect = CommaOrClose;
            }
            if (expect == CommaOrClose && m_levels.empty()) {
                skipBlanks();
                return m_at >= m_end;
            }
        }
    }

    const char* const m_begin;
    const char* const m_end;
    const char* m_at = nullptr;
    std::vector<Level> m_levels;
    std::vector<Member> m_members;
    std::vector<Cut> m_cuts;
    /// Names spelt with escapes, decoded; a deque keeps the views on them valid.
    std::deque<std::string> m_decoded;
};

bool isValidJson(const QByteArray& text);

/// \a text without the members that a later member of the same name replaces; \a text itself
/// when a replaced member is not valid JSON, so that the parser reports the text as it came.
QByteArray withoutReplacedMembers(const QByteArray& text)
{
    const auto cuts = ReplacedMembers(text).find();
    if (cuts.empty())
        return text;
    QByteArray kept;
    kept.reserve(text.size());
    int from = 0;
    for (const auto& cut : cuts) {
        if (!isValidJson("{" + text.mid(cut.start, cut.memberEnd - cut.start) + "}"))
            return text;
        kept.append(text.constData() + from, cut.start - from);
        from = cut.end;
    }
    kept.append(text.constData() + from, text.size() - from);
    return kept;
}

bool isValidJson(const QByteArray& text)
{
    QJsonParseError error;
    QJsonDocument::fromJson(withoutReplacedMembers(text), &error);
    return error.error == QJsonParseError::NoError;
}

} // namespace

QJsonObject fromFile(const QString& filename)
{
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        throwFileError(filename, file.errorString());

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (document.isNull()) {
        BOOST_THROW_EXCEPTION(exception::json::InvalidJson() << exception::json::File(filename)
                                                             << exception::json::Error(error.errorString()));
    }
    return document.object();
}

void toFile(const QJsonObject& object, const QString& filename)
{
    toFile(object, filename, FileAccess::Default);
}

void toFile(const QJsonObject& object, const QString& filename, FileAccess access)
{
    QSaveFile file(filename);
    if (!file.open(QIODevice::WriteOnly))
        throwFileError(filename, file.errorString());

    // Drops the temporary file, so that the target keeps its old content, and reports why.
    const auto abandon = [&file, &filename]() {
        const QString error = file.errorString();
        file.cancelWriting();
        throwFileError(filename, error);
    };

    // The temporary file would otherwise inherit the permissions of the file it replaces.
    if (access == FileAccess::OwnerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        abandon();

    const QByteArray text = toByteArray(object);
    if (file.write(text) != text.size())
        abandon();
    // A short text stays in the device's buffer until commit(), which would rename the file even
    // when writing that buffer out failed: the buffer is written here, where a failure is seen.
    if (!file.flush())
        abandon();
    if (!file.commit())
        throwFileError(filename, file.errorString());
}

QByteArray toByteArray(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}

QByteArray toByteArray(const QJsonObject& object, QJsonDocument::JsonFormat format)
{
    return QJsonDocument(object).toJson(format);
}

QJsonObject fromByteArray(const QByteArray& array)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(withoutReplacedMembers(array), &error);
    if (document.isNull())
        BOOST_THROW_EXCEPTION(exception::json::InvalidJson() << exception::json::Error(error.errorString()));
    return document.object();
}

void merge(QJsonObject& to, const QJsonObject& from)
{
    for (auto it = from.constBegin(); it != from.constEnd(); ++it)
        to.insert(it.key(), it.value());
}

} // namespace json
