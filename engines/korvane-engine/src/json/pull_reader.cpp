/*
 * Reads JSON on demand from a text held in memory: the caller asks for the token it expects, and
 * the reader checks the syntax up to there and moves pos_ past it. Containers are read by a begin
 * call, then next_member or next_element until End, with the value read after each Item. A budget
 * limits how deeply containers may nest. The first error is kept with its line and column, and
 * later ones are dropped, so callers can return false all the way up without losing the cause.
 */
#include "json/pull_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "common/utf8.hpp"

namespace korvane::json {

std::string ReadError::describe() const {
  return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

// The second reader has its own position but inherits the remaining depth, so reading through it
// cannot nest deeper than reading here. Its error can be brought back with adopt_error.
Reader Reader::at(std::size_t offset) const {
  Reader other(text_);
  other.pos_ = offset;
  other.budget_ = budget_;
  return other;
}

void Reader::skip_whitespace() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return;
    ++pos_;
  }
}

// Gives the next byte after white space without consuming it, or '\0' at the end of the text.
char Reader::peek() {
  skip_whitespace();
  return pos_ < text_.size() ? text_[pos_] : '\0';
}

bool Reader::fail_at(std::size_t offset, std::string message) {
  if (failed_) return false;
  failed_ = true;
  if (offset > text_.size()) offset = text_.size();
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text_[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  // Columns count from 1: an error before the first byte of a line (an empty document, an end
  // of file right after a line break) is in column 1.
  error_ = ReadError{std::move(message), line, std::max<std::size_t>(offset - line_start, 1)};
  return false;
}

// Errors point at the byte where reading stopped, counted from 1.
bool Reader::fail(std::string message) { return fail_at(pos_ + 1, std::move(message)); }

bool Reader::fail_eof(std::string_view what) {
  return fail_at(text_.size(), "EOF while parsing " + std::string(what));
}

bool Reader::adopt_error(const Reader& other) {
  if (!failed_) {
    failed_ = true;
    error_ = other.error_;
  }
  return false;
}

// A budget of 4 allows three open containers and refuses the fourth. Each successful call is
// matched by leave() when the closing bracket is read.
bool Reader::enter() {
  if (budget_ <= 1) return fail("recursion limit exceeded");
  --budget_;
  return true;
}

bool Reader::begin_object() {
  if (peek() != '{') return invalid_type("a map");
  // The depth is checked before the bracket is consumed, so the error points at the bracket.
  if (!enter()) return false;
  ++pos_;
  return true;
}

bool Reader::begin_array() {
  if (peek() != '[') return invalid_type("a sequence");
  if (!enter()) return false;
  ++pos_;
  return true;
}

// The caller sets first to true before the first call and passes the same variable each time.
// After Item the position is just past the colon, and the value must be read before the next call.
// key may point into scratch_, so it has to be used or copied before another string is read.
Reader::Next Reader::next_member(bool& first, std::string_view& key) {
  char c = peek();
  // The comma operator records the error, drops the false and yields Next::Error.
  if (c == '\0') return fail_eof("an object"), Next::Error;
  if (c == '}') {
    ++pos_;
    leave();
    return Next::End;
  }
  if (!first) {
    if (c != ',') return fail("expected `,` or `}`"), Next::Error;
    ++pos_;
    c = peek();
    // The closing brace was already handled above, so one found here can only follow a comma.
    if (c == '}') return fail("trailing comma"), Next::Error;
    if (c == '\0') return fail_eof("a value"), Next::Error;
  }
  first = false;
  if (c != '"') return fail("key must be a string"), Next::Error;
  if (!scan_string(key)) return Next::Error;
  key_end_ = pos_;
  c = peek();
  if (c == '\0') return fail_eof("an object"), Next::Error;
  if (c != ':') return fail("expected `:`"), Next::Error;
  ++pos_;
  return Next::Item;
}

// Works like next_member without the key: after Item the position is at the element, which the
// caller must read before asking again.
Reader::Next Reader::next_element(bool& first) {
  char c = peek();
  if (c == '\0') return fail_eof("a list"), Next::Error;
  if (c == ']') {
    ++pos_;
    leave();
    return Next::End;
  }
  if (!first) {
    if (c != ',') return fail("expected `,` or `]`"), Next::Error;
    ++pos_;
    c = peek();
    if (c == ']') return fail("trailing comma"), Next::Error;
    if (c == '\0') return fail_eof("a value"), Next::Error;
  }
  first = false;
  return Next::Item;
}

// Called once the last expected element has been read. With two expected, [1,2] closes here,
// [1,2,] is a trailing comma and [1,2,3] fails at the 3.
bool Reader::end_fixed_array() {
  const char c = peek();
  if (c == ']') {
    ++pos_;
    leave();
    return true;
  }
  if (c == '\0') return fail_eof("a list");
  if (c == ',') {
    ++pos_;
    if (peek() == ']') return fail("trailing comma");
  }
  return fail("trailing characters");
}

bool Reader::expect_end() {
  if (peek() != '\0') return fail("trailing characters");
  return true;
}

// --- strings -------------------------------------------------------------------------

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Reads the four hex digits after "\u" (pos_ stands on the first).
static bool read_hex4(std::string_view text, std::size_t& pos, std::uint32_t& value) {
  // pos moves only if all four digits are good, so the caller can point at the place where they
  // start.
  if (pos + 4 > text.size()) return false;
  value = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = hex_value(text[pos + static_cast<std::size_t>(i)]);
    if (digit < 0) return false;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  pos += 4;
  return true;
}

bool Reader::decode_escape(std::string& out) {
  // pos_ stands just after the backslash.
  if (pos_ >= text_.size()) return fail_eof("a string");
  const char c = text_[pos_++];
  switch (c) {
    case '"': out.push_back('"'); return true;
    case '\\': out.push_back('\\'); return true;
    case '/': out.push_back('/'); return true;
    case 'b': out.push_back('\b'); return true;
    case 'f': out.push_back('\f'); return true;
    case 'n': out.push_back('\n'); return true;
    case 'r': out.push_back('\r'); return true;
    case 't': out.push_back('\t'); return true;
    case 'u': break;
    default: return fail_at(pos_, "invalid escape");
  }
  std::uint32_t unit = 0;
  if (!read_hex4(text_, pos_, unit)) return fail_at(pos_ + 1, "invalid escape");
  // The second half of a surrogate pair cannot come first.
  if (unit >= 0xDC00 && unit <= 0xDFFF) return fail_at(pos_, "invalid unicode code point");
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    std::uint32_t low = 0;
    if (pos_ + 1 >= text_.size() || text_[pos_] != '\\' || text_[pos_ + 1] != 'u') {
      return fail_at(pos_, "lone leading surrogate in hex escape");
    }
    pos_ += 2;
    if (!read_hex4(text_, pos_, low)) return fail_at(pos_ + 1, "invalid escape");
    if (low < 0xDC00 || low > 0xDFFF) return fail_at(pos_, "invalid unicode code point");
    // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
  }
  common::append_utf8(out, static_cast<char32_t>(unit));
  return true;
}

// pos_ stands on the opening quote. The view points into the text when the string has no
// escapes, else into scratch_.
bool Reader::scan_string(std::string_view& out) {
  ++pos_;
  const std::size_t start = pos_;
  while (pos_ < text_.size()) {
    const auto c = static_cast<unsigned char>(text_[pos_]);
    if (c == '"') {
      out = text_.substr(start, pos_ - start);
      ++pos_;
      return true;
    }
    // The first escape ends the pass that needs no copy. What was read so far moves to scratch_
    // and the second loop goes on from the backslash, decoding as it appends.
    if (c == '\\') break;
    if (c < 0x20) return fail("control character (\\u0000-\\u001F) found while parsing a string");
    ++pos_;
  }
  if (pos_ >= text_.size()) return fail_eof("a string");
  scratch_.assign(text_.data() + start, pos_ - start);
  while (pos_ < text_.size()) {
    const auto c = static_cast<unsigned char>(text_[pos_]);
    if (c == '"') {
      ++pos_;
      out = scratch_;
      return true;
    }
    if (c == '\\') {
      ++pos_;
      if (!decode_escape(scratch_)) return false;
      continue;
    }
    if (c < 0x20) return fail("control character (\\u0000-\\u001F) found while parsing a string");
    scratch_.push_back(static_cast<char>(c));
    ++pos_;
  }
  return fail_eof("a string");
}

// expected is only used for the error if the next value is not a string. out is not touched on
// failure.
bool Reader::read_string(std::string& out, std::string_view expected) {
  if (peek() != '"') return invalid_type(expected);
  std::string_view view;
  if (!scan_string(view)) return false;
  // Text from a file becomes valid UTF-8 here, so later stages can rely on it.
  if (common::is_valid_utf8(view)) {
    out.assign(view);
  } else {
    out = common::decode_utf8_lossy(view);
  }
  return true;
}

// --- literals and numbers ------------------------------------------------------------

bool Reader::scan_literal(std::string_view word) {
  // Points at the first byte that differs: for "nul1" that is the 1. The position moves only when
  // the whole word matches.
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (pos_ + i >= text_.size()) return fail_eof("a value");
    if (text_[pos_ + i] != word[i]) return fail_at(pos_ + i + 1, "expected ident");
  }
  pos_ += word.size();
  return true;
}

// False means either that the next value does not start like null or that the word was broken;
// failed() tells the two apart.
bool Reader::try_null() {
  if (peek() != 'n') return false;
  return scan_literal("null");
}

bool Reader::read_bool(bool& out) {
  // out is set before the word is checked, so it counts only when the call returns true.
  const char c = peek();
  if (c == 't') {
    out = true;
    return scan_literal("true");
  }
  if (c == 'f') {
    out = false;
    return scan_literal("false");
  }
  return invalid_type("a boolean");
}

// Checks the number against the JSON grammar and notes its range, without converting it. A
// fraction or an exponent clears integral even if the value is whole, as in 1.0 or 1e3. pos_ moves
// only on success.
bool Reader::scan_number(NumberToken& token) {
  auto digit_at = [&](std::size_t i) { return i < text_.size() && text_[i] >= '0' && text_[i] <= '9'; };
  token = NumberToken{pos_, pos_, false, true};
  std::size_t i = pos_;
  if (i < text_.size() && text_[i] == '-') {
    token.negative = true;
    ++i;
  }
  if (!digit_at(i)) return i >= text_.size() ? fail_eof("a value") : fail_at(i + 1, "invalid number");
  // A leading zero must stand alone: 0 and 0.5 pass, 01 does not.
  if (text_[i] == '0') {
    ++i;
    if (digit_at(i)) return fail_at(i + 1, "invalid number");
  } else {
    while (digit_at(i)) ++i;
  }
  if (i < text_.size() && text_[i] == '.') {
    token.integral = false;
    ++i;
    if (!digit_at(i)) return i >= text_.size() ? fail_eof("a value") : fail_at(i + 1, "invalid number");
    while (digit_at(i)) ++i;
  }
  if (i < text_.size() && (text_[i] == 'e' || text_[i] == 'E')) {
    token.integral = false;
    ++i;
    if (i < text_.size() && (text_[i] == '+' || text_[i] == '-')) ++i;
    if (!digit_at(i)) return i >= text_.size() ? fail_eof("a value") : fail_at(i + 1, "invalid number");
    while (digit_at(i)) ++i;
  }
  token.end = i;
  pos_ = i;
  return true;
}

bool Reader::read_double(double& out, std::string_view expected) {
  const char c = peek();
  if (c != '-' && (c < '0' || c > '9')) return invalid_type(expected);
  NumberToken token;
  if (!scan_number(token)) return false;
  const char* first = text_.data() + token.begin;
  const char* last = text_.data() + token.end;
  // The token has already passed the grammar check, so the conversion must use all of it.
  const auto [ptr, ec] = std::from_chars(first, last, out);
  if (ec == std::errc::result_out_of_range) {
    // Underflow reads as the nearest value (zero or a subnormal); overflow is refused.
    const std::string copy(first, last);
    // from_chars leaves out unchanged when the value is out of range, so strtod decides: 1e-400
    // becomes 0 and is accepted, 1e400 becomes infinity and is refused. It needs the terminated
    // copy because the text goes on after the number.
    out = std::strtod(copy.c_str(), nullptr);
    if (std::isinf(out)) return fail_at(token.end, "number out of range");
  } else if (ec != std::errc() || ptr != last) {
    return fail_at(token.end, "invalid number");
  }
  return true;
}

// Accepts plain digits up to max, which must be at least 9 for the overflow test below. Any minus
// sign is refused, also in -0, and so is 1.0.
bool Reader::read_unsigned(std::uint64_t& out, std::uint64_t max, std::string_view type_name) {
  const char c = peek();
  if (c != '-' && (c < '0' || c > '9')) return invalid_type(type_name);
  NumberToken token;
  if (!scan_number(token)) return false;
  const std::string_view digits = text_.substr(token.begin, token.end - token.begin);
  if (!token.integral) {
    return fail_at(token.end, "invalid type: floating point `" + std::string(digits) + "`, expected " +
                                  std::string(type_name));
  }
  std::uint64_t value = 0;
  bool fits = !token.negative;
  for (std::size_t i = token.negative ? 1 : 0; fits && i < digits.size(); ++i) {
    const auto digit = static_cast<std::uint64_t>(digits[i] - '0');
    // Tests before multiplying, so value cannot wrap. With max 255 and value 25, a 5 passes
    // because 250 / 10 is 25, but a 6 does not because 249 / 10 is 24.
    if (value > (max - digit) / 10) fits = false;
    value = value * 10 + digit;
  }
  if (!fits) {
    return fail_at(token.end, "invalid value: integer `" + std::string(digits) + "`, expected " +
                                  std::string(type_name));
  }
  out = value;
  return true;
}

// --- skipping --------------------------------------------------------------------------

bool Reader::skip_value(bool spend_levels) {
  // An explicit stack instead of recursion: a hostile file cannot exhaust the call stack.
  std::vector<char> open;
  // The same depth as enter() would allow from here, kept by the size of the stack instead of by
  // changing budget_. Without spend_levels the depth is not limited.
  const std::size_t limit = spend_levels ? static_cast<std::size_t>(budget_ - 1)
                                         : std::numeric_limits<std::size_t>::max();
  std::string_view ignored;
  auto push = [&](char bracket) {
    if (open.size() >= limit) return fail("recursion limit exceeded");
    open.push_back(bracket);
    ++pos_;
    return true;
  };
  for (;;) {
    // A value starts here.
    const char c = peek();
    // Becomes false when a container with content has just been opened; the next round then reads
    // its first value.
    bool value_done = true;
    switch (c) {
      case '\0': return fail_eof("a value");
      case '{':
        if (!push('{')) return false;
        // An empty container is complete at once and counts as a finished value.
        if (peek() == '}') {
          ++pos_;
          open.pop_back();
        } else {
          if (peek() == '\0') return fail_eof("an object");
          if (peek() != '"') return fail("key must be a string");
          if (!scan_string(ignored)) return false;
          if (peek() != ':') return peek() == '\0' ? fail_eof("an object") : fail("expected `:`");
          // The first key and its colon are consumed here, so the next round starts at the value.
          ++pos_;
          value_done = false;
        }
        break;
      case '[':
        if (!push('[')) return false;
        if (peek() == ']') {
          ++pos_;
          open.pop_back();
        } else {
          value_done = false;
        }
        break;
      case '"':
        if (!scan_string(ignored)) return false;
        break;
      case 't':
        if (!scan_literal("true")) return false;
        break;
      case 'f':
        if (!scan_literal("false")) return false;
        break;
      case 'n':
        if (!scan_literal("null")) return false;
        break;
      default: {
        if (c != '-' && (c < '0' || c > '9')) return fail("expected value");
        NumberToken token;
        if (!scan_number(token)) return false;
      }
    }
    if (!value_done) continue;
    // After a value: close containers or move to the next member or element.
    for (;;) {
      // With no container left open, the value that was asked for is complete and pos_ is just
      // past it.
      if (open.empty()) return true;
      const char closing = open.back() == '{' ? '}' : ']';
      const char next = peek();
      if (next == '\0') return fail_eof(open.back() == '{' ? "an object" : "a list");
      if (next == closing) {
        ++pos_;
        open.pop_back();
        // A closed container is itself a finished value, so its parent is checked next: [[1]]
        // closes twice before the loop returns.
        continue;
      }
      if (next != ',') return fail(open.back() == '{' ? "expected `,` or `}`" : "expected `,` or `]`");
      ++pos_;
      const char after = peek();
      if (after == closing) return fail("trailing comma");
      // In an object the next key and colon are consumed as well, so that the outer loop again
      // starts at a value.
      if (open.back() == '{') {
        if (after == '\0') return fail_eof("an object");
        if (after != '"') return fail("key must be a string");
        if (!scan_string(ignored)) return false;
        if (peek() != ':') return peek() == '\0' ? fail_eof("an object") : fail("expected `:`");
        ++pos_;
      }
      break;
    }
  }
}

// --- invalid-type errors -------------------------------------------------------------

std::string Reader::describe_next_value() {
  // Consumes the value while naming it, but only the opening bracket of a container. An empty
  // result means that the value was malformed and its own error is already recorded.
  const char c = peek();
  switch (c) {
    case '\0': fail_eof("a value"); return {};
    case 'n': return scan_literal("null") ? "null" : std::string();
    case 't': return scan_literal("true") ? "boolean `true`" : std::string();
    case 'f': return scan_literal("false") ? "boolean `false`" : std::string();
    case '[': ++pos_; return "sequence";
    case '{': ++pos_; return "map";
    case '"': {
      std::string value;
      if (!read_string(value)) return {};
      return "string \"" + value + "\"";
    }
    default: {
      if (c != '-' && (c < '0' || c > '9')) {
        fail("expected value");
        return {};
      }
      NumberToken token;
      if (!scan_number(token)) return {};
      const std::string digits(text_.substr(token.begin, token.end - token.begin));
      return (token.integral ? "integer `" : "floating point `") + digits + "`";
    }
  }
}

// The error stands just after the offending value (after its opening bracket for a
// container).
bool Reader::invalid_type(std::string_view expected) {
  std::string found = describe_next_value();
  // A syntax error in the value itself takes precedence over the type mismatch. A well-formed 12
  // where an object should start gives "invalid type: integer `12`, expected a map".
  if (failed_) return false;
  return fail_at(pos_, "invalid type: " + found + ", expected " + std::string(expected));
}

}  // namespace korvane::json
