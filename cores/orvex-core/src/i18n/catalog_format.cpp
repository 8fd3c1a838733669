/*
 * Splits catalog texts into tokens and fills in named placeholders. Both format and
 * placeholder_names read the syntax through parse, so they agree on what a placeholder is.
 * Malformed braces are not an error: they become verbatim tokens and come out as written. Tokens
 * are views into the parsed text, which must outlive them.
 */
#include "i18n/catalog_format.hpp"

#include <algorithm>

namespace korvane::orvex::i18n::catalog_format {

namespace {

constexpr bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool is_placeholder_name(std::string_view name) {
  // The empty check comes first because name[0] and begin() + 1 below need a character. A leading
  // digit is refused, so `{0}` stays verbatim.
  if (name.empty() || !(is_ascii_letter(name[0]) || name[0] == '_')) return false;
  return std::all_of(name.begin() + 1, name.end(),
                     [](char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '_'; });
}

// The token that an opening brace at `start` begins (not the escape `{{`).
CatalogToken token_after_opening_brace(std::string_view text, std::size_t start) {
  const std::size_t next = text.find_first_of("{}", start + 1);
  if (next == std::string_view::npos) {
    return {CatalogToken::Kind::Verbatim, text.substr(start), {}};
  }
  // The token stops short of the second opening brace, so that parsing starts afresh there:
  // `{a{b}` gives verbatim `{a` and then the placeholder `b`.
  if (text[next] == '{') {
    return {CatalogToken::Kind::Verbatim, text.substr(start, next - start), {}};
  }
  const std::string_view written = text.substr(start, next - start + 1);
  const std::string_view name = written.substr(1, written.size() - 2);
  if (is_placeholder_name(name)) return {CatalogToken::Kind::Placeholder, written, name};
  return {CatalogToken::Kind::Verbatim, written, {}};
}

const FormatArg* find_arg(std::string_view name, std::span<const FormatArg> args) {
  const auto it = std::find_if(args.begin(), args.end(), [&](const FormatArg& arg) { return arg.name == name; });
  return it == args.end() ? nullptr : &*it;
}

}  // namespace

std::vector<CatalogToken> parse(std::string_view text) {
  std::vector<CatalogToken> tokens;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    // Pairs are taken from the left: `{{{n}` is an escaped brace followed by the placeholder `n`.
    const bool doubled = pos + 1 < text.size() && text[pos + 1] == c;
    if ((c == '{' || c == '}') && doubled) {
      tokens.push_back({CatalogToken::Kind::EscapedBrace, text.substr(pos, 1), {}});
      // The token holds one brace but stands for two characters, so the step by token length
      // further down would be one short.
      pos += 2;
      continue;
    }
    CatalogToken token;
    if (c == '{') {
      token = token_after_opening_brace(text, pos);
    } else if (c == '}') {
      token = {CatalogToken::Kind::Verbatim, text.substr(pos, 1), {}};
    } else {
      const std::size_t end = std::min(text.find_first_of("{}", pos), text.size());
      token = {CatalogToken::Kind::Literal, text.substr(pos, end - pos), {}};
    }
    pos += token.text.size();
    tokens.push_back(token);
  }
  return tokens;
}

std::string format(std::string_view text, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(text.size());
  for (const CatalogToken& token : parse(text)) {
    const FormatArg* arg =
        token.kind == CatalogToken::Kind::Placeholder ? find_arg(token.name, args) : nullptr;
    // A placeholder without an argument keeps its braces in the output. Values are appended
    // without being parsed, so braces inside them stay as they are.
    out += arg != nullptr ? arg->value : token.text;
  }
  return out;
}

std::vector<std::string_view> placeholder_names(std::string_view text) {
  std::vector<std::string_view> names;
  for (const CatalogToken& token : parse(text)) {
    // Names are kept once, in order of first appearance: `{b} {a} {b}` gives b, a.
    if (token.kind == CatalogToken::Kind::Placeholder &&
        std::find(names.begin(), names.end(), token.name) == names.end()) {
      names.push_back(token.name);
    }
  }
  return names;
}

}  // namespace korvane::orvex::i18n::catalog_format
