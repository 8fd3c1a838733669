#pragma once
// A strict RFC 8259 pull reader over a text held in memory. Typed readers walk the text
// once, front to back, and build their values straight from it; nothing builds a tree.
// The first error ends the read and keeps its line and column. Every object or array that
// a typed reader enters spends one level of a nesting budget of 128, so at most 127 levels
// nest; values that are only skipped are checked without recursion and spend nothing.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace korvane::json {

struct ReadError {
  std::string message;
  std::size_t line = 0;    // from 1
  std::size_t column = 0;  // from 1, in bytes
  // "message at line L column C"
  std::string describe() const;
};

class Reader {
 public:
  static constexpr int kNestingBudget = 128;

  explicit Reader(std::string_view text) : text_(text) {}

  // A reader over the same text at another offset, with this reader's remaining budget.
  // Used to read values that were set aside earlier in the pass.
  Reader at(std::size_t offset) const;
  std::size_t position() const { return pos_; }
  std::string_view text() const { return text_; }

  // The next significant byte after white space, or '\0' at the end of the text.
  char peek();

  // Spends one nesting level (fails with the recursion-limit error when one is left).
  bool enter();
  void leave() { ++budget_; }

  // Containers. begin_* spends a level; next_* hands out members or elements until the
  // closing bracket, at which point it gives the level back and answers End.
  enum class Next { Item, End, Error };
  bool begin_object();
  // On Item the key (escapes decoded) is in `key` and the reader stands before the value.
  // The key view stays valid until the next call on this reader.
  Next next_member(bool& first, std::string_view& key);
  // Where the last key read by next_member ended (errors about the key point there).
  std::size_t key_end() const { return key_end_; }
  bool begin_array();
  Next next_element(bool& first);
  // For fixed-size arrays (tuples, records in array form): after the last expected
  // element the array must close; another element is the trailing-characters error.
  bool end_fixed_array();

  // Scalars. `expected` names the type in an invalid-type error.
  bool read_string(std::string& out, std::string_view expected = "a string");
  bool read_bool(bool& out);
  bool read_double(double& out, std::string_view expected = "f64");
  bool read_unsigned(std::uint64_t& out, std::uint64_t max, std::string_view type_name);
  // Consumes a null literal when one is next.
  bool try_null();

  // Checks the next value for syntax and steps over it. With spend_levels off it nests
  // without limit (unknown keys); with it on, containers count against the budget.
  bool skip_value(bool spend_levels = false);

  // Only white space may remain.
  bool expect_end();

  // Error reporting. Every fail* returns false so readers can `return r.fail(...)`.
  bool fail(std::string message);  // at the current position
  bool fail_at(std::size_t offset, std::string message);
  // "invalid type: <what is next>, expected <expected>"
  bool invalid_type(std::string_view expected);
  bool failed() const { return failed_; }
  const ReadError& error() const { return error_; }
  // Takes over the error of a reader made by at().
  bool adopt_error(const Reader& other);

 private:
  void skip_whitespace();
  bool scan_string(std::string_view& out);
  bool decode_escape(std::string& out);
  struct NumberToken {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool negative = false;
    bool integral = true;
  };
  bool scan_number(NumberToken& token);
  bool scan_literal(std::string_view word);
  std::string describe_next_value();
  bool fail_eof(std::string_view what);

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t key_end_ = 0;
  int budget_ = kNestingBudget;
  std::string scratch_;
  bool failed_ = false;
  ReadError error_;
};

}  // namespace korvane::json
