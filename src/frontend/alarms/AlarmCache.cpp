#include "frontend/alarms/AlarmCache.h"

#include <json/JsonUtilities>
#include <log/Log2>

#include <QCalendar>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

namespace oculon {

namespace {

const QString alarmCacheEventsKey = QStringLiteral("alarm_events");

} // namespace

using appkit::logger::SeverityLevel;

AlarmCacheSaver::AlarmCacheSaver(QObject* parent)
    : QObject(parent)
{ }

void AlarmCacheSaver::save(const std::vector<AlarmObject>& rows, const QString& filename)
{
    try {
        QJsonObject object;
        object.insert(alarmCacheEventsKey, json::toValue(rows));
        json::toFile(object, filename);
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning) << "Unable to save alarm events: " << error.what();
    }
}

AlarmCache::AlarmCache(const QString& cacheFileName, QObject* parent)
    : QObject(parent)
    , m_cacheFileName(cacheFileName)
{
    // Qt 5.15 registers its Gregorian calendar on first use without a lock: of two threads that
    // format their first date at once, one can get an invalid calendar and an empty text (the
    // saver a timestamp in the file, the GUI thread an alarm's local time). Registered before
    // the saver thread exists, the calendar is there for both.
    QCalendar();
    m_saver.moveToThread(&m_saverThread);
    m_saverThread.start();
}

AlarmCache::~AlarmCache()
{
    // quit() is queued behind the writes already posted, so each of them runs to its end.
    QMetaObject::invokeMethod(&m_saver, [this] { m_saverThread.quit(); }, Qt::QueuedConnection);
    m_saverThread.wait();
}

std::vector<AlarmObject> AlarmCache::load()
{
    if (m_cacheFileName.isEmpty())
        return {};
    try {
        const QJsonObject object = json::fromFile(m_cacheFileName);
        return json::fromObject<std::vector<AlarmObject>>(object, alarmCacheEventsKey);
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning) << "Unable to load alarm events: " << error.what();
    }
    if (QFileInfo::exists(m_cacheFileName))
        m_saveBlocked = !keepCopy();
    return {};
}

bool AlarmCache::keepCopy() const
{
    // A copy, not a move: the file stays where it was until the first write replaces it.
    const QString badFilename = m_cacheFileName + QStringLiteral(".bad");
    QFile::remove(badFilename);
    if (!QFile::copy(m_cacheFileName, badFilename)) {
        APPKIT_LOG(SeverityLevel::Error) << "Unable to keep alarm cache file '" << m_cacheFileName << "' as '"
                                         << badFilename << "'";
        return false;
    }
    APPKIT_LOG(SeverityLevel::Warning) << "Alarm cache file '" << m_cacheFileName
                                       << "' failed to load and was copied to '" << badFilename << "'";
    return true;
}

void AlarmCache::save(std::vector<AlarmObject> rows)
{
    if (m_saveBlocked)
        return;
    QMetaObject::invokeMethod(
        &m_saver, [saver = &m_saver, rows = std::move(rows), filename = m_cacheFileName] { saver->save(rows, filename); },
        Qt::QueuedConnection);
}

void AlarmCache::saveAndWait(const std::vector<AlarmObject>& rows)
{
    if (m_saveBlocked)
        return;
    // Through the saver thread, so that no write queued before lands after this one.
    if (m_saverThread.isRunning() && QThread::currentThread() != &m_saverThread) {
        QMetaObject::invokeMethod(
            &m_saver, [this, &rows] { m_saver.save(rows, m_cacheFileName); }, Qt::BlockingQueuedConnection);
        return;
    }
    m_saver.save(rows, m_cacheFileName);
}

} // namespace oculon
