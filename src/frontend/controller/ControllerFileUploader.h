#pragma once

#include "ControllerTransferWorker.h"

#include <core/devices/Device.h>

#include <QJsonObject>
#include <QUrl>

#include <cstdint>

namespace oculon {

/// Sends one local file to a management agent in parts, one part in flight: it emits each part's
/// body, and the next one while the agent takes it; the client sends that next part once the
/// agent has answered the one before. It waits for each answer before it makes the part after
/// the next. Runs its whole transfer inside uploadFile on a worker thread.
class ControllerFileUploader : public ControllerTransferWorker
{
    Q_OBJECT

public:
    /// Files from this size on cannot be described by the agent's 32-bit part fields.
    static constexpr std::uint64_t sizeLimit = std::uint64_t(1) << 31;

    ControllerFileUploader(std::uint64_t filePartSize, QObject* parent);

    /// Sends the local file that \a fileUrl names to the agent of \a id; returns when the
    /// transfer has ended. The stop request is not cleared here: the starter clears it, so that
    /// a stop between start and this call still counts. Every signal of this transfer carries
    /// \a transfer, the starter's number for it: they arrive queued, and those of a transfer
    /// that has ended may arrive after the next began.
    void uploadFile(const orvexcore::Device::ID& id, const QUrl& fileUrl, quint64 transfer);

    std::uint64_t fileSize() const { return m_fileSize.load(); }
    /// The agent took the part of \a request; false when that is not the part awaited now.
    bool setResponseReceived(std::uint64_t request);

signals:
    /// One part to send, as request number \a request, after the answer to the part before: its body \a json as JSON text (a part's
    /// Base64 content is megabytes long, too long to build a JSON object around it each time).
    void filePartUploadRequest(const QString& id, const QByteArray& json, int part, int partsCount, quint64 request,
                               quint64 transfer);
    /// The transfer stopped early: by the stop request, because \a unanswered a part got no
    /// answer in time, or after error when the file no longer held the bytes of its parts.
    void fileUploadCancelRequest(const QString& id, bool unanswered, quint64 transfer);
    /// The file yields no bytes; nothing was sent.
    void emptyFile(const QString& id, quint64 transfer);
    /// The file cannot be sent; nothing (more) was sent.
    void error(const QString& id, const QString& message, quint64 transfer);

private:
    std::atomic<std::uint64_t> m_fileSize {0};
    const std::uint64_t m_maxFilePartSize;
};

} // namespace oculon
