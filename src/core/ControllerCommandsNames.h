#pragma once

#include <QString>

#include <map>

// The operator's names of the management agents' commands, by command name. It only grows: a
// lookup of a command it lacks adds that command with the empty name.
namespace orvexcontroller {

inline std::map<QString, QString> commandNames {
    {QStringLiteral("controller_update"), QStringLiteral("Upgrade controller")},
    {QStringLiteral("load_image"), QStringLiteral("Load image")},
    {QStringLiteral("start_service"), QStringLiteral("Start service")},
    {QStringLiteral("stop_service"), QStringLiteral("Stop service")},
    {QStringLiteral("restart_service"), QStringLiteral("Restart service")},
    {QStringLiteral("change_service_version"), QStringLiteral("Change service version")},
    {QStringLiteral("remove_image"), QStringLiteral("Remove image")},
    {QStringLiteral("reboot"), QStringLiteral("Reboot")},
    {QStringLiteral("shutdown"), QStringLiteral("Shutdown")},
    {QStringLiteral("change_admin_password"), QStringLiteral("Change admin password")},
    {QStringLiteral("configure_network"), QStringLiteral("Configure network")},
    {QStringLiteral("get_services"), QStringLiteral("Get services")},
    {QStringLiteral("get_service_version"), QStringLiteral("Get services versions")},
    {QStringLiteral("get_docker_images"), QStringLiteral("Get docker images")},
    {QStringLiteral("get_disk_state"), QStringLiteral("Get disk state")},
    {QStringLiteral("get_system_state"), QStringLiteral("Get system state")},
    {QStringLiteral("get_memory_state"), QStringLiteral("Get memory state")},
    {QStringLiteral("get_cpu_load"), QStringLiteral("Get CPU load")},
    {QStringLiteral("info"), QStringLiteral("Get info")},
    {QStringLiteral("get_device_info"), QStringLiteral("Get device info")},
    {QStringLiteral("get_device_info_part"), QStringLiteral("Get device info part")},
    {QStringLiteral("get_network_settings"), QStringLiteral("Get network settings")},
    {QStringLiteral("cancel_current_operation"), QStringLiteral("Cancel current operation")},
    {QStringLiteral("cancel_image_loading"), QStringLiteral("Cancel image file loading")},
    {QStringLiteral("get_service_logs"), QStringLiteral("Get service logs")},
    {QStringLiteral("get_service_logs_part"), QStringLiteral("Get service log part")},
    {QStringLiteral("get_preferences"), QStringLiteral("Get preferences")},
    {QStringLiteral("set_developer_mode"), QStringLiteral("Set developer mode")},
    {QStringLiteral("get_developer_mode"), QStringLiteral("Get developer mode")},
    {QStringLiteral("set_vpn_enabled"), QStringLiteral("Set vpn enabled")},
    {QStringLiteral("get_vpn_enabled"), QStringLiteral("Get vpn enabled")},
    {QStringLiteral("set_ssh_enabled"), QStringLiteral("Set ssh enabled")},
    {QStringLiteral("get_ssh_enabled"), QStringLiteral("Get ssh enabled")},
    {QStringLiteral("set_samba_enabled"), QStringLiteral("Set samba enabled")},
    {QStringLiteral("get_samba_enabled"), QStringLiteral("Get samba enabled")},
    {QStringLiteral("set_camera_web_interface_enabled"), QStringLiteral("Set camera web interface enabled")},
    {QStringLiteral("get_camera_web_interface_enabled"), QStringLiteral("Get camera web interface enabled")},
    {QStringLiteral("set_video_record_enabled"), QStringLiteral("Set video record enabled")},
    {QStringLiteral("get_video_record_enabled"), QStringLiteral("Get video record enabled")},
    {QStringLiteral("set_port_filtering_enabled"), QStringLiteral("Set port filtering enabled")},
    {QStringLiteral("get_port_filtering_enabled"), QStringLiteral("Get port filtering enabled")},
};

} // namespace orvexcontroller
