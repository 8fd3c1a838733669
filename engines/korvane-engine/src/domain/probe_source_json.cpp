// The source of a session: an object tagged by "kind", which may stand anywhere among its
// members, or an array whose first element is the kind. Because the kind can come last,
// the other members are set aside (as positions in the text, checked but not yet read)
// and read as the variant's fields once the kind is known.
#include <array>
#include <vector>

#include "domain/session_json.hpp"
#include "json/record.hpp"

namespace korvane::domain {

using json::field;

namespace {

// The position in this table is the index shared by the whole file: read_kind returns it,
// with_variant switches on it and kind_text takes it from the variant's own index(). The order
// must therefore match both the alternatives of ProbeSource and the cases below; "live-rtsp"
// stands at 2, and case 2 creates LiveRtsp.
constexpr std::array<std::string_view, 5> kKindTexts = {"empty", "sample", "live-rtsp", "packet-capture",
                                                         "session-file"};

// Empty has no fields, but a spec with an empty table lets it take the same reading path as the
// other kinds.
constexpr json::RecordSpec kEmpty{"struct variant ProbeSource::Empty",
                                  "struct variant ProbeSource::Empty with 0 elements", {}};

constexpr std::array kSampleFields = {field<&ProbeSource::Sample::scenario_name>("scenario_name")};
constexpr json::RecordSpec kSample{"struct variant ProbeSource::Sample",
                                   "struct variant ProbeSource::Sample with 1 element", kSampleFields};

// The array form passes on positions without names, so there only the order of this table can tell
// which element belongs to which field. Reordering the entries changes what a stored array means.
constexpr std::array kLiveFields = {
    field<&ProbeSource::LiveRtsp::sanitized_url>("sanitized_url"),
    field<&ProbeSource::LiveRtsp::transport>("transport"),
    field<&ProbeSource::LiveRtsp::user_agent>("user_agent"),
    field<&ProbeSource::LiveRtsp::remote_addr>("remote_addr"),
};
constexpr json::RecordSpec kLive{"struct variant ProbeSource::LiveRtsp",
                                 "struct variant ProbeSource::LiveRtsp with 4 elements", kLiveFields};

constexpr std::array kCaptureFields = {
    field<&ProbeSource::PacketCapture::file_name>("file_name"),
    field<&ProbeSource::PacketCapture::format>("format"),
    field<&ProbeSource::PacketCapture::capture_packets>("capture_packets"),
};
constexpr json::RecordSpec kCapture{"struct variant ProbeSource::PacketCapture",
                                    "struct variant ProbeSource::PacketCapture with 3 elements", kCaptureFields};

constexpr std::array kSessionFileFields = {field<&ProbeSource::SessionFile::file_name>("file_name")};
constexpr json::RecordSpec kSessionFile{"struct variant ProbeSource::SessionFile",
                                        "struct variant ProbeSource::SessionFile with 1 element", kSessionFileFields};

// The spec and storage of the variant with the given index.
template <typename Visit>
bool with_variant(std::size_t index, ProbeSource& source, Visit&& visit) {
  // emplace destroys whatever the source held and builds the chosen alternative with default
  // values, and the pointer given to visit leads into the source itself. The default case stands
  // for index 4, the last one read_kind can return.
  switch (index) {
    case 0: return visit(&source.value.emplace<ProbeSource::Empty>(), kEmpty);
    case 1: return visit(&source.value.emplace<ProbeSource::Sample>(), kSample);
    case 2: return visit(&source.value.emplace<ProbeSource::LiveRtsp>(), kLive);
    case 3: return visit(&source.value.emplace<ProbeSource::PacketCapture>(), kCapture);
    default: return visit(&source.value.emplace<ProbeSource::SessionFile>(), kSessionFile);
  }
}

// The index is set only when a text matches. The quote is tested first, so a number or an object
// is reported as a wrong type rather than as an unknown kind.
bool read_kind(json::Reader& r, std::size_t& index) {
  if (r.peek() != '"') return r.invalid_type("variant identifier");
  std::string text;
  if (!r.read_string(text)) return false;
  for (std::size_t i = 0; i < kKindTexts.size(); ++i) {
    if (kKindTexts[i] == text) {
      index = i;
      return true;
    }
  }
  return r.fail_at(r.position(), json::unknown_variant_message(text, kKindTexts));
}

// Reads in two passes. For {"scenario_name":"x","kind":"sample"} the loop holds the first member's
// key and offset, then learns index 1, and only after the closing brace is the held value read
// into a Sample.
bool read_object_form(json::Reader& r, ProbeSource& source) {
  if (!r.begin_object()) return false;
  std::optional<std::size_t> kind;
  std::vector<json::HeldEntry> held;
  bool first = true;
  std::string_view key;
  for (;;) {
    const auto next = r.next_member(first, key);
    if (next == json::Reader::Next::Error) return false;
    if (next == json::Reader::Next::End) break;
    if (key == "kind") {
      // A second kind is refused before its value is read, so the error points at the key.
      if (kind) return r.fail_at(r.key_end(), "duplicate field `kind`");
      std::size_t index = 0;
      if (!read_kind(r, index)) return false;
      kind = index;
      continue;
    }
    // The key is copied because the next call to next_member reuses the view.
    json::HeldEntry entry{std::string(key), 0};
    // The result is not needed; peek is called for its effect on the position, which is taken
    // right after as the start of the value.
    r.peek();
    entry.value_offset = r.position();
    if (!r.skip_value()) return false;
    held.push_back(std::move(entry));
  }
  // Only the end of the object proves that the kind is absent; an empty object ends here too.
  if (!kind) return r.fail_at(r.position(), "missing field `kind`");
  // The source is first touched here, so any earlier failure leaves it as it was. If a field fails
  // from here on, the source already holds the new alternative.
  return with_variant(*kind, source, [&](void* variant, const json::RecordSpec& spec) {
    return json::read_record_from_entries(r, variant, spec, held);
  });
}

// The kind must be the first element, as the others have no names to be told apart by.
// ["session-file","a.json"] gives index 4 and one held offset, which is read as file_name.
bool read_array_form(json::Reader& r, ProbeSource& source) {
  if (!r.begin_array()) return false;
  bool first = true;
  switch (r.next_element(first)) {
    case json::Reader::Next::Error: return false;
    case json::Reader::Next::End: return r.fail_at(r.position(), "missing field `kind`");
    case json::Reader::Next::Item: break;
  }
  std::size_t kind = 0;
  if (!read_kind(r, kind)) return false;
  std::vector<std::size_t> held;
  for (;;) {
    const auto next = r.next_element(first);
    if (next == json::Reader::Next::Error) return false;
    if (next == json::Reader::Next::End) break;
    r.peek();
    held.push_back(r.position());
    if (!r.skip_value()) return false;
  }
  return with_variant(kind, source, [&](void* variant, const json::RecordSpec& spec) {
    return json::read_record_from_elements(r, variant, spec, held);
  });
}

}  // namespace

std::string_view kind_text(const ProbeSource& source) { return kKindTexts[source.value.index()]; }

// The kind goes first, and write_fields adds the variant's fields to the same object, between this
// begin and end. Empty matches none of the branches, so its object holds the kind alone.
void write_value(json::PrettyWriter& w, const ProbeSource& source) {
  w.begin_object();
  w.key("kind");
  w.string(kind_text(source));
  std::visit(
      [&](const auto& variant) {
        using Variant = std::decay_t<decltype(variant)>;
        if constexpr (std::is_same_v<Variant, ProbeSource::Sample>) json::write_fields(w, &variant, kSample);
        if constexpr (std::is_same_v<Variant, ProbeSource::LiveRtsp>) json::write_fields(w, &variant, kLive);
        if constexpr (std::is_same_v<Variant, ProbeSource::PacketCapture>) json::write_fields(w, &variant, kCapture);
        if constexpr (std::is_same_v<Variant, ProbeSource::SessionFile>) json::write_fields(w, &variant, kSessionFile);
      },
      source.value);
  w.end_object();
}

bool read_value(json::Reader& r, ProbeSource& source) {
  switch (r.peek()) {
    case '{': return read_object_form(r, source);
    case '[': return read_array_form(r, source);
    default: return r.invalid_type("internally tagged enum ProbeSource");
  }
}

// The index found in the text table is cast straight to the enum, so both must keep the same
// order. The preference is assigned only after a successful read.
bool read_value(json::Reader& r, TransportPreference& preference) {
  std::size_t index = 0;
  if (!json::read_unit_variant(r, kTransportPreferenceTexts, index, /*allow_empty_object=*/true)) return false;
  preference = static_cast<TransportPreference>(index);
  return true;
}

}  // namespace korvane::domain
