#pragma once

#include "orvex-oculon/OculonConfig.h"

#include <QString>

namespace oculon {

/// Reads /etc/orvex/orvex-oculon.yaml. Never fails: any error is logged as a warning and gives
/// the all-default record, also when only the last key was wrong.
OculonConfig loadConfig();

/// The same for the file at \a path.
OculonConfig loadConfig(const QString& path);

} // namespace oculon
