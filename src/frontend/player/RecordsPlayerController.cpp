#include "frontend/player/RecordsPlayerController.h"

#include <log/Log2>

#include <QPointer>

#include <exception>

namespace {

using appkit::logger::SeverityLevel;

/// Runs \a steps; an exception is logged after \a message and goes no further.
template<typename Steps>
void guarded(const char* message, Steps&& steps)
{
    try {
        steps();
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Error) << message << error.what();
    }
}

} // namespace

RecordsPlayerController::RecordsPlayerController(gsl::not_null<oculon::BackendPlayerClient*> client,
                                                 RecordsPlayerModel* model, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_model(model)
{
    // The remembered source moves with a device that takes its service's id.
    connect(m_model, &RecordsPlayerModel::uidChanged, this, [this](const QString& previous, const QString& current) {
        const auto entry = m_currentSources.find(previous);
        if (entry == m_currentSources.end())
            return;
        QString source = entry->second;
        m_currentSources.erase(entry);
        m_currentSources[current] = source;
    });
}

RecordsPlayerController::~RecordsPlayerController() = default;

void RecordsPlayerController::enable(QString uid)
{
    guarded("Failed to enable player: ", [&] {
        if (!m_model->enablePlayer(uid))
            return;
        m_client->sendPlayerCmd(uid, RecordsPlayer::ENABLE);
        // An answer that comes after the controller is gone is dropped.
        QPointer<RecordsPlayerController> self(this);
        m_client->getPlayerSources(uid, [self](QList<QUrl> sources) {
            if (self)
                self->onSources(sources);
        });
    });
}

void RecordsPlayerController::disable(QString uid)
{
    guarded("Failed to disable player: ", [&] {
        if (m_model->command(uid) != RecordsPlayer::STOP)
            m_client->sendPlayerCmd(uid, RecordsPlayer::STOP);
        m_client->sendPlayerCmd(uid, RecordsPlayer::DISABLE);
        m_model->disablePlayer(uid);
    });
}

void RecordsPlayerController::setSource(QString uid, QString source)
{
    guarded("Failed to set player source: ", [&] {
        m_client->setPlayerSource(uid, QUrl(source, QUrl::TolerantMode));
        m_currentSources[uid] = source;
    });
}

QString RecordsPlayerController::currentSource(QString uid)
{
    const auto entry = m_currentSources.find(uid);
    return entry == m_currentSources.end() ? QString() : entry->second;
}

QList<QUrl> RecordsPlayerController::sources()
{
    return m_sources;
}

void RecordsPlayerController::play()
{
    guarded("Failed to send player command PLAY: ", [&] {
        const QString uid = m_model->uid();
        if (uid.isEmpty() || m_model->command() == RecordsPlayer::PLAY)
            return;
        m_client->sendPlayerCmd(uid, RecordsPlayer::PLAY);
        m_model->setCommand(RecordsPlayer::PLAY);
        emit playing();
    });
}

void RecordsPlayerController::pause()
{
    guarded("Failed to send player command PAUSE: ", [&] {
        const QString uid = m_model->uid();
        if (uid.isEmpty() || m_model->command() != RecordsPlayer::PLAY)
            return;
        m_client->sendPlayerCmd(uid, RecordsPlayer::PAUSE);
        m_model->setCommand(RecordsPlayer::PAUSE);
    });
}

void RecordsPlayerController::stop()
{
    guarded("Failed to send player command STOP: ", [&] {
        const QString uid = m_model->uid();
        const RecordsPlayer::Commands command = m_model->command();
        if (uid.isEmpty() || (command != RecordsPlayer::PLAY && command != RecordsPlayer::PAUSE))
            return;
        m_client->sendPlayerCmd(uid, RecordsPlayer::STOP);
        m_model->setCommand(RecordsPlayer::STOP);
        emit stopped();
    });
}

void RecordsPlayerController::enableRepeat(bool enabled)
{
    guarded("Failed to switch player repeat: ", [&] {
        const QString uid = m_model->uid();
        if (uid.isEmpty())
            return;
        m_client->setPlayerRepeatEnabled(uid, enabled);
        m_model->setRepeatEnabled(enabled);
    });
}

void RecordsPlayerController::onSources(const QList<QUrl>& sources)
{
    m_sources = sources;
    emit sourcesUpdated(m_sources);
}
