#pragma once

#include "SimDevice.h"

#include <QGeoCoordinate>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace zelttest {
class FakeArchive;
class FakeController;
class FakeRtspCamera;
} // namespace zelttest

namespace zelttest::sitesim {

struct SiteOptions
{
    /// Where site.json, record.jsonl and the client's files go.
    QString directory;
    int devices = 3;
    /// A site served by several simulations: the site's number of devices (0: devices) and the
    /// site's index of this one's first device. Ids, places, targets and zones follow the site's
    /// index, so the simulations' files merge into one site.
    int siteDevices = 0;
    int firstIndex = 0;
    int targets = 20;
    double rate = 5.0;
    unsigned seed = 1;
    /// The devices take consecutive addresses from here, the archive the one after them.
    QString firstAddress = QStringLiteral("127.0.5.1");
    int httpPort = 18080;
    int webSocketPort = 23502;
    int agentPort = 18081;
    int agentBreakPort = 18082;
    int rtspPort = 18554;
    QString login = QStringLiteral("admin");
    QString password;
    /// Faults with the index of their device, -1 for every device.
    std::vector<std::pair<SimFault, int>> faults;
    std::chrono::milliseconds faultAfter {5000};
    /// REST routes answered with 403, each on one device (its index) or on all (-1).
    std::vector<std::pair<QString, int>> refusals;
    bool cameras = true;
    bool archive = true;
    bool agents = true;
    /// The size of the service log and the device information file each agent prepares.
    qint64 agentFileSize = 64 * 1024;
    /// Every push's positions in the record (else only alarms, zones, requests and faults).
    bool recordTracks = true;
    /// The site's blank zones in the client's list form, which its services hold from their
    /// start; none when empty.
    QJsonObject blankZones;
    QGeoCoordinate centre = QGeoCoordinate(46.95, 7.45, 540);
};

/// Parses a fault option "KIND[@device-index]"; false for an unknown kind or a bad index.
bool parseFault(const QString& text, std::pair<SimFault, int>& fault);

/// A whole simulated site on loopback: the device services, their RTSP cameras, the archive
/// server with an hour of the same scenario, and a healthy management agent beside every device
/// and the archive. start() writes the site's description and the client's files.
class Site : public QObject
{
    Q_OBJECT

public:
    explicit Site(SiteOptions options, QObject* parent = nullptr);
    ~Site() override;

    /// Starts every peer and writes the files; throws with a message when something cannot start.
    void start();

    const SiteOptions& options() const { return m_options; }
    SimDevice& device(int index) { return *m_devices.at(std::size_t(index)); }
    int deviceCount() const { return int(m_devices.size()); }
    /// The n-th address from the first.
    QString address(int index) const;
    /// The centre of the n-th device's area.
    QGeoCoordinate deviceCentre(int index) const;
    /// The centre of the area of the device with the site's index \a siteIndex: the devices stand
    /// in a row, or in a square grid when more than four.
    static QGeoCoordinate deviceCentre(const SiteOptions& options, int siteIndex);
    /// The description written to site.json.
    QJsonObject description() const;

    /// The logical zones of the site in the client's file form.
    static QJsonObject logicalZones(const SiteOptions& options);
    /// The blank zones of the site, which every service holds from its start, in the client's
    /// list form (an empty list when the site has none); throws when the options' list does not
    /// read as one.
    static QJsonObject blankZones(const SiteOptions& options);

private:
    void writeClientFiles() const;
    void startAgent(int index);
    /// The agent entry of site.json: its address, ports and files.
    QJsonObject agentDescription(int index, const QString& address) const;
    QJsonArray archiveTracks() const;

    SiteOptions m_options;
    std::unique_ptr<Recorder> m_recorder;
    std::vector<std::unique_ptr<SimDevice>> m_devices;
    std::vector<std::unique_ptr<FakeRtspCamera>> m_cameras;
    std::vector<std::unique_ptr<FakeController>> m_agents;
    /// What each agent holds for download: its description in site.json.
    std::vector<QJsonObject> m_agentFiles;
    std::unique_ptr<FakeArchive> m_archive;
    /// The archive's stretch with nothing recorded.
    QPair<QDateTime, QDateTime> m_archiveGap;
};

} // namespace zelttest::sitesim
