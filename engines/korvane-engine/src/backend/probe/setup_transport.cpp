/*
 * Prepares the client side of each RTSP SETUP and takes over what the reply grants.
 * prepare_transport builds the Transport text: on UDP it first binds a port pair and may ask STUN
 * how the RTP port looks from outside, on TCP it only names two channels. The sockets come back to
 * the caller, who hands them to register_transport with the reply's headers; from then on the leg
 * owns them. One NatCheckState has to serve all tracks of a handshake, or the STUN query runs
 * again.
 */
#include "backend/probe/setup_transport.hpp"

#include <asio/this_coro.hpp>
#include <chrono>
#include <system_error>

#include "backend/probe/bounded_wait.hpp"
#include "backend/probe/udp_media_socket.hpp"
#include "common/ascii.hpp"
#include "domain/metadata_keys.hpp"
#include "message/header_list.hpp"
#include "stun/client/query.hpp"
#include "transport/transport_header.hpp"

namespace korvane::backend::probe {
namespace {

constexpr int kBindAttempts = 64;
constexpr std::chrono::milliseconds kStunLimit{450};

std::string endpoint_text(const asio::ip::udp::endpoint& endpoint) {
  const auto address = endpoint.address();
  if (address.is_v6()) return "[" + address.to_string() + "]:" + std::to_string(endpoint.port());
  return address.to_string() + ":" + std::to_string(endpoint.port());
}

}  // namespace

asio::awaitable<Result<SocketPair>> bind_port_pair(asio::ip::address local_ip) {
  auto executor = co_await asio::this_coro::executor;
  const auto protocol = local_ip.is_v6() ? asio::ip::udp::v6() : asio::ip::udp::v4();
  for (int attempt = 0; attempt < kBindAttempts; ++attempt) {
    asio::ip::udp::socket rtp(executor);
    std::error_code error;
    rtp.open(protocol, error);
    // Port 0 lets the system choose p; the second socket then has to take exactly p+1.
    if (!error) rtp.bind({local_ip, 0}, error);
    if (error) co_return fail("UDP RTP bind failed: " + error.message());
    const auto local = rtp.local_endpoint(error);
    if (error) co_return fail("UDP RTP local addr failed: " + error.message());
    // The next port would be 65536, which the cast below turns into 0, and binding to 0 gives some
    // free port instead of the neighbour.
    if (local.port() == 65535) continue;
    // Whatever keeps the second socket from p+1 (the port taken, or no descriptor left for
    // it), the attempt is over: the first socket closes with this scope and a new one is tried.
    asio::ip::udp::socket rtcp(executor);
    rtcp.open(protocol, error);
    if (!error) rtcp.bind({local_ip, static_cast<std::uint16_t>(local.port() + 1)}, error);
    if (error) continue;
    co_return SocketPair{std::move(rtp), std::move(rtcp)};
  }
  co_return fail("could not allocate consecutive UDP RTP/RTCP client ports");
}

bool is_public_ip(const asio::ip::address& address) {
  if (address.is_v4()) {
    const auto b = address.to_v4().to_bytes();
    if (b[0] == 10 || b[0] == 127) return false;
    if (b[0] == 172 && b[1] >= 16 && b[1] <= 31) return false;
    if (b[0] == 192 && b[1] == 168) return false;
    if (b[0] == 169 && b[1] == 254) return false;
    if (b == asio::ip::address_v4::bytes_type{0, 0, 0, 0}) return false;
    if (b == asio::ip::address_v4::bytes_type{255, 255, 255, 255}) return false;
    if (b[0] >= 224 && b[0] <= 239) return false;
    if (b[0] == 100 && b[1] >= 64 && b[1] <= 127) return false;
    return true;
  }
  const auto v6 = address.to_v6();
  if (v6.is_unspecified() || v6.is_loopback()) return false;
  const auto b = v6.to_bytes();
  // The mask drops the lowest bit, so fc and fd both match; 0xc0 in the next test keeps two bits,
  // which covers fe80 to febf.
  if ((b[0] & 0xfe) == 0xfc) return false;                 // fc00::/7
  if (b[0] == 0xfe && (b[1] & 0xc0) == 0x80) return false;  // fe80::/10
  if (b[0] == 0xff) return false;                           // ff00::/8
  return true;
}

NatFacts nat_facts(const asio::ip::address& local_ip, std::uint16_t rtp_port,
                   const asio::ip::udp::endpoint& mapped) {
  NatFacts facts;
  facts.stun = local_ip.to_string() + ":" + std::to_string(rtp_port) + " -> " + endpoint_text(mapped);
  // A changed port alone is enough: local port 50000 seen as 61000 sets the flag even when the
  // address is the same.
  facts.nat = mapped.address() != local_ip || mapped.port() != rtp_port;
  return facts;
}

asio::awaitable<Result<PreparedTransport>> prepare_transport(LegContext& leg, std::uint8_t track_index, bool udp,
                                                             const asio::ip::address& local_ip,
                                                             NatCheckState& nat_check) {
  // Track 0 gets channels 0-1 and track 1 gets 2-3; the last index whose channels fit in eight
  // bits is 127, with 254-255.
  const std::uint8_t rtp_channel = static_cast<std::uint8_t>(2 * track_index);
  if (!udp) {
    co_return PreparedTransport{"RTP/AVP/TCP;unicast;interleaved=" + std::to_string(rtp_channel) + "-" +
                                    std::to_string(static_cast<std::uint8_t>(rtp_channel + 1)),
                                std::nullopt};
  }
  auto pair = co_await bind_port_pair(local_ip);
  if (!pair.ok()) co_return fail(pair.error_text());
  prepare_media_socket(pair->rtp, kRtpReceiveBufferBytes);
  // Size 0 leaves RTCP its default buffer and only asks for the drop count.
  prepare_media_socket(pair->rtcp, 0);
  std::error_code error;
  const auto rtp_local = pair->rtp.local_endpoint(error);
  if (error) co_return fail(error.message());
  const auto rtcp_local = pair->rtcp.local_endpoint(error);
  if (error) co_return fail(error.message());

  if (!nat_check.done && is_public_ip(leg.peer_ip)) {
    // Set before the query, so that a failure or time-out is not repeated for the next track. The
    // query goes out through the RTP socket itself because a NAT maps each local port separately.
    nat_check.done = true;
    // One limit for the whole query over every server; Stop abandons it as well.
    auto mapped = co_await run_bounded(network::stun::query_mapped_address(pair->rtp, leg.stun),
                                       SteadyClock::now() + kStunLimit, leg.cancel);
    // Index 0 holds the query's own result. With any other outcome, or no mapped address, the
    // SETUP goes on and only the metadata stays unset.
    if (auto* answer = std::get_if<0>(&mapped); answer && *answer) {
      const auto facts = nat_facts(local_ip, rtp_local.port(), **answer);
      leg.builder.metadata[domain::metadata_keys::kStun] = facts.stun;
      if (facts.nat) leg.builder.metadata[domain::metadata_keys::kNat] = "true";
    }
  }
  co_return PreparedTransport{"RTP/AVP;unicast;client_port=" + std::to_string(rtp_local.port()) + "-" +
                                  std::to_string(rtcp_local.port()),
                              std::move(*pair)};
}

std::uint8_t register_transport(LegContext& leg, const rtsp::message::HeaderList& reply_headers,
                                std::uint8_t track_index, std::optional<SocketPair> sockets) {
  // Used when the reply grants no interleaved channels, as is usual on UDP: the numbers follow the
  // track index as in prepare_transport, so tracks still differ by channel.
  std::uint8_t rtp_channel = static_cast<std::uint8_t>(2 * track_index);
  std::uint8_t rtcp_channel = static_cast<std::uint8_t>(rtp_channel + 1);
  const auto transport = rtsp::message::header_value(reply_headers, "Transport");
  if (transport) {
    if (auto granted = rtsp::transport::parse_interleaved_channels(*transport)) {
      rtp_channel = granted->first;
      rtcp_channel = granted->second;
    }
  }
  leg.rtp_channels.insert(rtp_channel);
  leg.rtcp_channels.insert(rtcp_channel);
  if (sockets) {
    UdpPair pair{std::move(sockets->rtp), std::move(sockets->rtcp), rtp_channel,
                 static_cast<std::uint8_t>(rtp_channel + 1), std::nullopt, 0, 0};
    if (transport) {
      if (auto source = transport_source(*transport)) leg.media_sources.push_back(*source);
      pair.server_ports = rtsp::transport::parse_port_pair(*transport, "server_port");
    }
    leg.udp_pairs.push_back(std::move(pair));
  }
  return rtp_channel;
}

std::optional<asio::ip::address> transport_source(std::string_view transport) {
  std::size_t start = 0;
  while (start <= transport.size()) {
    // The last parameter has no semicolon after it, so npos becomes the text's size. For
    // "a;source=x" (size 10) the ends are 1 and 10; start then becomes 11 and the loop stops.
    const auto end = std::min(transport.find(';', start), transport.size());
    const auto parameter = common::trim_ascii_whitespace(transport.substr(start, end - start));
    const auto equals = parameter.find('=');
    if (equals != std::string_view::npos &&
        common::ascii_iequals(common::trim_ascii_whitespace(parameter.substr(0, equals)), "source")) {
      std::string value(common::trim_ascii_whitespace(parameter.substr(equals + 1)));
      // The length test keeps a lone quote, which is front and back at once, from passing as a
      // pair.
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      std::error_code error;
      const auto address = asio::ip::make_address(value, error);
      if (!error) return address;
      // The first source parameter decides: a host name is not looked up, and later parameters are
      // not tried.
      return std::nullopt;
    }
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace korvane::backend::probe
