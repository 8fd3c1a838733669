/*
 * Parses an SDP body strictly, line by line, and stops at the first error, naming the line where
 * one is at fault. What survives is the session's attributes and, for each media section, its
 * kind, format list and attributes; other lines are checked or skipped and then dropped. A session
 * part comes first, and the first m= line ends it for good, after which lines are judged by the
 * media rules and attributes go to the newest section. Version, origin and session name must have
 * appeared by then, or by the end of a body without media.
 */
#include "sdp/session_description.hpp"

#include <cstdio>

#include "common/utf8.hpp"

namespace korvane::rtsp::sdp {
namespace {

using common::decode_utf8_lossy;
using common::is_valid_utf8;

std::string line_text(std::size_t line) { return std::to_string(line); }

// Received text as an error message shows it: valid UTF-8 with control characters as
// hexadecimal escapes, so the message stays one readable line.
std::string printable(std::string_view raw) {
  std::string shown;
  for (char c : decode_utf8_lossy(raw)) {
    // Where plain char is signed, UTF-8 bytes from 0x80 up would be negative and fail the
    // comparison, so they would be escaped instead of shown.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      shown.push_back(c);
      continue;
    }
    // An escape such as \x0A takes four characters and the terminator, so eight bytes are enough.
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    shown += escaped;
  }
  return shown;
}

// RFC 8866 token-char.
bool is_token_char(char c) {
  // Letters, digits and marks such as '-' pass. Space, '"', '(', ')', ',', '/', ':' and every byte
  // from 0x7F up do not.
  const auto b = static_cast<unsigned char>(c);
  return b == 0x21 || (b >= 0x23 && b <= 0x27) || b == 0x2A || b == 0x2B || b == 0x2D ||
         b == 0x2E || (b >= 0x30 && b <= 0x39) || (b >= 0x41 && b <= 0x5A) ||
         (b >= 0x5E && b <= 0x7E);
}

// Empty text is refused. The number itself is not computed, so a digit run of whatever length
// passes without overflow.
bool is_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The space-separated fields of one line. Runs of spaces count as one separator: a few
// cameras pad their origin and media lines.
class FieldReader {
 public:
  // The line number serves the error messages only. The value is viewed, not copied, and must
  // outlive the reader and the fields it returns.
  FieldReader(std::string_view value, std::size_t line) : rest_(value), line_(line) {}

  // Takes text up to the next space or the end, and leaves that space for the following call to
  // skip. A line that has run out is an error, so a returned field is not empty.
  Result<std::string_view> next(const char* name) {
    skip_spaces();
    if (rest_.empty()) return fail("Missing field " + std::string(name) + " in line " + line_text(line_));
    const auto end = rest_.find(' ');
    const std::string_view field = rest_.substr(0, end);
    rest_.remove_prefix(field.size());
    if (!is_valid_utf8(field)) {
      return fail("Invalid field encoding in line " + line_text(line_) + " at " + name);
    }
    return field;
  }

  // Whatever follows the fields read so far.
  std::string_view remainder() {
    skip_spaces();
    return rest_;
  }

  // Trailing spaces are tolerated, but further text is an error, reported under the last field's
  // name.
  Result<void> finish(const char* last_name) {
    skip_spaces();
    if (!rest_.empty()) {
      return fail("Field " + std::string(last_name) + " in line " + line_text(line_) +
                  " has trailing data");
    }
    return {};
  }

  Error invalid(const char* name) const {
    return fail("Invalid field formatting in line " + line_text(line_) + " at " + name);
  }

 private:
  void skip_spaces() {
    while (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
  }

  std::string_view rest_;
  std::size_t line_;
};

// Checks that the line has exactly these fields and discards their contents. `names` must not be
// empty, since its last entry is read for the final message.
Result<void> read_fields(FieldReader& reader, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    auto field = reader.next(name);
    if (!field.ok()) return field.error();
  }
  return reader.finish(*(names.end() - 1));
}

// The match is exact, so "00" or "0 " is refused.
Result<void> check_version(std::string_view value, std::size_t line) {
  if (value != "0") {
    return fail("Invalid version at line " + line_text(line) + ": " + printable(value));
  }
  return {};
}

// "0 0" passes; a sign, a fraction or a third field does not. The times are checked but not kept.
Result<void> check_timing(std::string_view value, std::size_t line) {
  FieldReader reader(value, line);
  for (const char* name : {"start-time", "stop-time"}) {
    auto field = reader.next(name);
    if (!field.ok()) return field.error();
    if (!is_digits(*field)) return reader.invalid(name);
  }
  return reader.finish("stop-time");
}

// "video 49170/2 RTP/AVP 96 97" gives media "video" and formats "96 97". Port and protocol must be
// present but are not stored, and an empty format list is accepted.
Result<SdpMediaSection> read_media_line(std::string_view value, std::size_t line) {
  FieldReader reader(value, line);
  auto media = reader.next("media");
  if (!media.ok()) return media.error();
  for (char c : *media) {
    if (!is_token_char(c)) return reader.invalid("media");
  }
  auto port = reader.next("port");
  if (!port.ok()) return port.error();
  const auto slash = port->find('/');
  // Without a slash the first test covers the whole port. With one, both sides need digits, so
  // "554/" is invalid.
  if (!is_digits(port->substr(0, slash)) ||
      (slash != std::string_view::npos && !is_digits(port->substr(slash + 1)))) {
    return reader.invalid("port");
  }
  auto proto = reader.next("proto");
  if (!proto.ok()) return proto.error();
  const std::string_view formats = reader.remainder();
  if (!is_valid_utf8(formats)) {
    return fail("Invalid field encoding in line " + line_text(line) + " at fmt");
  }
  return SdpMediaSection{std::string(*media), std::string(formats), {}};
}

// "rtpmap:96 H264/90000" splits at the first colon. "recvonly" has no value at all, while
// "control:" has an empty one; callers can tell the two apart.
Result<SdpAttribute> read_attribute(std::string_view value, std::size_t line) {
  const auto colon = value.find(':');
  const std::string_view name = value.substr(0, colon);
  if (name.empty()) return fail("Missing field attribute in line " + line_text(line));
  if (!is_valid_utf8(name)) {
    return fail("Invalid field encoding in line " + line_text(line) + " at attribute");
  }
  for (char c : name) {
    if (!is_token_char(c)) {
      return fail("Invalid field formatting in line " + line_text(line) + " at attribute");
    }
  }
  SdpAttribute attribute{std::string(name), std::nullopt};
  // A name with bad bytes is an error, but a value is repaired, so a stray byte in one camera's
  // free text does not reject the whole description.
  if (colon != std::string_view::npos) attribute.value = decode_utf8_lossy(value.substr(colon + 1));
  return attribute;
}

// Lines that may appear once per session (or per media section) and the text of the
// error for a second one.
struct OnceRule {
  // check_once also records the letter of each line that has a rule, and check_session_complete
  // relies on that record.
  char type;
  const char* what;
};
// Keep 'v', 'o' and 's' here: without a rule they would not be recorded, and every description
// would fail as incomplete.
constexpr OnceRule kSessionOnce[] = {{'v', "Multiple versions"},
                                     {'o', "Multiple origins"},
                                     {'s', "Multiple session-names"},
                                     {'i', "Multiple session-information"},
                                     {'u', "Multiple URIs"},
                                     {'c', "Multiple connections"},
                                     {'z', "Multiple zones"},
                                     {'k', "Multiple keys"}};
// c=, b= and a= have no rule here, so a media section may repeat them.
constexpr OnceRule kMediaOnce[] = {{'i', "Multiple media titles"}, {'k', "Multiple keys"}};

// The letters form a set, not a sequence: session lines may come in whatever order. 'm' is in
// neither set because handle_line deals with it first.
constexpr std::string_view kSessionTypes = "vosiuepcbtrzka";
constexpr std::string_view kMediaTypes = "icbka";

class Parser {
 public:
  // One parser serves one body, because the result is moved out at the end.
  Result<SessionDescription> run(std::string_view body) {
    std::size_t line_number = 0;
    while (!body.empty()) {
      // Counted before blank lines are skipped, so reported numbers match the received body.
      ++line_number;
      const auto newline = body.find('\n');
      std::string_view line = body.substr(0, newline);
      // The last line may lack a newline; npos + 1 would wrap to 0 and the loop would not end.
      body.remove_prefix(newline == std::string_view::npos ? body.size() : newline + 1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.empty()) continue;
      if (auto handled = handle_line(line, line_number); !handled.ok()) return handled.error();
    }
    // Needed for a body without an m= line, and it makes an empty body fail with "No version
    // line".
    if (auto complete = check_session_complete(); !complete.ok()) return complete.error();
    return std::move(description_);
  }

 private:
  Result<void> handle_line(std::string_view line, std::size_t number) {
    if (line.size() < 2 || line[1] != '=') {
      return fail("Invalid formatted line " + line_text(number) +
                  ": \"Line not in <type>=<value> format\"");
    }
    const char type = line[0];
    const std::string_view value = line.substr(2);
    // Derived from the sections stored so far, so adding the first one below is what switches the
    // rules.
    const bool in_media = !description_.media_sections.empty();

    if (type == 'm') {
      // Checking at the first m= is enough, as v=, o= and s= are refused from then on.
      if (!in_media) {
        if (auto complete = check_session_complete(); !complete.ok()) return complete;
      }
      auto section = read_media_line(value, number);
      if (!section.ok()) return section.error();
      description_.media_sections.push_back(std::move(*section));
      // Gives the new section its own i= and k=; otherwise a title in the second section would
      // count as a duplicate of the first.
      media_seen_.clear();
      return {};
    }
    const std::string_view allowed = in_media ? kMediaTypes : kSessionTypes;
    if (allowed.find(type) == std::string_view::npos) {
      return fail("Unexpected line " + line_text(number) + " starting with '" + printable(line.substr(0, 1)) + "'");
    }
    if (auto once = check_once(type, number, in_media); !once.ok()) return once;

    switch (type) {
      case 'v':
        return check_version(value, number);
      case 'o': {
        FieldReader reader(value, number);
        return read_fields(reader, {"username", "sess-id", "sess-version", "nettype", "addrtype",
                                    "unicast-address"});
      }
      case 'c': {
        FieldReader reader(value, number);
        return read_fields(reader, {"nettype", "addrtype", "connection-address"});
      }
      case 't':
        return check_timing(value, number);
      case 'a': {
        auto attribute = read_attribute(value, number);
        if (!attribute.ok()) return attribute.error();
        auto& attributes = in_media ? description_.media_sections.back().attributes : description_.session_attributes;
        attributes.push_back(std::move(*attribute));
        return {};
      }
      default:
        // Free text (names, information, URIs, e-mail, phone, bandwidth, repeat times,
        // zones, keys) is not used.
        return {};
    }
  }

  // Lines without a rule pass and leave no trace. The check is a generic lambda because the two
  // tables are arrays of different lengths.
  Result<void> check_once(char type, std::size_t number, bool in_media) {
    std::string& seen = in_media ? media_seen_ : session_seen_;
    const auto check = [&](const auto& rules) -> Result<void> {
      for (const OnceRule& rule : rules) {
        if (rule.type != type) continue;
        if (seen.find(type) != std::string::npos) {
          return fail(std::string(rule.what) + " in line " + line_text(number));
        }
        seen.push_back(type);
      }
      return {};
    };
    return in_media ? check(kMediaOnce) : check(kSessionOnce);
  }

  Result<void> check_session_complete() const {
    if (session_seen_.find('v') == std::string::npos) return fail("No version line");
    if (session_seen_.find('o') == std::string::npos) return fail("No origin line");
    if (session_seen_.find('s') == std::string::npos) return fail("No session-name line");
    return {};
  }

  SessionDescription description_;
  // Letters of the lines seen so far that have a rule. This one is kept for the whole body, while
  // the media one restarts at each m= line.
  std::string session_seen_;
  std::string media_seen_;
};

}  // namespace

Result<SessionDescription> parse_session_description(std::string_view body) {
  return Parser().run(body);
}

}  // namespace korvane::rtsp::sdp
