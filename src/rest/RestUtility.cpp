#include <rest/RestUtility>

namespace zelt {
namespace rest {

OperationResult::Value toOperationResult(http::HttpCode code)
{
    switch (code) {
    case http::HttpCode::Ok:
        return OperationResult::SUCCESS;
    case http::HttpCode::Unauthorized:
        return OperationResult::UNAUTHORIZED;
    case http::HttpCode::Forbidden:
        return OperationResult::NOT_PERMITTED;
    default:
        return OperationResult::UNKNOWN;
    }
}

} // namespace rest
} // namespace zelt
