#pragma once

#include "frontend/archive/tracks/BaseArchiveTrackObjectsProviderImpl.h"
#include "frontend/tracks/TrackPriorityFlagsOrder.h"

#include <rest/HttpWsClient>

#include <QJsonObject>

#include <gsl/pointers>

namespace orvex {
namespace archive {
namespace frontend {

/// The tracks the archive server pushes while it plays back: "tracks" merges updates into the
/// stored track of the same identity and appends the others, "removetracks" removes tracks; the
/// priority tracks are marked by score after every message.
class BroadcastArchiveTrackProviderImpl : public BaseArchiveTrackObjectsProviderImpl
{
    Q_OBJECT

public:
    using MessageSubscriberPtr = gsl::not_null<zelt::rest::MessageSubscriber*>;

    /// Subscribes to both topics; the subscriber must outlive the store.
    explicit BroadcastArchiveTrackProviderImpl(MessageSubscriberPtr messageSubscriber, QObject* parent = nullptr);
    /// Unsubscribes from both topics.
    ~BroadcastArchiveTrackProviderImpl() override;

    void setPriority(orvexcore::PriorityMode::Value mode, int count) override;

    /// Throws the kit's JSON exceptions before changing anything.
    void processTracksMessage(const QJsonObject& message);
    /// Throws the kit's JSON exceptions before changing anything.
    void processRemove(const QJsonObject& message);

protected:
    /// A broadcast track shows its information from the start.
    ArchiveTrackObject createTrackObject(const orvexcore::Track& track) const override;

private:
    void updateTrack(int row, const orvexcore::Track& track);
    bool compareTracksByPriority(int a, int b) const;
    void setPriorityFlags(int row, bool flag);
    void updatePriorityFlags();

    MessageSubscriberPtr m_messageSubscriber;
    orvexcore::PriorityMode::Value m_priorityMode = orvexcore::PriorityMode::NONE;
    int m_priorityCount = 0;
    oculon::TrackPriorityFlagsOrder m_trackPriorityFlagsOrder;
};

} // namespace frontend
} // namespace archive
} // namespace orvex
