/*
 * Builds indented JSON text in one string, with two spaces per level. Each value, key and opening
 * bracket first passes through before_value, which places the comma, line break and indentation
 * from two pieces of state: a stack with one flag per open container, and a mark that a key has
 * just been written. The caller keeps the order valid: a key before each value in an object, and
 * one end call for each begin.
 */
#include "json/pretty_writer.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace korvane::json {

void PrettyWriter::new_line_and_indent(std::size_t depth) {
  out_.push_back('\n');
  out_.append(depth * 2, ' ');
}

// The value after a key stays on the key's line, and the outermost value gets no line break.
// Anywhere else a comma goes in front unless this is the container's first item, then a new line
// at the current depth: four spaces with two containers open.
void PrettyWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (has_items_.empty()) return;
  if (has_items_.back()) out_.push_back(',');
  has_items_.back() = true;
  new_line_and_indent(has_items_.size());
}

void PrettyWriter::open(char bracket) {
  before_value();
  out_.push_back(bracket);
  has_items_.push_back(false);
}

void PrettyWriter::close(char bracket) {
  // The flag is read before the pop, and the indent is taken after it, so the bracket lines up
  // with the line that opened the container. An empty container stays on one line as {} or [].
  const bool had_items = has_items_.back();
  has_items_.pop_back();
  if (had_items) new_line_and_indent(has_items_.size());
  out_.push_back(bracket);
}

void PrettyWriter::begin_object() { open('{'); }
void PrettyWriter::end_object() { close('}'); }
void PrettyWriter::begin_array() { open('['); }
void PrettyWriter::end_array() { close(']'); }

// The key itself takes the comma and indentation; after_key_ then makes the next before_value add
// nothing.
void PrettyWriter::key(std::string_view name) {
  before_value();
  append_escaped_string(out_, name);
  out_.append(": ");
  after_key_ = true;
}

void PrettyWriter::string(std::string_view text) {
  before_value();
  append_escaped_string(out_, text);
}

void PrettyWriter::unsigned_integer(std::uint64_t value) {
  before_value();
  char buffer[24];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out_.append(buffer, end);
}

void PrettyWriter::signed_integer(std::int64_t value) {
  before_value();
  char buffer[24];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out_.append(buffer, end);
}

void PrettyWriter::float64(double value) {
  before_value();
  append_float(out_, value);
}

void PrettyWriter::boolean(bool value) {
  before_value();
  out_.append(value ? "true" : "false");
}

void PrettyWriter::null() {
  before_value();
  out_.append("null");
}

namespace {

bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

void append_escape(std::string& out, unsigned char c) {
  switch (c) {
    case '"': out.append("\\\""); return;
    case '\\': out.append("\\\\"); return;
    case 0x08: out.append("\\b"); return;
    case 0x09: out.append("\\t"); return;
    case 0x0A: out.append("\\n"); return;
    case 0x0C: out.append("\\f"); return;
    case 0x0D: out.append("\\r"); return;
    default: {
      static constexpr char kHex[] = "0123456789abcdef";
      const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      out.append(escaped, sizeof escaped);
    }
  }
}

}  // namespace

// Copies stretches that need no escape in one go and breaks them only at a byte that does. Bytes
// from 0x80 up pass through unchanged, so UTF-8 text stays as it is.
void append_escaped_string(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!needs_escape(c)) continue;
    out.append(text.data() + run_start, i - run_start);
    append_escape(out, c);
    run_start = i + 1;
  }
  out.append(text.data() + run_start, text.size() - run_start);
  out.push_back('"');
}

// JSON has no infinity or NaN, so these become null. Whole numbers keep a ".0", which marks them
// as floating point.
void append_float(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out.append("null");
    return;
  }
  if (value == 0) {
    out.append(std::signbit(value) ? "-0.0" : "0.0");
    return;
  }
  // The shortest round-trip significand comes from to_chars; only its layout is ours.
  char buffer[40];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  (void)ec;  // 40 bytes always hold a binary64 in scientific form
  const std::string_view sci(buffer, static_cast<std::size_t>(end - buffer));

  std::size_t pos = 0;
  if (sci[0] == '-') {
    out.push_back('-');
    pos = 1;
  }
  const std::size_t e_pos = sci.find('e');
  char digits[20];
  std::size_t n = 0;
  for (std::size_t i = pos; i < e_pos; ++i) {
    if (sci[i] != '.') digits[n++] = sci[i];
  }
  int exponent = 0;
  const char* exp_begin = sci.data() + e_pos + 1;
  // from_chars does not accept a leading plus sign.
  if (*exp_begin == '+') ++exp_begin;
  std::from_chars(exp_begin, sci.data() + sci.size(), exponent);

  // Exponents from -5 to 15 are laid out without an exponent. With digits 12, exponent 3 gives
  // 1200.0, exponent 0 gives 1.2 and exponent -4 gives 0.00012.
  if (exponent >= -5 && exponent <= 15) {
    const int count = static_cast<int>(n);
    if (count - 1 <= exponent) {
      out.append(digits, n);
      out.append(static_cast<std::size_t>(exponent - (count - 1)), '0');
      out.append(".0");
    } else if (exponent < 0) {
      out.append("0.");
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out.append(digits, n);
    } else {
      out.append(digits, static_cast<std::size_t>(exponent + 1));
      out.push_back('.');
      out.append(digits + exponent + 1, n - static_cast<std::size_t>(exponent + 1));
    }
    return;
  }
  // Outside that range the exponent has a sign but no padding: 1e+16, 1.5e-7.
  out.push_back(digits[0]);
  if (n > 1) {
    out.push_back('.');
    out.append(digits + 1, n - 1);
  }
  out.push_back('e');
  out.push_back(exponent < 0 ? '-' : '+');
  char exp_buffer[8];
  auto exp_end = std::to_chars(exp_buffer, exp_buffer + sizeof exp_buffer, exponent < 0 ? -exponent : exponent).ptr;
  out.append(exp_buffer, exp_end);
}

}  // namespace korvane::json
