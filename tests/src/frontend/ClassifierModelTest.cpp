// The classifier model and the coordinate converter.
#include "zones/ModelRecorder.h"

#include <frontend/ClassifierModel.h>
#include <frontend/CoordinateConverter.h>

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zelttest {

using Events = std::vector<std::string>;
using orvexcore::ObjectClass;

namespace {

QJsonObject object(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

const QJsonObject linear {{"type", "linear_weight"}, {"parameter", "altitude"}, {"mean", 30}, {"range", 10},
                          {"coeff", 0.5}};
const QJsonObject threshold {{"type", "threshold"}, {"parameter", "amplitude"}, {"threshold", 5}, {"compare", "greater"},
                             {"result", -1}};

} // namespace

TEST(ClassifierModel, UnitsOfTheSelectedClassOverTheWholeObject)
{
    const QJsonObject params {{"name", "winter"},
                              {"drone", QJsonArray {linear, threshold}},
                              {"tree", QJsonArray {threshold}},
                              {"undefined", QJsonArray {linear}},
                              {"vendor_key", 17}};
    ClassifierModel model(params);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ModelRecorder recorder(model);
    EXPECT_EQ(model.rowCount(), 0) << "no class selected";
    EXPECT_FALSE(model.data(model.index(0), ClassifierModel::DataRole).isValid());
    EXPECT_EQ(model.roleNames(), (QHash<int, QByteArray> {{257, "data"}}));
    EXPECT_EQ(model.name(), "winter");

    // Nothing to announce while no class is selected.
    model.appendUnit(linear.toVariantMap());
    model.removeUnit(0);
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_EQ(model.classifierParams(), params);

    model.selectClass(ObjectClass::DRONE);
    EXPECT_EQ(recorder.take(), (Events {"reset"}));
    ASSERT_EQ(model.rowCount(), 2);
    const QVariantMap first = model.data(model.index(0), ClassifierModel::DataRole).toMap();
    EXPECT_EQ(first["mean"].userType(), QMetaType::Double);
    EXPECT_EQ(first["parameter"], "altitude");
    EXPECT_FALSE(model.data(model.index(0), Qt::DisplayRole).isValid());

    QVariantMap changed = first;
    changed["coeff"] = 0.75;
    EXPECT_TRUE(model.setData(model.index(0), changed, ClassifierModel::DataRole));
    EXPECT_EQ(recorder.take(), (Events {"changed 0 0"}));
    EXPECT_FALSE(model.setData(model.index(2), changed, ClassifierModel::DataRole));
    EXPECT_FALSE(model.setData(model.index(0), changed, Qt::EditRole));

    model.selectClass(ObjectClass::CAR);
    EXPECT_EQ(model.rowCount(), 0) << "a class without a key";
    recorder.take();
    model.appendUnit(threshold.toVariantMap());
    EXPECT_EQ(recorder.take(), (Events {"inserted 0 0"}));
    model.removeUnit(1);
    model.removeUnit(-1);
    EXPECT_TRUE(recorder.take().empty());
    model.removeUnit(0);
    EXPECT_EQ(recorder.take(), (Events {"removed 0 0"}));

    model.selectClass(ObjectClass::DRONE);
    EXPECT_EQ(model.data(model.index(0), ClassifierModel::DataRole).toMap()["coeff"].toDouble(), 0.75);
    const QJsonObject whole = model.classifierParams();
    EXPECT_EQ(whole["car"].toArray(), QJsonArray()) << "an emptied class keeps its key";
    EXPECT_EQ(whole["tree"], params["tree"]);
    EXPECT_EQ(whole["undefined"], params["undefined"]);
    EXPECT_EQ(whole["vendor_key"], 17);
}

TEST(ClassifierModel, NameReadsSafelyAndSkipsEmptyText)
{
    ClassifierModel model(object(R"({"name": 5, "drone": []})"));
    QSignalSpy names(&model, &ClassifierModel::nameChanged);
    EXPECT_EQ(model.name(), QString()) << "a name that is no string";
    model.setName("");
    EXPECT_EQ(names.count(), 0);
    model.setName("spring");
    EXPECT_EQ(names.takeFirst().at(0).toString(), "spring");
    EXPECT_EQ(model.classifierParams()["name"], "spring");
    EXPECT_EQ(model.classifierParams()["drone"], QJsonArray());
    model.setName("");
    EXPECT_EQ(model.name(), "spring");

    orvexcore::EvalSetsSettings record;
    record.evalSets[ObjectClass::HUMAN] = {};
    model.setClassifierParams(record);
    EXPECT_EQ(names.takeFirst().at(0).toString(), QString());
    EXPECT_EQ(model.classifierParams(), object(R"({"human": []})"));
}

TEST(CoordinateConverter, ThreeNotationsAndTheirRanges)
{
    using Map::CoordinateConverter;
    const CoordinateConverter converter;
    struct Case
    {
        const char* text;
        CoordinateConverter::ValidateType type;
        double value;
        bool isValid;
    };
    const auto lat = CoordinateConverter::Latitude;
    const auto lon = CoordinateConverter::Longitude;
    const std::vector<Case> cases {
        {"12°30′36″N", lat, 12.51, true},
        {"12°30′36″S", lat, -12.51, true},
        {"12°30′36″W", lon, -12.51, true},
        {"12:30:36″N", lat, 12.51, true},
        {"12°30'36.5\"E", lon, 12.0 + (30 + 36.5 / 60) / 60, true},
        {"-12 30.5", lat, -12.508333333333333, true},
        {"+12 30.5", lat, 12.508333333333333, true},
        {"12 30.5", lat, 12.508333333333333, true},
        {"12 30", lat, -1.0, false},
        {"-45.25", lat, -45.25, true},
        {"95.5", lat, 95.5, false},
        {"95.5", lon, 95.5, true},
        {"180", lon, 180.0, true},
        {"180.0001", lon, 180.0001, false},
        {"-90", lat, -90.0, true},
        {"5.", lat, -1.0, false},
        {".5", lat, 0.5, true},
        // Anchored at the start: three degree digits are no DMS text.
        {"120°30′15″E", lon, -1.0, false},
        {"", lat, -1.0, false},
        {"-", lat, -1.0, false},
        {".", lat, -1.0, false},
    };
    for (const Case& c : cases) {
        const QVariantMap result = converter.fromStringToCoordinate(QString::fromUtf8(c.text), c.type);
        EXPECT_NEAR(result["value"].toDouble(), c.value, 1e-9) << c.text;
        EXPECT_EQ(result["isValid"].toBool(), c.isValid) << c.text;
    }
    EXPECT_EQ(std::get<0>(converter.parse(QString::fromUtf8("12°30′36″N"))), CoordinateConverter::DMS);
    EXPECT_EQ(std::get<0>(converter.parse("-12 30.5")), CoordinateConverter::DM);
    EXPECT_EQ(std::get<0>(converter.parse("-45.25")), CoordinateConverter::DD);
    EXPECT_EQ(converter.parse("12 30"), std::make_tuple(CoordinateConverter::Unknown, -1.0, -1.0, -1.0, 1.0));
    EXPECT_DOUBLE_EQ(converter.fromDMStoDD(10, 30, 36), 10.51);
    EXPECT_DOUBLE_EQ(converter.fromDMtoDD(10, 30), 10.5);
    EXPECT_DOUBLE_EQ(converter.fromDMtoDD(-10, 30), -9.5);

    // What whole-text validators accept.
    const QRegularExpression common = converter.commonRegExp();
    for (const char* good : {"12°30′36″N", "-12 30.5", "-45.25", ""})
        EXPECT_TRUE(common.match(QString::fromUtf8(good)).hasMatch()) << good;
    for (const char* bad : {"120°30′15″E", "12 30", "5.", "x12.5"})
        EXPECT_FALSE(common.match(QString::fromUtf8(bad)).hasMatch()) << bad;
    EXPECT_TRUE(converter.dmsRegExp().isValid());
    EXPECT_TRUE(converter.dmRegExp().isValid());
    EXPECT_TRUE(converter.ddRegExp().isValid());
}

} // namespace zelttest
