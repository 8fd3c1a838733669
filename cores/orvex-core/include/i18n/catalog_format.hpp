#pragma once
// The placeholder syntax of catalog texts: `{name}` is filled by name, `{{` and `}}` give one
// brace, and any other brace text is kept as written. There are no format specifiers and no
// positions, so a translated text can never read or misread an argument it does not name.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::orvex::i18n {

// One named value for the placeholders; both texts are borrowed for the call.
struct FormatArg {
  std::string_view name;
  std::string_view value;
};

struct CatalogToken {
  enum class Kind : std::uint8_t {
    Literal,       // a run without braces
    EscapedBrace,  // `{{` or `}}`; `text` is the single brace it stands for
    Placeholder,   // `{name}`; `text` is the written form, braces included
    Verbatim,      // brace text that is neither placeholder nor escape, written out as it is
  };
  Kind kind;
  std::string_view text;  // borrowed from the parsed text
  std::string_view name;  // the placeholder's name; empty for the other kinds

  bool operator==(const CatalogToken&) const = default;
};

namespace catalog_format {

// Splits a text into tokens, in text order. Every token boundary is an ASCII brace, so no
// token splits a UTF-8 character.
std::vector<CatalogToken> parse(std::string_view text);

// Writes the tokens out with each placeholder replaced by the value of the first argument of
// exactly that name (case-sensitive); a placeholder that no argument names keeps its written
// form, and arguments that no placeholder names are ignored.
std::string format(std::string_view text, std::span<const FormatArg> args);

// The placeholder names of a text, in order of first appearance, each once.
std::vector<std::string_view> placeholder_names(std::string_view text);

}  // namespace catalog_format
}  // namespace korvane::orvex::i18n
