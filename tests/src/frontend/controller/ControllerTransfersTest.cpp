#include "ControllerTestSupport.h"

#include <LogCapture.h>
#include <TestSupport.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <csignal>
#include <filesystem>
#include <thread>

using zelttest::FakeController;
using zelttest::FakeControllerFault;
using zelttest::FakePartFault;
using Port = FakeController::Port;
using namespace std::chrono_literals;

namespace {

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

QString errorText(const QJsonObject& obj)
{
    return QString::fromUtf8(QByteArray::fromBase64(obj.value("error_output").toString().toLatin1()));
}

/// Every signal of one transfer kind, in order: "progress 0.4", "done", "error <text>".
struct Outcomes
{
    QStringList events;
    QJsonObject last;
    int ends() const { return events.filter(QRegularExpression("^(done|error)")).size(); }
    QList<double> progress;
};

} // namespace

class ControllerTransfersTest : public zelttest::ControllerFixture
{
protected:
    void SetUp() override
    {
        startAgent(5);
        settings.uploadFilePartSize = 400;
        settings.downloadFilePartSize = 400;
        makeClient();
        client->setTransferTimings(5000ms, 20ms);
        using C = oculon::ControllerClient;
        auto watch = [this](Outcomes& o, auto percent, auto error, auto done) {
            QObject::connect(client.get(), percent, [&o](const QString&, double v) {
                o.progress << v;
                o.events << QStringLiteral("progress %1").arg(v);
            });
            QObject::connect(client.get(), error, [&o](const QString&, const QJsonObject& obj) {
                o.events << "error " + errorText(obj);
                o.last = obj;
            });
            QObject::connect(client.get(), done, [&o](const QString&, const QJsonObject& obj) {
                o.events << "done";
                o.last = obj;
            });
        };
        watch(upload, &C::imageUploadPercentUpdated, &C::imageUploadError, &C::imageUploaded);
        watch(log, &C::serviceLogDownloadPercentUpdated, &C::serviceLogDownloadError, &C::serviceLogDownloaded);
        watch(info, &C::deviceInfoDownloadPercentUpdated, &C::deviceInfoDownloadError, &C::deviceInfoDownloaded);
    }

    QString writeSource(const QByteArray& content, const QString& name = "image.tar")
    {
        const QString path = dir.filePath(name);
        zelttest::writeFile(path, content);
        return path;
    }

    bool waitEnds(const Outcomes& o, int count = 1, int ms = 20000)
    {
        const bool ok = QTest::qWaitFor([&] { return o.ends() >= count; }, ms);
        QTest::qWait(100); // a second outcome would show now
        return ok;
    }

    /// The files in the temporary folder, temporary parts included.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden); }

    QTemporaryDir dir;
    Outcomes upload, log, info;
};

TEST_F(ControllerTransfersTest, UploadSendsChecksummedPartsAndTheAgentKeepsAnExactCopy)
{
    const QByteArray source = randomBytes(1000);
    client->loadImage(deviceId, QUrl::fromLocalFile(writeSource(source)));
    ASSERT_TRUE(waitEnds(upload));
    EXPECT_EQ(upload.events, (QStringList {"progress 0.4", "progress 0.8", "progress 1", "done"}));
    EXPECT_EQ(agent->uploadedImage(), source);
    const QList<QJsonObject> parts = agent->requests("load_image");
    ASSERT_EQ(parts.size(), 3);
    const QString checksum = QString::fromLatin1(QCryptographicHash::hash(source, QCryptographicHash::Md5).toBase64());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(parts[i]["filename"], "image.tar");
        EXPECT_EQ(parts[i]["file_part"], i);
        EXPECT_EQ(parts[i]["file_parts_count"], 3);
        EXPECT_EQ(parts[i]["file_size"], 1000);
        EXPECT_EQ(parts[i]["offset"], 400 * i);
        EXPECT_EQ(parts[i]["checksum"], checksum);
        EXPECT_EQ(QByteArray::fromBase64(parts[i]["file_content"].toString().toLatin1()), source.mid(400 * i, 400));
    }
    EXPECT_EQ(agent->arrivals("cancel_image_loading"), 0);

    // The next upload counts from 0 again; an exact multiple of the part size completes on its last part.
    upload = Outcomes();
    client->loadImage(deviceId, QUrl::fromLocalFile(writeSource(randomBytes(800), "second.tar")));
    ASSERT_TRUE(waitEnds(upload));
    EXPECT_EQ(upload.events, (QStringList {"progress 0.5", "progress 1", "done"}));
}

TEST_F(ControllerTransfersTest, ANewUploadMayStartAsSoonAsTheLastOneHasEnded)
{
    const QByteArray source = randomBytes(1000);
    const QString path = writeSource(source);
    int started = 1;
    QObject::connect(client.get(), &oculon::ControllerClient::imageUploaded, [&] {
        if (started < 5) {
            ++started;
            client->loadImage(deviceId, QUrl::fromLocalFile(path));
        }
    });
    client->loadImage(deviceId, QUrl::fromLocalFile(path));
    ASSERT_TRUE(waitEnds(upload, 5));
    EXPECT_EQ(upload.events.filter(QRegularExpression("^(done|error)")), (QStringList {"done", "done", "done", "done", "done"}));
    EXPECT_EQ(agent->uploadedImage(), source);
    EXPECT_EQ(agent->requests("load_image").size(), 15);
}

TEST_F(ControllerTransfersTest, EveryUploadEndsWithOneOutcome)
{
    const QString path = writeSource(randomBytes(1000));
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        QString ending; ///< the one end event; empty: none
        bool cancelSent;
    };
    const std::vector<Case> cases {
        {"error answer", [&] { agent->setPartFault("load_image", 400, FakePartFault::ErrorAnswer); }, "error failed",
         true},
        {"no answer",
         [&] {
             client->setTransferTimings(300ms, 20ms);
             agent->setFault("load_image", FakeControllerFault::Hold);
         },
         "error Controller did not answer in time", true},
        {"over-reporting agent", [&] { agent->setBytesWrittenSkew(1); }, "error Controller wrote 1003 of 1000 bytes",
         false},
        {"under-reporting agent", [&] { agent->setBytesWrittenSkew(-1); }, "error Controller wrote 997 of 1000 bytes",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.arrange();
        client->loadImage(deviceId, QUrl::fromLocalFile(path));
        ASSERT_TRUE(waitEnds(upload));
        ASSERT_EQ(upload.ends(), 1) << upload.events.join(", ").toStdString();
        EXPECT_EQ(upload.events.last(), c.ending);
        // A held part keeps the agent's main port busy until it is let go.
        agent->releaseHeld();
        if (c.cancelSent)
            EXPECT_TRUE(QTest::qWaitFor([&] { return agent->arrivals("cancel_image_loading") == 1; }, 10000));
        else
            EXPECT_EQ(agent->arrivals("cancel_image_loading"), 0);
        client.reset();
        upload = Outcomes();
        agent.reset();
    }
}

TEST_F(ControllerTransfersTest, UploadsRefusedAtTheStart)
{
    client->loadImage(deviceId, QUrl::fromLocalFile(writeSource(QByteArray(), "empty.tar")));
    ASSERT_TRUE(waitEnds(upload));
    EXPECT_EQ(upload.events, (QStringList {"error Selected file is empty"}));

    upload = Outcomes();
    client->loadImage(deviceId, QUrl::fromLocalFile(dir.filePath("missing.tar")));
    ASSERT_TRUE(waitEnds(upload));
    EXPECT_EQ(upload.events, (QStringList {"error Selected file is empty"}));

    // A sparse file of 2 GiB: its offsets would not fit the agent's fields.
    const QString huge = dir.filePath("huge.tar");
    zelttest::writeFile(huge, QByteArray());
    std::filesystem::resize_file(huge.toStdString(), std::uintmax_t(1) << 31);
    upload = Outcomes();
    client->loadImage(deviceId, QUrl::fromLocalFile(huge));
    ASSERT_TRUE(waitEnds(upload));
    EXPECT_EQ(upload.events, (QStringList {"error File is too large"}));
    EXPECT_EQ(agent->arrivals("load_image"), 0);

    // A second start while one runs is refused; the first goes on to its own end.
    agent->setFault("load_image", FakeControllerFault::Delay, 300ms);
    upload = Outcomes();
    client->loadImage(deviceId, QUrl::fromLocalFile(writeSource(randomBytes(1000))));
    client->loadImage(deviceId, QUrl::fromLocalFile(writeSource(randomBytes(10), "other.tar")));
    ASSERT_TRUE(waitEnds(upload, 2));
    EXPECT_EQ(upload.events.first(), "error An image upload is already running");
    EXPECT_EQ(upload.events.last(), "done");
    EXPECT_EQ(upload.ends(), 2);
}

TEST_F(ControllerTransfersTest, AFailureOfAnEndedUploadDoesNotEndTheNextOne)
{
    // The operator cancels an upload whose failure is already on its way to the client and at
    // once starts another: the failure arrives after the second upload has started.
    const QByteArray source = randomBytes(1000);
    const QString huge = dir.filePath("huge.tar");
    zelttest::writeFile(huge, QByteArray());
    std::filesystem::resize_file(huge.toStdString(), std::uintmax_t(1) << 31);
    struct Case
    {
        const char* name;
        QString first;
    };
    for (const Case& c : {Case {"empty file", writeSource(QByteArray(), "empty.tar")}, Case {"file too large", huge}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        upload = Outcomes();
        client->loadImage(deviceId, QUrl::fromLocalFile(c.first));
        client->cancelCurrentOperation(deviceId);
        client->loadImage(deviceId, QUrl::fromLocalFile(writeSource(source)));
        ASSERT_TRUE(waitEnds(upload));
        EXPECT_EQ(upload.events, (QStringList {"progress 0.4", "progress 0.8", "progress 1", "done"}));
        EXPECT_EQ(agent->uploadedImage(), source);
        client.reset();
        agent.reset();
    }
}

TEST_F(ControllerTransfersTest, CancellingAnUploadStopsItSilently)
{
    agent->setFault("load_image", FakeControllerFault::Delay, 300ms);
    client->loadImage(deviceId, QUrl::fromLocalFile(writeSource(randomBytes(1000))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent->arrivals("load_image") == 1; }, 10000));
    client->cancelCurrentOperation("another-device");
    client->cancelCurrentOperation(deviceId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent->arrivals("cancel_image_loading") == 1; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return agent->arrivals("cancel_current_operation", Port::Break) == 1; }, 10000));
    QTest::qWait(500);
    EXPECT_EQ(upload.ends(), 0) << upload.events.join(", ").toStdString();
    EXPECT_LE(agent->arrivals("load_image"), 2);
}

TEST_F(ControllerTransfersTest, DownloadReportsProgressAndPlacesAnExactFile)
{
    const QByteArray content = randomBytes(1000);
    agent->prepareFile("get_service_logs_part", writeSource(content, "served.log"));
    const QString target = dir.filePath("radar.log");
    client->downloadServiceLog(deviceId, QUrl::fromLocalFile(target), 1000);
    ASSERT_TRUE(waitEnds(log));
    EXPECT_EQ(log.progress, (QList<double> {0, 0.4, 0.8, 1}));
    EXPECT_EQ(log.events.last(), "done");
    EXPECT_EQ(zelttest::readFile(target), content);
    QList<QJsonObject> expected;
    for (int offset : {0, 400, 800})
        expected << QJsonObject {{"offset", offset}, {"length", std::min(400, 1000 - offset)}};
    EXPECT_EQ(agent->requests("get_service_logs_part"), expected);
    EXPECT_TRUE(QTest::qWaitFor([&] { return agent->arrivals("cancel_service_logs_loading") == 1; }, 10000));
    EXPECT_EQ(files(), (QStringList {"radar.log", "served.log"})) << "no temporary file left";
}

TEST_F(ControllerTransfersTest, DroppedOrLateAnswersStillGiveAnExactFile)
{
    struct Case
    {
        const char* name;
        int size;
        std::function<void()> arrange;
        QList<double> progress;
        int minTries; ///< part requests the agent must have seen
    };
    const std::vector<Case> cases {
        {"one late, one dropped and one failed answer", 1000,
         [&] {
             agent->setPartFault("get_device_info_part", 0, FakePartFault::LateAnswer, true);
             agent->setPartFault("get_device_info_part", 400, FakePartFault::DropConnection, true);
             agent->setPartFault("get_device_info_part", 800, FakePartFault::ErrorAnswer, true);
         },
         {0, 0.4, 0.8, 1}, 6},
        // Each try goes out only once the one before it has been answered: the late answer of
        // the first try is the only one that can come within the part's three waits.
        {"an agent late for every try", 400,
         [&] { agent->setPartFault("get_device_info_part", 0, FakePartFault::LateAnswer, false); }, {0, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const QByteArray content = randomBytes(c.size);
        agent->prepareFile("get_device_info_part", writeSource(content, "served.bin"));
        // The wait must hold a request's way to the agent and back on a loaded machine; the
        // late answer comes after the first wait, so that the part is asked for again, and well
        // within the three waits of the part's tries.
        client->setTransferTimings(1500ms, 20ms);
        agent->setLateDelay(2000ms);
        c.arrange();
        const QString target = dir.filePath("info.bin");
        client->downloadDeviceInfo(deviceId, QUrl::fromLocalFile(target), std::uint64_t(c.size));
        ASSERT_TRUE(waitEnds(info));
        EXPECT_EQ(info.events.last(), "done") << info.events.join(", ").toStdString();
        EXPECT_EQ(info.ends(), 1) << "a device-info part with an error answer is asked for again";
        EXPECT_EQ(info.progress, c.progress) << "bytes count once per stored part";
        EXPECT_EQ(zelttest::readFile(target), content);
        EXPECT_GE(agent->arrivals("get_device_info_part"), c.minTries);
        client.reset();
        agent.reset();
        info = Outcomes();
        QFile::remove(target);
    }
}

TEST_F(ControllerTransfersTest, ABadPartLeavesNoFileAndKeepsAnExistingOne)
{
    const QByteArray content = randomBytes(1000);
    agent->prepareFile("get_service_logs_part", writeSource(content, "served.log"));
    const QString target = dir.filePath("radar.log");
    struct Case
    {
        FakePartFault fault;
        qint64 offset;
        QString ending;
    };
    for (const Case& c : {Case {FakePartFault::WrongChecksum, 800, "error Service log file checksum is incorrect"},
                          Case {FakePartFault::ShortContent, 400, "error Controller sent 399 bytes of 400"},
                          Case {FakePartFault::LongContent, 800, "error Controller sent 201 bytes of 200"},
                          Case {FakePartFault::ErrorAnswer, 0, "error failed"}}) {
        for (bool existing : {false, true}) {
            QFile::remove(target);
            if (existing)
                zelttest::writeFile(target, "old");
            agent->setPartFault("get_service_logs_part", c.offset, c.fault);
            log = Outcomes();
            client->downloadServiceLog(deviceId, QUrl::fromLocalFile(target), 1000);
            ASSERT_TRUE(waitEnds(log));
            EXPECT_EQ(log.ends(), 1);
            EXPECT_EQ(log.events.last(), c.ending);
            EXPECT_EQ(QFile::exists(target), existing);
            if (existing)
                EXPECT_EQ(zelttest::readFile(target), "old");
            ASSERT_TRUE(QTest::qWaitFor([&] { return files().filter(".part").isEmpty(); }, 10000)) << files().join(" ").toStdString();
            agent->setPartFault("get_service_logs_part", c.offset, FakePartFault::None);
        }
    }
}

TEST_F(ControllerTransfersTest, PartAnswersAreReadWithTheLastOfRepeatedNames)
{
    // An answer of 17 members whose "checksum" comes twice, a wrong one first: of such an
    // object, in this layout, the parser alone keeps the first.
    QByteArray members;
    for (int i = 0; i < 12; ++i) {
        if (i == 3)
            members += R"("checksum":"d3Jvbmc=",)";
        members += "\"f" + QByteArray::number(i) + "\":0,";
    }
    const QByteArray rest = "{" + members
        + R"("exit_status":"NormalExit","exit_code":0,"file_content":"","checksum":"AAAAAAAAAAAAAAAAAAAAAA=="})";
    ASSERT_EQ(QJsonDocument::fromJson(rest).object().value("checksum"), QJsonValue("d3Jvbmc="));

    const QByteArray content = randomBytes(1000);
    agent->prepareFile("get_service_logs_part", writeSource(content, "served.log"));
    agent->setPartAnswerMembers("get_service_logs_part", members);
    const QString target = dir.filePath("radar.log");
    client->downloadServiceLog(deviceId, QUrl::fromLocalFile(target), 1000);
    ASSERT_TRUE(waitEnds(log));
    EXPECT_EQ(log.events.last(), "done") << log.events.join(", ").toStdString();
    EXPECT_EQ(zelttest::readFile(target), content);
}

TEST_F(ControllerTransfersTest, RepeatedNamesInPartAnswersLeaveNothingBehind)
{
    // Every part's answer holds a long array under a name that a later member replaces: the
    // parser alone keeps each such array for good, some megabytes over a download of ten parts.
    QByteArray replaced = R"("pad":[)";
    for (int i = 0; i < 50000; ++i)
        replaced += "1,";
    replaced += R"(1],"pad":0,)";
    agent->setPartAnswerMembers("get_device_info_part", replaced);
    const QByteArray content = randomBytes(4000);
    agent->prepareFile("get_device_info_part", writeSource(content, "served.bin"));
    const auto download = [this, &content](const QString& name) {
        info = Outcomes();
        client->downloadDeviceInfo(deviceId, QUrl::fromLocalFile(dir.filePath(name)), 4000);
        ASSERT_TRUE(waitEnds(info));
        ASSERT_EQ(info.events.last(), "done") << info.events.join(", ").toStdString();
        EXPECT_EQ(zelttest::readFile(dir.filePath(name)), content);
    };
    // The first download sets up what every download uses: connections, threads, buffers.
    download("first.bin");
    const qint64 before = zelttest::residentBytes();
    download("second.bin");
    const qint64 kept = zelttest::residentBytes() - before;
    ASSERT_EQ(agent->arrivals("get_device_info_part"), 20);

    // The parser alone, in the same run, on ten answers of the same members.
    const QByteArray answer = "{" + replaced
        + R"("exit_status":"NormalExit","exit_code":0,"file_content":"","checksum":"AAAAAAAAAAAAAAAAAAAAAA=="})";
    const qint64 parserBefore = zelttest::residentBytes();
    for (int i = 0; i < 10; ++i)
        QJsonDocument::fromJson(answer);
    const qint64 parser = zelttest::residentBytes() - parserBefore;
    EXPECT_LT(kept, parser / 4) << "a download of ten parts kept " << kept << " bytes, the parser alone " << parser
                                << " bytes over ten answers";
}

TEST_F(ControllerTransfersTest, TheTargetIsReplacedNeverWrittenThrough)
{
    const QByteArray content = randomBytes(1000);
    agent->prepareFile("get_service_logs_part", writeSource(content, "served.log"));
    const QString elsewhere = dir.filePath("elsewhere.txt");
    zelttest::writeFile(elsewhere, "keep me");
    const QString target = dir.filePath("radar.log");
    ASSERT_TRUE(QFile::link(elsewhere, target));
    client->downloadServiceLog(deviceId, QUrl::fromLocalFile(target), 1000);
    ASSERT_TRUE(waitEnds(log));
    EXPECT_EQ(log.events.last(), "done");
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(zelttest::readFile(target), content);
    EXPECT_EQ(zelttest::readFile(elsewhere), "keep me");

    log = Outcomes();
    client->downloadServiceLog(deviceId, QUrl::fromLocalFile(target), 1000);
    ASSERT_TRUE(waitEnds(log));
    EXPECT_EQ(log.events.last(), "done") << "an existing file is replaced by a checked one";
}

TEST_F(ControllerTransfersTest, AnUnansweredPartIsAskedForAgainUntilAStop)
{
    agent->prepareFile("get_service_logs_part", writeSource(randomBytes(1000), "served.log"));
    agent->setFault("get_service_logs_part", FakeControllerFault::DropConnection);
    // Long enough for the stop to come before the part's third try runs out, which leaves it
    // two waits (6 s) after the second try, even on a loaded machine.
    client->setTransferTimings(3000ms, 20ms);
    client->downloadServiceLog(deviceId, QUrl::fromLocalFile(dir.filePath("radar.log")), 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent->arrivals("get_service_logs_part") >= 2; }, 15000));
    for (const QJsonObject& request : agent->requests("get_service_logs_part"))
        EXPECT_EQ(request, (QJsonObject {{"offset", 0}, {"length", 400}}));

    // Another device's cancel spares the download; this device's stops it.
    client->cancelCurrentOperation("another-device");
    QTest::qWait(300);
    EXPECT_EQ(agent->arrivals("cancel_service_logs_loading"), 0);
    client->cancelCurrentOperation(deviceId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent->arrivals("cancel_service_logs_loading") == 1; }, 15000));
    agent->setFault("get_service_logs_part", FakeControllerFault::None);
    QTest::qWait(300);
    EXPECT_EQ(log.ends(), 0);
    EXPECT_EQ(files(), (QStringList {"served.log"}));
}

TEST_F(ControllerTransfersTest, APartThatKeepsFailingEndsTheDownloadOnItsThirdTry)
{
    const QByteArray content = randomBytes(1000);
    struct Case
    {
        const char* name;
        QString partCommand;
        QString cancelCommand;
        FakePartFault fault;
        QString ending;
    };
    // The agent's own answer is the outcome of a failed answer; a part never answered ends as
    // "Timeout". A service log ends at its first failed answer (one try).
    const std::vector<Case> cases {
        {"device info, failed answers", "get_device_info_part", "cancel_device_info_loading",
         FakePartFault::ErrorAnswer, "error failed"},
        {"device info, no answers", "get_device_info_part", "cancel_device_info_loading", FakePartFault::DropConnection,
         "error Timeout"},
        {"service log, no answers", "get_service_logs_part", "cancel_service_logs_loading",
         FakePartFault::DropConnection, "error Timeout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const bool deviceInfo = c.partCommand == "get_device_info_part";
        Outcomes& o = deviceInfo ? info : log;
        o = Outcomes();
        // The healthy first part must be answered within one wait, even on a loaded machine.
        client->setTransferTimings(1500ms, 20ms);
        agent->prepareFile(c.partCommand, writeSource(content, "served.bin"));
        agent->setPartFault(c.partCommand, 400, c.fault);
        const QString target = dir.filePath("fetched.bin");
        if (deviceInfo)
            client->downloadDeviceInfo(deviceId, QUrl::fromLocalFile(target), 1000);
        else
            client->downloadServiceLog(deviceId, QUrl::fromLocalFile(target), 1000);
        ASSERT_TRUE(waitEnds(o));
        EXPECT_EQ(o.events, (QStringList {"progress 0", "progress 0.4", c.ending}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return agent->arrivals(c.cancelCommand) == 1; }, 10000));
        QTest::qWait(3500); // two more waits: no further try
        QList<QJsonObject> tries;
        for (const QJsonObject& request : agent->requests(c.partCommand)) {
            if (request["offset"] == 400)
                tries << request;
        }
        EXPECT_EQ(tries.size(), 3);
        EXPECT_EQ(o.ends(), 1);
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_TRUE(files().filter(".part").isEmpty()) << files().join(" ").toStdString();
        client.reset();
        agent.reset();
        QFile::remove(dir.filePath("served.bin"));
    }
}

TEST_F(ControllerTransfersTest, AFailureOfAnEndedDownloadDoesNotEndTheNextOne)
{
    // The operator breaks a download off just as it fails and at once starts another of the same
    // kind: the first one's failure, already on its way to the client, arrives after the second
    // has started.
    const QByteArray content = randomBytes(1000);
    struct Case
    {
        const char* name;
        QString partCommand;
        /// Starts the first download and returns once its failure is on its way.
        std::function<void()> failFirst;
    };
    auto noTemporaryPart = [this] {
        // Not processing events meanwhile: what the worker sends stays queued.
        QElapsedTimer timer;
        timer.start();
        while (!files().filter(".part").isEmpty() && timer.elapsed() < 10000)
            std::this_thread::sleep_for(5ms);
        return files().filter(".part").isEmpty();
    };
    const std::vector<Case> cases {
        {"service log, local failure", "get_service_logs_part",
         [&] { client->downloadServiceLog(deviceId, QUrl::fromLocalFile(dir.filePath("missing/radar.log")), 1000); }},
        {"device info, part never answered", "get_device_info_part",
         [&] {
             client->setTransferTimings(400ms, 10ms);
             agent->setFault("get_device_info_part", FakeControllerFault::DropConnection);
             client->downloadDeviceInfo(deviceId, QUrl::fromLocalFile(dir.filePath("first.bin")), 1000);
             ASSERT_TRUE(QTest::qWaitFor([&] { return agent->arrivals("get_device_info_part") == 3; }, 15000));
             // The third try's wait runs out, the temporary file goes and "Timeout" is sent.
             ASSERT_TRUE(noTemporaryPart());
             agent->setFault("get_device_info_part", FakeControllerFault::None);
             client->setTransferTimings(5000ms, 20ms);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const bool deviceInfo = c.partCommand == "get_device_info_part";
        Outcomes& o = deviceInfo ? info : log;
        o = Outcomes();
        agent->prepareFile(c.partCommand, writeSource(content, "served.bin"));
        c.failFirst();
        if (deviceInfo) {
            client->cancelDeviceInfoDownloading(deviceId);
            client->downloadDeviceInfo(deviceId, QUrl::fromLocalFile(dir.filePath("second.bin")), 1000);
        } else {
            client->cancelLogDownloading(deviceId);
            client->downloadServiceLog(deviceId, QUrl::fromLocalFile(dir.filePath("second.bin")), 1000);
        }
        ASSERT_TRUE(waitEnds(o));
        EXPECT_EQ(o.events,
                  (QStringList {"progress 0", "progress 0", "progress 0.4", "progress 0.8", "progress 1", "done"}));
        EXPECT_EQ(zelttest::readFile(dir.filePath("second.bin")), content);
        EXPECT_FALSE(QFile::exists(dir.filePath("first.bin")));
        EXPECT_TRUE(files().filter(".part").isEmpty()) << files().join(" ").toStdString();
        client.reset();
        agent.reset();
        for (const char* name : {"served.bin", "second.bin"})
            QFile::remove(dir.filePath(name));
    }
}

TEST_F(ControllerTransfersTest, AnUploadWhoseFileShrinksMeanwhileEndsWithAnError)
{
    // Parts of the size the agents take, read from the file itself rather than from a buffer
    // that holds the whole of a small file.
    constexpr int partSize = 65536;
    settings.uploadFilePartSize = partSize;
    makeClient();
    client->setTransferTimings(5000ms, 20ms);
    QObject::connect(client.get(), &oculon::ControllerClient::imageUploadError,
                     [this](const QString&, const QJsonObject& obj) { upload.events << "error " + errorText(obj); });
    QObject::connect(client.get(), &oculon::ControllerClient::imageUploaded,
                     [this](const QString&, const QJsonObject&) { upload.events << "done"; });
    const QString path = writeSource(randomBytes(2 * partSize + 1000));
    // The first part waits at the agent while the file loses its last part and more.
    agent->setFault("load_image", FakeControllerFault::Hold);
    client->loadImage(deviceId, QUrl::fromLocalFile(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent->arrivals("load_image") == 1; }, 10000));
    ASSERT_TRUE(QFile::resize(path, partSize + partSize / 2));
    agent->setFault("load_image", FakeControllerFault::None);
    agent->releaseHeld();
    ASSERT_TRUE(waitEnds(upload));
    EXPECT_EQ(upload.ends(), 1) << upload.events.join(", ").toStdString();
    EXPECT_EQ(upload.events.last(), "error Selected file changed while it was being uploaded");
    EXPECT_TRUE(QTest::qWaitFor([&] { return agent->arrivals("cancel_image_loading") == 1; }, 10000));
    EXPECT_LE(agent->arrivals("load_image"), 2) << "no part beyond the file's new end";

    upload = Outcomes();
    client->loadImage(deviceId, QUrl::fromLocalFile(writeSource(randomBytes(1000), "second.tar")));
    ASSERT_TRUE(waitEnds(upload));
    EXPECT_EQ(upload.events, (QStringList {"done"})) << "the client takes a new upload after the error";
}

TEST_F(ControllerTransfersTest, DownloadsRefusedAtTheStart)
{
    client->downloadServiceLog(deviceId, QUrl::fromLocalFile(dir.filePath("empty.log")), 0);
    ASSERT_TRUE(waitEnds(log));
    EXPECT_EQ(log.events, (QStringList {"progress 0", "error File is empty"}));
    for (const QString& bad : {dir.path() + "/..", dir.path() + "/.", dir.path() + "/"}) {
        info = Outcomes();
        client->downloadDeviceInfo(deviceId, QUrl::fromLocalFile(bad), 10);
        ASSERT_TRUE(waitEnds(info));
        ASSERT_EQ(info.ends(), 1);
        EXPECT_TRUE(info.events.last().startsWith("error Invalid file name")) << info.events.last().toStdString();
    }
    info = Outcomes();
    client->downloadDeviceInfo(deviceId, QUrl::fromLocalFile(dir.filePath("missing/info.bin")), 10);
    ASSERT_TRUE(waitEnds(info));
    EXPECT_TRUE(info.events.last().startsWith("error Unable to download file ")) << info.events.last().toStdString();
    EXPECT_EQ(agent->arrivals("get_device_info_part"), 0);

    // A second start of a running kind is refused; the running one ends on its own.
    agent->prepareFile("get_service_logs_part", writeSource(randomBytes(1000), "served.log"));
    agent->setFault("get_service_logs_part", FakeControllerFault::Delay, 200ms);
    log = Outcomes();
    client->downloadServiceLog(deviceId, QUrl::fromLocalFile(dir.filePath("a.log")), 1000);
    client->downloadServiceLog(deviceId, QUrl::fromLocalFile(dir.filePath("b.log")), 1000);
    ASSERT_TRUE(waitEnds(log, 2));
    EXPECT_TRUE(log.events.contains("error A service log download is already running"));
    EXPECT_EQ(log.events.last(), "done");
    EXPECT_FALSE(QFile::exists(dir.filePath("b.log")));
}

TEST_F(ControllerTransfersTest, DestroyingTheClientMidTransferEndsCleanly)
{
    agent->prepareFile("get_service_logs_part", writeSource(randomBytes(1000), "served.log"));
    agent->setFault("get_service_logs_part", FakeControllerFault::Hold);
    agent->setFault("load_image", FakeControllerFault::Hold);
    client->downloadServiceLog(deviceId, QUrl::fromLocalFile(dir.filePath("radar.log")), 1000);
    client->loadImage(deviceId, QUrl::fromLocalFile(writeSource(randomBytes(1000))));
    // The first held part keeps the agent's main port busy: the other waits behind it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return agent->arrivals("get_service_logs_part") + agent->arrivals("load_image") == 1; }, 10000));
    QTest::qWait(100);
    QElapsedTimer timer;
    timer.start();
    client.reset();
    EXPECT_LT(timer.elapsed(), 5000);
    agent->releaseHeld();
    EXPECT_FALSE(QFile::exists(dir.filePath("radar.log")));
    EXPECT_TRUE(files().filter(".part").isEmpty());
}

TEST_F(ControllerTransfersTest, APartSizeThatIsNotPositiveFallsBackToOneMebibyte)
{
    zelttest::LogCapture capture;
    settings.uploadFilePartSize = 0;
    settings.downloadFilePartSize = -5;
    makeClient();
    EXPECT_TRUE(capture.contains("Controller setting upload_file_part_size is 0, using 1048576"));
    EXPECT_TRUE(capture.contains("Controller setting download_file_part_size is -5, using 1048576"));
    upload = Outcomes();
    QObject::connect(client.get(), &oculon::ControllerClient::imageUploaded,
                     [this](const QString&, const QJsonObject&) { upload.events << "done"; });
    client->loadImage(deviceId, QUrl::fromLocalFile(writeSource(randomBytes(1000))));
    ASSERT_TRUE(waitEnds(upload));
    EXPECT_EQ(upload.events, (QStringList {"done"}));
    ASSERT_EQ(agent->requests("load_image").size(), 1) << "one part";
    EXPECT_EQ(agent->requests("load_image")[0]["file_parts_count"], 1);
}

TEST_F(ControllerTransfersTest, TheAgentProgramEndedByASignalLeavesNoImageInItsTemporaryFolder)
{
    // The agent as its own program, as the benchmark runs it, with a temporary folder of its own;
    // ended, as runs end it, right after a whole image arrived.
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        QTemporaryDir temporary;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", temporary.path());
        program.setProcessEnvironment(environment);
        program.start(FAKE_CONTROLLER_PROGRAM, {"--address", "127.0.0.1"});
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return program.canReadLine() || program.state() == QProcess::NotRunning; }, 30000));
        const QList<QByteArray> words = program.readLine().trimmed().split(' ');
        ASSERT_EQ(words.value(1), "ready");
        settings.port = words.value(2).toInt();
        settings.breakPort = words.value(3).toInt();
        oculon::ControllerClient programClient(settings, nullptr);
        programClient.updateClients(deviceId, {"127.0.0.1", settings.port});
        QSignalSpy done(&programClient, &oculon::ControllerClient::imageUploaded);
        QSignalSpy failed(&programClient, &oculon::ControllerClient::imageUploadError);
        programClient.loadImage(deviceId, QUrl::fromLocalFile(writeSource(randomBytes(1000))));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !done.isEmpty() || !failed.isEmpty(); }, 20000));
        ASSERT_EQ(done.size(), 1) << (failed.isEmpty() ? "" : errorText(failed[0][1].toJsonObject()).toStdString());

        ::kill(program.processId(), signal);
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(
            QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            QStringList());
    }
}
