// Which events a node's change between two frames becomes, by the node's role.
#include "accessibility/node_changes.hpp"

#include <gtest/gtest.h>

namespace korvane::platform {
namespace {

using orvex::AccessNode;
using orvex::AccessRole;

// Label, value and number stay optional, so a row can leave a property out altogether, which is
// not the same as an empty string or a zero.
AccessNode make(AccessRole role, std::optional<std::string> label, std::optional<std::string> value,
                std::optional<double> number = std::nullopt) {
  AccessNode node;
  node.role = role;
  node.label = std::move(label);
  node.value = std::move(value);
  node.numeric_value = number;
  return node;
}

// Each row compares two snapshots of one node and checks the three results separately, so an
// unexpected extra event fails a row just as a missing one does.
TEST(NodeChanges, EachChangeGoesOutAsAnEventTheRoleCarries) {
  struct Case {
    const char* name;
    AccessNode before, now;
    bool name_changed;
    // No value here means no text event at all; an event that inserts text still carries an empty
    // removed part.
    std::optional<TextChange> text;
    bool value;
  };
  // A label without a label string is named by its value, so new status text changes both name and
  // text. In a text field the two part: "rtp" to "rtcp" is only a text change, and a new label
  // only a name change. The secret field's snapshots are identical because neither holds a value,
  // so typing leaves nothing to report. Progress that loses its number, 40 to none, gives no value
  // event.
  const Case cases[] = {
      {"status text", make(AccessRole::label, {}, "Ready"), make(AccessRole::label, {}, "Diagnosis complete"), true,
       TextChange{0, "Ready", "Diagnosis complete"}, false},
      {"label that gets its first text", make(AccessRole::label, {}, {}), make(AccessRole::label, {}, "LIVE"), true,
       TextChange{0, "", "LIVE"}, false},
      {"typed into a field", make(AccessRole::text_input, "Filter", "rtp"), make(AccessRole::text_input, "Filter", "rtcp"),
       false, TextChange{2, "", "c"}, false},
      {"field's label", make(AccessRole::text_input, "Filter", "rtp"), make(AccessRole::text_input, "Search", "rtp"), true,
       std::nullopt, false},
      {"secret field typed into", make(AccessRole::text_input, "Password", {}), make(AccessRole::text_input, "Password", {}),
       false, std::nullopt, false},
      {"progress", make(AccessRole::progress_indicator, "Probe", {}, 10.0),
       make(AccessRole::progress_indicator, "Probe", {}, 40.0), false, std::nullopt, true},
      {"progress turns indeterminate", make(AccessRole::progress_indicator, "Probe", {}, 40.0),
       make(AccessRole::progress_indicator, "Probe", {}), false, std::nullopt, false},
      {"slider", make(AccessRole::slider, "Window", "4 s", 4.0), make(AccessRole::slider, "Window", "5 s", 5.0), false,
       std::nullopt, true},
      {"select shows another choice", make(AccessRole::combo_box, "Axis", {}), make(AccessRole::combo_box, "Dahua", {}),
       true, std::nullopt, false},
      {"button with a value of its own", make(AccessRole::button, "Gate", "a"), make(AccessRole::button, "Gate", "b"),
       false, std::nullopt, false},
      {"unchanged label", make(AccessRole::label, {}, "LIVE"), make(AccessRole::label, {}, "LIVE"), false, std::nullopt,
       false},
  };
  for (const Case& c : cases) {
    const NodeChanges changes = node_changes(c.before, c.now);
    EXPECT_EQ(changes.name, c.name_changed) << c.name;
    EXPECT_EQ(changes.text, c.text) << c.name;
    EXPECT_EQ(changes.value, c.value) << c.name;
  }
}

// A span is the offset of the edit, the text removed there and the text inserted there, left once
// the shared start and end are set aside.
TEST(NodeChanges, EditedSpanIsWhatWasTypedOrDeleted) {
  struct Case {
    QString before, after;
    TextChange span;
  };
  // For "rtp" to "rtcp" the shared start "rt" and shared end "p" leave "c" inserted at 2. For
  // "aaa" to "aa" the start claims both remaining letters first, so the end may not count them
  // again and the removal lands at 2. In the last two rows the differing characters share their
  // first UTF-16 unit; comparing unit by unit would put the offset one too far, inside a pair.
  const Case cases[] = {
      {"", "r", {0, "", "r"}},
      {"rtp", "rtcp", {2, "", "c"}},
      {"rtcp", "rtp", {2, "c", ""}},
      {"ssrc", "pt", {0, "ssrc", "pt"}},
      {"aaa", "aa", {2, "a", ""}},
      {"cam", "", {0, "cam", ""}},
      // A character outside the basic plane (two UTF-16 units) is never split.
      {QString::fromUtf8("x\xF0\x9F\x98\x80"), QString::fromUtf8("x\xF0\x9F\x98\x81"),
       {1, QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\xF0\x9F\x98\x81")}},
      {QString::fromUtf8("\xF0\x9F\x98\x80y"), QString::fromUtf8("\xF0\x9F\x99\x80y"),
       {0, QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\xF0\x9F\x99\x80")}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(edited_span(c.before, c.after), c.span) << c.before.toStdString() << " -> " << c.after.toStdString();
  }
}

// An explicit label wins over the value, and only then does a label's own text serve as its name.
// An unlabelled text field gets an empty name, so its contents are not announced as one.
TEST(NodeChanges, ALabelIsNamedByItsTextAndASecretFieldHasNoText) {
  EXPECT_EQ(accessible_name(make(AccessRole::label, {}, "Ready")), "Ready");
  EXPECT_EQ(accessible_name(make(AccessRole::label, "Status", "Ready")), "Status");
  EXPECT_EQ(accessible_name(make(AccessRole::text_input, {}, "rtp")), "");
  EXPECT_EQ(readable_text(make(AccessRole::text_input, "Filter", "rtp")), "rtp");
  // A field without a value yields no text rather than an empty string.
  EXPECT_EQ(readable_text(make(AccessRole::text_input, "Password", {})), std::nullopt);
  EXPECT_EQ(readable_text(make(AccessRole::button, "Gate", "a")), std::nullopt);
}

}  // namespace
}  // namespace korvane::platform
