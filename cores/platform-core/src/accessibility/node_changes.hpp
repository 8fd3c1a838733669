#pragma once
// What assistive clients read of a node (its name and its text) and what they must hear when a
// node changes between frames. AT-SPI takes an event only from an object that has the interface
// the event is about: a value change from one with a value, a text change from one with text.
#include "toolkit/accessibility.hpp"

#include <QString>

#include <optional>

namespace korvane::platform {

// The name a client reads: the node's label; a label without one is named by its text.
QString accessible_name(const orvex::AccessNode& node);
// The text behind the text interface: a field's published value or a label's text; none
// otherwise (a secret field never publishes its value).
std::optional<QString> readable_text(const orvex::AccessNode& node);

// One replacement in a node's text: `removed` taken out at `position`, `inserted` put there.
struct TextChange {
  int position = 0;
  QString removed;
  QString inserted;

  bool operator==(const TextChange&) const = default;
};

// The span that differs between two texts: an edit in a field inserts or removes only what was
// typed or deleted, which is what a screen reader echoes.
TextChange edited_span(const QString& before, const QString& after);

struct NodeChanges {
  bool name = false;
  std::optional<TextChange> text;
  bool value = false;  // only for a node that offers a value
};

NodeChanges node_changes(const orvex::AccessNode& before, const orvex::AccessNode& now);

}  // namespace korvane::platform
