#include <http/Call>
#include <http/HttpClient>
#include <http/HttpDefinitions>

#include <json/JsonUtilities>

namespace http {

Call::Call(HttpMethod::Value method, QString path, QJsonObject body, gsl::not_null<HttpClient*> client,
           QByteArray jsonText)
    : QObject(client.get())
    , m_method(method)
    , m_path(std::move(path))
    , m_body(std::move(body))
    , m_jsonText(std::move(jsonText))
{
}

QString Call::path(int version) const
{
    return resolvePath(version, m_path);
}

QByteArray Call::body() const
{
    if (!m_jsonText.isEmpty())
        return m_jsonText;
    if (m_body.isEmpty())
        return QByteArray();
    return json::toByteArray(m_body);
}

void Call::run()
{
    static_cast<HttpClient*>(parent())->run(this);
}

void Call::setSuccess(const QJsonObject& result)
{
    emit success(result);
    emit complete();
}

void Call::setSuccessText(const QByteArray& body)
{
    emit successText(body);
    emit complete();
}

void Call::setFailed(int code, const QString& text)
{
    emit error(code, text);
    emit complete();
}

} // namespace http
