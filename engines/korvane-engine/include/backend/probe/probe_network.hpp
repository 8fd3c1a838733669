#pragma once
// What a probe asks of the network besides the camera: how host names are looked up and
// which STUN servers the NAT check asks. Settings of the caller; the defaults are the
// system's resolver and the public STUN servers.
#include "resolve/host_lookup.hpp"
#include "stun/client/query.hpp"

namespace korvane::backend::probe {

struct ProbeNetwork {
  network::resolve::HostResolver resolve_host = network::resolve::resolve_with_system;
  network::stun::QueryConfig stun;
};

}  // namespace korvane::backend::probe
