#include "ControllerFileDownloader.h"

#include <log/Log2>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace oculon {

namespace {

/// Creates a new, empty file beside \a target whose name ends with ".part"; never opens an
/// existing file or follows a link. Returns its path, or an empty text with \a reason.
QString createTemporaryBeside(const QString& target, QString& reason)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString candidate
            = QStringLiteral("%1.%2.part").arg(target).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QByteArray encoded = QFile::encodeName(candidate);
        const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST) {
            reason = QString::fromLocal8Bit(std::strerror(errno));
            return QString();
        }
    }
    reason = QStringLiteral("no free temporary name");
    return QString();
}

/// The MD5 digest of the file being assembled, read back from the file itself. The parts stored
/// so far are read while the next part's answer travels, so that little is left to read once
/// the last part is in.
class ReadBackDigest
{
public:
    explicit ReadBackDigest(const QString& path)
        : m_file(path)
        , m_hash(QCryptographicHash::Md5)
    {
        m_readable = m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    /// Takes in the file's bytes up to \a end.
    void readUpTo(std::uint64_t end)
    {
        static constexpr qint64 blockSize = 1 << 20;
        if (m_block.isEmpty())
            m_block.resize(int(blockSize));
        while (m_readable && m_done < end) {
            const qint64 read = m_file.read(m_block.data(), std::min<qint64>(blockSize, qint64(end - m_done)));
            if (read <= 0) {
                m_readable = false;
                return;
            }
            m_hash.addData(m_block.constData(), int(read));
            m_done += std::uint64_t(read);
        }
    }

    /// The digest of the whole file of \a size bytes; empty when it could not be read so.
    QByteArray result(std::uint64_t size)
    {
        readUpTo(size);
        char extra;
        if (!m_readable || m_done != size || m_file.read(&extra, 1) != 0)
            return QByteArray();
        return m_hash.result();
    }

private:
    QFile m_file;
    QCryptographicHash m_hash;
    QByteArray m_block;
    bool m_readable = false;
    std::uint64_t m_done = 0;
};

} // namespace

ControllerFileDownloader::ControllerFileDownloader(std::uint64_t filePartSize, QObject* parent)
    : ControllerTransferWorker(parent)
    , m_maxFilePartSize(filePartSize)
{
}

bool ControllerFileDownloader::processResponse(std::uint64_t request, const QByteArray& content,
                                               const QByteArray& checksum)
{
    return answer(request, [&] {
        m_content = content;
        m_checksum = checksum;
    });
}

void ControllerFileDownloader::downloadFile(const orvexcore::Device::ID& id, const QUrl& fileUrl,
                                            std::uint64_t fileSize, quint64 transfer)
{
    const QString path = fileUrl.toLocalFile();
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        emit error(id, QStringLiteral("Invalid file name: \"%1\"").arg(path), transfer);
        return;
    }
    if (fileSize == 0) {
        emit error(id, QStringLiteral("File is empty"), transfer);
        return;
    }
    m_fileSize = fileSize;
    const std::uint64_t partsCount = (fileSize + m_maxFilePartSize - 1) / m_maxFilePartSize;

    QString reason;
    const QString temporary = createTemporaryBeside(path, reason);
    auto fail = [&](const QString& text) {
        APPKIT_LOG(appkit::logger::SeverityLevel::Warning) << text;
        try {
            m_filePartsProcessor.clear(true);
        } catch (const std::exception& exception) {
            APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
                << "Failed to remove " << temporary << ": " << exception.what();
        }
        emit error(id, text, transfer);
    };
    if (temporary.isEmpty()) {
        fail(QStringLiteral("Unable to download file %1: %2").arg(path, reason));
        return;
    }
    try {
        m_filePartsProcessor.initFile(temporary, partsCount, fileSize);
        ReadBackDigest digest(temporary);
        std::uint64_t offset = 0;
        std::size_t part = 0;
        int failedTries = 0;
        QByteArray checksum;
        while (part < partsCount) {
            const std::uint64_t length = std::min(m_maxFilePartSize, fileSize - offset);
            const QJsonObject body {{QStringLiteral("offset"), static_cast<qint64>(offset)},
                                    {QStringLiteral("length"), static_cast<qint64>(length)}};
            // Every try asks for the same offset and length: whichever try is answered first
            // delivers the part.
            const std::uint64_t request = failedTries == 0 ? nextRequest() : repeatRequest();
            emit filePartDownloadRequest(id, body, request, transfer);
            digest.readUpTo(offset);
            // A failed answer is followed by the next try once the wait has run out, but the
            // last try's failure ends the transfer at once.
            const WaitResult result = waitForAnswer(request, failedTries + 1 >= maxPartTries);
            if (result == WaitResult::Stopped) {
                m_filePartsProcessor.clear(true);
                emit fileDownloadCancelRequest(id, transfer);
                return;
            }
            if (result == WaitResult::TimedOut || result == WaitResult::Failed) {
                // An agent that keeps failing a part, or never answers it, must not hold the
                // transfer, and the operator's progress dialog, for ever.
                if (++failedTries < maxPartTries)
                    continue; // the same part again
                m_filePartsProcessor.clear(true);
                emit partFailed(id, result == WaitResult::TimedOut, transfer);
                emit fileDownloadCancelRequest(id, transfer);
                return;
            }
            failedTries = 0;
            QByteArray content;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                content.swap(m_content);
                checksum.swap(m_checksum);
                m_checksum.clear();
            }
            QString text;
            if (!m_filePartsProcessor.processFilePart(content, part, offset, text)) {
                fail(text);
                emit fileDownloadCancelRequest(id, transfer);
                return;
            }
            offset += length;
            ++part;
            emit partStored(id, offset, transfer);
        }
        // Taken here, over the finished file as read back from it, before anything else can
        // touch it; the parts stored earlier were read while later parts travelled.
        if (digest.result(fileSize) != checksum) {
            m_filePartsProcessor.clear(true);
            emit checksumMismatch(id, transfer);
            emit fileDownloadCancelRequest(id, transfer);
            return;
        }
        // rename() replaces whatever has the target's name, a link included, never its target.
        if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
            fail(QStringLiteral("Unable to download file %1: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
            emit fileDownloadCancelRequest(id, transfer);
            return;
        }
        m_filePartsProcessor.clear(false);
        emit fileDownloaded(id, transfer);
        emit fileDownloadCancelRequest(id, transfer);
    } catch (const std::exception& exception) {
        fail(QStringLiteral("Unable to download file %1: %2").arg(path, QString::fromUtf8(exception.what())));
    }
}

} // namespace oculon
