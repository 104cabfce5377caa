#pragma once

#include "core/JammerData.h"

#include <QDataStream>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <string>

class QFile;

namespace orvexcore {

/// The 16 levels in channel order with the stream's double operator; no header, no count.
QDataStream& operator<<(QDataStream& stream, const JammerData& data);
/// Reads the 16 levels; a record cut short reads its missing levels as 0.
QDataStream& operator>>(QDataStream& stream, JammerData& data);

} // namespace orvexcore

/// The jammer level history of one radar in two files: "<prefix>_jammer.dat", to which 128-byte
/// records are only ever appended, and "<prefix>_jammer.idx", the Qt 5.15 data stream form of the
/// map from each record's date to its offset. Every change rewrites the index at once (through a
/// save file), so a process that dies keeps every record it saved. A history whose files could
/// not be opened is empty and ignores writes.
class FreqLevelHistory : public QObject
{
    Q_OBJECT

public:
    using Index = QMap<QDateTime, qint64>;

    /// \a name is the radar's device identifier (UTF-8); the characters \ / : ? < > " in it become
    /// "_". The files live in \a directory, the cache directory when it is empty.
    explicit FreqLevelHistory(const std::string& name, QObject* parent = nullptr, const QString& directory = QString());
    ~FreqLevelHistory() override;

    /// Appends \a levels and enters \a date with the record's offset, replacing an older entry.
    void writeRecord(const QDateTime& date, const orvexcore::JammerData& levels);
    /// The levels stored for \a date; zeros for a date without a record.
    orvexcore::JammerData getRecord(const QDateTime& date) const;
    /// Forgets \a date; the record's bytes stay in the data file.
    void deleteRecord(const QDateTime& date);
    bool isRecordExist(const QDateTime& date) const;

    Index::key_iterator beginDate() const;
    Index::key_iterator endDate() const;
    /// The recorded dates, ascending, each a QDateTime.
    QVariantList dates() const;

    QString dataFileName() const;
    QString indexFileName() const;
    /// Both files opened and the index read.
    bool isReady() const;

private:
    static QString generateFilePrefix(const std::string& name, const QString& directory);
    bool readIndex();
    /// Writes \a index whole; on failure the file keeps the previous one.
    bool writeIndex(const Index& index);

    QFile* m_dataFile = nullptr;
    QString m_indexFileName;
    Index m_index;
    bool m_areReadyForRW = false;
};
