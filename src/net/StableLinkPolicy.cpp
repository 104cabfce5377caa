#include <zeltnet/StableLinkPolicy>

#include <yaml/yamlConverter>

namespace zelt {
namespace net {

StableLinkPolicy::~StableLinkPolicy() = default;

PeriodicalLinkPolicy::PeriodicalLinkPolicy(const StableLinkPolicySettings& settings)
    : m_settings(settings)
{ }

PeriodicalLinkPolicy::~PeriodicalLinkPolicy() = default;

StableLinkPolicy::Delay PeriodicalLinkPolicy::offerConnectingDelay()
{
    if (m_settings.connectingTries && m_connectingTry >= *m_settings.connectingTries)
        return std::nullopt;
    ++m_connectingTry;
    return m_settings.connectingDelay;
}

void PeriodicalLinkPolicy::resetConnectingTries()
{
    m_connectingTry = 0;
}

StableLinkPolicy::Timeout PeriodicalLinkPolicy::offerConnectingTimeout()
{
    return m_settings.connectingTimeout;
}

StableLinkPolicy::Timeout PeriodicalLinkPolicy::offerRespondingTimeout()
{
    return m_settings.respondingTimeout;
}

StableLinkPolicy::Action PeriodicalLinkPolicy::offerNotRespondingAction()
{
    return m_settings.notRespondingAction;
}

} // namespace net
} // namespace zelt

namespace YAML {

namespace {

const char* const connectingTriesKey = "connecting_tries";
const char* const connectingDelayKey = "connecting_delay";
const char* const connectingTimeoutKey = "connecting_timeout";
const char* const respondingTimeoutKey = "responding_timeout";

} // namespace

Node convert<zelt::net::StableLinkPolicySettings>::encode(const zelt::net::StableLinkPolicySettings& settings)
{
    Node node;
    node[connectingTriesKey] = settings.connectingTries;
    node[connectingDelayKey] = settings.connectingDelay;
    node[connectingTimeoutKey] = settings.connectingTimeout;
    node[respondingTimeoutKey] = settings.respondingTimeout;
    return node;
}

bool convert<zelt::net::StableLinkPolicySettings>::decode(const Node& node,
                                                          zelt::net::StableLinkPolicySettings& settings)
{
    using Policy = zelt::net::StableLinkPolicy;
    settings.connectingTries = node[connectingTriesKey].as<Policy::Tries>();
    settings.connectingDelay = node[connectingDelayKey].as<Policy::Duration>();
    settings.connectingTimeout = node[connectingTimeoutKey].as<Policy::Timeout>();
    settings.respondingTimeout = node[respondingTimeoutKey].as<Policy::Timeout>();
    return true;
}

} // namespace YAML
