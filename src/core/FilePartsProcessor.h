#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvexcore {

/// Builds a local file out of parts that arrive one at a time, in any order, each written in
/// place at its byte offset into a file sized in advance. No thread of its own: calls must not
/// overlap.
class FilePartsProcessor
{
public:
    FilePartsProcessor() = default;
    /// Deletes a file it still names; a failure to do so is logged, never thrown.
    ~FilePartsProcessor();
    FilePartsProcessor(const FilePartsProcessor&) = delete;
    FilePartsProcessor& operator=(const FilePartsProcessor&) = delete;

    /// Starts \a name with \a size zero bytes (an existing file is truncated first) and
    /// \a partsCount unmarked parts. Throws std::filesystem::filesystem_error when the file
    /// cannot be created or sized; the processor still names it then.
    void initFile(const QString& name, std::size_t partsCount, std::uint64_t size);
    /// Writes \a content at \a offset and marks part \a index once it is written. False with the
    /// reason in \a errorStr when the index is out of range or the file cannot be written.
    bool processFilePart(const QByteArray& content, std::size_t index, std::uint64_t offset, QString& errorStr);
    /// Forgets the file; with \a removeFile it is deleted from disk as well.
    void clear(bool removeFile);

    QString fileName() const { return m_fileName; }
    /// True when every part is marked (also when there are none).
    bool fileReceived() const;
    /// The raw 16-byte MD5 digest of the file on disk; empty when it cannot be read.
    QByteArray fileChecksum() const;
    QDateTime lastUpdated() const { return m_lastUpdated; }

    /// The raw MD5 digest of the file at \a path, read in 64 KiB blocks; empty when it cannot
    /// be opened or read.
    static QByteArray md5Of(const QString& path);

private:
    QString m_fileName;
    std::vector<bool> m_filePartsReceived;
    QDateTime m_lastUpdated;
};

} // namespace orvexcore
