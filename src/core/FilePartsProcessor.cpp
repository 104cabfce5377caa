#include "FilePartsProcessor.h"

#include <log/Log2>

#include <QCryptographicHash>
#include <QFile>

#include <filesystem>

namespace orvexcore {

namespace {

std::filesystem::path toPath(const QString& name)
{
    return std::filesystem::path(name.toStdString());
}

} // namespace

FilePartsProcessor::~FilePartsProcessor()
{
    try {
        clear(true);
    } catch (const std::exception& error) {
        APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
            << "Failed to remove the unfinished file " << m_fileName << ": " << error.what();
    }
}

void FilePartsProcessor::initFile(const QString& name, std::size_t partsCount, std::uint64_t size)
{
    clear(false);
    m_fileName = name;
    m_filePartsReceived.assign(partsCount, false);
    {
        QFile file(name);
        file.open(QIODevice::WriteOnly); // creates or truncates; a failure shows in the resize
    }
    std::filesystem::resize_file(toPath(name), size);
    m_lastUpdated = QDateTime::currentDateTime();
}

bool FilePartsProcessor::processFilePart(const QByteArray& content, std::size_t index, std::uint64_t offset,
                                         QString& errorStr)
{
    if (index >= m_filePartsReceived.size()) {
        errorStr = QStringLiteral("Index of file part (%1) exceeds parts count (%2)")
                       .arg(index)
                       .arg(m_filePartsReceived.size());
        return false;
    }
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadWrite)) {
        errorStr = QStringLiteral("Failed to open file %1").arg(m_fileName);
        return false;
    }
    if (!file.seek(static_cast<qint64>(offset))) {
        errorStr = QStringLiteral("Cannot seek to position %1 within file: %2").arg(offset).arg(file.errorString());
        return false;
    }
    if (file.write(content) != content.size()) {
        errorStr = QStringLiteral("Error occurred during writing: %1").arg(file.errorString());
        return false;
    }
    file.close();
    // Marked only now: a part whose write failed must be asked for again.
    m_filePartsReceived[index] = true;
    m_lastUpdated = QDateTime::currentDateTime();
    return true;
}

void FilePartsProcessor::clear(bool removeFile)
{
    if (removeFile && !m_fileName.isEmpty() && std::filesystem::exists(toPath(m_fileName)))
        std::filesystem::remove(toPath(m_fileName));
    m_fileName.clear();
    m_filePartsReceived.clear();
    m_lastUpdated = QDateTime();
}

bool FilePartsProcessor::fileReceived() const
{
    for (bool received : m_filePartsReceived) {
        if (!received)
            return false;
    }
    return true;
}

QByteArray FilePartsProcessor::fileChecksum() const
{
    return md5Of(m_fileName);
}

QByteArray FilePartsProcessor::md5Of(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Md5);
    static constexpr qint64 blockSize = 65536;
    QByteArray block(blockSize, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(block.data(), blockSize);
        if (read < 0)
            return QByteArray();
        if (read == 0)
            break;
        hash.addData(block.constData(), static_cast<int>(read));
    }
    return hash.result();
}

} // namespace orvexcore
