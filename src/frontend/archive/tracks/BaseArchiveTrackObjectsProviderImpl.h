#pragma once

#include "frontend/archive/tracks/ArchiveTrackObjectsProvider.h"

#include <unordered_map>
#include <vector>

namespace orvex {
namespace archive {
namespace frontend {

/// The in-memory archive track store: rows in the order they were added, never reordered or
/// merged, a fetcher for the next page and the size of the whole search result.
class BaseArchiveTrackObjectsProviderImpl : public ArchiveTrackObjectsProvider
{
    Q_OBJECT

public:
    explicit BaseArchiveTrackObjectsProviderImpl(QObject* parent = nullptr);
    ~BaseArchiveTrackObjectsProviderImpl() override;

    int count() const override;
    const ArchiveTrackObject& track(int row) const override;
    ArchiveTrackObject& track(int row) override;
    ArchiveTrackObject& operator[](int row) override;
    std::optional<int> index(const orvexcore::TrackId& id) const override;
    void resetTracks() override;
    void setTracks(const Tracks& tracks) override;
    /// An empty list adds nothing and announces nothing.
    void addTracks(const Tracks& tracks) override;
    void removeTrack(int row) override;
    /// Nothing in this store.
    void setPriority(orvexcore::PriorityMode::Value mode, int count) override;
    void setAllTracksCount(int count) override;
    int allTracksCount() const override;
    void toggleSelection(const orvexcore::TrackId& id) override;
    void toggleShowInfo(const orvexcore::TrackId& id) override;
    void setFetcher(const TracksFetcher& fetcher) override;
    bool canFetchMore() const override;
    void fetchMore() override;

protected:
    /// The record a new row starts with.
    virtual ArchiveTrackObject createTrackObject(const orvexcore::Track& track) const;

    std::vector<ArchiveTrackObject> m_tracks;

private:
    struct IdentityHash
    {
        std::size_t operator()(const orvexcore::TrackId& id) const;
    };

    void append(const orvexcore::Track& track);
    void rebuildIndex();

    TracksFetcher m_fetcher;
    std::optional<int> m_allTracksCount;
    /// The first row of each identity beside the rows, so that a broadcast finds its tracks
    /// without scanning them all.
    std::unordered_map<orvexcore::TrackId, int, IdentityHash> m_firstRows;
};

} // namespace frontend
} // namespace archive
} // namespace orvex
