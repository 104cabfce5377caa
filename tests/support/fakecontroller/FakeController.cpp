#include "FakeController.h"

#include <httplib.h>
#undef DELETE

#include <qt/Base64>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMap>
#include <QTemporaryFile>

#include <array>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace zelttest {

namespace {

constexpr const char* jsonType = "application/json";
/// Texts longer than this are recorded by their length.
constexpr int recordLimit = 65536;

/// Where the member \a key of the JSON text \a body holds a plain string without escapes (file
/// parts are Base64): found without building a JSON document around a megabyte-long text.
/// \a rest receives the body with that string emptied. False when the member is not there.
bool findLongString(const std::string& body, const char* key, std::size_t& begin, std::size_t& end, std::string& rest)
{
    const std::string marker = std::string("\"") + key + "\"";
    const std::size_t at = body.find(marker);
    if (at == std::string::npos)
        return false;
    const std::size_t open = body.find('"', at + marker.size());
    if (open == std::string::npos)
        return false;
    const std::size_t close = body.find('"', open + 1);
    if (close == std::string::npos)
        return false;
    begin = open + 1;
    end = close;
    rest.assign(body, 0, begin);
    rest.append(body, close, std::string::npos);
    return true;
}

QJsonObject shortened(const QJsonObject& object)
{
    QJsonObject result = object;
    for (auto it = result.begin(); it != result.end(); ++it) {
        if (it.value().isString() && it.value().toString().size() > recordLimit)
            it.value() = QStringLiteral("<%1 characters>").arg(it.value().toString().size());
    }
    return result;
}

std::string processResult(bool ok)
{
    return ok ? R"({"exit_status":"NormalExit","exit_code":0})"
              : R"({"exit_status":"CrashExit","exit_code":1,"error_output":"ZmFpbGVk"})";
}

/// Standard padded Base64 of \a size bytes appended to \a out, without building another buffer.
void appendBase64(const char* data, std::size_t size, std::string& out)
{
    const std::size_t at = out.size();
    out.resize(at + base64::encodedSize(size));
    base64::encode(data, size, &out[at]);
}

/// Answers with \a text, which the serving thread keeps until the answer is written: no copy
/// into a fresh buffer per part.
void answerFromThreadBuffer(httplib::Response& response, const std::string& text)
{
    response.set_content_provider(text.size(), jsonType,
                                  [&text](size_t offset, size_t length, httplib::DataSink& sink) {
                                      sink.write(text.data() + offset, std::min(length, text.size() - offset));
                                      return true;
                                  });
}

struct PartFault
{
    FakePartFault fault = FakePartFault::None;
    bool once = false;
};

} // namespace

struct FakeController::Private
{
    struct Fault
    {
        FakeControllerFault fault = FakeControllerFault::None;
        std::chrono::milliseconds delay {0};
    };
    struct Served
    {
        QString path;
        QByteArray checksum;
        qint64 size = 0;
    };

    FakeControllerOptions options;
    httplib::Server main;
    httplib::Server breakServer;
    std::thread mainThread;
    std::thread breakThread;
    int port = 0;
    int breakPort = 0;

    mutable std::mutex mutex;
    std::condition_variable released;
    std::uint64_t releaseCount = 0;
    bool stopping = false;
    bool silent = false;
    QMap<QString, QJsonObject> results;
    QMap<QString, Fault> faults;
    QMap<QString, QMap<qint64, PartFault>> partFaults;
    std::chrono::milliseconds lateDelay {1000};
    int skew = 0;
    QMap<QString, Served> served;
    QMap<QString, std::string> partMembers;
    /// The image as a file of its announced size, the parts written at their offsets, as an
    /// agent stores it: an image of hundreds of megabytes never sits in memory.
    std::unique_ptr<QFile> imageFile;
    qint64 imageSize = 0;
    QString imageName;
    /// The bytes stored at each offset of the current image; whole once they add up to its size.
    QMap<qint64, qint64> storedParts;
    bool imageWhole = false;
    RequestObserver requestObserver;
    UploadObserver uploadObserver;
    QMap<QPair<int, QString>, QList<QJsonObject>> bodies;
    QMap<QPair<int, QString>, int> arrivals;
    QMap<QPair<int, QString>, bool> hadBody;
    QMap<int, QStringList> order;

    /// The fault of \a offset's part; a one-time fault is used up.
    FakePartFault takePartFault(const QString& command, qint64 offset)
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto byCommand = partFaults.find(command);
        if (byCommand == partFaults.end())
            return FakePartFault::None;
        auto it = byCommand->find(offset);
        if (it == byCommand->end())
            return FakePartFault::None;
        const FakePartFault fault = it->fault;
        if (it->once)
            byCommand->erase(it);
        return fault;
    }

    void hold()
    {
        std::unique_lock<std::mutex> lock(mutex);
        const std::uint64_t seen = releaseCount;
        released.wait_for(lock, std::chrono::minutes(1), [&] { return releaseCount != seen || stopping; });
    }

    void sleepFor(std::chrono::milliseconds delay)
    {
        std::unique_lock<std::mutex> lock(mutex);
        released.wait_for(lock, delay, [&] { return stopping; });
    }

    static void drop(httplib::Response& response)
    {
        response.status = 200;
        response.set_content_provider(1000, jsonType, [](size_t, size_t, httplib::DataSink&) { return false; });
    }

    void handle(Port which, const httplib::Request& request, httplib::Response& response)
    {
        const QString command = QString::fromStdString(request.matches[1]);
        const auto key = qMakePair(int(which), command);
        std::string rest;
        std::size_t contentBegin = 0, contentEnd = 0;
        const bool hasContent = findLongString(request.body, "file_content", contentBegin, contentEnd, rest);
        const QJsonObject body
            = QJsonDocument::fromJson(QByteArray::fromStdString(hasContent ? rest : request.body)).object();
        const std::size_t contentSize = contentEnd - contentBegin;
        Fault fault;
        QJsonObject observed;
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++arrivals[key];
            order[int(which)].append(command);
            hadBody[key] = !request.body.empty();
            if (options.recordBodies || requestObserver) {
                QJsonObject recorded = body;
                if (hasContent)
                    recorded.insert(QStringLiteral("file_content"),
                                    contentSize > std::size_t(recordLimit)
                                        ? QStringLiteral("<%1 characters>").arg(contentSize)
                                        : QString::fromStdString(request.body.substr(contentBegin, contentSize)));
                recorded = shortened(recorded);
                if (options.recordBodies)
                    bodies[key].append(recorded);
                observed = recorded;
            }
            fault = faults.value(command);
        }
        if (requestObserver)
            requestObserver(which, command, observed);
        {
            std::unique_lock<std::mutex> lock(mutex);
            released.wait_for(lock, std::chrono::minutes(1), [&] { return !silent || stopping; });
        }
        switch (fault.fault) {
        case FakeControllerFault::None:
            break;
        case FakeControllerFault::Delay:
            sleepFor(fault.delay);
            break;
        case FakeControllerFault::Hold:
            hold();
            break;
        case FakeControllerFault::ErrorStatus:
            response.status = 500;
            response.set_content("Internal server error", "text/plain");
            return;
        case FakeControllerFault::NonJsonBody:
            response.set_content("this is no JSON", jsonType);
            return;
        case FakeControllerFault::DropConnection:
            drop(response);
            return;
        }
        if (command == QLatin1String("load_image"))
            loadImage(body, request.body.data() + contentBegin, contentSize, response);
        else if (command == QLatin1String("get_service_logs_part") || command == QLatin1String("get_device_info_part"))
            servePart(command, body, response);
        else
            answer(command, response);
    }

    void loadImage(const QJsonObject& body, const char* content, std::size_t contentSize, httplib::Response& response)
    {
        const qint64 offset = body.value(QStringLiteral("offset")).toVariant().toLongLong();
        if (!partFault(QStringLiteral("load_image"), offset, response))
            return;
        qint64 written = 0;
        bool whole = false;
        QString name;
        QString path;
        qint64 size = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            size = std::max<qint64>(0, body.value(QStringLiteral("file_size")).toVariant().toLongLong());
            name = body.value(QStringLiteral("filename")).toString();
            if (body.value(QStringLiteral("file_part")).toInt() == 0 || imageSize != size || !imageFile)
                resetImage(size, name);
            imageName = name;
            // A part that does not fit is not stored.
            const qint64 decodedSize = qint64(contentSize / 4 * 3);
            if (imageFile && offset >= 0 && offset + decodedSize - 2 <= imageSize) {
                thread_local QByteArray decoded;
                decoded.resize(int(decodedSize));
                written = std::max<qint64>(0, base64::decode(content, contentSize, decoded.data()));
                written = std::min(written, imageSize - offset);
                if (::pwrite(int(imageFile->handle()), decoded.constData(), std::size_t(written), offset) != written)
                    written = 0;
            }
            if (written > 0)
                storedParts[offset] = written;
            qint64 stored = 0;
            for (const qint64 part : qAsConst(storedParts))
                stored += part;
            if (!imageWhole && imageSize > 0 && stored == imageSize) {
                imageWhole = whole = true;
                path = imagePath();
            }
            written += skew;
        }
        if (whole && uploadObserver)
            uploadObserver(name, path, size);
        response.set_content(R"({"exit_status":"NormalExit","exit_code":0,"bytes_written":)" + std::to_string(written)
                                 + "}",
                             jsonType);
    }

    /// Starts a new image of \a size zero bytes, in the upload directory under the last component
    /// of \a name when there is one. Under the lock.
    void resetImage(qint64 size, const QString& name)
    {
        imageSize = 0;
        storedParts.clear();
        imageWhole = false;
        if (options.uploadDirectory.isEmpty()) {
            if (!imageFile) {
                // Unlinked as soon as it exists: the image is read back through the descriptor
                // alone, so a fake ended in any way, even by SIGKILL, leaves no file of hundreds of
                // megabytes behind in the temporary folder.
                auto file = std::make_unique<QTemporaryFile>();
                file->setAutoRemove(false);
                if (file->open())
                    ::unlink(QFile::encodeName(file->fileName()).constData());
                imageFile = std::move(file);
            }
        } else {
            // The name is the peer's: only its last component counts, inside the directory.
            QString fileName = QFileInfo(name).fileName();
            if (fileName.isEmpty() || fileName == QLatin1String("..") || fileName == QLatin1String("."))
                fileName = QStringLiteral("image");
            imageFile = std::make_unique<QFile>(QDir(options.uploadDirectory).filePath(fileName));
        }
        if (!imageFile->isOpen() && !imageFile->open(QIODevice::ReadWrite)) {
            imageFile.reset();
            return;
        }
        if (::ftruncate(int(imageFile->handle()), 0) == 0 && ::ftruncate(int(imageFile->handle()), size) == 0)
            imageSize = size;
    }

    /// The file the image is assembled in; empty for the unnamed temporary file. Under the lock.
    QString imagePath() const
    {
        return imageFile && !options.uploadDirectory.isEmpty() ? imageFile->fileName() : QString();
    }

    /// Applies the part fault; false when it already wrote the answer.
    bool partFault(const QString& command, qint64 offset, httplib::Response& response)
    {
        switch (takePartFault(command, offset)) {
        case FakePartFault::ErrorAnswer:
            response.set_content(processResult(false), jsonType);
            return false;
        case FakePartFault::LateAnswer: {
            std::chrono::milliseconds delay;
            {
                std::lock_guard<std::mutex> lock(mutex);
                delay = lateDelay;
            }
            sleepFor(delay);
            return true;
        }
        case FakePartFault::DropConnection:
            drop(response);
            return false;
        default:
            return true;
        }
    }

    void servePart(const QString& command, const QJsonObject& body, httplib::Response& response)
    {
        const qint64 offset = body.value(QStringLiteral("offset")).toVariant().toLongLong();
        qint64 length = body.value(QStringLiteral("length")).toVariant().toLongLong();
        Served file;
        {
            std::lock_guard<std::mutex> lock(mutex);
            file = served.value(command);
        }
        FakePartFault fault = FakePartFault::None;
        std::string members;
        {
            std::lock_guard<std::mutex> lock(mutex);
            fault = partFaults.value(command).value(offset).fault;
            members = partMembers.value(command);
        }
        if (!partFault(command, offset, response))
            return;
        if (fault == FakePartFault::ShortContent)
            length -= 1;
        else if (fault == FakePartFault::LongContent)
            length += 1;
        // Parts are served from buffers each serving thread keeps, so that a large file does not
        // cost fresh pages for every part.
        thread_local QByteArray bytes;
        thread_local std::string text;
        QFile source(file.path);
        bytes.resize(int(std::max<qint64>(0, length)));
        qint64 read = 0;
        if (source.open(QIODevice::ReadOnly) && source.seek(offset))
            read = std::max<qint64>(0, source.read(bytes.data(), bytes.size()));
        if (fault == FakePartFault::LongContent && read < length)
            bytes[int(read++)] = 'x';
        QByteArray checksum = file.checksum;
        if (fault == FakePartFault::WrongChecksum)
            checksum = QCryptographicHash::hash("wrong", QCryptographicHash::Md5);
        text.assign("{" + members + R"("exit_status":"NormalExit","exit_code":0,"file_content":")");
        appendBase64(bytes.constData(), std::size_t(read), text);
        text += R"(","checksum":")" + checksum.toBase64().toStdString() + "\"}";
        answerFromThreadBuffer(response, text);
    }

    void answer(const QString& command, httplib::Response& response)
    {
        QJsonObject result;
        bool canned = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            canned = results.contains(command);
            result = results.value(command);
            if (!canned && command.startsWith(QLatin1String("cancel_"))) {
                const QString served_ = command == QLatin1String("cancel_image_loading") ? imageName
                                        : command == QLatin1String("cancel_service_logs_loading")
                                            ? QFileInfo(served.value("get_service_logs_part").path).fileName()
                                            : QFileInfo(served.value("get_device_info_part").path).fileName();
                result = QJsonObject {{"exit_status", "NormalExit"}, {"exit_code", 0}, {"filename", served_}};
                canned = true;
            }
            const QString partCommand = command + QStringLiteral("_part");
            if (!canned && served.contains(partCommand)) {
                const Served& file = served[partCommand];
                result = QJsonObject {{"exit_status", "NormalExit"},
                                      {"exit_code", 0},
                                      {"file_size", file.size},
                                      {"error_output", QString::fromLatin1(file.path.toUtf8().toBase64())}};
                canned = true;
            }
        }
        if (!canned) {
            response.set_content(processResult(true), jsonType);
            return;
        }
        response.set_content(QJsonDocument(result).toJson(QJsonDocument::Compact).toStdString(), jsonType);
    }
};

FakeController::FakeController(FakeControllerOptions options)
    : d(std::make_unique<Private>())
{
    d->options = std::move(options);
    d->port = d->options.port;
    d->breakPort = d->options.breakPort;
    for (Port which : {Port::Main, Port::Break}) {
        httplib::Server& server = which == Port::Main ? d->main : d->breakServer;
        server.Post(R"(/api/v1/([A-Za-z0-9_]+))", [this, which](const httplib::Request& request, httplib::Response& response) {
            d->handle(which, request, response);
        });
        server.set_payload_max_length(std::size_t(64) << 20);
    }
}

FakeController::~FakeController()
{
    stop();
}

bool FakeController::start()
{
    const std::string host = d->options.address.toStdString();
    auto bind = [&host](httplib::Server& server, int& port) {
        if (port == 0) {
            port = server.bind_to_any_port(host.c_str());
            return port > 0;
        }
        return server.bind_to_port(host.c_str(), port);
    };
    if (!bind(d->main, d->port) || !bind(d->breakServer, d->breakPort))
        return false;
    d->mainThread = std::thread([this] { d->main.listen_after_bind(); });
    d->breakThread = std::thread([this] { d->breakServer.listen_after_bind(); });
    while (!d->main.is_running() || !d->breakServer.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void FakeController::stop()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopping = true;
    }
    d->released.notify_all();
    for (auto* pair : {&d->mainThread, &d->breakThread}) {
        if (pair->joinable()) {
            (pair == &d->mainThread ? d->main : d->breakServer).stop();
            pair->join();
        }
    }
}

QString FakeController::address() const
{
    return d->options.address;
}

int FakeController::port() const
{
    return d->port;
}

int FakeController::breakPort() const
{
    return d->breakPort;
}

http::ConnectionSettings FakeController::settings() const
{
    return {d->options.address, d->port};
}

void FakeController::setResult(const QString& command, const QJsonObject& answer)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->results[command] = answer;
}

void FakeController::setFault(const QString& command, FakeControllerFault fault, std::chrono::milliseconds delay)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->faults[command] = {fault, delay};
}

void FakeController::releaseHeld()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        ++d->releaseCount;
    }
    d->released.notify_all();
}

void FakeController::setSilent(bool silent)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->silent = silent;
    }
    d->released.notify_all();
}

void FakeController::setPartFault(const QString& command, qint64 offset, FakePartFault fault, bool once)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->partFaults[command][offset] = {fault, once};
}

void FakeController::setLateDelay(std::chrono::milliseconds delay)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->lateDelay = delay;
}

void FakeController::setPartAnswerMembers(const QString& partCommand, const QByteArray& members)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->partMembers[partCommand] = members.toStdString();
}

void FakeController::setBytesWrittenSkew(int skew)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->skew = skew;
}

void FakeController::prepareFile(const QString& partCommand, const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (file.open(QIODevice::ReadOnly))
        hash.addData(&file);
    std::lock_guard<std::mutex> lock(d->mutex);
    d->served[partCommand] = {path, hash.result(), QFileInfo(path).size()};
}

QByteArray FakeController::uploadedImage() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (!d->imageFile)
        return QByteArray();
    QByteArray image(int(d->imageSize), Qt::Uninitialized);
    if (!image.isEmpty()
        && ::pread(int(d->imageFile->handle()), image.data(), std::size_t(image.size()), 0) != image.size())
        return QByteArray();
    return image;
}

QString FakeController::uploadedImagePath() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->imagePath();
}

void FakeController::observeRequests(RequestObserver observer)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->requestObserver = std::move(observer);
}

void FakeController::observeUploads(UploadObserver observer)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->uploadObserver = std::move(observer);
}

QList<QJsonObject> FakeController::requests(const QString& command, Port port) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->bodies.value(qMakePair(int(port), command));
}

int FakeController::arrivals(const QString& command, Port port) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->arrivals.value(qMakePair(int(port), command));
}

QStringList FakeController::arrivalOrder(Port port) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->order.value(int(port));
}

bool FakeController::lastHadBody(const QString& command, Port port) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->hadBody.value(qMakePair(int(port), command));
}

} // namespace zelttest
