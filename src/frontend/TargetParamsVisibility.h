#pragma once

#include <QObject>
#include <QString>

class QQmlContext;

/// The sixteen target parameter flags of one window, as QML reads and writes them. It holds
/// copies of the values and no record; every setter announces its flag, changed or not, so an
/// owner that copies the signals into a record always stores the last assignment.
class TargetParamsVisibility : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool id READ getId WRITE setId NOTIFY idChanged)
    Q_PROPERTY(bool type READ getType WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(bool eventTime READ getEventTime WRITE setEventTime NOTIFY eventTimeChanged)
    Q_PROPERTY(bool coordinate READ getCoordinate WRITE setCoordinate NOTIFY coordinateChanged)
    Q_PROPERTY(bool altitude READ getAltitude WRITE setAltitude NOTIFY altitudeChanged)
    Q_PROPERTY(bool averageVelocity READ getAverageVelocity WRITE setAverageVelocity NOTIFY averageVelocityChanged)
    Q_PROPERTY(bool currentVelocity READ getCurrentVelocity WRITE setCurrentVelocity NOTIFY currentVelocityChanged)
    Q_PROPERTY(bool amplitude READ getAmplitude WRITE setAmplitude NOTIFY amplitudeChanged)
    Q_PROPERTY(bool priorityScore READ getPriorityScore WRITE setPriorityScore NOTIFY priorityScoreChanged)
    Q_PROPERTY(bool distance READ getDistance WRITE setDistance NOTIFY distanceChanged)
    Q_PROPERTY(bool range READ getRange WRITE setRange NOTIFY rangeChanged)
    Q_PROPERTY(bool azimuth READ getAzimuth WRITE setAzimuth NOTIFY azimuthChanged)
    Q_PROPERTY(bool elevation READ getElevation WRITE setElevation NOTIFY elevationChanged)
    Q_PROPERTY(bool radarCrossSection READ getRadarCrossSection WRITE setRadarCrossSection NOTIFY radarCrossSectionChanged)
    Q_PROPERTY(bool radialVelocity READ getRadialVelocity WRITE setRadialVelocity NOTIFY radialVelocityChanged)
    Q_PROPERTY(bool source READ getSource WRITE setSource NOTIFY sourceChanged)
    /// True while every flag is off: the hint then has nothing to show.
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY isEmptyChanged)

public:
    explicit TargetParamsVisibility(QObject* parent);

    /// Publishes the object as the context property \a name of \a context.
    void registrate(QQmlContext* context, const QString& name);

    bool getId() const;
    bool getType() const;
    bool getEventTime() const;
    bool getCoordinate() const;
    bool getAltitude() const;
    bool getAverageVelocity() const;
    bool getCurrentVelocity() const;
    bool getAmplitude() const;
    bool getDistance() const;
    bool getRange() const;
    bool getAzimuth() const;
    bool getElevation() const;
    bool getRadarCrossSection() const;
    bool getRadialVelocity() const;
    bool getPriorityScore() const;
    bool getSource() const;
    bool isEmpty() const;

    void setId(bool visible);
    void setType(bool visible);
    void setEventTime(bool visible);
    void setCoordinate(bool visible);
    void setAltitude(bool visible);
    void setAverageVelocity(bool visible);
    void setCurrentVelocity(bool visible);
    void setAmplitude(bool visible);
    void setDistance(bool visible);
    void setRange(bool visible);
    void setAzimuth(bool visible);
    void setElevation(bool visible);
    void setRadarCrossSection(bool visible);
    void setRadialVelocity(bool visible);
    void setPriorityScore(bool visible);
    void setSource(bool visible);

signals:
    void idChanged(bool visible);
    void typeChanged(bool visible);
    void eventTimeChanged(bool visible);
    void coordinateChanged(bool visible);
    void altitudeChanged(bool visible);
    void averageVelocityChanged(bool visible);
    void currentVelocityChanged(bool visible);
    void amplitudeChanged(bool visible);
    void distanceChanged(bool visible);
    void rangeChanged(bool visible);
    void azimuthChanged(bool visible);
    void elevationChanged(bool visible);
    void radarCrossSectionChanged(bool visible);
    void radialVelocityChanged(bool visible);
    void priorityScoreChanged(bool visible);
    void sourceChanged(bool visible);
    /// After every setter's own signal.
    void isEmptyChanged();

private:
    bool m_id = false;
    bool m_type = false;
    bool m_eventTime = false;
    bool m_coordinate = false;
    bool m_altitude = false;
    bool m_averageVelocity = false;
    bool m_currentVelocity = false;
    bool m_amplitude = false;
    bool m_distance = false;
    bool m_range = false;
    bool m_azimuth = false;
    bool m_elevation = false;
    bool m_radarCrossSection = false;
    bool m_radialVelocity = false;
    bool m_priorityScore = false;
    bool m_source = false;
};
