#pragma once
// The one pretty JSON writer of the program: two-space indent, one member or element per
// line, "key": value, empty containers as {} and [], no line feed after the last bracket.
// Sessions, archives, reports and the preferences file all go through it, so their bytes
// agree.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::json {

class PrettyWriter {
 public:
  void begin_object();
  void end_object();
  void begin_array();
  void end_array();

  // Starts a member of the open object; the next value call writes its value.
  void key(std::string_view name);

  void string(std::string_view text);
  void unsigned_integer(std::uint64_t value);
  void signed_integer(std::int64_t value);
  // Finite values in the shortest round-trip form; NaN and infinities as null.
  void float64(double value);
  void boolean(bool value);
  void null();

  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }
  void reserve(std::size_t bytes) { out_.reserve(bytes); }

 private:
  void before_value();
  void open(char bracket);
  void close(char bracket);
  void new_line_and_indent(std::size_t depth);

  std::string out_;
  // One entry per open container: whether it already holds a member or element.
  std::vector<bool> has_items_;
  bool after_key_ = false;
};

// The pieces of the writer that other formats reuse.
void append_escaped_string(std::string& out, std::string_view text);
void append_float(std::string& out, double value);

}  // namespace korvane::json
