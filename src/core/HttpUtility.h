#pragma once

#include "core/properties/OperationResult.h"

#include <http/HttpDefinitions>

namespace orvexcore {

/// The result a route shows for the status of its finished call: 200 success, 401 unauthorized,
/// 403 not permitted, anything else unknown.
OperationResult::Value toOperationResult(http::HttpCode code);

} // namespace orvexcore
