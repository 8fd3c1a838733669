// The basic URL parser of the URL Standard as a state machine over the bytes of a UTF-8
// text. Every decision is taken on an ASCII character, so bytes of multi-byte characters
// only ever pass through into buffers and percent-encoding.
#include <cstdint>
#include <limits>

#include "common/ascii.hpp"
#include "common/utf8.hpp"
#include "url/host.hpp"
#include "url/percent_encoding.hpp"
#include "url/url.hpp"

namespace korvane::url {
namespace {

using common::ascii_iequals;

// States of the machine in Parser::run. A state either consumes the current character or backs up,
// so that the next state sees the same character again.
enum class State {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  host,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

// Lies outside 0 to 255, the range at() gives for real bytes, so a NUL or 0xFF byte in the input
// is not taken for the end.
constexpr int kEof = -1;

bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The comparison is exact and relies on the parser having lowercased the scheme. Special schemes
// treat a backslash as a slash, need a host (except file) and get their hosts parsed as domains or
// IPv4.
bool is_special_scheme(std::string_view s) {
  return s == "http" || s == "https" || s == "ws" || s == "wss" || s == "ftp" || s == "file";
}

// Schemes without an entry, rtsp among them, give nullopt. That compares unequal to every port, so
// an explicit port is then kept.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

bool is_single_dot_segment(std::string_view s) { return s == "." || ascii_iequals(s, "%2e"); }
bool is_double_dot_segment(std::string_view s) {
  return s == ".." || ascii_iequals(s, ".%2e") || ascii_iequals(s, "%2e.") || ascii_iequals(s, "%2e%2e");
}

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(s[0]) && s[1] == ':';
}
// The letter pair has to be the whole text or be followed by a delimiter: "C:/x" and "C|" match,
// "C:x" does not.
bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  const char c = s[2];
  return c == '/' || c == '\\' || c == '?' || c == '#';
}

bool is_c0_control_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Trimming affects the two ends only, while tabs and line breaks are dropped everywhere, so
// "ht\ntp" with a real line break reads as "http".
std::string preprocess(std::string_view input) {
  while (!input.empty() && is_c0_control_or_space(input.front())) input.remove_prefix(1);
  while (!input.empty() && is_c0_control_or_space(input.back())) input.remove_suffix(1);
  std::string out;
  out.reserve(input.size());
  for (char c : input) {
    if (c != '\t' && c != '\n' && c != '\r') out.push_back(c);
  }
  return out;
}

}  // namespace

// Holds the state of one parse. run() moves the result out and resets nothing, so an object serves
// for a single run. The base is not owned, may be null, and has to outlive the run.
class Parser {
 public:
  Parser(std::string input, const Url* base) : input_(std::move(input)), base_(base) {}

  Result<Url> run();

 private:
  int at(std::size_t i) const { return i < input_.size() ? static_cast<unsigned char>(input_[i]) : kEof; }
  // Text after the current character, empty at the last character and at the end of input.
  std::string_view remaining() const {
    return pointer_ + 1 < input_.size() ? std::string_view(input_).substr(pointer_ + 1) : std::string_view();
  }
  std::string_view rest_from_pointer() const {
    return pointer_ < input_.size() ? std::string_view(input_).substr(pointer_) : std::string_view();
  }
  bool special() const { return is_special_scheme(url_.scheme_); }
  bool special_slash(int c) const { return c == '/' || (special() && c == '\\'); }
  // Cancels the loop's increment, so the next state gets the current character again.
  void back_up() { --pointer_; }
  void shorten_path();
  void copy_authority_from_base();

  std::string input_;
  const Url* base_;
  Url url_;
  State state_ = State::scheme_start;
  std::size_t pointer_ = 0;
  std::string buffer_;
  // These flags outlive a single character: an earlier '@' was seen in the authority, the host is
  // inside "[...]", and the ':' between user name and password has passed.
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
};

void Parser::shorten_path() {
  auto& path = url_.path_segments_;
  // A lone drive letter of a file URL is never removed, so ".." cannot climb above "C:".
  if (url_.scheme_ == "file" && path.size() == 1 && is_normalized_windows_drive_letter(path[0])) return;
  if (!path.empty()) path.pop_back();
}

void Parser::copy_authority_from_base() {
  url_.username_ = base_->username_;
  url_.password_ = base_->password_;
  url_.host_ = base_->host_;
  url_.port_ = base_->port_;
}

Result<Url> Parser::run() {
  // The pointer runs one past the end: the end of input is a character of its own, and
  // the machine stops after a state has run with the pointer on it. Backing up before
  // the first character wraps around and is undone by the loop's increment.
  for (;; ++pointer_) {
    const int c = at(pointer_);
    switch (state_) {
      case State::scheme_start:
        if (is_alpha(c)) {
          buffer_.push_back(common::ascii_lower(static_cast<char>(c)));
          state_ = State::scheme;
        } else {
          state_ = State::no_scheme;
          back_up();
        }
        break;

      case State::scheme:
        if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
          buffer_.push_back(common::ascii_lower(static_cast<char>(c)));
        } else if (c == ':') {
          // A moved-from string has unspecified contents, hence the clear() that follows.
          url_.scheme_ = std::move(buffer_);
          buffer_.clear();
          if (url_.scheme_ == "file") {
            state_ = State::file;
          } else if (special() && base_ && base_->scheme_ == url_.scheme_) {
            state_ = State::special_relative_or_authority;
          } else if (special()) {
            state_ = State::special_authority_slashes;
          } else if (remaining().substr(0, 1) == "/") {
            state_ = State::path_or_authority;
            ++pointer_;
          } else {
            url_.opaque_path_ = std::string();
            state_ = State::opaque_path;
          }
        } else {
          buffer_.clear();
          state_ = State::no_scheme;
          // No scheme after all: this wraps to 0 with the loop's increment, and the whole input is
          // read again as a relative reference.
          pointer_ = static_cast<std::size_t>(-1);
        }
        break;

      case State::no_scheme:
        if (!base_) return fail("relative URL without a base");
        // A base with an opaque path has no segments to resolve against, so only a reference
        // starting with '#' can use it.
        if (base_->has_opaque_path() && c != '#') return fail("relative URL with a cannot-be-a-base base");
        if (base_->has_opaque_path()) {
          url_.scheme_ = base_->scheme_;
          url_.opaque_path_ = base_->opaque_path_;
          url_.query_ = base_->query_;
          url_.fragment_ = std::string();
          state_ = State::fragment;
        } else {
          state_ = base_->scheme_ != "file" ? State::relative : State::file;
          back_up();
        }
        break;

      case State::special_relative_or_authority:
        if (c == '/' && remaining().substr(0, 1) == "/") {
          state_ = State::special_authority_ignore_slashes;
          ++pointer_;
        } else {
          state_ = State::relative;
          back_up();
        }
        break;

      case State::path_or_authority:
        if (c == '/') {
          state_ = State::authority;
        } else {
          state_ = State::path;
          back_up();
        }
        break;

      case State::relative:
        // The scheme is copied before special_slash() is asked, because whether a backslash counts
        // as a slash depends on it.
        url_.scheme_ = base_->scheme_;
        if (special_slash(c)) {
          state_ = State::relative_slash;
        } else {
          copy_authority_from_base();
          url_.path_segments_ = base_->path_segments_;
          // The query of the base survives only if the reference is empty or a bare fragment; '?'
          // replaces it and a new path drops it.
          url_.query_ = base_->query_;
          if (c == '?') {
            url_.query_ = std::string();
            state_ = State::query;
          } else if (c == '#') {
            url_.fragment_ = std::string();
            state_ = State::fragment;
          } else if (c != kEof) {
            url_.query_.reset();
            // Drops the last segment of the base, so "c" against "/a/b" gives "/a/c".
            shorten_path();
            state_ = State::path;
            back_up();
          }
        }
        break;

      case State::relative_slash:
        if (special() && (c == '/' || c == '\\')) {
          state_ = State::special_authority_ignore_slashes;
        } else if (c == '/') {
          state_ = State::authority;
        } else {
          // A single leading slash keeps the authority of the base but not its path, so "/x"
          // starts from an empty segment list.
          copy_authority_from_base();
          state_ = State::path;
          back_up();
        }
        break;

      case State::special_authority_slashes:
        state_ = State::special_authority_ignore_slashes;
        if (c == '/' && remaining().substr(0, 1) == "/") {
          ++pointer_;
        } else {
          back_up();
        }
        break;

      case State::special_authority_ignore_slashes:
        if (c != '/' && c != '\\') {
          state_ = State::authority;
          back_up();
        }
        break;

      case State::authority:
        if (c == '@') {
          // An earlier '@' turned out to be part of the credentials, so it is put back in encoded
          // form. For "a@b@h" the second '@' handles "%40b".
          if (at_sign_seen_) buffer_.insert(0, "%40");
          at_sign_seen_ = true;
          for (char b : buffer_) {
            // Only the first ':' separates user name from password; later ones become part of the
            // password. The flag is a member so that this also holds across several '@'.
            if (b == ':' && !password_token_seen_) {
              password_token_seen_ = true;
              continue;
            }
            append_percent_encoded(password_token_seen_ ? url_.password_ : url_.username_, b, EncodeSet::userinfo);
          }
          buffer_.clear();
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
          if (at_sign_seen_ && buffer_.empty()) return fail("empty host");
          pointer_ -= buffer_.size() + 1;
          buffer_.clear();
          state_ = State::host;
        } else {
          buffer_.push_back(static_cast<char>(c));
        }
        break;

      case State::host:
        // A colon inside brackets belongs to an IPv6 literal and does not start a port.
        if (c == ':' && !inside_brackets_) {
          if (buffer_.empty()) return fail("empty host");
          auto host = parse_host(buffer_, !special());
          if (!host.ok()) return host.error();
          url_.host_ = std::move(*host);
          buffer_.clear();
          state_ = State::port;
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
          // The delimiter is not consumed, as path_start has to see it.
          back_up();
          if (special() && buffer_.empty()) return fail("empty host");
          if (buffer_.empty()) {
            url_.host_ = std::string();
          } else {
            auto host = parse_host(buffer_, !special());
            if (!host.ok()) return host.error();
            url_.host_ = std::move(*host);
          }
          buffer_.clear();
          state_ = State::path_start;
        } else {
          if (c == '[') inside_brackets_ = true;
          if (c == ']') inside_brackets_ = false;
          buffer_.push_back(static_cast<char>(c));
        }
        break;

      case State::port:
        if (is_digit(c)) {
          buffer_.push_back(static_cast<char>(c));
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
          if (!buffer_.empty()) {
            std::uint32_t port = 0;
            for (char d : buffer_) {
              port = port * 10 + static_cast<std::uint32_t>(d - '0');
              // Testing after each digit stops a long run of digits before the 32-bit value can
              // wrap.
              if (port > 65535) return fail("invalid port number");
            }
            if (default_port(url_.scheme_) == port) {
              url_.port_.reset();
            } else {
              url_.port_ = static_cast<std::uint16_t>(port);
            }
            buffer_.clear();
          }
          state_ = State::path_start;
          back_up();
        } else {
          return fail("invalid port number");
        }
        break;

      case State::file:
        url_.scheme_ = "file";
        url_.host_ = std::string();
        if (c == '/' || c == '\\') {
          state_ = State::file_slash;
        } else if (base_ && base_->scheme_ == "file") {
          url_.host_ = base_->host_;
          url_.path_segments_ = base_->path_segments_;
          url_.query_ = base_->query_;
          if (c == '?') {
            url_.query_ = std::string();
            state_ = State::query;
          } else if (c == '#') {
            url_.fragment_ = std::string();
            state_ = State::fragment;
          } else if (c != kEof) {
            url_.query_.reset();
            // A reference that starts with a drive letter, such as "file:C:/x", replaces the path
            // of the base instead of extending it.
            if (!starts_with_windows_drive_letter(rest_from_pointer())) {
              shorten_path();
            } else {
              url_.path_segments_.clear();
            }
            state_ = State::path;
            back_up();
          }
        } else {
          state_ = State::path;
          back_up();
        }
        break;

      case State::file_slash:
        if (c == '/' || c == '\\') {
          state_ = State::file_host;
        } else {
          if (base_ && base_->scheme_ == "file") {
            url_.host_ = base_->host_;
            if (!starts_with_windows_drive_letter(rest_from_pointer()) && !base_->path_segments_.empty() &&
                is_normalized_windows_drive_letter(base_->path_segments_[0])) {
              url_.path_segments_.push_back(base_->path_segments_[0]);
            }
          }
          state_ = State::path;
          back_up();
        }
        break;

      case State::file_host:
        if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
          back_up();
          if (is_windows_drive_letter(buffer_)) {
            state_ = State::path;
          } else if (buffer_.empty()) {
            url_.host_ = std::string();
            state_ = State::path_start;
          } else {
            auto host = parse_host(buffer_, false);
            if (!host.ok()) return host.error();
            // For file URLs "localhost" is the same as no host name, so it is stored as an empty
            // host.
            url_.host_ = *host == "localhost" ? std::string() : std::move(*host);
            buffer_.clear();
            state_ = State::path_start;
          }
        } else {
          buffer_.push_back(static_cast<char>(c));
        }
        break;

      case State::path_start:
        if (special()) {
          state_ = State::path;
          if (c != '/' && c != '\\') back_up();
        } else if (c == '?') {
          url_.query_ = std::string();
          state_ = State::query;
        } else if (c == '#') {
          url_.fragment_ = std::string();
          state_ = State::fragment;
        } else if (c != kEof) {
          state_ = State::path;
          if (c != '/') back_up();
        }
        break;

      case State::path:
        if (c == kEof || special_slash(c) || c == '?' || c == '#') {
          const bool slash = special_slash(c);
          if (is_double_dot_segment(buffer_)) {
            shorten_path();
            // With no slash after it, a final ".." leaves an empty segment so that the path still
            // ends in a slash: "/a/b/.." gives "a" and "".
            if (!slash) url_.path_segments_.emplace_back();
          } else if (is_single_dot_segment(buffer_) && !slash) {
            // A final "." likewise names a directory, while "./" in the middle adds nothing.
            url_.path_segments_.emplace_back();
          } else if (!is_single_dot_segment(buffer_)) {
            if (url_.scheme_ == "file" && url_.path_segments_.empty() && is_windows_drive_letter(buffer_)) {
              // A leading "C|" in a file path is stored as "C:", the only form shorten_path
              // recognises as a drive.
              buffer_[1] = ':';
            }
            url_.path_segments_.push_back(buffer_);
          }
          buffer_.clear();
          if (c == '?') {
            url_.query_ = std::string();
            state_ = State::query;
          } else if (c == '#') {
            url_.fragment_ = std::string();
            state_ = State::fragment;
          }
        } else {
          append_percent_encoded(buffer_, static_cast<char>(c), EncodeSet::path);
        }
        break;

      case State::opaque_path:
        if (c == '?') {
          // Each move into the query or fragment state first stores an empty string there. The
          // later dereferences rely on it, and a bare trailing '?' thus leaves an empty query
          // rather than none.
          url_.query_ = std::string();
          state_ = State::query;
        } else if (c == '#') {
          url_.fragment_ = std::string();
          state_ = State::fragment;
        } else if (c != kEof) {
          append_percent_encoded(*url_.opaque_path_, static_cast<char>(c), EncodeSet::c0_control);
        }
        break;

      case State::query:
        if (c == '#' || c == kEof) {
          const auto set = special() ? EncodeSet::special_query : EncodeSet::query;
          for (char b : buffer_) append_percent_encoded(*url_.query_, b, set);
          buffer_.clear();
          if (c == '#') {
            url_.fragment_ = std::string();
            state_ = State::fragment;
          }
        } else {
          buffer_.push_back(static_cast<char>(c));
        }
        break;

      case State::fragment:
        // Only the end of input ends a fragment, so a further '#' or '?' is ordinary text here.
        if (c != kEof) append_percent_encoded(*url_.fragment_, static_cast<char>(c), EncodeSet::fragment);
        break;
    }
    // A state that backed up at the end of input leaves the pointer one short of it, so the loop
    // goes round again and the next state also sees the end.
    if (pointer_ == input_.size()) break;
  }
  // url_ is a member, so without std::move it would be copied.
  return std::move(url_);
}

Result<Url> Url::parse(std::string_view input, const Url* base) {
  // The size is tested on the raw input, before decoding makes a copy of it.
  if (input.size() > std::numeric_limits<std::uint32_t>::max()) {
    return fail("URLs more than 4 GB are not supported");
  }
  // Decoding comes first, since the parser works on UTF-8 bytes. preprocess() returns its own
  // string, so the parser does not depend on the decoded temporary or on the caller's text.
  return Parser(preprocess(common::decode_utf8_lossy(input)), base).run();
}

}  // namespace korvane::url
