#pragma once

#include "frontend/alarms/AlarmObject.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <vector>

namespace oculon {

/// Writes the journal's rows to the file; lives on the cache's saver thread.
class AlarmCacheSaver : public QObject
{
    Q_OBJECT

public:
    explicit AlarmCacheSaver(QObject* parent = nullptr);
    /// Never throws: a failure is logged and the next save writes the whole list again.
    void save(const std::vector<AlarmObject>& rows, const QString& filename);
};

/// The alarm journal's file: read once, synchronously; written whole on a thread of its own for
/// every save, in the order of the saves. A file that exists but does not load is kept as
/// "<file>.bad" before anything can write over it.
class AlarmCache : public QObject
{
    Q_OBJECT

public:
    explicit AlarmCache(const QString& cacheFileName, QObject* parent = nullptr);
    /// Lets every queued write finish, then stops the saver thread.
    ~AlarmCache() override;

    /// Never throws; a file that does not load wholly gives an empty list.
    std::vector<AlarmObject> load();
    /// Queues one write of \a rows (the caller passes a copy); returns at once.
    void save(std::vector<AlarmObject> rows);
    /// Writes \a rows after the writes already queued and returns once they are written.
    void saveAndWait(const std::vector<AlarmObject>& rows);

private:
    bool keepCopy() const;

    const QString m_cacheFileName;
    QThread m_saverThread;
    AlarmCacheSaver m_saver;
    /// The bad file could not be set aside: writing would destroy it.
    bool m_saveBlocked = false;
};

} // namespace oculon
