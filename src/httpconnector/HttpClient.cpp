#include "HttpLibSupport.h"

#include <http/HttpClient>
#include <http/HttpDefinitions>
#include <http/HttpExceptions>

#include <json/JsonUtilities>
#include <log/Log2>
#include <qt/Strings>

#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <deque>
#include <mutex>
#include <set>

namespace http {

namespace {

constexpr int CancelledError = static_cast<int>(httplib::Error::Canceled);

LibraryTimeout splitTimeout(std::chrono::milliseconds timeout)
{
    const auto count = timeout.count();
    return {static_cast<time_t>(count / 1000), static_cast<time_t>((count % 1000) * 1000)};
}

/// Sends the body from the call's own buffer: a part of a file transfer is a megabyte or more,
/// and a copy into a standard string first would cost as much again in fresh memory.
httplib::Result makeCall(httplib::Client& client, HttpMethod::Value method, const char* path, const QByteArray& body)
{
    const std::size_t size = std::size_t(body.size());
    switch (method) {
    case HttpMethod::GET:
        return client.Get(path);
    case HttpMethod::POST:
        return client.Post(path, body.constData(), size, jsonContentType);
    case HttpMethod::PUT:
        return client.Put(path, body.constData(), size, jsonContentType);
    case HttpMethod::DELETE:
        return client.Delete(path, body.constData(), size, jsonContentType);
    default:
        BOOST_THROW_EXCEPTION(exception::http::UnsupportedMethod());
    }
}

/// The body as the log shows it: secrets masked; only evaluated when the record is written.
std::string loggedBody(const Call& call)
{
    if (call.bodyObject().isEmpty()) {
        const QByteArray text = call.body();
        return text.isEmpty() ? std::string() : "<" + std::to_string(text.size()) + " bytes of JSON>";
    }
    return json::toByteArray(redactSecrets(call.bodyObject())).toStdString();
}

/// What a finished request reports to its call, and the warning it logs.
struct Outcome
{
    enum Warning { None, Transport, Status, Exception };

    /// 200 for success, else the status or the library's error number.
    int code = 0;
    QString text;
    QJsonObject object;
    QByteArray body;
    bool isText = false;
    Warning warning = None;
    /// The reply body or the exception's text, as the warning shows it.
    std::string detail;
};

/// Reads a reply; throws what reading its JSON throws.
Outcome readResult(const httplib::Result& result, bool wantsText)
{
    Outcome outcome;
    if (!result) {
        outcome.code = static_cast<int>(result.error());
        outcome.text = errorToString(outcome.code);
        outcome.warning = Outcome::Transport;
    } else if (result->status == static_cast<int>(HttpCode::Ok)) {
        outcome.code = result->status;
        const std::string& body = result->body;
        if (wantsText) {
            outcome.isText = true;
            outcome.body = QByteArray::fromStdString(body);
        } else if (!body.empty()) {
            // Read in place: the parser copies what it keeps.
            outcome.object = json::fromByteArray(QByteArray::fromRawData(body.data(), int(body.size())));
        }
    } else {
        outcome.code = result->status;
        outcome.text = strings::fromUtf8(result->body);
        outcome.warning = Outcome::Status;
        outcome.detail = result->body;
    }
    return outcome;
}

/// Reports \a outcome through the call's signals on its own thread, then deletes the call. A
/// callback may destroy the client, and the call with it: nothing of the call is touched after.
void report(Call* call, const Outcome& outcome)
{
    const QPointer<Call> alive(call);
    if (outcome.code == static_cast<int>(HttpCode::Ok) && outcome.isText)
        emit call->successText(outcome.body);
    else if (outcome.code == static_cast<int>(HttpCode::Ok))
        emit call->success(outcome.object);
    else
        emit call->error(outcome.code, outcome.text);
    if (!alive)
        return;
    emit call->complete();
    if (alive)
        call->deleteLater();
}

} // namespace

/// What the workers share with the owner. The owner builds a fresh library client when the
/// address, the token or the connection time-out changes; a task takes the current one when it
/// starts and keeps it to the end. Read and write time-outs travel with each call instead: the
/// library client sends one request at a time, and the task gives it the call's time-outs just
/// before its request goes out.
///
/// The calls wait in one queue in the order they were run, and a task does not own a call: the
/// worker whose turn it is sends the call at the head of the queue. So the calls reach the server
/// in the order they were run, whichever worker wakes first (a seek and the play behind it must
/// not swap), and a call dropped from the queue leaves no gap that later calls wait for.
struct HttpClient::Private
{
    struct Queued
    {
        Call* call = nullptr;
        QString path;
        /// The time-outs in force when the call was run, not those of whichever call was run
        /// last when this one goes out.
        LibraryTimeout readTimeout;
        LibraryTimeout writeTimeout;
    };

    struct Config
    {
        ConnectionSettings settings;
        std::string token;
        LibraryTimeouts timeouts;
    };

    /// Owner's thread only.
    void rebuild()
    {
        std::shared_ptr<httplib::Client> client = makeLibraryClient(config.settings, config.token, config.timeouts);
        std::lock_guard<std::mutex> lock(mutex);
        current = std::move(client);
    }

    Config config;

    std::mutex mutex;
    std::shared_ptr<httplib::Client> current;
    /// Calls run but not sent yet, oldest first: what setSettings cancels.
    std::deque<Queued> pending;
    /// Library clients with a request on the wire, cut off when the client is destroyed.
    std::multiset<httplib::Client*> active;
    /// Set by the destructor: a task still waiting for its turn sends nothing.
    bool closing = false;
    /// The turn: held from taking the head of the queue to the end of its request, and while its
    /// outcome is posted, so that requests go out and report in the order of the queue, and
    /// setting a call's time-outs never races with another request on the same library client.
    std::mutex sending;
};

HttpClient::HttpClient(const ConnectionSettings& settings, int maxThreadsCount, QObject* parent)
    : QObject(parent)
    , d(std::make_shared<Private>())
    , m_pool(new QThreadPool(this))
{
    d->config.settings = settings;
    d->rebuild();
    m_pool->setMaxThreadCount(maxThreadsCount);
}

HttpClient::~HttpClient()
{
    m_pool->clear();
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->pending.clear();
        d->closing = true;
        for (httplib::Client* client : d->active)
            client->stop();
    }
    m_pool->waitForDone();
}

Call& HttpClient::httpGet(QString path)
{
    return create(HttpMethod::GET, std::move(path), QJsonObject());
}

Call& HttpClient::httpPost(QString path, QJsonObject body)
{
    return create(HttpMethod::POST, std::move(path), std::move(body));
}

Call& HttpClient::httpPostJsonText(QString path, QByteArray jsonText)
{
    return *new Call(HttpMethod::POST, std::move(path), QJsonObject(), this, std::move(jsonText));
}

Call& HttpClient::httpPut(QString path, QJsonObject body)
{
    return create(HttpMethod::PUT, std::move(path), std::move(body));
}

Call& HttpClient::httpDelete(QString path, QJsonObject body)
{
    return create(HttpMethod::DELETE, std::move(path), std::move(body));
}

const ConnectionSettings& HttpClient::settings() const
{
    return d->config.settings;
}

int HttpClient::waitingCount(HttpMethod::Value method, const QString& path, const QJsonObject& body) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    int count = 0;
    for (const Private::Queued& queued : d->pending) {
        const Call* call = queued.call;
        if (call->method() == method && call->m_path == path && call->m_jsonText.isEmpty()
            && call->bodyObject() == body)
            ++count;
    }
    return count;
}

Call& HttpClient::create(HttpMethod::Value method, QString path, QJsonObject body)
{
    return *new Call(method, std::move(path), std::move(body), this);
}

void HttpClient::setSettings(const ConnectionSettings& settings)
{
    m_pool->clear();
    std::deque<Private::Queued> cancelled;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        cancelled.swap(d->pending);
    }
    for (const Private::Queued& queued : cancelled) {
        Call* call = queued.call;
        // Reported from the event loop, not from inside this setter, like every other outcome.
        QMetaObject::invokeMethod(
            call,
            [call] {
                Outcome outcome;
                outcome.code = CancelledError;
                outcome.text = errorToString(CancelledError);
                report(call, outcome);
            },
            Qt::QueuedConnection);
    }
    d->config = Private::Config();
    d->config.settings = settings;
    d->rebuild();
}

void HttpClient::setAuthToken(const QString& token)
{
    d->config.token = token.toLatin1().toStdString();
    d->rebuild();
}

void HttpClient::setReadTimeout(std::chrono::milliseconds timeout)
{
    d->config.timeouts.read = splitTimeout(timeout);
}

void HttpClient::setWriteTimeout(std::chrono::milliseconds timeout)
{
    d->config.timeouts.write = splitTimeout(timeout);
}

void HttpClient::setConnectionTimeout(std::chrono::milliseconds timeout)
{
    d->config.timeouts.connection = splitTimeout(timeout);
    d->rebuild();
}

void HttpClient::run(Call* call)
{
    const QString path = call->path(API_VERSION);
    APPKIT_LOG(appkit::logger::SeverityLevel::Debug)
        << "Running request " << HttpMethod::toString(call->method()) << " " << d->config.settings.host << ":"
        << d->config.settings.port << path << " body: " << loggedBody(*call);

    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->pending.push_back({call, path, d->config.timeouts.read, d->config.timeouts.write});
    }
    std::shared_ptr<Private> shared = d;
    // One task per call, so that two calls can be under way at once as the pool allows; each
    // sends whichever call heads the queue when its turn comes.
    m_pool->start([shared]() {
        std::unique_lock<std::mutex> turn(shared->sending);
        std::shared_ptr<httplib::Client> client;
        Private::Queued queued;
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (shared->closing || shared->pending.empty())
                return; // the client is going, or setSettings cancelled what was left and reports it
            queued = std::move(shared->pending.front());
            shared->pending.pop_front();
            client = shared->current;
            shared->active.insert(client.get());
        }
        Call* const call = queued.call;
        const QString& path = queued.path;
        const LibraryTimeout& readTimeout = queued.readTimeout;
        const LibraryTimeout& writeTimeout = queued.writeTimeout;
        client->set_read_timeout(readTimeout.first, readTimeout.second);
        client->set_write_timeout(writeTimeout.first, writeTimeout.second);

        Outcome outcome;
        try {
            const httplib::Result result = makeCall(*client, call->method(), path.toLatin1().constData(), call->body());
            outcome = readResult(result, call->m_wantsText);
        } catch (const std::exception& error) {
            outcome.code = static_cast<int>(HttpCode::InternalServerError);
            outcome.text = QString::fromUtf8(error.what());
            outcome.warning = Outcome::Exception;
            outcome.detail = error.what();
        }
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->active.erase(shared->active.find(client.get()));
        }
        client.reset();
        // One event on the call's own thread reports the outcome and then deletes the call: its
        // signals reach the callbacks directly there, and the deletion can never overtake them.
        // It is posted within the turn, so that outcomes arrive in the order the requests went.
        const Outcome::Warning warning = outcome.warning;
        const int code = outcome.code;
        const std::string detail = warning == Outcome::None ? std::string() : outcome.detail;
        const QString text = warning == Outcome::Transport ? outcome.text : QString();
        QMetaObject::invokeMethod(call, [call, outcome = std::move(outcome)] { report(call, outcome); },
                                  Qt::QueuedConnection);
        // The next request need not wait behind this call's warning (a log write), and the owner,
        // which may run its next call as soon as the report arrives, finds this worker back in
        // the pool sooner.
        turn.unlock();
        switch (warning) {
        case Outcome::None:
            break;
        case Outcome::Transport:
            APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
                << "Request " << path << " is failed with a code = " << code << ": " << text;
            break;
        case Outcome::Status:
            APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
                << "Request " << path << " is failed with a code = " << code << " " << detail;
            break;
        case Outcome::Exception:
            APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
                << "Request " << path << " failed with a code = " << code << " " << detail;
            break;
        }
    });
}

} // namespace http
