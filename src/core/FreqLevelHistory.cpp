#include "core/FreqLevelHistory.h"

#include "core/utils/BadFile.h"

#include <orvex-oculon/Paths>

#include <log/Log2>

#include <QFile>
#include <QSaveFile>

namespace orvexcore {

QDataStream& operator<<(QDataStream& stream, const JammerData& data)
{
    for (double level : data.levels)
        stream << level;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, JammerData& data)
{
    for (double& level : data.levels) {
        level = 0.0;
        stream >> level;
    }
    return stream;
}

} // namespace orvexcore

namespace {

using appkit::logger::SeverityLevel;

/// The files are read by other builds of the client: their stream form never changes.
constexpr QDataStream::Version streamVersion = QDataStream::Qt_5_15;

} // namespace

FreqLevelHistory::FreqLevelHistory(const std::string& name, QObject* parent, const QString& directory)
    : QObject(parent)
{
    const QString prefix = generateFilePrefix(name, directory);
    m_dataFile = new QFile(prefix + QStringLiteral("_jammer.dat"), this);
    m_indexFileName = prefix + QStringLiteral("_jammer.idx");
    if (!m_dataFile->open(QIODevice::ReadWrite)) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to open jammer history file '" << m_dataFile->fileName()
                                         << "': " << m_dataFile->errorString();
        return;
    }
    m_areReadyForRW = readIndex();
}

FreqLevelHistory::~FreqLevelHistory() = default;

QString FreqLevelHistory::generateFilePrefix(const std::string& name, const QString& directory)
{
    QString fileName = QString::fromUtf8(name.data(), static_cast<int>(name.size()));
    for (QChar& c : fileName) {
        if (QStringLiteral("\\/:?<\">").contains(c))
            c = QLatin1Char('_');
    }
    const QString folder = directory.isEmpty() ? QString::fromLatin1(appkit::cacheDirectory) : directory;
    return folder + QLatin1Char('/') + fileName;
}

bool FreqLevelHistory::readIndex()
{
    QFile file(m_indexFileName);
    if (!file.exists()) {
        // Created at once, so that a new radar shows its two files.
        if (!writeIndex(Index()))
            return false;
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to open jammer history index '" << m_indexFileName
                                         << "': " << file.errorString();
        return false;
    }
    QDataStream stream(&file);
    stream.setVersion(streamVersion);
    Index index;
    bool damaged = false;
    if (!stream.atEnd()) {
        quint32 count = 0;
        stream >> count;
        // Entries are read one at a time: a count beyond the file's size ends in a failed read,
        // never in a huge allocation.
        for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
            QDateTime date;
            qint64 offset = 0;
            stream >> date >> offset;
            if (stream.status() == QDataStream::Ok)
                index.insert(date, offset);
        }
        damaged = stream.status() != QDataStream::Ok || !stream.atEnd();
    }
    file.close();
    if (damaged) {
        // What the operator saved stays on disk; the history starts over beside it.
        if (!orvex::utils::keepBadFile(m_indexFileName, "Jammer history index"))
            return false;
        return writeIndex(Index());
    }
    m_index = index;
    return true;
}

bool FreqLevelHistory::writeIndex(const Index& index)
{
    QSaveFile file(m_indexFileName);
    if (file.open(QIODevice::WriteOnly)) {
        QDataStream stream(&file);
        stream.setVersion(streamVersion);
        stream << index;
        if (stream.status() == QDataStream::Ok && file.commit())
            return true;
    }
    APPKIT_LOG(SeverityLevel::Error) << "Failed to write jammer history index '" << m_indexFileName
                                     << "': " << file.errorString();
    return false;
}

void FreqLevelHistory::writeRecord(const QDateTime& date, const orvexcore::JammerData& levels)
{
    if (!m_areReadyForRW)
        return;
    const qint64 offset = m_dataFile->size();
    bool appended = false;
    if (m_dataFile->seek(offset)) {
        QDataStream stream(m_dataFile);
        stream.setVersion(streamVersion);
        stream << levels;
        appended = stream.status() == QDataStream::Ok && m_dataFile->flush()
            && m_dataFile->size() >= offset + qint64(sizeof(levels.levels));
    }
    if (!appended) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to append to jammer history file '" << m_dataFile->fileName()
                                         << "': " << m_dataFile->errorString();
        return;
    }
    Index index = m_index;
    index.insert(date, offset);
    if (writeIndex(index))
        m_index = index;
}

orvexcore::JammerData FreqLevelHistory::getRecord(const QDateTime& date) const
{
    orvexcore::JammerData record;
    const auto entry = m_index.constFind(date);
    if (entry == m_index.constEnd() || !m_dataFile->seek(entry.value()))
        return record;
    QDataStream stream(m_dataFile);
    stream.setVersion(streamVersion);
    stream >> record;
    return record;
}

void FreqLevelHistory::deleteRecord(const QDateTime& date)
{
    if (!m_areReadyForRW || !m_index.contains(date))
        return;
    Index index = m_index;
    index.remove(date);
    if (writeIndex(index))
        m_index = index;
}

bool FreqLevelHistory::isRecordExist(const QDateTime& date) const
{
    return m_index.contains(date);
}

FreqLevelHistory::Index::key_iterator FreqLevelHistory::beginDate() const
{
    return m_index.keyBegin();
}

FreqLevelHistory::Index::key_iterator FreqLevelHistory::endDate() const
{
    return m_index.keyEnd();
}

QVariantList FreqLevelHistory::dates() const
{
    QVariantList list;
    for (auto date = m_index.keyBegin(); date != m_index.keyEnd(); ++date)
        list << QVariant(*date);
    return list;
}

QString FreqLevelHistory::dataFileName() const
{
    return m_dataFile->fileName();
}

QString FreqLevelHistory::indexFileName() const
{
    return m_indexFileName;
}

bool FreqLevelHistory::isReady() const
{
    return m_areReadyForRW;
}
