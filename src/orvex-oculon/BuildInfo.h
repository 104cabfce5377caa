#pragma once

// Build information of this release of the client, shown by --version and on the splash window.
namespace oculon::build {

inline constexpr const char* title = "ORVEX Oculon";
inline constexpr const char* versionNumber = "0.9.2";
inline constexpr const char* revision = "72c6e52a";
inline constexpr const char* buildNumber = "15512";
inline constexpr const char* buildDate = "2022-07-25";
inline constexpr const char* qtVersion = "5.15.2";
inline constexpr const char* compilerName = "Clang";
inline constexpr const char* compilerVersion = "12.0.0";

} // namespace oculon::build
