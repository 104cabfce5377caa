#include "ConfigLoader.h"

#include <http/TypesYaml>
#include <log/Log2>
#include <orvex-oculon/Paths>
#include <qt/Strings>
#include <yaml/yamlConverter>
#include <yaml/yamlUtilities>

#include <exception>

namespace oculon {

namespace {

QString oculonConfigFile()
{
    return strings::fromUtf8(appkit::configFile("orvex-oculon.yaml"));
}

OculonConfig::Stream loadStreamConfig(const YAML::Node& node)
{
    OculonConfig::Stream stream;
    stream.rtsp = node[OculonConfig::Stream::Tag::rtsp].as<orvexcore::RtspEntrySettings>();
    return stream;
}

// Reads everything or throws at the first error: nothing read before it is kept.
OculonConfig readConfig(const QString& path)
{
    using ServerTag = zelt::rest::ServerEntrySettings::Tag;
    const YAML::Node root = YAML::LoadFile(path);
    OculonConfig config;

    const YAML::Node restEntry = root[OculonConfig::Tag::restEntry];
    config.restEntry.httpAddress = restEntry[ServerTag::address].as<http::ConnectionSettings>();
    config.restEntry.login = restEntry[ServerTag::login].as<QString>();

    config.stream = loadStreamConfig(root[OculonConfig::Tag::stream]);
    config.previewStream = loadStreamConfig(root[OculonConfig::Tag::previewStream]);

    orvex::archive::core::Settings archive;
    const YAML::Node archiveNode = root[OculonConfig::Tag::archive];
    const YAML::Node archiveEntry = archiveNode[orvex::archive::core::Settings::Tag::restEntry];
    const YAML::Node address = archiveEntry[ServerTag::address];
    // One host serves both the archive's REST and its WebSocket address.
    const QString host = address[ServerTag::host].as<QString>();
    archive.restEntry.httpAddress.host = host;
    archive.restEntry.broadcastAddress.host = host;
    archive.restEntry.httpAddress.port = address[ServerTag::httpPort].as<int>();
    archive.restEntry.broadcastAddress.port = address[ServerTag::broadcastPort].as<int>();
    archive.restEntry.login = archiveEntry[ServerTag::login].as<QString>();
    archive.mediaStream.rtsp = archiveNode[orvex::archive::core::Settings::Tag::stream]
                                          [orvex::archive::core::Settings::MediaStream::Tag::rtsp]
                                              .as<orvexcore::RtspEntrySettings>();
    config.archive = archive;
    return config;
}

} // namespace

OculonConfig loadConfig()
{
    return loadConfig(oculonConfigFile());
}

OculonConfig loadConfig(const QString& path)
{
    try {
        return readConfig(path);
    } catch (const std::exception& error) {
        APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
            << "Unable to load oculon config '" << path << "': " << error.what();
        return OculonConfig();
    }
}

} // namespace oculon
