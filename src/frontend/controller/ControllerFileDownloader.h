#pragma once

#include "ControllerTransferWorker.h"

#include <core/FilePartsProcessor.h>
#include <core/devices/Device.h>

#include <QJsonObject>
#include <QUrl>

#include <cstdint>

namespace oculon {

/// Fetches one file from a management agent in parts and assembles it locally. The parts go into
/// a fresh temporary file beside the target, which replaces the target only once the whole file
/// has arrived and its digest equals the agent's; every other end deletes it. A part without an
/// answer in time, or whose answer the client reports failed, is asked for again, with the same
/// offset and length, once its wait has run out; the first answer to any of its tries delivers
/// it. After its third failed try the transfer gives up. Runs its whole transfer inside
/// downloadFile on a worker thread.
class ControllerFileDownloader : public ControllerTransferWorker
{
    Q_OBJECT

public:
    /// Tries of one part before the transfer gives up.
    static constexpr int maxPartTries = 3;

    ControllerFileDownloader(std::uint64_t filePartSize, QObject* parent);

    /// Fetches \a fileSize bytes from the agent of \a id into the local file that \a fileUrl
    /// names; returns when the transfer has ended. The stop request is cleared by the starter.
    /// Every signal of this transfer carries \a transfer, the starter's number for it: they
    /// arrive queued, and those of a transfer that has ended may arrive after the next began.
    void downloadFile(const orvexcore::Device::ID& id, const QUrl& fileUrl, std::uint64_t fileSize, quint64 transfer);

    /// The bytes of the part of \a request with the agent's digest of the whole file; false
    /// (and nothing stored) when \a request is not the one awaited now.
    bool processResponse(std::uint64_t request, const QByteArray& content, const QByteArray& checksum);
    /// The agent's answer to \a request reports a failure: that try of the part failed. False
    /// when \a request is not the one awaited now.
    bool processFailure(std::uint64_t request) { return failAnswer(request); }

    std::uint64_t fileSize() const { return m_fileSize.load(); }

signals:
    /// Asks for one part ({"offset", "length"}) as request number \a request.
    void filePartDownloadRequest(const QString& id, const QJsonObject& obj, quint64 request, quint64 transfer);
    /// A part was written; \a bytes is the total written so far.
    void partStored(const QString& id, quint64 bytes, quint64 transfer);
    /// The file is complete, its digest matched and it is in place.
    void fileDownloaded(const QString& id, quint64 transfer);
    /// The whole file arrived but its digest differs from the agent's; no file was left.
    void checksumMismatch(const QString& id, quint64 transfer);
    /// The part asked for last failed its last try: \a timedOut its answer did not come in time,
    /// else the agent's answer reported a failure. No file was left; the transfer is over.
    void partFailed(const QString& id, bool timedOut, quint64 transfer);
    /// The transfer is over on this side (after every end but a refused start).
    void fileDownloadCancelRequest(const QString& id, quint64 transfer);
    /// The transfer failed locally; \a message says why. No file was left.
    void error(const QString& id, const QString& message, quint64 transfer);

private:
    std::atomic<std::uint64_t> m_fileSize {0};
    const std::uint64_t m_maxFilePartSize;
    orvexcore::FilePartsProcessor m_filePartsProcessor;
    /// The awaited part's answer, handed over under the worker's lock.
    QByteArray m_content;
    QByteArray m_checksum;
};

} // namespace oculon
