#pragma once
// The percent-encode sets of the URL Standard. Each set holds every byte >= 0x80, so a
// UTF-8 text is encoded byte by byte.
#include <string>
#include <string_view>

namespace korvane::url {

enum class EncodeSet { c0_control, fragment, query, special_query, path, userinfo };

// The value of a hexadecimal digit, or -1 for any other character.
int hex_value(char c);

bool in_encode_set(unsigned char byte, EncodeSet set);

// "%XX" with upper-case hexadecimal digits.
void append_percent_escape(std::string& out, unsigned char byte);
void append_percent_encoded(std::string& out, char c, EncodeSet set);
std::string percent_encode(std::string_view text, EncodeSet set);

// Bytes of the "%XX" escapes; a '%' without two hexadecimal digits stays as it is.
std::string percent_decode_bytes(std::string_view text);

}  // namespace korvane::url
