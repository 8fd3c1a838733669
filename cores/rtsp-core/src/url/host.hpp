#pragma once
// Host parsing of the URL Standard: IPv6 literals, opaque hosts of non-special URLs,
// and domains or IPv4 addresses of special URLs. The result is the serialised host.
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace korvane::url {

Result<std::string> parse_host(std::string_view input, bool is_opaque);

}  // namespace korvane::url
