#pragma once

#include <http/Types>

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

namespace zelttest {

/// What a fake agent does with a command instead of its normal answer.
enum class FakeControllerFault {
    None,
    Delay,          ///< waits, then answers normally
    Hold,           ///< answers only when released (or after a minute)
    ErrorStatus,    ///< 500 "Internal server error"
    NonJsonBody,    ///< 200 with a body that is not JSON
    DropConnection, ///< headers sent, then the connection is closed mid-body
};

/// What a fake agent does with one file part, chosen by the part's offset.
enum class FakePartFault {
    None,
    ErrorAnswer,    ///< a failed process result ("CrashExit", exit code 1)
    WrongChecksum,  ///< a download part whose "checksum" is not the file's digest
    ShortContent,   ///< a download part one byte shorter than asked for
    LongContent,    ///< a download part one byte longer than asked for
    LateAnswer,     ///< answers after the late delay
    DropConnection, ///< the connection is closed mid-answer
};

struct FakeControllerOptions
{
    /// Loopback address both ports bind; every agent of a test has its own.
    QString address = QStringLiteral("127.0.0.1");
    /// 0 lets the system choose; agents of one test share the numbers of the first.
    int port = 0;
    int breakPort = 0;
    /// Keep the bodies of the requests (long texts shortened to their length).
    bool recordBodies = true;
    /// Where an uploaded image is assembled, in a file named as its parts name it (the last
    /// component of their "filename"); empty: an unnamed temporary file.
    QString uploadDirectory;
};

/// A management agent on loopback: no login, the JSON command protocol on a main and a break
/// port, canned process results per command, and the file transfers: "load_image" parts are
/// stored at their offsets, prepared files are served by {"offset", "length"} with their MD5.
/// Executes nothing. Thread-safe; answers are written as JSON text.
class FakeController
{
public:
    enum class Port { Main, Break };

    explicit FakeController(FakeControllerOptions options = FakeControllerOptions());
    ~FakeController();
    FakeController(const FakeController&) = delete;
    FakeController& operator=(const FakeController&) = delete;

    /// Binds both ports; false when either is taken.
    bool start();
    /// Stops both servers; a held answer is released first.
    void stop();

    QString address() const;
    int port() const;
    int breakPort() const;
    http::ConnectionSettings settings() const;

    /// The answer of \a command (default: a successful process result without output).
    void setResult(const QString& command, const QJsonObject& answer);
    void setFault(const QString& command, FakeControllerFault fault,
                  std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    /// Lets every held answer go.
    void releaseHeld();
    /// A silent agent takes every request, on either port, reads it and answers nothing, as an
    /// agent that has hung does; once it speaks again the requests it holds are answered as usual.
    void setSilent(bool silent);

    /// The part at \a offset of \a command ("load_image" or a download part command); once:
    /// only the first request at that offset.
    void setPartFault(const QString& command, qint64 offset, FakePartFault fault, bool once = false);
    void setLateDelay(std::chrono::milliseconds delay);
    /// Members written as given at the start of every answer to \a partCommand, before the
    /// agent's own, each followed by its comma: a peer that repeats names.
    void setPartAnswerMembers(const QString& partCommand, const QByteArray& members);
    /// Added to every "bytes_written" the agent reports.
    void setBytesWrittenSkew(int skew);
    /// Serves the file at \a path for the part command \a partCommand ("get_service_logs_part" or
    /// "get_device_info_part"); the matching prepare command answers with its path and size.
    void prepareFile(const QString& partCommand, const QString& path);

    /// The image as assembled from the "load_image" parts so far.
    QByteArray uploadedImage() const;
    /// Where the image is assembled (empty before the first part, and without an upload
    /// directory: the temporary file has no name).
    QString uploadedImagePath() const;

    /// Called on a server thread with every request as it arrived: its port, command and body
    /// (long texts shortened to their length, as requests() keeps them). Set before start().
    using RequestObserver = std::function<void(Port, const QString&, const QJsonObject&)>;
    void observeRequests(RequestObserver observer);
    /// Called on a server thread once every byte of an image has been stored: the name its parts
    /// gave, the file it was assembled in (empty without an upload directory) and its size. Set
    /// before start().
    using UploadObserver = std::function<void(const QString& name, const QString& path, qint64 size)>;
    void observeUploads(UploadObserver observer);
    /// Request bodies of \a command on \a port, in arrival order.
    QList<QJsonObject> requests(const QString& command, Port port = Port::Main) const;
    /// Requests of \a command on \a port counted on arrival (before any fault).
    int arrivals(const QString& command, Port port = Port::Main) const;
    /// The commands of every request on \a port, in arrival order.
    QStringList arrivalOrder(Port port = Port::Main) const;
    /// Whether the last request of \a command came with a body at all.
    bool lastHadBody(const QString& command, Port port = Port::Main) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zelttest
