#include "message/request.hpp"

#include "url/percent_encoding.hpp"

namespace korvane::rtsp::message {
namespace {

bool breaks_the_line(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// A space or another control byte inside the URL would end the request line's URL early
// and make the rest read as the version (an absolute SDP control is sent as the camera
// wrote it), so such bytes go out percent-encoded. Other bytes, UTF-8 among them, go out as
// the camera wrote them.
void append_url(std::string& out, std::string_view url) {
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte != 0x7F) {
      out += c;
    } else {
      url::append_percent_escape(out, byte);
    }
  }
}

}  // namespace

Result<std::string> render_request(std::string_view method, std::string_view url,
                                   const HeaderList& headers) {
  if (breaks_the_line(method)) return fail("RTSP request method contains a control character");
  if (breaks_the_line(url)) return fail("RTSP request URL contains a control character");

  std::string text;
  text.append(method).append(" ");
  append_url(text, url);
  text.append(" RTSP/1.0\r\n");
  for (const auto& [name, value] : headers) {
    if (breaks_the_line(name)) return fail("RTSP request header name contains a control character");
    if (breaks_the_line(value)) {
      return fail("RTSP request header `" + name + "` contains a control character");
    }
    text.append(name).append(": ").append(value).append("\r\n");
  }
  text.append("\r\n");
  return text;
}

}  // namespace korvane::rtsp::message
