/*
 * Checks and cleans the file-type filters of a dialog request before a native dialog sees them.
 * DialogFilter::make trims the label, passes each extension to normalize_extension and returns the
 * first error it meets, so a filter is built whole or not at all. The request's setters return the
 * request itself, so calls can be chained.
 */
#include "system/dialog/file_dialog_request.hpp"

#include <algorithm>

#include "common/unicode_whitespace.hpp"

namespace korvane::system::dialog {
namespace {

bool allowed(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

DialogFilterError invalid(std::string_view extension) {
  return {DialogFilterError::Kind::InvalidExtension, std::string(extension)};
}

}  // namespace

std::string DialogFilterError::debug_form() const {
  switch (kind) {
    case Kind::EmptyLabel: return "EmptyLabel";
    case Kind::EmptyExtensions: return "EmptyExtensions";
    case Kind::InvalidExtension: break;
  }
  // Quotes and backslashes get a backslash, so the quoted extension stays unambiguous; other bytes
  // are copied as they are.
  std::string out = "InvalidExtension(\"";
  for (char c : extension) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\")";
}

Result<std::string, DialogFilterError> normalize_extension(std::string_view extension) {
  std::string_view text = korvane::common::trim_unicode_whitespace(extension);
  while (!text.empty() && text.front() == '.') text.remove_prefix(1);
  // Text that was blank or just dots ends here. Errors carry the caller's original text, not the
  // trimmed one.
  if (text.empty()) return invalid(extension);
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Runs after lowering, so " .PCAP " gives "pcap", while "tar.gz" and "*" are refused for their
    // "." and "*".
    if (!allowed(c)) return invalid(extension);
  }
  return out;
}

Result<DialogFilter, DialogFilterError> DialogFilter::make(std::string_view label,
                                                           const std::vector<std::string_view>& extensions) {
  const std::string_view trimmed = korvane::common::trim_unicode_whitespace(label);
  if (trimmed.empty()) return DialogFilterError{DialogFilterError::Kind::EmptyLabel, {}};
  DialogFilter filter{std::string(trimmed), {}};
  for (std::string_view extension : extensions) {
    auto normalised = normalize_extension(extension);
    if (!normalised.ok()) return normalised.error();
    filter.extensions.push_back(std::move(*normalised));
  }
  // Sorting comes first because std::unique drops only neighbouring duplicates: ".PCAP", "cap",
  // "pcap" end as "cap", "pcap".
  std::sort(filter.extensions.begin(), filter.extensions.end());
  filter.extensions.erase(std::unique(filter.extensions.begin(), filter.extensions.end()), filter.extensions.end());
  if (filter.extensions.empty()) return DialogFilterError{DialogFilterError::Kind::EmptyExtensions, {}};
  return filter;
}

FileDialogRequest& FileDialogRequest::set_title(std::string_view text) {
  if (korvane::common::trim_unicode_whitespace(text).empty()) {
    title.reset();
  } else {
    title = std::string(text);
  }
  return *this;
}

FileDialogRequest& FileDialogRequest::add_filter(DialogFilter filter) {
  filters.push_back(std::move(filter));
  return *this;
}

}  // namespace korvane::system::dialog
