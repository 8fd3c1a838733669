/*
 * Reads and writes the small JSON shapes that are not records: a name out of a fixed list, a pair
 * of texts and a map of texts. The readers drive the pull reader one token at a time and return
 * false as soon as it has recorded an error, so callers only pass the false on. The writers just
 * bracket their strings and leave commas and indentation to PrettyWriter.
 */
#include "json/codecs.hpp"

#include "common/utf8.hpp"

namespace korvane::json {

std::string unknown_variant_message(std::string_view found, std::span<const std::string_view> texts) {
  std::string message = "unknown variant `" + std::string(found) + "`, expected one of ";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) message += ", ";
    message += "`" + std::string(texts[i]) + "`";
  }
  return message;
}

namespace {

// The comparison is exact, case included. index is the position in texts, so the caller must keep
// that list in the order of the values it maps to.
bool match_variant(Reader& r, std::string_view text, std::span<const std::string_view> texts,
                   std::size_t& index, std::size_t error_offset) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] == text) {
      index = i;
      return true;
    }
  }
  return r.fail_at(error_offset, unknown_variant_message(text, texts));
}

// True only for {} with optional white space inside. On false the opening brace may already be
// consumed.
bool is_empty_object(Reader& r) {
  if (r.peek() != '{') return false;
  if (!r.begin_object()) return false;
  bool first = true;
  std::string_view key;
  return r.next_member(first, key) == Reader::Next::End;
}

}  // namespace

// Accepts "tcp" as well as {"tcp": null}, and {"tcp": {}} if allow_empty_object is set.
bool read_unit_variant(Reader& r, std::span<const std::string_view> texts, std::size_t& index,
                       bool allow_empty_object) {
  const char c = r.peek();
  if (c == '"') {
    std::string text;
    if (!r.read_string(text)) return false;
    return match_variant(r, text, texts, index, r.position());
  }
  if (c != '{') return r.invalid_type("string or map");
  if (!r.begin_object()) return false;
  bool first = true;
  std::string_view key;
  const auto single_key_error = [&] { return r.fail_at(r.position(), "invalid value: map, expected map with a single key"); };
  switch (r.next_member(first, key)) {
    case Reader::Next::Error: return false;
    case Reader::Next::End: return single_key_error();
    case Reader::Next::Item: break;
  }
  // Copied because key may point into the reader's scratch buffer, which a later string with
  // escapes overwrites.
  const std::string name(key);
  if (!match_variant(r, name, texts, index, r.position())) return false;
  const bool unit = r.peek() == 'n' ? r.try_null() : (allow_empty_object && is_empty_object(r));
  if (!unit) return r.failed() ? false : r.invalid_type("unit variant");
  // The object must close now; a second key is an error even if it is a valid name.
  switch (r.next_member(first, key)) {
    case Reader::Next::Error: return false;
    case Reader::Next::End: return true;
    case Reader::Next::Item: return single_key_error();
  }
  return false;
}

void write_value(PrettyWriter& w, const TextPair& pair) {
  w.begin_array();
  w.string(pair.first);
  w.string(pair.second);
  w.end_array();
}

bool read_value(Reader& r, TextPair& out) {
  if (!r.begin_array()) return false;
  bool first = true;
  std::string* parts[] = {&out.first, &out.second};
  for (std::size_t i = 0; i < 2; ++i) {
    switch (r.next_element(first)) {
      case Reader::Next::Error: return false;
      case Reader::Next::End:
        // i is the number of elements found: ["a"] reports length 1.
        return r.fail_at(r.position(), "invalid length " + std::to_string(i) + ", expected a tuple of size 2");
      case Reader::Next::Item: break;
    }
    if (!r.read_string(*parts[i])) return false;
  }
  return r.end_fixed_array();
}

void write_value(PrettyWriter& w, const TextMap& map) {
  w.begin_object();
  for (const auto& [key, value] : map) {
    w.key(key);
    w.string(value);
  }
  w.end_object();
}

bool read_value(Reader& r, TextMap& out) {
  out.clear();
  if (!r.begin_object()) return false;
  bool first = true;
  std::string_view key;
  for (;;) {
    switch (r.next_member(first, key)) {
      case Reader::Next::Error: return false;
      case Reader::Next::End: return true;
      case Reader::Next::Item: break;
    }
    // next_member does not check the key's encoding, so it is repaired here. The copy has to be
    // made before read_string, which may reuse the buffer behind key.
    std::string owned_key = common::is_valid_utf8(key) ? std::string(key) : common::decode_utf8_lossy(key);
    std::string value;
    if (!r.read_string(value)) return false;
    // For a repeated key the last value wins.
    out.insert_or_assign(std::move(owned_key), std::move(value));
  }
}

}  // namespace korvane::json
