#pragma once

#include <QString>

// The management agents' command names and reply keys that more than one place needs.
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

// The commands and reply keys of the controllers helper.
inline const QString getPreferencesTag = QStringLiteral("get_preferences");
inline const QString setDeveloperModeTag = QStringLiteral("set_developer_mode");
inline const QString getDeveloperModeTag = QStringLiteral("get_developer_mode");
inline const QString setVpnEnabledTag = QStringLiteral("set_vpn_enabled");
inline const QString getVpnEnabledTag = QStringLiteral("get_vpn_enabled");
inline const QString setSshEnabledTag = QStringLiteral("set_ssh_enabled");
inline const QString getSshEnabledTag = QStringLiteral("get_ssh_enabled");
inline const QString setSambaEnabledTag = QStringLiteral("set_samba_enabled");
inline const QString getSambaEnabledTag = QStringLiteral("get_samba_enabled");
inline const QString setCameraWebInterfaceEnabledTag = QStringLiteral("set_camera_web_interface_enabled");
inline const QString getCameraWebInterfaceEnabledTag = QStringLiteral("get_camera_web_interface_enabled");
inline const QString setVideoRecordEnabledTag = QStringLiteral("set_video_record_enabled");
inline const QString getVideoRecordEnabledTag = QStringLiteral("get_video_record_enabled");
inline const QString setPortFilteringEnabledTag = QStringLiteral("set_port_filtering_enabled");
inline const QString getPortFilteringEnabledTag = QStringLiteral("get_port_filtering_enabled");
inline const QString controllerUpgradeTag = QStringLiteral("controller_update");
inline const QString getServicesTag = QStringLiteral("get_services");
inline const QString getServiceVersionTag = QStringLiteral("get_service_version");
inline const QString startServiceTag = QStringLiteral("start_service");
inline const QString stopServiceTag = QStringLiteral("stop_service");
inline const QString restartServiceTag = QStringLiteral("restart_service");
inline const QString changeServiceVersionTag = QStringLiteral("change_service_version");
inline const QString getDockerImagesTag = QStringLiteral("get_docker_images");
inline const QString removeImageTag = QStringLiteral("remove_image");
inline const QString getDiskStateTag = QStringLiteral("get_disk_state");
inline const QString getSystemStateTag = QStringLiteral("get_system_state");
inline const QString getMemoryStateTag = QStringLiteral("get_memory_state");
inline const QString getCpuLoadTag = QStringLiteral("get_cpu_load");
inline const QString infoTag = QStringLiteral("info");
inline const QString rebootTag = QStringLiteral("reboot");
inline const QString shutdownTag = QStringLiteral("shutdown");
inline const QString changeAdminPasswordTag = QStringLiteral("change_admin_password");
inline const QString getNetworkSettingsTag = QStringLiteral("get_network_settings");
inline const QString configureNetworkTag = QStringLiteral("configure_network");

inline const QString exitStatusTag = QStringLiteral("exit_status");
inline const QString exitCodeTag = QStringLiteral("exit_code");
inline const QString processOutputTag = QStringLiteral("process_output");
inline const QString errorOutputTag = QStringLiteral("error_output");
inline const QString errorTypeTag = QStringLiteral("error_type");
inline const QString fileSizeTag = QStringLiteral("file_size");
inline const QString defaultProcessTimeoutTag = QStringLiteral("default_process_timeout");
inline const QString specificProcessTimeoutsTag = QStringLiteral("specific_process_timeouts");
inline const QString developerModeTag = QStringLiteral("developer_mode");
inline const QString versionTag = QStringLiteral("version");
inline const QString revisionTag = QStringLiteral("revision");
inline const QString useDHCPTag = QStringLiteral("use_dhcp");
inline const QString addressTag = QStringLiteral("address");

} // namespace orvexcontroller
