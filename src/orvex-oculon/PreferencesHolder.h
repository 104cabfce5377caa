#pragma once

#include <json/JsonParser>
#include <json/JsonUtilities>
#include <log/Log2>
#include <qt/Strings>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <exception>

namespace oculon {

/// Who may read a record's preference file. Files that hold a token are written owner-only; a
/// record type says so by specialising this template beside its declaration.
template<typename Prefs>
struct PreferencesFileAccess
{
    static constexpr json::FileAccess value = json::FileAccess::Default;
};

namespace detail {

/// Moves a preference file that exists but failed to load aside to "<file>.bad" (replacing an
/// older one), so that the defaults written at exit never destroy what the operator had.
/// Returns false, after logging, when the file exists and could not be moved.
bool keepBadPreferences(const QString& filename);

} // namespace detail

/// Owns one preference record and its JSON file: reads the file while it is constructed and
/// writes it while it is destroyed. The record never moves, so references into it stay valid
/// for the holder's whole life. A record type offers a default constructor with its defaults,
/// move assignment, FromJsonConverter<Prefs>::get and a toJsonObject(const Prefs&) in its own
/// namespace.
template<typename Prefs>
class PreferencesHolder
{
public:
    explicit PreferencesHolder(const QString& filename)
        : m_filename(filename)
    {
        load();
    }

    ~PreferencesHolder() { save(); }

    PreferencesHolder(const PreferencesHolder&) = delete;
    PreferencesHolder& operator=(const PreferencesHolder&) = delete;

    Prefs& get() { return m_preferences; }
    const Prefs& get() const { return m_preferences; }

    /// Replaces the record by the file's content; on failure logs and keeps the record.
    void load()
    {
        try {
            const QJsonObject object = json::fromFile(m_filename);
            Prefs preferences = FromJsonConverter<Prefs>::get(QJsonValue(object));
            m_preferences = std::move(preferences);
        } catch (const std::exception& error) {
            APPKIT_LOG(appkit::logger::SeverityLevel::Warning) << "Unable to load preferences: " << error.what();
            m_keepFile = !detail::keepBadPreferences(m_filename);
        }
    }

    /// Writes the record to the file; on failure logs.
    void save()
    {
        if (m_keepFile) {
            APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
                << "Preferences not saved: '" << m_filename << "' failed to load and could not be kept aside";
            return;
        }
        try {
            json::toFile(toJsonObject(m_preferences), m_filename, PreferencesFileAccess<Prefs>::value);
        } catch (const std::exception& error) {
            APPKIT_LOG(appkit::logger::SeverityLevel::Warning) << "Unable to save preferences: " << error.what();
        }
    }

private:
    QString m_filename;
    Prefs m_preferences;
    /// A file that failed to load and could not be moved aside is never overwritten.
    bool m_keepFile = false;
};

} // namespace oculon
