#include "HttpLibSupport.h"

#include <http/HttpDefinitions>
#include <http/HttpExceptions>
#include <http/HttpServer>

#include <exception/DuplicateEntity>
#include <json/JsonExceptions>
#include <json/JsonUtilities>
#include <log/Log2>
#include <qt/Strings>

#include <QByteArray>
#include <QStringList>

#include <boost/exception/get_error_info.hpp>

namespace http {

namespace {

const char* const AUTHORIZATION_HEADER = "Authorization";
constexpr int HEADER_PARTS_COUNT = 2;
constexpr const char* const PlainTextContentType = "text/plain";

[[noreturn]] void refuse(HttpCode status, const std::string& message, const char* function, const char* file, int line)
{
    boost::throw_exception(exception::http::Exception() << exception::http::ResponseStatus(status)
                                                        << exception::http::ResponseMessage(message),
                           boost::source_location(file, line, function));
}

#define HTTP_REFUSE(status, message) refuse(status, message, BOOST_CURRENT_FUNCTION, __FILE__, __LINE__)

/// Answers a failed route request with a short message; the full diagnostic only goes to the
/// log, so that no source path, line or exception type reaches the peer.
void answerFailure(const httplib::Request& request, httplib::Response& response, HttpCode status,
                   const std::string& message, const char* diagnostic)
{
    response.status = static_cast<int>(status);
    response.set_content(message, PlainTextContentType);
    APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
        << "Request " << request.path << " failed with a code = " << static_cast<int>(status) << " " << diagnostic;
}

template<typename Body>
void serveRoute(const httplib::Request& request, httplib::Response& response, Body&& body)
{
    try {
        body();
    } catch (const exception::http::Exception& error) {
        answerFailure(request, response, exception::http::responseErrorStatus(error),
                      exception::http::responseErrorMessage(error), error.what());
    } catch (const exception::json::InvalidJson& error) {
        std::string message = "Bad request";
        if (const QString* key = boost::get_error_info<exception::json::Key>(error))
            message += ": " + strings::toUtf8(*key);
        answerFailure(request, response, HttpCode::BadRequest, message, error.what());
    } catch (const std::exception& error) {
        answerFailure(request, response, HttpCode::InternalServerError, "Internal server error", error.what());
    }
}

void reply(httplib::Response& response, const QJsonObject& result)
{
    response.set_content(json::toByteArray(result, QJsonDocument::Compact).toStdString(), jsonContentType);
}

} // namespace

bool operator<(const HttpRoute& left, const HttpRoute& right)
{
    if (left.path < right.path)
        return true;
    if (right.path < left.path)
        return false;
    return left.method < right.method;
}

AuthHeaderData parseAuthHeaderParams(const std::string& authHeader)
{
    if (authHeader.empty())
        HTTP_REFUSE(HttpCode::BadRequest, "Empty auth header");
    const QStringList parts = strings::fromUtf8(authHeader).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != HEADER_PARTS_COUNT)
        HTTP_REFUSE(HttpCode::BadRequest, "Auth header not complete");
    const AuthType::Value type = AuthType::fromString(parts.at(0));
    if (type == AuthType::UNKNOWN)
        HTTP_REFUSE(HttpCode::NotAcceptable, "Auth type not supported");
    return AuthHeaderData(type, parts.at(1));
}

Credentials parseBasicAuthData(const QString& data)
{
    const QByteArray decoded = QByteArray::fromBase64(data.toLocal8Bit());
    const QString text = QString::fromUtf8(decoded.constData(), static_cast<int>(qstrnlen(decoded.constData(), decoded.size())));
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        HTTP_REFUSE(HttpCode::BadRequest, "Basic auth parameters not complete");
    return Credentials{text.left(colon), text.mid(colon + 1)};
}

HttpServer::HttpServer(const ConnectionSettings& settings, AuthorizeMethod* authorizeMethod, QObject* parent)
    : QObject(parent)
    , m_server(std::make_unique<httplib::Server>())
    , m_settings(settings)
    , m_authorizeMethod(authorizeMethod)
{
}

HttpServer::~HttpServer()
{
    if (m_thread.joinable()) {
        // The accept loop may not have begun yet: a stop before it starts would be lost, so keep
        // stopping until the thread has ended.
        while (!m_threadDone) {
            if (m_server->is_running())
                m_server->stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        m_thread.join();
    }
}

void HttpServer::listen()
{
    const std::string host = m_settings.host.toLatin1().toStdString();
    APPKIT_LOG(appkit::logger::SeverityLevel::Info)
        << "Http server is listening on " << m_settings.host << ":" << m_settings.port;
    bool bound = false;
    if (m_settings.port == 0) {
        const int port = m_server->bind_to_any_port(host);
        bound = port > 0;
        m_port = bound ? port : 0;
    } else {
        bound = m_server->bind_to_port(host, m_settings.port);
        m_port = bound ? m_settings.port : 0;
    }
    if (!bound) {
        APPKIT_LOG(appkit::logger::SeverityLevel::Fatal)
            << "Can't listen host: " << m_settings.host << " port: " << m_settings.port;
        emit listenFailure(-1);
        return;
    }
    m_thread = std::thread([this]() {
        if (!m_server->listen_after_bind()) {
            APPKIT_LOG(appkit::logger::SeverityLevel::Fatal)
                << "Can't listen host: " << m_settings.host << " port: " << m_settings.port;
            emit listenFailure(-1);
        }
        m_threadDone = true;
    });
}

int HttpServer::port() const
{
    return m_port;
}

QString HttpServer::registerRoute(const HttpRoute& route)
{
    if (m_registredRoutes.count(route) != 0)
        BOOST_THROW_EXCEPTION(exception::DuplicateEntity() << exception::KeyInfo(strings::toUtf8(route.path)));
    m_registredRoutes.insert(route);
    return resolvePath(API_VERSION, route.path);
}

void HttpServer::install(HttpMethod::Value method, const QString& resolvedPath,
                         std::function<void(const httplib::Request&, httplib::Response&)> handler)
{
    const std::string pattern = resolvedPath.toLatin1().toStdString();
    switch (method) {
    case HttpMethod::PUT:
        m_server->Put(pattern, std::move(handler));
        break;
    case HttpMethod::GET:
        m_server->Get(pattern, std::move(handler));
        break;
    case HttpMethod::POST:
        m_server->Post(pattern, std::move(handler));
        break;
    case HttpMethod::DELETE:
        m_server->Delete(pattern, std::move(handler));
        break;
    default:
        BOOST_THROW_EXCEPTION(exception::http::UnsupportedMethod());
    }
}

void HttpServer::addRoute(const HttpRoute& route, JsonHandler handler)
{
    serve(route, [handler = std::move(handler)](const httplib::Request& request) {
        const std::string contentType = request.get_header_value(contentTypeHeader);
        if (contentType != jsonContentType)
            HTTP_REFUSE(HttpCode::UnsupportedMediaType, "Content type " + contentType + " is not supported");
        const QJsonObject object
            = request.body.empty() ? QJsonObject() : json::fromByteArray(QByteArray::fromStdString(request.body));
        return handler(object);
    });
}

void HttpServer::addRoute(const HttpRoute& route, PlainHandler handler)
{
    serve(route, [handler = std::move(handler)](const httplib::Request&) { return handler(); });
}

void HttpServer::serve(const HttpRoute& route, std::function<QJsonObject(const httplib::Request&)> answer)
{
    APPKIT_LOG(appkit::logger::SeverityLevel::Debug) << "Registering route " << route.path;
    auto requestHandler = [this, answer = std::move(answer), permissions = route.permissions](
                              const httplib::Request& request, httplib::Response& response) {
        APPKIT_LOG(appkit::logger::SeverityLevel::Debug) << "Handle " << request.path << " path";
        serveRoute(request, response, [&]() {
            authorize(request, permissions);
            reply(response, answer(request));
        });
    };
    install(route.method, registerRoute(route), std::move(requestHandler));
}

const std::set<HttpRoute>& HttpServer::routes() const
{
    return m_registredRoutes;
}

std::string HttpServer::getAuthHeaderValue(const httplib::Request& request) const
{
    if (!request.has_header(AUTHORIZATION_HEADER))
        HTTP_REFUSE(HttpCode::Unauthorized, "Authorization needed");
    return request.get_header_value(AUTHORIZATION_HEADER);
}

void HttpServer::authorize(const httplib::Request& request, const Permissions& routePermissions) const
{
    if (routePermissions.unauthorized())
        return;
    // No authorizer means nobody can be vouched for: protected routes stay closed.
    if (!m_authorizeMethod)
        HTTP_REFUSE(HttpCode::Unauthorized, "Authorization needed");
    const AuthHeaderData params = parseAuthHeaderParams(getAuthHeaderValue(request));
    if (std::get<0>(params) != AuthType::BEARER)
        HTTP_REFUSE(HttpCode::NotAcceptable, "Auth type not supported");
    const Permissions userPermissions = m_authorizeMethod->getPermissions(std::get<1>(params));
    if (userPermissions.empty())
        HTTP_REFUSE(HttpCode::Unauthorized, "Token is not valid");
    if (!routePermissions.match(userPermissions))
        HTTP_REFUSE(HttpCode::Forbidden, "Operation not permitted");
}

} // namespace http
