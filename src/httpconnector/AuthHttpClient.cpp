#include "HttpLibSupport.h"

#include <http/AuthHttpClient>
#include <http/HttpDefinitions>
#include <http/HttpExceptions>

#include <json/JsonUtilities>
#include <log/Log2>

#include <QThreadPool>
#include <QtConcurrent>

#include <mutex>

namespace http {

/// Lets a login that outlives its client drop its outcome instead of emitting through a
/// destroyed object.
struct AuthHttpClient::Guard
{
    std::mutex mutex;
    AuthHttpClient* client = nullptr;
};

namespace {

/// The library leaves the header out for an empty login and password; the service still gets
/// the Base64 form of the lone colon and decides itself.
httplib::Headers basicAuthorization(const Credentials& credentials, const Token& token)
{
    if (!token.value.isEmpty())
        return {};
    const QByteArray plain = credentials.login.toLatin1() + ':' + credentials.password.toLatin1();
    return {{"Authorization", "Basic " + plain.toBase64().toStdString()}};
}

void checkResult(const httplib::Result& result)
{
    if (!result) {
        BOOST_THROW_EXCEPTION(exception::http::Exception()
                              << exception::http::HttpErrorInfo(static_cast<int>(result.error()))
                              << exception::http::ResponseMessage("Authentication request failed"));
    }
    if (result->status != static_cast<int>(HttpCode::Ok)) {
        BOOST_THROW_EXCEPTION(exception::http::Exception()
                              << exception::http::ResponseStatus(static_cast<HttpCode>(result->status))
                              << exception::http::ResponseMessage(result->body));
    }
    if (result->get_header_value(contentTypeHeader) != jsonContentType) {
        BOOST_THROW_EXCEPTION(exception::http::Exception()
                              << exception::http::ResponseStatus(HttpCode::UnsupportedMediaType)
                              << exception::http::ResponseMessage("Response content type error"));
    }
}

} // namespace

AuthFailure authFailure(int transportError, int status)
{
    if (transportError != 0)
        return AuthFailure::Unreachable;
    if (status >= 500 && status < 600)
        return AuthFailure::ServerError;
    if (status == static_cast<int>(HttpCode::Unauthorized))
        return AuthFailure::Refused;
    return AuthFailure::Other;
}

AuthTokens parseAuthResponseBody(const QByteArray& body)
{
    const QJsonObject object = json::fromByteArray(body);
    AuthTokens tokens;
    tokens.accessToken = json::fromObject<Token>(object, "access_token");
    tokens.refreshToken = json::fromObject<Token>(object, "refresh_token");
    return tokens;
}

AuthHttpClient::AuthHttpClient(const ConnectionSettings& settings, const Credentials& credentials, QObject* parent)
    : QObject(parent)
    , m_connectionSettings(settings)
    , m_credentials(credentials)
    , m_guard(std::make_shared<Guard>())
{
    m_guard->client = this;
    qRegisterMetaType<http::AuthTokens>("http::AuthTokens");
    qRegisterMetaType<http::AuthFailure>("http::AuthFailure");
}

AuthHttpClient::~AuthHttpClient()
{
    std::lock_guard<std::mutex> lock(m_guard->mutex);
    m_guard->client = nullptr;
}

quint64 AuthHttpClient::authenticate(const Token& token)
{
    const quint64 login = ++m_logins;
    // The address and credentials are copied now, so the owner may change them during a login.
    QtConcurrent::run(QThreadPool::globalInstance(),
                      [guard = m_guard, settings = m_connectionSettings, credentials = m_credentials, token, login]() {
                          std::optional<AuthTokens> tokens;
                          AuthFailure failure = AuthFailure::Other;
                          try {
                              const auto client = makeLibraryClient(settings, token.value.toLatin1().toStdString());
                              const std::string path = resolvePath(API_VERSION, loginPath).toLatin1().toStdString();
                              const httplib::Result result =
                                  client->Post(path, basicAuthorization(credentials, token));
                              checkResult(result);
                              tokens = parseAuthResponseBody(QByteArray::fromStdString(result->body));
                          } catch (const exception::http::Exception& error) {
                              failure = authFailure(exception::http::httpErrorInfo(error),
                                                    static_cast<int>(exception::http::responseErrorStatus(error)));
                              APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
                                  << "Authentication request failed. Error = " << exception::http::httpErrorInfo(error)
                                  << ", status = " << static_cast<int>(exception::http::responseErrorStatus(error));
                          } catch (const std::exception& error) {
                              APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
                                  << "Authentication request failed with a code = "
                                  << static_cast<int>(HttpCode::InternalServerError) << " " << error.what();
                          }
                          std::lock_guard<std::mutex> lock(guard->mutex);
                          if (!guard->client)
                              return;
                          if (tokens)
                              emit guard->client->authenticated(*tokens, login);
                          else
                              emit guard->client->authenticationFailed(failure, login);
                      });
    return login;
}

void AuthHttpClient::setConnectionSettings(const ConnectionSettings& settings)
{
    m_connectionSettings = settings;
}

void AuthHttpClient::setCredentials(const Credentials& credentials)
{
    m_credentials = credentials;
}

ConnectionSettings AuthHttpClient::connectionSettings() const
{
    return m_connectionSettings;
}

Credentials AuthHttpClient::credentials() const
{
    return m_credentials;
}

} // namespace http
