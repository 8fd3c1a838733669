/*
 * Fills a record from JSON and writes it back by walking a table of fields, handing the record as
 * an untyped pointer to each field's own read or write function. A live reader may find the record
 * as an object or as an array, while two further entry points take values located earlier and go
 * back to them by offset. Object input marks the fields it has met in one 64-bit mask, which
 * serves both the duplicate and the missing field errors. A failure can leave the record partly
 * filled, since fields are read one at a time before the later checks.
 */
#include "json/record.hpp"

#include <cstdint>

namespace korvane::json {

namespace {

// The index must stay below 64, the width of the mask, because a wider shift is undefined.
std::uint64_t bit(std::size_t index) { return std::uint64_t{1} << index; }

std::string duplicate_message(std::string_view name) { return "duplicate field `" + std::string(name) + "`"; }

std::string length_message(std::size_t count, std::string_view length_text) {
  return "invalid length " + std::to_string(count) + ", expected " + std::string(length_text);
}

// After the last member: the first required field that was not seen is missing.
bool check_required(Reader& r, const RecordSpec& spec, std::uint64_t seen, std::size_t offset) {
  for (std::size_t i = 0; i < spec.fields.size(); ++i) {
    if (spec.fields[i].presence == Presence::Required && !(seen & bit(i))) {
      return r.fail_at(offset, "missing field `" + std::string(spec.fields[i].name) + "`");
    }
  }
  return true;
}

bool read_object_form(Reader& r, void* record, const RecordSpec& spec) {
  if (!r.begin_object()) return false;
  std::uint64_t seen = 0;
  std::size_t hint = 0;
  bool first = true;
  std::string_view key;
  for (;;) {
    switch (r.next_member(first, key)) {
      case Reader::Next::Error: return false;
      case Reader::Next::End: return check_required(r, spec, seen, r.position());
      case Reader::Next::Item: break;
    }
    const std::size_t index = match_field(spec.fields, key, hint);
    if (index == spec.fields.size()) {
      // An unknown member is not an error, but its value must be consumed so that the reader
      // stands at the next member.
      if (!r.skip_value()) return false;
      continue;
    }
    if (seen & bit(index)) return r.fail_at(r.key_end(), duplicate_message(spec.fields[index].name));
    seen |= bit(index);
    // Members that follow table order match on the first comparison. After the last field the hint
    // equals the table size, which match_field tests before indexing.
    hint = index + 1;
    if (!spec.fields[index].read(r, record)) return false;
  }
}

bool read_array_form(Reader& r, void* record, const RecordSpec& spec) {
  if (!r.begin_array()) return false;
  bool first = true;
  for (std::size_t i = 0; i < spec.fields.size(); ++i) {
    switch (r.next_element(first)) {
      case Reader::Next::Error: return false;
      case Reader::Next::End: {
        // An early end is accepted only if every field from i onward is Trailing. With four fields
        // and just the last one Trailing, three elements pass and two fail with "invalid length
        // 2".
        bool rest_may_be_left_off = true;
        for (std::size_t j = i; j < spec.fields.size(); ++j) {
          rest_may_be_left_off = rest_may_be_left_off && spec.fields[j].presence == Presence::Trailing;
        }
        if (rest_may_be_left_off) return true;
        return r.fail_at(r.position(), length_message(i, spec.length_text));
      }
      case Reader::Next::Item: break;
    }
    if (!spec.fields[i].read(r, record)) return false;
  }
  return r.end_fixed_array();
}

}  // namespace

// Returns the table size when no name matches, so callers must test for that before they index.
std::size_t match_field(std::span<const FieldSpec> fields, std::string_view key, std::size_t hint) {
  if (hint < fields.size() && fields[hint].name == key) return hint;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name == key) return i;
  }
  return fields.size();
}

bool read_record(Reader& r, void* record, const RecordSpec& spec) {
  switch (r.peek()) {
    case '{': return read_object_form(r, record, spec);
    case '[': return read_array_form(r, record, spec);
    default: return r.invalid_type(spec.name_text);
  }
}

void write_fields(PrettyWriter& w, const void* record, const RecordSpec& spec) {
  for (const FieldSpec& field : spec.fields) {
    w.key(field.name);
    field.write(w, record);
  }
}

void write_record(PrettyWriter& w, const void* record, const RecordSpec& spec) {
  w.begin_object();
  write_fields(w, record, spec);
  w.end_object();
}

bool read_record_from_entries(Reader& r, void* record, const RecordSpec& spec,
                              std::span<const HeldEntry> entries) {
  std::uint64_t seen = 0;
  for (const HeldEntry& entry : entries) {
    const std::size_t index = match_field(spec.fields, entry.key, 0);
    if (index == spec.fields.size()) continue;
    if (seen & bit(index)) return r.fail_at(entry.value_offset, duplicate_message(spec.fields[index].name));
    seen |= bit(index);
    Reader value_reader = r.at(entry.value_offset);
    // The failure sits in the separate reader, so it is carried over to r, the one the caller
    // holds.
    if (!spec.fields[index].read(value_reader, record)) return r.adopt_error(value_reader);
  }
  return check_required(r, spec, seen, r.position());
}

// Stricter than the live array form: the counts must be equal, so Trailing fields cannot be left
// off here.
bool read_record_from_elements(Reader& r, void* record, const RecordSpec& spec,
                               std::span<const std::size_t> element_offsets) {
  if (element_offsets.size() != spec.fields.size()) {
    return r.fail_at(r.position(), length_message(element_offsets.size(), spec.length_text));
  }
  for (std::size_t i = 0; i < spec.fields.size(); ++i) {
    Reader value_reader = r.at(element_offsets[i]);
    if (!spec.fields[i].read(value_reader, record)) return r.adopt_error(value_reader);
  }
  return true;
}

}  // namespace korvane::json
