/*
 * Chooses the changing texts of the window from the session, the probe progress and the number of
 * live cameras. The headline is the first that applies of probe progress, live count with title,
 * title with transport, and the bare title. Nothing is kept between calls, so equal inputs give
 * equal texts.
 */
#include "model/window_texts.hpp"

#include <algorithm>
#include <filesystem>

#include "common/decimal.hpp"
#include "common/unicode_whitespace.hpp"
#include "common/utf8.hpp"

namespace korvane::model {
namespace {

constexpr std::string_view kSeparator = " \u00B7 ";

// The number is held in a named local so that it outlives the lookup that formats it.
std::string count_text(const orvex::i18n::Catalog& catalog, std::string_view key, std::size_t count) {
  const std::string value = std::to_string(count);
  const orvex::i18n::FormatArg args[] = {{"count", value}};
  return catalog.lookup_format(key, args);
}

}  // namespace

// A session without a source has no label worth showing, so the catalog's window title stands in.
std::string workspace_title(const orvex::i18n::Catalog& catalog, const domain::StreamSession& session) {
  if (!std::holds_alternative<domain::ProbeSource::Empty>(session.source.value)) return session.source_label();
  return std::string(catalog.lookup("wall.window_title"));
}

std::string window_headline(const orvex::i18n::Catalog& catalog, const domain::StreamSession& session,
                            const std::optional<backend::shell::ProbeProgress>& progress, std::size_t live_count) {
  // A running probe hides everything else. The fraction is held to 0 to 1 before it is scaled: 0.5
  // shows as "(50%)", 1.7 as "(100%)", and a negative value as "(0%)".
  if (progress) {
    // NaN counts as nothing done yet.
    const double fraction = progress->fraction > 0 ? std::min(1.0, static_cast<double>(progress->fraction)) : 0.0;
    return progress->message + " (" + common::fixed(fraction * 100.0, 0) + "%)";
  }
  const std::string title = workspace_title(catalog, session);
  if (live_count > 0) return count_text(catalog, "status.live_badge", live_count) + std::string(kSeparator) + title;
  // A transport of white space only counts as none, which avoids a separator with nothing after
  // it. The text shown is the untrimmed one.
  if (!common::trim_unicode_whitespace(session.transport_used).empty()) {
    return title + std::string(kSeparator) + session.transport_used;
  }
  return title;
}

std::string live_streams_text(const orvex::i18n::Catalog& catalog, const domain::StreamSession& session,
                              std::size_t live_count) {
  // The live count shows only while the session has no RTP packets. Once it has some, its own
  // figures win even with cameras live; with neither, the figures are shown as zeros.
  if (live_count > 0 && session.received_rtp_packets() == 0) {
    return count_text(catalog, "status.live_streams", live_count);
  }
  return std::to_string(session.received_rtp_packets()) + " RTP" + std::string(kSeparator) +
         common::fixed(session.total_bitrate_kbps(), 0) + " kbps" + std::string(kSeparator) +
         common::fixed(session.peak_jitter_ms(), 1) + " ms jitter";
}

std::optional<std::string> hovered_file_name(std::span<const std::string> hovered_paths) {
  // Only the first item is looked at, however many are dragged.
  if (hovered_paths.empty() || hovered_paths.front().empty()) return std::nullopt;
  std::string name = std::filesystem::path(hovered_paths.front()).filename().string();
  // A path ending in a slash, such as "/a/b/", has an empty filename. File names may also hold
  // arbitrary bytes, hence the UTF-8 check before the name is displayed.
  if (name.empty() || name == "." || name == ".." || !common::is_valid_utf8(name)) return std::nullopt;
  return name;
}

}  // namespace korvane::model
