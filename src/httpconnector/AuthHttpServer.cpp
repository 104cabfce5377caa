#include "HttpLibSupport.h"

#include <http/AuthHttpServer>
#include <http/HttpDefinitions>
#include <http/HttpExceptions>

#include <json/JsonUtilities>
#include <log/Log2>
#include <qt/Strings>

namespace http {

AuthHttpServer::AuthHttpServer(const ConnectionSettings& settings, gsl::not_null<AuthenticateMethod*> authenticateMethod,
                               gsl::not_null<AuthorizeMethod*> authorizeMethod, QObject* parent)
    : HttpServer(settings, authorizeMethod.get(), parent)
    , m_authenticateMethod(authenticateMethod)
{
    APPKIT_LOG(appkit::logger::SeverityLevel::Debug) << "Registering route " << loginPath;
    install(HttpMethod::POST,
            registerRoute(HttpRoute {HttpMethod::POST, loginPath, Permissions {{Permissions::UNAUTHORIZED}}}),
            [this](const httplib::Request& request, httplib::Response& response) { loginHandler(request, response); });
}

AuthHttpServer::~AuthHttpServer() = default;

void AuthHttpServer::loginHandler(const httplib::Request& request, httplib::Response& response)
{
    APPKIT_LOG(appkit::logger::SeverityLevel::Info)
        << "Authentication request from " << request.remote_addr << ":" << request.remote_port;
    try {
        const std::string authHeader = getAuthHeaderValue(request);
        const AuthHeaderData params = parseAuthHeaderParams(authHeader);
        AuthTokens tokens;
        switch (std::get<0>(params)) {
        case AuthType::BASIC:
            tokens = m_authenticateMethod->authenticate(parseBasicAuthData(std::get<1>(params)));
            break;
        case AuthType::BEARER:
            tokens = m_authenticateMethod->refresh(std::get<1>(params));
            break;
        default:
            BOOST_THROW_EXCEPTION(exception::http::Exception()
                                  << exception::http::ResponseStatus(HttpCode::NotAcceptable)
                                  << exception::http::ResponseMessage("Auth type not supported"));
        }
        const QByteArray tokensJson = json::toByteArray(json::toValue(tokens).toObject(), QJsonDocument::Compact);
        response.set_content(tokensJson.toStdString(), jsonContentType);
        response.status = static_cast<int>(HttpCode::Ok);
    } catch (const std::exception& error) {
        HttpCode status = HttpCode::InternalServerError;
        if (const auto* boostError = dynamic_cast<const boost::exception*>(&error))
            status = exception::http::responseErrorStatus(*boostError);
        const std::string errorMessage = exception::http::responseErrorMessage(error);
        response.status = static_cast<int>(status);
        response.set_content(errorMessage, "text/plain");
        APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
            << "Auth exception with code " << static_cast<int>(status) << ": " << errorMessage;
    }
}

} // namespace http
