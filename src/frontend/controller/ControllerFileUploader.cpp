#include "ControllerFileUploader.h"

#include <json/JsonComposer>
#include <log/Log2>
#include <qt/Base64>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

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

void ControllerFileUploader::uploadFile(const orvexcore::Device::ID& id, const QUrl& fileUrl, quint64 transfer)
{
    const QString path = fileUrl.toLocalFile();
    try {
        const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        const QString changedText = QStringLiteral("Selected file changed while it was being uploaded");
        const QFileInfo info(path);
        if (info.exists() && static_cast<std::uint64_t>(info.size()) >= sizeLimit) {
            emit error(id, QStringLiteral("File is too large"), transfer);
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
            emit emptyFile(id, transfer);
            return;
        }
        if (size >= sizeLimit) {
            emit error(id, QStringLiteral("File is too large"), transfer);
            return;
        }
        const QByteArray checksumText = hash.result().toBase64();
        // ",\"filename\":<name as a JSON string>,\"offset\":"
        QByteArray head = QJsonDocument(QJsonArray {fileName}).toJson(QJsonDocument::Compact);
        head = ",\"filename\":" + head.mid(1, head.size() - 2) + ",\"offset\":";
        file.seek(0);
        // The parts carry the bytes that the first pass counted and hashed: a file that has
        // since become shorter cannot give them, and its upload ends with an error.
        bool shrunk = false;
        // One part's body, made from the file's next bytes; empty after the last part, and when
        // the file no longer holds this part's bytes (shrunk).
        auto makeBody = [&](int part, qint64 offset, qint64& read) {
            QByteArray body;
            read = 0;
            if (static_cast<std::uint64_t>(offset) >= size)
                return body;
            const qint64 expected = std::min<qint64>(buffer.size(), qint64(size) - offset);
            read = file.read(buffer.data(), expected);
            if (read < expected) {
                shrunk = true;
                return body;
            }
            // Keys in the order of a compact JSON object; the content goes in as it is encoded.
            body.reserve(int(base64::encodedSize(std::size_t(read))) + head.size() + checksumText.size() + 128);
            body += "{\"checksum\":\"";
            body += checksumText;
            body += "\",\"file_content\":\"";
            const int contentAt = body.size();
            body.resize(contentAt + int(base64::encodedSize(std::size_t(read))));
            base64::encode(buffer.constData(), std::size_t(read), body.data() + contentAt);
            body += "\",\"file_part\":";
            body += QByteArray::number(part);
            body += ",\"file_parts_count\":";
            body += QByteArray::number(partsCount);
            body += ",\"file_size\":";
            body += QByteArray::number(qulonglong(size));
            body += head;
            body += QByteArray::number(offset);
            body += "}";
            return body;
        };
        int part = 0;
        qint64 offset = 0;
        qint64 read = 0;
        QByteArray body = makeBody(part, offset, read);
        if (shrunk) {
            emit error(id, changedText, transfer);
            return;
        }
        std::uint64_t request = nextRequest();
        emit filePartUploadRequest(id, body, part, partsCount, request, transfer);
        for (;;) {
            ++part;
            offset += read;
            // The next part is made and handed over while the agent takes this one: the client
            // sends it as soon as this one's answer has come, without waiting for this thread.
            body = makeBody(part, offset, read);
            const std::uint64_t following = body.isEmpty() ? 0 : followingRequest();
            if (following != 0)
                emit filePartUploadRequest(id, body, part, partsCount, following, transfer);
            switch (waitForAnswer(request)) {
            case WaitResult::Answered:
                break;
            case WaitResult::Failed: // the client stops an upload whose part failed
            case WaitResult::Stopped:
                emit fileUploadCancelRequest(id, false, transfer);
                return;
            case WaitResult::TimedOut:
                emit fileUploadCancelRequest(id, true, transfer);
                return;
            }
            if (shrunk) {
                // The agent, which has some of the parts, drops them.
                emit error(id, changedText, transfer);
                emit fileUploadCancelRequest(id, false, transfer);
                return;
            }
            if (following == 0)
                break;
            request = following;
        }
    } catch (const std::exception& exception) {
        const QString text = QStringLiteral("Unable to load file %1: %2").arg(path, QString::fromUtf8(exception.what()));
        APPKIT_LOG(appkit::logger::SeverityLevel::Warning) << text;
        emit error(id, text, transfer);
    }
}

} // namespace oculon
