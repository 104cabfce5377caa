// Reading a 1 MB JSON document of nested records through the converter templates, against
// QJsonDocument::fromJson of the same bytes alone; and the kit's reading of the bytes into an
// object (with its scan for replaced members) against QJsonDocument::fromJson alone, for that
// document and for a 1 MB message whose replaced members nest 1,000 levels deep.
#include <json/JsonComposer>
#include <json/JsonParser>
#include <json/JsonUtilities>

#include "ThreadClock.h"

#include <QObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace jsonbench {
Q_NAMESPACE
enum class Kind { Drone, Car, Truck, Person, Unknown };
Q_ENUM_NS(Kind)
} // namespace jsonbench

namespace {

struct Point
{
    double latitude = 0;
    double longitude = 0;
    unsigned int amplitude = 0;
};

struct Record
{
    int id = 0;
    QString name;
    jsonbench::Kind kind = jsonbench::Kind::Unknown;
    QDateTime timestamp;
    std::array<double, 3> velocity{};
    QStringList tags;
    std::optional<int> priority;
    std::vector<Point> points;
};

} // namespace

template<>
QJsonValue ToJsonConverter<Point>::convert(const Point& p)
{
    return json::JsonObjectBuilder()
        .add(QStringLiteral("latitude"), p.latitude)
        .add(QStringLiteral("longitude"), p.longitude)
        .add(QStringLiteral("amplitude"), p.amplitude)
        .m_object;
}

template<>
Point FromJsonConverter<Point>::get(const QJsonValue& json)
{
    const QJsonObject o = json::fromValue<QJsonObject>(json);
    return {json::fromObject<double>(o, QStringLiteral("latitude")), json::fromObject<double>(o, QStringLiteral("longitude")),
            json::fromObject<unsigned int>(o, QStringLiteral("amplitude"))};
}

template<>
QJsonValue ToJsonConverter<Record>::convert(const Record& r)
{
    return json::JsonObjectBuilder()
        .add(QStringLiteral("id"), r.id)
        .add(QStringLiteral("name"), r.name)
        .add(QStringLiteral("kind"), r.kind)
        .add(QStringLiteral("timestamp"), r.timestamp)
        .add(QStringLiteral("velocity"), r.velocity)
        .add(QStringLiteral("tags"), r.tags)
        .add(QStringLiteral("priority"), r.priority)
        .add(QStringLiteral("points"), r.points)
        .m_object;
}

template<>
Record FromJsonConverter<Record>::get(const QJsonValue& json)
{
    const QJsonObject o = json::fromValue<QJsonObject>(json);
    Record r;
    r.id = json::fromObject<int>(o, QStringLiteral("id"));
    r.name = json::fromObject<QString>(o, QStringLiteral("name"));
    r.kind = json::fromObject<jsonbench::Kind>(o, QStringLiteral("kind"));
    r.timestamp = json::fromObject<QDateTime>(o, QStringLiteral("timestamp"));
    r.velocity = json::fromObject<std::array<double, 3>>(o, QStringLiteral("velocity"));
    r.tags = json::fromObject<QStringList>(o, QStringLiteral("tags"));
    r.priority = json::fromObjectWithDefault<std::optional<int>>(o, QStringLiteral("priority"), std::nullopt);
    r.points = json::fromObject<std::vector<Point>>(o, QStringLiteral("points"));
    return r;
}

namespace {

const QByteArray& document()
{
    static const QByteArray bytes = [] {
        std::vector<Record> records;
        QByteArray text;
        for (int i = 0; text.size() < 1024 * 1024; ++i) {
            Record r;
            r.id = i;
            r.name = QStringLiteral("track-%1").arg(i);
            r.kind = static_cast<jsonbench::Kind>(i % 5);
            r.timestamp = QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(i);
            r.velocity = {i * 0.5, -i * 0.25, 1.0};
            r.tags = QStringList{QStringLiteral("radar"), QStringLiteral("camera")};
            if (i % 2)
                r.priority = i;
            for (int p = 0; p < 4; ++p)
                r.points.push_back({55.0 + p * 1e-4, 37.0 + i * 1e-5, static_cast<unsigned int>(p * 1000 + i)});
            records.push_back(r);
            if (i % 100 == 0)
                text = json::toByteArray(QJsonObject{{QStringLiteral("records"), json::toValue(records)}});
        }
        return json::toByteArray(QJsonObject{{QStringLiteral("records"), json::toValue(records)}});
    }();
    return bytes;
}

void ReadThroughConverters(benchmark::State& state)
{
    const QByteArray& bytes = document();
    for (auto _ : state) {
        const auto records = json::fromObject<std::vector<Record>>(json::fromByteArray(bytes), QStringLiteral("records"));
        benchmark::DoNotOptimize(records.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

void ReadThroughConverters_Baseline(benchmark::State& state)
{
    const QByteArray& bytes = document();
    for (auto _ : state) {
        const QJsonDocument parsed = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(parsed.isNull());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

void ReadBytes(benchmark::State& state)
{
    const QByteArray& bytes = document();
    for (auto _ : state)
        benchmark::DoNotOptimize(json::fromByteArray(bytes).size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

void ReadBytes_Baseline(benchmark::State& state)
{
    const QByteArray& bytes = document();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes).object().size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

/// {"a":{"a":…"<padding>"…,"a":1},"a":0}, 1,000 levels deep and 1 MB long: at every level the
/// first "a" holds the level below and a later "a" replaces it.
const QByteArray& nestedReplacements()
{
    static const QByteArray bytes = [] {
        const int depth = 1000;
        QByteArray open;
        QByteArray close;
        for (int i = 0; i < depth; ++i)
            open += R"({"a":)";
        for (int i = depth - 1; i >= 0; --i)
            close += R"(,"a":)" + QByteArray::number(i) + "}";
        const int padding = 1024 * 1024 - int(open.size() + close.size()) - 2;
        return open + '"' + QByteArray(padding, 'p') + '"' + close;
    }();
    return bytes;
}

void ReadNestedReplacements(benchmark::State& state)
{
    const QByteArray& bytes = nestedReplacements();
    // However deep the replaced members, the reading stays within a few times the parser's own
    // time: one pass over the text, then the parser. Timed in this thread's processor time, which
    // the other programs of a busy machine do not lengthen.
    const auto read = [&bytes] { benchmark::DoNotOptimize(json::fromByteArray(bytes).size()); };
    const auto parse = [&bytes] { benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes).isNull()); };
    const double reader = 1e-6 * double(zelttest::shortestThreadRun(5, read));
    const double parser = 1e-6 * double(zelttest::shortestThreadRun(5, parse));
    if (reader > 5 * parser) {
        const std::string ratio = std::to_string(reader / parser);
        state.SkipWithError(("reading took " + ratio + " times the parser's own time").c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(json::fromByteArray(bytes).size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

void ReadNestedReplacements_Baseline(benchmark::State& state)
{
    const QByteArray& bytes = nestedReplacements();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes).object().size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

} // namespace

BENCHMARK(ReadBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadBytes_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadNestedReplacements)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadNestedReplacements_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadThroughConverters)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadThroughConverters_Baseline)->Unit(benchmark::kMillisecond);

#include "JsonBench.moc"
