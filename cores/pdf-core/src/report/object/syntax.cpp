/*
 * Renders PDF objects as text, choosing the form by the type held in the variant and recursing
 * through arrays and dictionaries. Everything is appended to the caller's string, and a failure
 * leaves the part already written there, so that string must then be discarded. The only value
 * that fails is a real that is not finite, however deeply nested.
 */
#include "report/object/syntax.hpp"

#include <charconv>
#include <cmath>

namespace korvane::pdf::report::object {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Accepts printable ASCII except PDF delimiters and '#', which itself starts an escape in a name.
bool is_regular_name_byte(unsigned char c) {
  if (c < 0x21 || c > 0x7E) return false;
  switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']':
    case '{': case '}': case '/': case '%': case '#':
      return false;
    default:
      return true;
  }
}

void write_name(std::string& out, const Name& name) {
  out.push_back('/');
  for (const char ch : name.value) {
    const auto c = static_cast<unsigned char>(ch);
    if (is_regular_name_byte(c)) {
      out.push_back(ch);
    } else {
      // A space in "A B" is written as #20, giving /A#20B.
      out.push_back('#');
      out.push_back(kHexDigits[c >> 4]);
      out.push_back(kHexDigits[c & 0x0F]);
    }
  }
}

void write_literal(std::string& out, const LiteralString& s) {
  out.push_back('(');
  for (const char ch : s.bytes) {
    switch (ch) {
      case '(': out += "\\("; break;
      case ')': out += "\\)"; break;
      case '\\': out += "\\\\"; break;
      // Line ends are escaped because a PDF reader turns a raw carriage return inside a literal
      // string into a line feed, which would change the bytes.
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out.push_back(ch);
    }
  }
  out.push_back(')');
}

// Two digits per byte, high half first: bytes 01 2A become <012A>, and an empty string becomes <>.
void write_hex(std::string& out, const HexString& s) {
  out.push_back('<');
  for (const char ch : s.bytes) {
    const auto c = static_cast<unsigned char>(ch);
    out.push_back(kHexDigits[c >> 4]);
    out.push_back(kHexDigits[c & 0x0F]);
  }
  out.push_back('>');
}

Result<void> write_real(std::string& out, float value) {
  if (!std::isfinite(value)) return fail("cannot write a real number that is not finite");
  if (value == 0.0f) value = 0.0f;  // no "-0"
  // The shortest text that reads back as the same 32-bit value, without an exponent.
  char buffer[64];
  // PDF numbers have no exponent form, hence the fixed format. 0.1f gives "0.1" and 12.0f gives
  // "12"; the buffer has room for the longest finite float.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  out.append(buffer, result.ptr);
  return {};
}

}  // namespace

Result<void> write_object(std::string& out, const Object& object) {
  const auto& v = object.value;
  if (std::holds_alternative<Null>(v)) {
    out += "null";
  } else if (const auto* b = std::get_if<bool>(&v)) {
    out += *b ? "true" : "false";
  } else if (const auto* i = std::get_if<std::int64_t>(&v)) {
    out += std::to_string(*i);
  } else if (const auto* r = std::get_if<float>(&v)) {
    return write_real(out, *r);
  } else if (const auto* n = std::get_if<Name>(&v)) {
    write_name(out, *n);
  } else if (const auto* l = std::get_if<LiteralString>(&v)) {
    write_literal(out, *l);
  } else if (const auto* h = std::get_if<HexString>(&v)) {
    write_hex(out, *h);
  } else if (const auto* a = std::get_if<Array>(&v)) {
    out.push_back('[');
    for (std::size_t k = 0; k < a->size(); ++k) {
      // The space keeps neighbouring numbers apart, as in [1 4 2].
      if (k > 0) out.push_back(' ');
      if (auto r = write_object(out, (*a)[k]); !r.ok()) return r;
    }
    out.push_back(']');
  } else if (const auto* d = std::get_if<Dictionary>(&v)) {
    out += "<<";
    for (const auto& entry : d->entries()) {
      // No separator is needed between entries, since the next key's slash ends the previous
      // value: <</Type /XRef/Size 5>>.
      write_name(out, Name{entry.key});
      out.push_back(' ');
      if (auto r = write_object(out, entry.value); !r.ok()) return r;
    }
    out += ">>";
  } else if (const auto* ref = std::get_if<Reference>(&v)) {
    out += std::to_string(ref->number) + " 0 R";
  }
  return {};
}

// The name Latin and the integer 12 with operator Tf become "/Latin 12 Tf" and a line feed. An
// empty list gives an empty string.
Result<std::string> encode_operations(const std::vector<Operation>& operations) {
  std::string out;
  for (const auto& operation : operations) {
    for (const auto& operand : operation.operands) {
      if (auto r = write_object(out, operand); !r.ok()) {
        return fail("cannot encode operator " + operation.op + ": " + r.error_text());
      }
      out.push_back(' ');
    }
    out += operation.op;
    out.push_back('\n');
  }
  return out;
}

}  // namespace korvane::pdf::report::object
