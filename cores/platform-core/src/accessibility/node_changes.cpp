#include "accessibility/node_changes.hpp"

#include <algorithm>

namespace korvane::platform {

using orvex::AccessNode;
using orvex::AccessRole;

QString accessible_name(const AccessNode& node) {
  // Screen readers read a static text by its name.
  if (node.label) return QString::fromStdString(*node.label);
  if (node.role == AccessRole::label && node.value) return QString::fromStdString(*node.value);
  return {};
}

std::optional<QString> readable_text(const AccessNode& node) {
  if (!node.value) return std::nullopt;
  if (node.role != AccessRole::text_input && node.role != AccessRole::label) return std::nullopt;
  return QString::fromStdString(*node.value);
}

TextChange edited_span(const QString& before, const QString& after) {
  const qsizetype shorter = std::min(before.size(), after.size());
  qsizetype prefix = 0;
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  // A character outside the basic plane is two UTF-16 units; the span never splits one.
  if (prefix > 0 && before[prefix - 1].isHighSurrogate()) --prefix;
  qsizetype suffix = 0;
  while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) ++suffix;
  if (suffix > 0 && before[before.size() - suffix].isLowSurrogate()) --suffix;
  return {int(prefix), before.mid(prefix, before.size() - prefix - suffix), after.mid(prefix, after.size() - prefix - suffix)};
}

NodeChanges node_changes(const AccessNode& before, const AccessNode& now) {
  NodeChanges changes;
  changes.name = accessible_name(before) != accessible_name(now);
  const std::optional<QString> old_text = readable_text(before);
  const std::optional<QString> new_text = readable_text(now);
  if (new_text && old_text != new_text) {
    // A label says something new as a whole; a field reports the edit.
    if (now.role == AccessRole::text_input) {
      changes.text = edited_span(old_text.value_or(QString()), *new_text);
    } else {
      changes.text = TextChange{0, old_text.value_or(QString()), *new_text};
    }
  }
  changes.value = now.numeric_value && before.numeric_value != now.numeric_value;
  return changes;
}

}  // namespace korvane::platform
