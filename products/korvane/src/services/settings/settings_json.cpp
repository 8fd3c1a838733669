/*
 * Converts the preferences to pretty-printed JSON and back, driven by one constexpr field table
 * for each record type. The same table serves writing and reading, so a field added to it takes
 * part in both directions. Settings goes straight to the record codec, while cameras and recent
 * sources get there through the write_value and read_value overloads, which pass on their own
 * tables. Top-level entries are marked as allowed to be missing; the nested records' entries are
 * not.
 */
#include "services/settings/settings_json.hpp"

#include <array>

#include "json/codecs.hpp"
#include "json/record.hpp"

namespace korvane::services::settings {

// Found by the codecs through argument-dependent lookup, beside the records.
void write_value(json::PrettyWriter& w, const SavedCamera& camera);
bool read_value(json::Reader& r, SavedCamera& camera);
void write_value(json::PrettyWriter& w, const RecentSource& entry);
bool read_value(json::Reader& r, RecentSource& entry);

namespace {

using json::field;
using json::FieldSpec;
using json::Presence;

// A top-level key may be missing (it keeps its default) and the array form may stop early,
// but a value that is present must be of the field's own type: null is no default.
constexpr FieldSpec defaulted(FieldSpec spec) {
  // The spec arrives by value, so only the table entry being built changes.
  spec.presence = Presence::Trailing;
  return spec;
}

// The order here fixes the order of the written keys and, in the array form, what each position
// means. A new field belongs at the end: put in the middle, it would shift the later values of an
// existing array into the wrong members.
constexpr std::array kSettingsFields = {
    defaulted(field<&Settings::schema_version>("schema_version")),
    defaulted(field<&Settings::theme>("theme")),
    defaulted(field<&Settings::language_code>("language_code")),
    defaulted(field<&Settings::default_transport>("default_transport")),
    defaulted(field<&Settings::default_user_agent>("default_user_agent")),
    defaulted(field<&Settings::probe_duration_secs>("probe_duration_secs")),
    defaulted(field<&Settings::connect_timeout_ms>("connect_timeout_ms")),
    defaulted(field<&Settings::wall_layout>("wall_layout")),
    defaulted(field<&Settings::saved_cameras>("saved_cameras")),
    defaulted(field<&Settings::recent_sources>("recent_sources")),
};
// The count in the second text is typed by hand and has to follow the table when a field is added
// or removed.
constexpr json::RecordSpec kSettingsSpec{"struct Settings", "struct Settings with 10 elements", kSettingsFields};

// These entries skip defaulted(), so they keep the presence that field<> itself gives them.
constexpr std::array kSavedCameraFields = {
    field<&SavedCamera::id>("id"),
    field<&SavedCamera::name>("name"),
    field<&SavedCamera::sanitized_url>("sanitized_url"),
    field<&SavedCamera::username>("username"),
    field<&SavedCamera::transport>("transport"),
    field<&SavedCamera::vendor>("vendor"),
};
constexpr json::RecordSpec kSavedCameraSpec{"struct SavedCamera", "struct SavedCamera with 6 elements",
                                            kSavedCameraFields};

constexpr std::array kRecentSourceFields = {
    field<&RecentSource::kind>("kind"),
    field<&RecentSource::label>("label"),
    field<&RecentSource::target>("target"),
    field<&RecentSource::transport>("transport"),
};
constexpr json::RecordSpec kRecentSourceSpec{"struct RecentSource", "struct RecentSource with 4 elements",
                                             kRecentSourceFields};

}  // namespace

void write_value(json::PrettyWriter& w, const RecentSource& entry) { json::write_record(w, &entry, kRecentSourceSpec); }
bool read_value(json::Reader& r, RecentSource& entry) { return json::read_record(r, &entry, kRecentSourceSpec); }

void write_value(json::PrettyWriter& w, const SavedCamera& camera) { json::write_record(w, &camera, kSavedCameraSpec); }
bool read_value(json::Reader& r, SavedCamera& camera) { return json::read_record(r, &camera, kSavedCameraSpec); }

std::string serialize(const Settings& settings) {
  json::PrettyWriter writer;
  json::write_record(writer, &settings, kSettingsSpec);
  return writer.take();
}

Result<Settings> from_json(std::string_view bytes) {
  json::Reader reader(bytes);
  Settings settings;  // every key the document leaves out keeps its default
  // The end is checked only after a whole record was read, and either failure leaves its message
  // in the same reader. For example, "{}" gives the default settings, while "{} x" is refused for
  // the text after the brace.
  if (!json::read_record(reader, &settings, kSettingsSpec) || !reader.expect_end()) {
    return fail(reader.error().describe());
  }
  return settings;
}

}  // namespace korvane::services::settings
