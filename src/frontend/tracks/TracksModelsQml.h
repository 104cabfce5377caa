#pragma once

#include "frontend/CompositeFiltrationProxyModel.h"
#include "frontend/devices/DeviceUnitInfoModel.h"
#include "frontend/tracks/TrackObjectsProvider.h"
#include "frontend/tracks/TracksDisplaySettingsQml.h"
#include "frontend/tracks/TracksModel.h"

#include <QObject>

#include <gsl/pointers>

#include <memory>
#include <utility>

namespace oculon {

/// The filtered views that the map draws over one list model of tracks: the target model (the
/// markers), the info model (targets with an information hint) and the track model (targets with
/// a track line). Each view re-filters when a display setting it depends on changes.
class TracksModelsQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* targetModel READ targetModel NOTIFY targetModelChanged)
    Q_PROPERTY(QObject* infoModel READ infoModel NOTIFY infoModelChanged)
    Q_PROPERTY(QObject* trackModel READ trackModel NOTIFY trackModelChanged)

public:
    using DeviceUnitInfoModelPtr = gsl::not_null<const DeviceUnitInfoModel*>;
    using Filters = CompositeFiltrationProxyModel::Filters;
    using FilterPair = Filters::value_type;

    /// The source model's role numbers that the filters read.
    struct Roles
    {
        const int dataRole;
        const int cachedRole;
        const int priorityRole;
        const int selectedRole;
        const int hasDerivativeRole;
    };

    /// The units model and the adapter with the records behind it must outlive the set.
    TracksModelsQml(QAbstractItemModel* sourceModel, DeviceUnitInfoModelPtr unitsModel,
                    const TracksDisplaySettingsQml& settings, const Roles& roles, QObject* parent = nullptr);
    ~TracksModelsQml() override;

    QObject* targetModel() const;
    QObject* infoModel() const;
    QObject* trackModel() const;

signals:
    void targetModelChanged(QObject*);
    void infoModelChanged(QObject*);
    void trackModelChanged(QObject*);

protected:
    static CompositeFiltrationProxyModel* proxyModel(const Filters& filters, QObject* parent, bool defaultResult);

    template<typename FilterType, typename... Args>
    static FilterPair createFilter(int priority, Args&&... args)
    {
        return FilterPair(priority, std::make_shared<FilterType>(std::forward<Args>(args)...));
    }
    /// Rejecting filters run first.
    template<typename FilterType, typename... Args>
    static FilterPair createMediumFilter(Args&&... args)
    {
        return createFilter<FilterType>(1, std::forward<Args>(args)...);
    }
    /// Accepting filters decide among the rows the rejecting ones left.
    template<typename FilterType, typename... Args>
    static FilterPair createLowFilter(Args&&... args)
    {
        return createFilter<FilterType>(2, std::forward<Args>(args)...);
    }

    void invalidateModels();

private:
    void setSourceModel(QAbstractItemModel* sourceModel);
    void connectToSignals(const TracksDisplaySettingsQml& settings);

    static Filters targetFilters(DeviceUnitInfoModelPtr unitsModel, const TracksDisplaySettingsQml& settings,
                                 const Roles& roles);
    static Filters infoFilters(DeviceUnitInfoModelPtr unitsModel, const TracksDisplaySettingsQml& settings,
                               const Roles& roles);
    static Filters trackFilters(DeviceUnitInfoModelPtr unitsModel, const TracksDisplaySettingsQml& settings,
                                const Roles& roles);
    static Filters highlightedFilters(DeviceUnitInfoModelPtr unitsModel, const TracksDisplaySettingsQml& settings,
                                      const Roles& roles, const TargetHighlight::Value* highlight);

    CompositeFiltrationProxyModel* m_targetProxyModel;
    CompositeFiltrationProxyModel* m_infoProxyModel;
    CompositeFiltrationProxyModel* m_trackProxyModel;
};

/// The live client's set: the three views over the live tracks model, the cached model (the
/// store's cached tracks that the operator selected), the priority settings passed on to the
/// store, and emptying the store on request.
class OculonTracksModelsQml : public TracksModelsQml
{
    Q_OBJECT
    Q_PROPERTY(QObject* cachedModel READ cachedModel NOTIFY cachedModelChanged)

public:
    using TrackObjectsProviderPtr = gsl::not_null<TrackObjectsProvider*>;
    using TracksModelPtr = gsl::not_null<TracksModel*>;

    /// Applies the adapter's priority mode and count to the store at once. Everything given must
    /// outlive the set.
    OculonTracksModelsQml(TrackObjectsProviderPtr trackObjectsProvider, TracksModelPtr tracksModel,
                          DeviceUnitInfoModelPtr deviceUnitInfoModel, const TracksDisplaySettingsQml& settings,
                          QObject* parent = nullptr);
    ~OculonTracksModelsQml() override;

    QObject* cachedModel() const;

    /// Empties the track store; every view follows.
    Q_INVOKABLE void reset();

signals:
    void cachedModelChanged(QObject*);

private:
    static Filters cachedFilters();
    void connectToSignals(const TracksDisplaySettingsQml& settings);

    TrackObjectsProviderPtr m_trackObjectsProvider;
    CompositeFiltrationProxyModel* m_cachedProxyModel;
};

} // namespace oculon
