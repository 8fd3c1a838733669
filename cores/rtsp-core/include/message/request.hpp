#pragma once
// The text of one RTSP/1.0 request.
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "message/header_list.hpp"

namespace korvane::rtsp::message {

// Request line, one line per header in list order, and the empty line; nothing is added,
// so the caller supplies every header, CSeq included. A CR, LF or NUL in the method, the
// URL or any header would let a value start a header or a request of its own, so such a
// request is refused; the error names the place, never the value. Spaces and the other
// control bytes of the URL are percent-encoded, so the URL stays one token.
Result<std::string> render_request(std::string_view method, std::string_view url,
                                   const HeaderList& headers);

}  // namespace korvane::rtsp::message
