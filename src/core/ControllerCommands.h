#pragma once

#include <QString>

// The management agents' command names that more than one place needs: the transfer commands
// and the cancellation on the break port.
namespace orvexcontroller {

inline const QString loadImageTag = QStringLiteral("load_image");
inline const QString cancelImageLoadingTag = QStringLiteral("cancel_image_loading");
inline const QString getServiceLogsTag = QStringLiteral("get_service_logs");
inline const QString getServiceLogsPartTag = QStringLiteral("get_service_logs_part");
inline const QString cancelServiceLogsLoadingTag = QStringLiteral("cancel_service_logs_loading");
inline const QString getDeviceInfoTag = QStringLiteral("get_device_info");
inline const QString getDeviceInfoPartTag = QStringLiteral("get_device_info_part");
inline const QString cancelDeviceInfoLoadingTag = QStringLiteral("cancel_device_info_loading");
inline const QString cancelCurrentOperationTag = QStringLiteral("cancel_current_operation");

} // namespace orvexcontroller
