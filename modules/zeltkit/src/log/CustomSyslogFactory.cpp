#include <log/CustomSyslogFactory>
#include <log/SeverityLevel>

#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/syslog_backend.hpp>
#include <boost/log/utility/setup/filter_parser.hpp>
#include <boost/log/utility/setup/formatter_parser.hpp>
#include <boost/make_shared.hpp>

namespace appkit {
namespace logger {

namespace logging = boost::log;
namespace sinks = boost::log::sinks;

namespace {

constexpr unsigned short syslogPort = 514;

} // namespace

CustomSyslogFactory::~CustomSyslogFactory() = default;

boost::shared_ptr<sinks::sink> CustomSyslogFactory::create_sink(const settings_section& settings)
{
    using Sink = sinks::synchronous_sink<sinks::syslog_backend>;
    auto sink
        = boost::make_shared<Sink>(logging::keywords::facility = sinks::syslog::user,
                                   logging::keywords::use_impl = sinks::syslog::udp_socket_based,
                                   logging::keywords::ip_version = sinks::v4, logging::keywords::ident = std::string());

    if (auto filter = settings["Filter"].get())
        sink->set_filter(logging::parse_filter(*filter));
    if (auto format = settings["Format"].get())
        sink->set_formatter(logging::parse_formatter(*format));

    auto backend = sink->locked_backend();
    if (auto address = settings["TargetAddress"].get())
        backend->set_target_address(*address, syslogPort);

    // Trace has no entry on purpose: it goes out at the default level, info.
    sinks::syslog::custom_severity_mapping<SeverityLevel> mapping("Severity"); // default: info
    mapping[SeverityLevel::Debug] = sinks::syslog::debug;
    mapping[SeverityLevel::Info] = sinks::syslog::info;
    mapping[SeverityLevel::Warning] = sinks::syslog::warning;
    mapping[SeverityLevel::Error] = sinks::syslog::error;
    mapping[SeverityLevel::Fatal] = sinks::syslog::critical;
    backend->set_severity_mapper(mapping);
    return sink;
}

} // namespace logger
} // namespace appkit
