#include "message/request.hpp"

namespace korvane::rtsp::wire {
namespace {

bool breaks_the_line(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

Result<std::string> render_request(std::string_view method, std::string_view url,
                                   const HeaderList& headers) {
  if (breaks_the_line(method)) return fail("RTSP request method contains a control character");
  if (breaks_the_line(url)) return fail("RTSP request URL contains a control character");

  std::string text;
  text.append(method).append(" ").append(url).append(" RTSP/1.0\r\n");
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

}  // namespace korvane::rtsp::wire
