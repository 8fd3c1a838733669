// Fuzzes the URL splitter and the URL parser with a base. Besides crashes it checks that
// a password taken out of a URL never stays in the display-safe text, and that a
// serialised URL parses again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/sanitized_url.hpp"
#include "url/url.hpp"

namespace {

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "invariant violated: %s\n", what);
  std::abort();
}

std::size_t count(std::string_view haystack, std::string_view needle) {
  std::size_t n = 0;
  for (auto pos = haystack.find(needle); pos != std::string_view::npos; pos = haystack.find(needle, pos + 1)) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // A short password may occur in the host or path by chance, so the check is on its
  // userinfo form (':', the password as the parser encodes it, '@'): the display-safe
  // text holds it fewer times than the full serialisation, which has it in its userinfo.
  const auto split = korvane::rtsp::model::split_url_credentials(input);
  if (split.password) {
    const auto reparsed = korvane::url::Url::parse(split.url);
    require(reparsed.ok(), "sanitised URL does not parse");
    require(reparsed->username().empty() && reparsed->password().empty(), "sanitised URL keeps a userinfo");
    const auto full = korvane::url::Url::parse(input);
    require(full.ok(), "credentials came from a text that does not parse");
    const auto form = ':' + full->password() + '@';
    require(count(split.url, form) < count(full->href(), form), "sanitised URL holds the extracted password");
  }

  // The first line, when there is one, serves as the base for the rest.
  const auto newline = input.find('\n');
  if (newline == std::string_view::npos) {
    if (auto url = korvane::url::Url::parse(input); url.ok()) {
      const auto href = url->href();
      const auto again = korvane::url::Url::parse(href);
      require(again.ok() && again->href() == href, "serialised URL does not parse back to itself");
    }
    return 0;
  }
  const auto base = korvane::url::Url::parse(input.substr(0, newline));
  if (!base.ok()) return 0;
  if (auto resolved = korvane::url::Url::parse(input.substr(newline + 1), &*base); resolved.ok()) {
    const auto href = resolved->href();
    const auto again = korvane::url::Url::parse(href);
    require(again.ok() && again->href() == href, "resolved URL does not parse back to itself");
  }
  return 0;
}
