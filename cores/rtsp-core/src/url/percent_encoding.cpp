/*
 * Escapes and unescapes bytes as "%XX" for the parts of a URL. Encoding works byte by byte:
 * percent_encode() hands each char to append_percent_encoded(), which asks in_encode_set() and
 * then writes either an escape or the char itself. Decoding needs no set. '%' is in none of the
 * sets, so escapes already in the text pass through encoding unchanged.
 */
#include "url/percent_encoding.hpp"

namespace korvane::url {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool in_encode_set(unsigned char b, EncodeSet set) {
  // Control bytes, DEL and everything above belong to every set; the cases below only decide about
  // 0x20 to 0x7E.
  if (b < 0x20 || b > 0x7E) return true;
  switch (set) {
    case EncodeSet::c0_control:
      return false;
    case EncodeSet::fragment:
      return b == ' ' || b == '"' || b == '<' || b == '>' || b == '`';
    case EncodeSet::query:
      return b == ' ' || b == '"' || b == '#' || b == '<' || b == '>';
    case EncodeSet::special_query:
      return in_encode_set(b, EncodeSet::query) || b == '\'';
    case EncodeSet::path:
      return in_encode_set(b, EncodeSet::query) || b == '?' || b == '`' || b == '{' || b == '}';
    case EncodeSet::userinfo:
      return in_encode_set(b, EncodeSet::path) || b == '/' || b == ':' || b == ';' || b == '=' ||
             b == '@' || (b >= '[' && b <= '^') || b == '|';
  }
  return true;
}

void append_percent_escape(std::string& out, unsigned char byte) {
  static constexpr char digits[] = "0123456789ABCDEF";
  out.push_back('%');
  // The high half comes first: 0x2F gives digits 2 and 15, hence "%2F".
  out.push_back(digits[byte >> 4]);
  out.push_back(digits[byte & 0x0F]);
}

void append_percent_encoded(std::string& out, char c, EncodeSet set) {
  const auto b = static_cast<unsigned char>(c);
  if (in_encode_set(b, set)) {
    append_percent_escape(out, b);
  } else {
    out.push_back(c);
  }
}

std::string percent_encode(std::string_view text, EncodeSet set) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) append_percent_encoded(out, c, set);
  return out;
}

std::string percent_decode_bytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text: "%41" gives 4 * 16 + 1 = 65, 'A', while a final "%4"
    // is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
        hex_value(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace korvane::url
