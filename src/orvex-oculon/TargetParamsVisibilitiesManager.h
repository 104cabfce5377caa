#pragma once

#include "frontend/TargetParamsVisibility.h"
#include "frontend/targets/TargetParametersVisibility.h"

#include <gsl/pointers>

#include <string>

class QQmlApplicationEngine;

namespace oculon {

/// Creates the target parameter visibility objects of the client's windows, publishes each under
/// its context property name, sets it from its record and copies every later change back. The
/// objects belong to the engine; the records must outlive them.
class TargetParamsVisibilitiesManager
{
public:
    explicit TargetParamsVisibilitiesManager(gsl::not_null<QQmlApplicationEngine*> engine);

    TargetParamsVisibilitiesManager(const TargetParamsVisibilitiesManager&) = delete;
    TargetParamsVisibilitiesManager& operator=(const TargetParamsVisibilitiesManager&) = delete;

    void addTargetParamsVisibility(const std::string& qmlName, TargetParametersVisibility& parameters);

private:
    static void init(TargetParamsVisibility& params, const TargetParametersVisibility& parameters);
    static void connectToSignals(TargetParamsVisibility& params, TargetParametersVisibility& parameters);

    gsl::not_null<QQmlApplicationEngine*> m_engine;
};

} // namespace oculon
