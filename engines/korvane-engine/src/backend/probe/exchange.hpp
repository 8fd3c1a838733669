#pragma once
// One RTSP request on a leg's control connection and its response, recorded in the
// transcript and the handshake timeline; and the single retry after a 401 challenge.
#include <asio/awaitable.hpp>
#include <string_view>

#include "backend/probe/leg_context.hpp"
#include "backend/probe/probe_types.hpp"
#include "message/header_list.hpp"

namespace korvane::backend::probe {

// The whole exchange, the write included, ends within the leg's request time-out; Stop
// ends it within about 100 ms. `uri` goes onto the request line as given.
asio::awaitable<Result<RtspReply>> exchange(LegContext& leg, std::string_view method, std::string_view uri,
                                            const rtsp::message::HeaderList& extra_headers, bool auth_retry);

// As exchange; a 401 with known credentials and a usable challenge is answered once more
// with an Authorization header, and that second reply is returned whatever it says.
asio::awaitable<Result<RtspReply>> exchange_with_auth(LegContext& leg, std::string_view method,
                                                      std::string_view uri,
                                                      const rtsp::message::HeaderList& extra_headers);

// Writes a rendered request within the deadline; gives up early on Stop. The error texts
// are the writer's, "<what> timed out" and "cancelled".
asio::awaitable<Result<void>> write_bounded(LegContext& leg, std::string_view bytes,
                                            SteadyClock::time_point deadline, std::string_view what);

// The request headers: CSeq, User-Agent, the step's own, then Authorization when a
// challenge is stored (each one counts a nonce).
rtsp::message::HeaderList request_headers(LegContext& leg, std::uint32_t cseq, std::string_view method,
                                       std::string_view uri, const rtsp::message::HeaderList& extra_headers);

}  // namespace korvane::backend::probe
