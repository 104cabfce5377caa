#include "ControllerFileUploader.h"

#include <json/JsonComposer>
#include <log/Log2>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace oculon {

ControllerFileUploader::ControllerFileUploader(std::uint64_t filePartSize, QObject* parent)
    : ControllerTransferWorker(parent)
    , m_maxFilePartSize(filePartSize)
{
}

bool ControllerFileUploader::setResponseReceived(std::uint64_t request)
{
    return answer(request, [] {});
}

void ControllerFileUploader::uploadFile(const orvexcore::Device::ID& id, const QUrl& fileUrl)
{
    const QString path = fileUrl.toLocalFile();
    try {
        const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        const QFileInfo info(path);
        if (info.exists() && static_cast<std::uint64_t>(info.size()) >= sizeLimit) {
            emit error(id, QStringLiteral("File is too large"));
            return;
        }
        QFile file(path);
        file.open(QIODevice::ReadOnly); // a file that cannot be opened reads as empty
        QByteArray buffer(static_cast<int>(m_maxFilePartSize), Qt::Uninitialized);

        QCryptographicHash hash(QCryptographicHash::Md5);
        std::uint64_t size = 0;
        int partsCount = 0;
        for (qint64 read; (read = file.read(buffer.data(), buffer.size())) > 0;) {
            hash.addData(buffer.constData(), static_cast<int>(read));
            size += static_cast<std::uint64_t>(read);
            ++partsCount;
        }
        m_fileSize = size;
        if (size == 0) {
            emit emptyFile(id);
            return;
        }
        if (size >= sizeLimit) {
            emit error(id, QStringLiteral("File is too large"));
            return;
        }
        const QJsonValue checksum = ToJsonConverter<QByteArray>::convert(hash.result());
        file.seek(0);
        int part = 0;
        qint64 offset = 0;
        for (qint64 read; (read = file.read(buffer.data(), buffer.size())) > 0;) {
            QJsonObject body;
            body.insert(QStringLiteral("filename"), fileName);
            body.insert(QStringLiteral("file_part"), part);
            body.insert(QStringLiteral("file_parts_count"), partsCount);
            body.insert(QStringLiteral("file_size"), static_cast<qint64>(size));
            body.insert(QStringLiteral("file_content"),
                        ToJsonConverter<QByteArray>::convert(QByteArray::fromRawData(buffer.constData(), int(read))));
            body.insert(QStringLiteral("offset"), offset);
            body.insert(QStringLiteral("checksum"), checksum);
            const std::uint64_t request = nextRequest();
            emit filePartUploadRequest(id, body, request);
            ++part;
            offset += read;
            switch (waitForAnswer()) {
            case WaitResult::Answered:
                break;
            case WaitResult::Stopped:
                emit fileUploadCancelRequest(id, false);
                return;
            case WaitResult::TimedOut:
                emit fileUploadCancelRequest(id, true);
                return;
            }
        }
    } catch (const std::exception& exception) {
        const QString text = QStringLiteral("Unable to load file %1: %2").arg(path, QString::fromUtf8(exception.what()));
        APPKIT_LOG(appkit::logger::SeverityLevel::Warning) << text;
        emit error(id, text);
    }
}

} // namespace oculon
