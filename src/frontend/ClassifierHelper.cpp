#include "frontend/ClassifierHelper.h"

#include "frontend/ClassifierModel.h"
#include "frontend/FileActionResult.h"

#include <core/devices/DeviceManager.h>

#include <json/JsonComposer>
#include <json/JsonParser>
#include <json/JsonUtilities>
#include <log/Log2>

#include <stdexcept>

namespace {

using appkit::logger::SeverityLevel;

/// Where a model keeps its device's identifier.
const char* const classifierIdProperty = "id";

ClassifierModel& classifierModel(QObject* model)
{
    auto* classifier = qobject_cast<ClassifierModel*>(model);
    if (!classifier)
        throw std::invalid_argument("the object is no classifier model");
    return *classifier;
}

} // namespace

ClassifierHelper::ClassifierHelper(gsl::not_null<orvexcore::DeviceManager*> deviceManager, QObject* parent)
    : QObject(parent)
    , m_deviceManager(deviceManager)
{ }

QObject* ClassifierHelper::model(QString id)
{
    auto device = m_deviceManager->find(id);
    if (device == m_deviceManager->end()) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to get classifier model: device " << id << " not found";
        return nullptr;
    }
    auto* model = new ClassifierModel(device->radar().classifier(), nullptr);
    model->setProperty(classifierIdProperty, id);
    return model;
}

void ClassifierHelper::submit(QObject* model)
{
    auto* classifier = qobject_cast<ClassifierModel*>(model);
    if (!classifier) {
        APPKIT_LOG(SeverityLevel::Warning) << "Classifier parameters not submitted: the object is no classifier model";
        return;
    }
    try {
        auto device = m_deviceManager->find(classifier->property(classifierIdProperty).toString());
        if (device == m_deviceManager->end())
            return;
        device->radar().setupClassifier(classifier->classifierParams());
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to setup classifier: " << error.what();
    }
}

QVariant ClassifierHelper::saveToFile(QObject* model, QUrl filenameUrl)
{
    return oculon::runFileAction(
        filenameUrl, tr("Failed to save classifier parameters to %1: "),
        [model](const QString& path) { json::toFile(classifierModel(model).classifierParams(), path); });
}

QVariant ClassifierHelper::loadFromFile(QObject* model, QUrl filenameUrl)
{
    return oculon::runFileAction(
        filenameUrl, tr("Failed to load classifier parameters from %1: "), [model](const QString& path) {
            ClassifierModel& classifier = classifierModel(model);
            const QJsonObject file = json::fromFile(path);
            QJsonObject params = json::toValue(json::fromValue<orvexcore::EvalSetsSettings>(file)).toObject();
            // The name that saveToFile wrote comes back with the units.
            if (file.value(ClassifierModel::nameKey).isString())
                params.insert(ClassifierModel::nameKey, file.value(ClassifierModel::nameKey));
            classifier.setClassifierParams(params);
        });
}
