/*
 * Parses Transport header values into channel and port pairs and compares them with the expected
 * pair, or with nullopt where none can be used. Two parameterised suites cover the interleaved and
 * the UDP form, and a single test covers the shared pair parser with a name of its own.
 */
#include "transport/transport_header.hpp"

#include <gtest/gtest.h>

#include <string>

namespace korvane::rtsp::transport {
namespace {

struct ChannelCase {
  std::string header;
  std::optional<ChannelPair> expected;
};

class InterleavedChannels : public ::testing::TestWithParam<ChannelCase> {};

// The header is printed on failure because the generated case names carry only an index.
TEST_P(InterleavedChannels, ReadsTheFirstWellFormedPair) {
  EXPECT_EQ(parse_interleaved_channels(GetParam().header), GetParam().expected)
      << GetParam().header;
}

// A single number implies its successor, 4 giving 4-5, but the second channel stops at 255. An
// unusable parameter is passed over and the search goes on, so 300 is skipped and 8-9 is found.
// Names match whole and in any case: x-interleaved does not count.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterleavedChannels,
    ::testing::Values(
        ChannelCase{"RTP/AVP/TCP;unicast;interleaved=0-1", ChannelPair{0, 1}},
        ChannelCase{"RTP/AVP/TCP;unicast;interleaved=4", ChannelPair{4, 5}},
        ChannelCase{"RTP/AVP/TCP;interleaved=255", ChannelPair{255, 255}},
        ChannelCase{"RTP/AVP/TCP;interleaved=254", ChannelPair{254, 255}},
        ChannelCase{"RTP/AVP/TCP; INTERLEAVED = 2 - 3 ;unicast", ChannelPair{2, 3}},
        ChannelCase{"RTP/AVP/TCP;interleaved=+6-+7", ChannelPair{6, 7}},
        ChannelCase{"RTP/AVP/TCP;interleaved=300;interleaved=8-9", ChannelPair{8, 9}},
        ChannelCase{"RTP/AVP/TCP;interleaved=-1;interleaved=10", ChannelPair{10, 11}},
        ChannelCase{"RTP/AVP/TCP;interleaved=ab-cd;interleaved=12-13", ChannelPair{12, 13}},
        ChannelCase{"RTP/AVP/TCP;interleaved=0-1-2", std::nullopt},
        ChannelCase{"RTP/AVP/TCP;interleaved=0-", std::nullopt},
        ChannelCase{"RTP/AVP/TCP;interleaved=", std::nullopt},
        ChannelCase{"RTP/AVP/TCP;interleaved=+", std::nullopt},
        ChannelCase{"RTP/AVP/TCP;interleaved=1 2", std::nullopt},
        ChannelCase{"RTP/AVP/TCP;interleaved", std::nullopt},
        ChannelCase{"RTP/AVP/TCP;x-interleaved=0-1", std::nullopt},
        ChannelCase{"RTP/AVP;unicast;client_port=5000-5001", std::nullopt},
        ChannelCase{"", std::nullopt}));

struct PortsCase {
  std::string header;
  // The client pair is required; the server pair inside may be absent.
  std::optional<TransportPorts> expected;
};

class UdpPorts : public ::testing::TestWithParam<PortsCase> {};

TEST_P(UdpPorts, ReadsClientAndServerPairs) {
  EXPECT_EQ(parse_udp_ports(GetParam().header), GetParam().expected) << GetParam().header;
}

// Port 65535 alone gives 65535-65535, as there is no higher port. An out-of-range
// server_port=70000 is skipped in favour of the next one. A TCP transport has no UDP ports, even
// if it names some.
INSTANTIATE_TEST_SUITE_P(
    Cases, UdpPorts,
    ::testing::Values(
        PortsCase{"RTP/AVP;unicast;client_port=5000-5001;server_port=6970-6971",
                  TransportPorts{{5000, 5001}, PortPair{6970, 6971}}},
        PortsCase{"RTP/AVP;unicast;client_port=5000", TransportPorts{{5000, 5001}, std::nullopt}},
        PortsCase{"RTP/AVP;Client_Port = 65535 ;server_port=70000;server_port=7000",
                  TransportPorts{{65535, 65535}, PortPair{7000, 7001}}},
        PortsCase{"RTP/AVP;unicast;server_port=6970-6971", std::nullopt},
        PortsCase{"RTP/AVP;unicast;client_port=65536", std::nullopt},
        PortsCase{"RTP/AVP/TCP;unicast;client_port=5000-5001", std::nullopt},
        PortsCase{"RTP/AVP/Tcp;client_port=5000-5001;server_port=6970-6971", std::nullopt},
        PortsCase{"RTP/AVP/TCP;unicast;interleaved=0-1", std::nullopt}));

TEST(PortPair, UsesTheGivenParameterName) {
  EXPECT_EQ(parse_port_pair("RTP/AVP;source=1.2.3.4;port=9000-9001", "port"),
            (PortPair{9000, 9001}));
  // The name must match as a whole: "port" is not found inside client_port.
  EXPECT_EQ(parse_port_pair("RTP/AVP;client_port=5000-5001", "port"), std::nullopt);
}

}  // namespace
}  // namespace korvane::rtsp::transport
