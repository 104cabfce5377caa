#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "LoopbackBlocks.h"
#include "ProgramDevices.h"
#include "TestSupport.h"

#include <core/devices/Device.h>
#include <core/radar/RadarSettings.h>
#include <core/tracks/Track.h>

#include <json/JsonComposer>

#include <csignal>

using zelttest::deviceEntry;
using zelttest::deviceRoutes;

namespace {

struct ProgramRun
{
    int status = -1;
    bool crashed = false;
    QString out;
    QString err;
};

ProgramRun runProgram(const QString& program, const QStringList& arguments, int timeoutMs = 60000)
{
    QProcess process;
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not end in time";
    }
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

const QString usage = QStringLiteral("Allowed options:\n"
                                     "  --help                display help message\n"
                                     "  --version             print version\n");

} // namespace

TEST(ProgramCommandLineTest, HelpVersionAndUnknownOptions)
{
    const QString program = QStringLiteral(OCULON_PROGRAM);
    const QString version = QStringLiteral("Vantis is software package that is designed\n"
                                           "to control KAVRIN radar and video registration complexes.\n"
                                           "This package provides a GUI tool that allows you\n"
                                           "to control KAVRIN radar and CCTV via network.\n"
                                           "\nORVEX Oculon\nVersion: 0.9.2-72c6e52a\n");
    struct Case
    {
        QStringList arguments;
        int status;
        QString out;
    };
    const Case cases[] = {
        {{"--help"}, 0, usage + "\n"},
        {{"--version", "--help"}, 0, usage + "\n"}, // help wins
        {{"--vers"}, 0, version}, // an unambiguous abbreviation
        {{"--version"}, 0, version},
        {{"--hlep", "--help"}, 1, "Unknown option: --hlep\n\n" + usage + "\n"},
        {{"first", "second"}, 1, "Unknown option: first\n\n" + usage + "\n"},
        {{"-platform", "offscreen"}, 1, "Unknown option: -platform\n\n" + usage + "\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = runProgram(program, c.arguments);
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.status, c.status) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.out, c.out) << c.arguments.join(' ').toStdString();
    }

    const ProgramRun bad = runProgram(program, {"--help=yes"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(bad.out.isEmpty());
    EXPECT_FALSE(bad.err.isEmpty());
}

/// Runs a shell script as root in private mount and IPC namespaces, where the client's fixed
/// directories are bind mounts of directories of the test: /etc/orvex on "etc", /var/lib/orvex on
/// "var" and /tmp/orvex on "tmp". The single-instance guard is private to the namespace too.
class ProgramInNamespaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        for (const char* sub : {"etc", "var", "tmp"})
            ASSERT_TRUE(QDir(m_root.path()).mkpath(sub));
        // The bind mounts need their mount points; creating the empty directories is all that
        // happens outside the namespace.
        for (const char* point : {"/etc/orvex", "/var/lib/orvex", "/tmp/orvex"}) {
            if (!QDir().mkpath(point))
                GTEST_SKIP() << "cannot create the mount point " << point << " (needs root)";
        }
        const ProgramRun probe = runProgram("unshare", {"-m", "-i", "--propagation", "private", "true"}, 10000);
        if (probe.crashed || probe.status != 0)
            GTEST_SKIP() << "private mount and IPC namespaces refused (unshare -m -i needs root): "
                         << probe.err.toStdString();
        zelttest::writeFile(path("etc/orvex-oculon.log.ini"),
                            "[Core]\nFilter=\"%Severity% >= DEBUG\"\n"
                            "[Sinks.File]\nDestination=TextFile\nFileName=\"/tmp/orvex/oculon.log\"\nAppend=true\n"
                            "Format=\"%pid%|%Severity%|%Message%\"\nAutoFlush=true\n");
    }

    QString path(const QString& relative) const { return m_root.filePath(relative); }

    /// The address of fake service \a index (0 to 2): 127.0.0.2 to 127.0.0.4, which no suite
    /// uses while these run alone, moved by the run's offset.
    static QString address(int index)
    {
        return zelttest::loopback::shifted(QStringLiteral("127.0.0.%1").arg(2 + index));
    }

    /// Runs \a body after the bind mounts, with the offscreen platform; returns the script's status.
    int runInNamespace(const QString& body)
    {
        const QString script
            = QStringLiteral("set -u\n"
                             "mount --bind '%1/etc' /etc/orvex\n"
                             "mount --bind '%1/var' /var/lib/orvex\n"
                             "mount --bind '%1/tmp' /tmp/orvex\n"
                             "export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software\n"
                             // Qt keys its semaphore and shared memory by files in the temporary
                             // folder, which the namespace does not make private: a run of another
                             // checkout that removes them would let a second instance start here.
                             "export TMPDIR='%1/qt-tmp'\nmkdir -p \"$TMPDIR\"\n"
                             "PROGRAM='%2'\nCRASH_PROGRAM='%3'\nROOT='%1'\nFAKE_DEVICE='%4'\nFAKE_CAMERA='%5'\n"
                             "FAKE_ARCHIVE='%6'\n"
                             // The fake services' addresses, moved with the run's loopback table.
                             "ADDRESS_A='%7'\nADDRESS_B='%8'\nADDRESS_C='%9'\n"
                             "wait_for_log() { for i in $(seq 1 600); do grep -q \"$1\" \"$ROOT/tmp/oculon.log\" "
                             "2>/dev/null && return 0; sleep 0.1; done; return 1; }\n")
                  .arg(m_root.path(), QStringLiteral(OCULON_PROGRAM), QStringLiteral(OCULON_CRASHTEST_PROGRAM),
                       QStringLiteral(FAKE_DEVICE_PROGRAM), QStringLiteral(FAKE_RTSP_CAMERA_PROGRAM),
                       QStringLiteral(FAKE_ARCHIVE_PROGRAM), address(0), address(1), address(2))
            + body;
        zelttest::writeFile(path("script.sh"), script.toUtf8());
        // The script is the first process of a PID namespace of its own, which ends with it and
        // with this test, whatever the way: no service or client it started outlives the test.
        const ProgramRun run = runProgram("setpriv",
                                          {"--pdeathsig", "KILL", "--", "unshare", "-m", "-i", "-p", "--fork",
                                           "--kill-child", "--mount-proc", "--propagation", "private", "bash",
                                           path("script.sh")},
                                          120000);
        m_scriptOutput = run.out + run.err;
        return run.status;
    }

    QString log() const { return QString::fromUtf8(zelttest::readFile(path("tmp/oculon.log"))); }
    std::string report() const { return (m_scriptOutput + "\n--- log ---\n" + log()).toStdString(); }

    QTemporaryDir m_root;
    QString m_scriptOutput;
};

TEST_F(ProgramInNamespaceTest, RunsRefusesASecondInstanceAndEndsInOrderOnSigterm)
{
    const int status = runInNamespace(QStringLiteral(
        "\"$PROGRAM\" > \"$ROOT/first.out\" 2>&1 &\n"
        "first=$!\n"
        "wait_for_log 'Main window shown' || { echo 'main window never shown'; kill -9 $first; exit 10; }\n"
        "\"$PROGRAM\" > \"$ROOT/second.out\" 2>&1\n"
        "echo $? > \"$ROOT/second.status\"\n"
        "kill -0 $first || { echo 'first instance ended early'; exit 11; }\n"
        "kill -TERM $first\n"
        "wait $first\n"
        "echo $? > \"$ROOT/first.status\"\n"));
    ASSERT_EQ(status, 0) << report();

    EXPECT_EQ(QString::fromUtf8(zelttest::readFile(path("second.status"))).trimmed(), "0");
    EXPECT_EQ(QString::fromUtf8(zelttest::readFile(path("first.status"))).trimmed(), "0") << report();

    const QString text = log();
    EXPECT_TRUE(text.contains("|INFO|ORVEX Oculon already running. Exit.")) << text.toStdString();
    EXPECT_TRUE(text.contains("Version: 0.9.2-72c6e52a"));
    EXPECT_TRUE(text.contains("Installed qt translations: "));
    // First start: no device list yet, so the registry starts empty.
    EXPECT_TRUE(text.contains("No device list in /var/lib/orvex/cache/orvex-oculon_devices.json"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("|FATAL|")) << text.toStdString();
    // The splash window is on screen before the object graph is built (the registry reads its
    // device list then); the main window's first frame comes once the event loop runs.
    const int splashShown = text.indexOf("Splash window shown");
    EXPECT_GE(splashShown, 0) << text.toStdString();
    EXPECT_LT(splashShown, text.indexOf("No device list in")) << text.toStdString();
    EXPECT_GT(text.indexOf("Main window shown"), text.indexOf("Running the event loop")) << text.toStdString();
    // The directories that start-up creates.
    EXPECT_TRUE(QDir(path("var/cache/dumps")).exists());
    EXPECT_TRUE(QDir(path("var/cache/maps")).exists());
    EXPECT_TRUE(QDir(path("var/cache/dumps")).entryList(QDir::Files).isEmpty());
}

// While a first client runs, a cleaner or an operator takes the guard's files away: its lock file
// is removed or made anew, its cache folder emptied or removed and made again, the key files of
// Qt's segment and semaphore removed with the lock file. A second start over the same cache folder
// is refused each time, in the first one's IPC namespace, where it sees the first one's segment,
// and in one of its own, where it sees none. A client over a cache folder of its own runs beside
// the first. Once the first is killed, a start runs.
TEST_F(ProgramInNamespaceTest, ASecondStartIsRefusedWhileTheFirstLivesWhateverHappenedToItsFiles)
{
    const int status = runInNamespace(QString::fromUtf8(R"(
"$PROGRAM" > "$ROOT/first.out" 2>&1 &
first=$!
wait_for_log 'Main window shown' || { echo 'main window never shown'; kill -9 $first; exit 10; }
# Records how a second start ended: refused once it logged that the program runs, started once it
# went past the guard (it is killed then).
second_start() {
    if [ "$2" = own ]; then
        unshare -i "$PROGRAM" > "$ROOT/second.out" 2>&1 &
    else
        "$PROGRAM" > "$ROOT/second.out" 2>&1 &
    fi
    local second=$!
    for i in $(seq 1 600); do
        if grep -q "^$second|INFO|ORVEX Oculon already running. Exit." "$ROOT/tmp/oculon.log"; then
            wait $second
            echo "$1, $2 IPC namespace: refused with status $?" >> "$ROOT/seconds"
            return
        fi
        if grep -q "^$second|DEBUG|Installed qt translations" "$ROOT/tmp/oculon.log"; then
            kill -9 $second
            wait $second
            echo "$1, $2 IPC namespace: started" >> "$ROOT/seconds"
            return
        fi
        sleep 0.1
    done
    kill -9 $second
    echo "$1, $2 IPC namespace: no answer" >> "$ROOT/seconds"
}
for way in 'nothing removed' 'lock file removed' 'lock file made anew' 'cache folder emptied' \
           'cache folder removed and made again' 'key files and lock file removed'; do
    case "$way" in
    'lock file removed') rm "$ROOT/var/cache/orvex-oculon.lock" ;;
    'lock file made anew') rm "$ROOT/var/cache/orvex-oculon.lock"; : > "$ROOT/var/cache/orvex-oculon.lock" ;;
    'cache folder emptied') rm -rf "$ROOT/var/cache/"* ;;
    'cache folder removed and made again') rm -rf "$ROOT/var/cache"; mkdir "$ROOT/var/cache" ;;
    'key files and lock file removed') rm -f "$TMPDIR"/qipc_* "$ROOT/var/cache/orvex-oculon.lock" ;;
    esac
    for ipc in shared own; do
        second_start "$way" $ipc
    done
done
kill -0 $first || { echo 'first instance ended early'; exit 11; }
# A client over a cache folder of its own runs beside the first, in the first one's IPC namespace
# (with its segment in sight) and in one of its own.
mkdir -p "$ROOT/other/etc" "$ROOT/other/var" "$ROOT/other/tmp"
cp "$ROOT/etc/orvex-oculon.log.ini" "$ROOT/other/etc/"
for ipc in shared own; do
    : > "$ROOT/other/tmp/oculon.log"
    unshare -m $([ $ipc = own ] && echo -i) --propagation private bash -c \
        'mount --bind "$1/etc" /etc/orvex; mount --bind "$1/var" /var/lib/orvex; mount --bind "$1/tmp" /tmp/orvex
         exec "$2"' other "$ROOT/other" "$PROGRAM" > "$ROOT/other.out" 2>&1 &
    other=$!
    for i in $(seq 1 600); do grep -q 'Main window shown' "$ROOT/other/tmp/oculon.log" && break; sleep 0.1; done
    grep -q 'Main window shown' "$ROOT/other/tmp/oculon.log" \
        || { echo "a client over another cache folder, $ipc IPC namespace, did not start"; kill -9 $other; exit 13; }
    kill -TERM $other
    wait $other
    echo "$ipc IPC namespace: status $?" >> "$ROOT/others"
done
kill -9 $first
wait $first
"$PROGRAM" > "$ROOT/after.out" 2>&1 &
after=$!
wait_for_log "^$after|DEBUG|Main window shown" || { echo 'no start after the first was killed'; kill -9 $after; exit 12; }
kill -TERM $after
wait $after
echo $? > "$ROOT/after.status"
)"));
    ASSERT_EQ(status, 0) << report();
    const QStringList seconds
        = QString::fromUtf8(zelttest::readFile(path("seconds"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(seconds.size(), 12) << report();
    for (const QString& second : seconds)
        EXPECT_TRUE(second.endsWith(": refused with status 0")) << second.toStdString();
    EXPECT_EQ(QString::fromUtf8(zelttest::readFile(path("others"))),
              "shared IPC namespace: status 0\nown IPC namespace: status 0\n")
        << report();
    EXPECT_EQ(QString::fromUtf8(zelttest::readFile(path("after.status"))).trimmed(), "0") << report();
}

TEST_F(ProgramInNamespaceTest, MissingLoggingSetUpEndsWithStatusOne)
{
    QFile::remove(path("etc/orvex-oculon.log.ini"));
    const int status = runInNamespace(QStringLiteral("\"$PROGRAM\" 2> \"$ROOT/err\"\nexit $?\n"));
    EXPECT_EQ(status, 1) << report();
    const QString err = QString::fromUtf8(zelttest::readFile(path("err")));
    EXPECT_TRUE(err.startsWith("An error occurred while configuring the log. ")) << err.toStdString();
    EXPECT_TRUE(err.endsWith(". Log ini file: /etc/orvex/orvex-oculon.log.ini\n")) << err.toStdString();
}

TEST_F(ProgramInNamespaceTest, ForcedCrashLeavesAMinidump)
{
    const int status = runInNamespace(QStringLiteral("OCULON_TEST_CRASH=1 \"$CRASH_PROGRAM\"\nexit $?\n"));
    EXPECT_EQ(status, 128 + SIGSEGV) << report();
    const QStringList dumps = QDir(path("var/cache/dumps")).entryList({"*.dmp"}, QDir::Files);
    ASSERT_EQ(dumps.size(), 1);
    const QByteArray dump = zelttest::readFile(path("var/cache/dumps/" + dumps.first()));
    ASSERT_GE(dump.size(), 32);
    EXPECT_EQ(dump.left(4), QByteArray("MDMP"));
}

TEST_F(ProgramInNamespaceTest, ConnectsItsDevicesAndWritesThePreferencesOnSigterm)
{
    const QJsonArray devices {deviceEntry("device-a", "Alpha", address(0)),
                              deviceEntry("device-b", "Bravo", address(1))};
    ASSERT_TRUE(QDir(path("var")).mkpath("cache"));
    zelttest::writeFile(path("var/cache/orvex-oculon_devices.json"),
                        QJsonDocument(QJsonObject {{"devices", devices}}).toJson());
    zelttest::writeFile(path("routes-a.json"), QJsonDocument(deviceRoutes("device-a", "unit-a")).toJson());
    zelttest::writeFile(path("routes-b.json"), QJsonDocument(deviceRoutes("device-b", "unit-b")).toJson());
    // The radars of both services hold what the stored devices hold; their cameras are new.
    zelttest::writeFile(path("radar.json"),
                        QJsonDocument(json::toValue(orvexcore::RadarSettings(Model::TQ_210)).toObject()).toJson());
    // The archive server, contacted at start since the stored settings ask for it.
    zelttest::writeFile(path("var/cache/orvex-oculon_archive.json"), QString::fromUtf8(R"({
        "rest_entry": {"address": {"host": "%1", "http_port": 18080, "broadcast_port": 18081},
                       "login": "archivist"},
        "stream": {"rtsp": {"host": "%1", "port": 554, "path": "/archive", "login": "", "password": "",
                            "protocols": "tcp"}},
        "connect_on_startup": true,
        "refresh_token": {"value": "", "secs_from_epoch": 0}
    })").arg(address(2)).toUtf8());

    // Bravo's service accepts the WebSocket at once and answers the login only later.
    const int status = runInNamespace(QString::fromUtf8(R"(
"$FAKE_DEVICE" --address "$ADDRESS_A" --http-port 18080 --routes "$ROOT/routes-a.json" --radar "$ROOT/radar.json" --camera \
    > "$ROOT/fake-a.out" 2>&1 &
fake_a=$!
"$FAKE_DEVICE" --address "$ADDRESS_B" --http-port 18080 --routes "$ROOT/routes-b.json" --login-delay-ms 1500 \
    --radar "$ROOT/radar.json" --camera > "$ROOT/fake-b.out" 2>&1 &
fake_b=$!
"$FAKE_ARCHIVE" --address "$ADDRESS_C" --http-port 18080 --ws-port 18081 --login archivist > "$ROOT/fake-archive.out" 2>&1 &
fake_archive=$!
trap 'kill $fake_a $fake_b $fake_archive 2>/dev/null' EXIT
all_ready() { for f in fake-a fake-b; do grep -q 'fake-device ready' "$ROOT/$f.out" || return 1; done;
             grep -q 'fake-archive ready' "$ROOT/fake-archive.out"; }
for i in $(seq 1 100); do all_ready && break; sleep 0.1; done
all_ready || { echo 'fake services not ready'; cat "$ROOT"/fake-*.out; exit 12; }
"$PROGRAM" > "$ROOT/client.out" 2>&1 &
client=$!
for line in 'Device device-a RADAR unit model: TQ-210, id: unit-a' \
            'Device device-b RADAR unit model: TQ-210, id: unit-b' \
            'Main window shown' \
            'Device Archive authentication state set to SUCCESS' \
            'source/find_all'; do
    wait_for_log "$line" || { echo "never seen: $line"; kill -9 $client; exit 13; }
done
# Connected they stay: a few seconds more of pings and pongs.
sleep 3
kill -TERM $client
wait $client
echo $? > "$ROOT/client.status"
)"));
    ASSERT_EQ(status, 0) << report();
    EXPECT_EQ(QString::fromUtf8(zelttest::readFile(path("client.status"))).trimmed(), "0") << report();

    const QString text = log();
    for (const char* name : {"Alpha", "Bravo"}) {
        EXPECT_TRUE(text.contains(QStringLiteral("|DEBUG|Device %1 state set to CONNECTED").arg(name))) << report();
        EXPECT_TRUE(text.contains(QStringLiteral("|DEBUG|Device %1 authentication state set to SUCCESS").arg(name)))
            << report();
    }
    EXPECT_TRUE(text.contains("|DEBUG|Connection Archive state set to CONNECTED")) << report();
    // The connections held until the end, and no request went out without its token.
    EXPECT_FALSE(text.contains("state set to DISCONNECTED")) << report();
    EXPECT_FALSE(text.contains("|ERROR|")) << report();
    EXPECT_FALSE(text.contains(" failed: ")) << report();
    EXPECT_FALSE(text.contains("|FATAL|")) << report();

    // The teardown wrote the preference files, and the device list keeps both devices.
    for (const char* file : {"orvex-oculon.conf", "orvex-oculon_archive_prefs.json", "vizors.conf"})
        EXPECT_TRUE(QFile::exists(path("var/cache/") + file)) << file;
    const QJsonObject mainPreferences
        = QJsonDocument::fromJson(zelttest::readFile(path("var/cache/orvex-oculon.conf"))).object();
    EXPECT_TRUE(mainPreferences.contains("map_display"));
    const QJsonArray kept = QJsonDocument::fromJson(zelttest::readFile(path("var/cache/orvex-oculon_devices.json")))
                                .object()
                                .value("devices")
                                .toArray();
    ASSERT_EQ(kept.size(), 2);
    const QJsonObject archive
        = QJsonDocument::fromJson(zelttest::readFile(path("var/cache/orvex-oculon_archive.json"))).object();
    EXPECT_FALSE(archive.value("refresh_token").toObject().value("value").toString().isEmpty())
        << "the login was stored";
    EXPECT_EQ(kept.at(0).toObject().value("id").toString(), "device-a");
    EXPECT_EQ(kept.at(1).toObject().value("id").toString(), "device-b");
}

TEST_F(ProgramInNamespaceTest, ADeviceWithAnInvalidCameraPositionSurvivesTwoStarts)
{
    // A camera latitude out of range reads as an invalid position, which the exit writes back with
    // null components; the next start must read that back and keep every device.
    QJsonObject odd = deviceEntry("device-odd", "Odd", address(0));
    odd.insert("enabled", false);
    odd = zelttest::replacedAt(odd, {"camera", "position", "coordinate", "latitude"}, 1000).toObject();
    QJsonObject plain = deviceEntry("device-plain", "Plain", address(1));
    plain.insert("enabled", false);
    ASSERT_TRUE(QDir(path("var")).mkpath("cache"));
    const QString devicesFile = path("var/cache/orvex-oculon_devices.json");
    zelttest::writeFile(devicesFile, QJsonDocument(QJsonObject {{"devices", QJsonArray {odd, plain}}}).toJson());

    const int status = runInNamespace(QStringLiteral(R"(
for start in 1 2; do
    : > "$ROOT/tmp/oculon.log"
    "$PROGRAM" > "$ROOT/client-$start.out" 2>&1 &
    client=$!
    wait_for_log 'Main window shown' || { echo "start $start: main window never shown"; kill -9 $client; exit 13; }
    kill -TERM $client
    wait $client
    echo $? > "$ROOT/client-$start.status"
    cp "$ROOT/tmp/oculon.log" "$ROOT/log-$start"
done
)"));
    ASSERT_EQ(status, 0) << report();
    for (const char* start : {"1", "2"}) {
        SCOPED_TRACE(start);
        EXPECT_EQ(QString::fromUtf8(zelttest::readFile(path(QStringLiteral("client-%1.status").arg(start)))).trimmed(),
                  "0");
        const QString text = QString::fromUtf8(zelttest::readFile(path(QStringLiteral("log-%1").arg(start))));
        EXPECT_FALSE(text.contains("Unable to load devices")) << text.toStdString();
        EXPECT_FALSE(text.contains("Unreadable device list")) << text.toStdString();
        EXPECT_FALSE(text.contains("|FATAL|")) << text.toStdString();
    }
    EXPECT_TRUE(QDir(path("var/cache")).entryList({"*.bad*"}, QDir::Files).isEmpty());
    const QJsonArray kept
        = QJsonDocument::fromJson(zelttest::readFile(devicesFile)).object().value("devices").toArray();
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept.at(0).toObject().value("id").toString(), "device-odd");
    EXPECT_EQ(kept.at(1).toObject().value("id").toString(), "device-plain");
    const QJsonObject written = kept.at(0).toObject().value("camera").toObject().value("position").toObject();
    EXPECT_TRUE(written.value("coordinate").toObject().value("latitude").isNull()) << "written as the invalid position";
}

namespace {

/// The ERROR lines that a loaded machine can cause in a real video session: the RTSP source
/// times out or loses its connection, and the provider reconnects.
const QRegularExpression videoReconnectError(QStringLiteral(
    R"(\|ERROR\|(Error received from element ?Source: Could not (write to|read from) resource\.)"
    R"(|Debugging information: .*|\[PreviewProvider\]: Connection (failed|not responding))$)"));

/// The ERROR lines of \a log that are neither such a line nor followed by a link connected again
/// (only the preview's player runs a link in that scenario).
QStringList unexpectedErrors(const QString& log)
{
    const QStringList lines = log.split('\n');
    QStringList unexpected;
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains("|ERROR|") && !lines[i].contains("|FATAL|"))
            continue;
        bool recovered = false;
        for (int j = i + 1; j < lines.size() && !recovered; ++j)
            recovered = lines[j].endsWith("|StableLinkStateMachine entered connected");
        if (!videoReconnectError.match(lines[i]).hasMatch() || !recovered)
            unexpected.append(lines[i]);
    }
    return unexpected;
}

} // namespace

TEST(ProgramLogTest, VideoReconnectErrorsPassOnlyWhenTheLinkConnectsAgain)
{
    const QString playing = "1|TRACE|StableLinkStateMachine entered connected";
    const QString failed = "1|ERROR|[PreviewProvider]: Connection failed";
    const QString bus = "1|ERROR|Error received from elementSource: Could not write to resource.";
    const QString debug = "1|ERROR|Debugging information: ../gst/rtsp/gstrtspsrc.c(6427): details";
    struct Case
    {
        const char* name;
        QStringList lines;
        int unexpected;
    };
    const Case cases[] = {
        {"a reconnect that plays again", {playing, failed, bus, debug, playing}, 0},
        {"a reconnect that never plays again", {playing, bus, debug, failed}, 3},
        {"another provider", {"1|ERROR|[FullSizeProvider]: Connection failed", playing}, 1},
        {"another error", {"1|ERROR|Failed to start playing", playing}, 1},
        {"a fatal line", {"1|FATAL|Connection failed", playing}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unexpectedErrors(c.lines.join('\n')).size(), c.unexpected) << c.name;
}

TEST_F(ProgramInNamespaceTest, PlaysADeviceCameraStreamAndWritesTheVideoSettingsAtExit)
{
    // A disabled device whose camera has one stream on the fake camera; its address is filled in
    // once the camera has its port.
    orvexcore::Device device("Camera", Model::TQ_210, http::ConnectionSettings {address(0), 18080});
    orvexcore::CameraSettings camera = device.settings().camera();
    camera.streams.push_back({"Main", "rtsp://127.0.0.1:PORT/test", "rtsp://127.0.0.1:PORT/test"});
    device.settings().setCamera(camera);
    QJsonObject entry = device.toJson().toObject();
    entry.insert("id", "device-c");
    ASSERT_TRUE(QDir(path("var")).mkpath("cache"));
    zelttest::writeFile(path("devices.template"),
                        QJsonDocument(QJsonObject {{"devices", QJsonArray {entry}}}).toJson());
    // The link states of the preview's player are traced: "entered connected" marks it playing.
    zelttest::writeFile(path("etc/orvex-oculon.log.ini"),
                        "[Core]\nFilter=\"%Severity% >= TRACE\"\n"
                        "[Sinks.File]\nDestination=TextFile\nFileName=\"/tmp/orvex/oculon.log\"\nAppend=true\n"
                        "Format=\"%pid%|%Severity%|%Message%\"\nAutoFlush=true\n");

    const int status = runInNamespace(QString::fromUtf8(R"script(
coproc CAMERA { "$FAKE_CAMERA" --size 160x90; }
# The camera's log lines come first on its output.
port=
while read -r word rest <&"${CAMERA[0]}"; do [ "$word" = port ] && { port=$rest; break; }; done
[ -n "$port" ] || { echo 'fake camera not ready'; exit 12; }
sed "s/PORT/$port/g" "$ROOT/devices.template" > "$ROOT/var/cache/orvex-oculon_devices.json"
"$PROGRAM" > "$ROOT/client.out" 2>&1 &
client=$!
wait_for_log 'Main window shown' || { echo 'never shown'; kill -9 $client; exit 13; }
# The preview's player reaches PLAYING and its link is connected.
wait_for_log 'StableLinkStateMachine entered connected' || { echo 'the preview did not play'; kill -9 $client; exit 14; }
kill -TERM $client
wait $client
echo $? > "$ROOT/client.status"
echo quit >&"${CAMERA[1]}"
)script"));
    ASSERT_EQ(status, 0) << report();
    EXPECT_EQ(QString::fromUtf8(zelttest::readFile(path("client.status"))).trimmed(), "0") << report();
    // A stream that failed to play would have logged its failed connections; one that timed out on
    // a busy machine and connected again after its reconnect is the session working.
    const QStringList unexpected = unexpectedErrors(log());
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join('\n').toStdString() << "\n" << report();
    const QJsonObject settings = QJsonDocument::fromJson(zelttest::readFile(path("var/cache/vizors.conf"))).object();
    EXPECT_EQ(settings.value("pipSettings").toObject().value("widthScale").toDouble(), 0.2) << report();
    EXPECT_EQ(settings.value("rtspSettings").toObject().value("latency").toInt(), 0);
    const QJsonArray kept = QJsonDocument::fromJson(zelttest::readFile(path("var/cache/orvex-oculon_devices.json")))
                                .object()
                                .value("devices")
                                .toArray();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(QJsonDocument(kept.at(0).toObject()).toJson().contains("/test")) << "the stream was kept";
}

namespace {

/// Pushes of a service: one track of device-a with two alarm events among quiet pushes.
QJsonArray alarmPushes()
{
    orvexcore::Track track;
    track.id = {7, QStringLiteral("u7"), QStringLiteral("unit-a"), QStringLiteral("device-a")};
    for (int i = 0; i < 2; ++i) {
        orvexcore::TrackPoint point;
        point.coord = QGeoCoordinate(55.0 + i * 1e-4, 37.0, 100);
        point.timestamp = QDateTime(QDate(2026, 3, 1), QTime(12, 0, i), Qt::UTC);
        track.points.append(point);
        orvexcore::AlarmEvent event;
        event.pointIndex = i;
        event.previousLevel = i == 0 ? orvexcore::AlarmLevel::NONE : orvexcore::AlarmLevel::MEDIUM;
        event.currentLevel = i == 0 ? orvexcore::AlarmLevel::MEDIUM : orvexcore::AlarmLevel::HIGH;
        event.timestamp = point.timestamp;
        event.priorityScore = 0.5;
        event.objectClass = orvexcore::ObjectClass::DRONE;
        track.alarmEvents.append(event);
    }
    track.objectClass = orvexcore::ObjectClass::DRONE;
    track.alarmLevel = orvexcore::AlarmLevel::HIGH;
    // At 500 ms a push: the track 5 s after the service starts, when the client has connected,
    // and again 30 s later should it have missed the first.
    QJsonArray pushes;
    for (int i = 0; i < 60; ++i)
        pushes.append(i == 10 ? QJsonObject {{"type", "tracks"}, {"tracks", QJsonArray {json::toValue(track)}}}
                              : QJsonObject {{"type", "quiet"}});
    return pushes;
}

} // namespace

TEST_F(ProgramInNamespaceTest, AlarmJournalSurvivesAKillAndARestartWithoutDuplicates)
{
    ASSERT_TRUE(QDir(path("var")).mkpath("cache"));
    zelttest::writeFile(path("var/cache/orvex-oculon_devices.json"),
                        QJsonDocument(QJsonObject {{"devices", QJsonArray {deviceEntry("device-a", "Alpha", address(0))}}})
                            .toJson());
    zelttest::writeFile(path("routes-a.json"), QJsonDocument(deviceRoutes("device-a", "unit-a")).toJson());
    zelttest::writeFile(path("pushes.json"), QJsonDocument(alarmPushes()).toJson());

    // Each run starts a log of its own, so that a line of the first run never answers the second.
    const QString run = QString::fromUtf8(R"(
rm -f "$ROOT/tmp/oculon.log"
"$FAKE_DEVICE" --address "$ADDRESS_A" --http-port 18080 --routes "$ROOT/routes-a.json" --push "$ROOT/pushes.json" \
    --push-interval-ms 500 > "$ROOT/fake-a-$1.out" 2>&1 &
fake_a=$!
trap 'kill $fake_a 2>/dev/null' EXIT
for i in $(seq 1 100); do grep -q 'fake-device ready' "$ROOT/fake-a-$1.out" && break; sleep 0.1; done
"$PROGRAM" > "$ROOT/client-$1.out" 2>&1 &
client=$!
wait_for_log "$2" || { echo "never seen: $2"; kill -9 $client; exit 13; }
# Until the journal file holds both events.
journal_rows() { grep -o '"current_level"' /var/lib/orvex/cache/orvex-oculon_alarms.json 2>/dev/null | wc -l; }
for i in $(seq 1 600); do rows=$(journal_rows); [ "$rows" -ge 2 ] && break; sleep 0.1; done
kill -$3 $client
wait $client
echo $? > "$ROOT/client-$1.status"
kill $fake_a
wait $fake_a 2>/dev/null
exit 0
)");
    // The first run journals both events and is killed: the immediate first write holds them.
    ASSERT_EQ(runInNamespace("run_once() {" + run + "}\nrun_once 1 'Alarms(2) for track 7 inserted' KILL\n"), 0)
        << report();
    const auto rows = [this] {
        return QJsonDocument::fromJson(zelttest::readFile(path("var/cache/orvex-oculon_alarms.json")))
            .object()
            .value("alarm_events")
            .toArray();
    };
    ASSERT_EQ(rows().size(), 2) << report();

    // The restart reads them back; the same push brings nothing new, and the exit write keeps two rows.
    ASSERT_EQ(runInNamespace("run_once() {" + run + "}\nrun_once 2 'Device track 7 appeared' TERM\n"), 0) << report();
    const QJsonArray kept = rows();
    ASSERT_EQ(kept.size(), 2) << report();
    EXPECT_EQ(QString::fromUtf8(zelttest::readFile(path("client-2.status"))).trimmed(), "0") << "an orderly exit";
    EXPECT_EQ(kept.at(1).toObject().value("event").toObject().value("current_level").toString(), "HIGH");
    EXPECT_FALSE(log().contains("|ERROR|")) << report();
}
