#pragma once
// The changing words of the window's chrome: the status bar's headline when no notice is
// shown, the workspace title, the status bar's right-hand text and the name of a file being
// dragged over the window. Catalog texts come from the view the caller built for the active
// language.
#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "backend/shell/probe_request.hpp"
#include "domain/stream_session.hpp"
#include "i18n/catalog.hpp"

namespace korvane::model {

// `live_count`: watched cameras whose live state is live.
std::string window_headline(const orvex::i18n::Catalog& catalog, const domain::StreamSession& session,
                            const std::optional<backend::shell::ProbeProgress>& progress, std::size_t live_count);

std::string workspace_title(const orvex::i18n::Catalog& catalog, const domain::StreamSession& session);

std::string live_streams_text(const orvex::i18n::Catalog& catalog, const domain::StreamSession& session,
                              std::size_t live_count);

// The last path component of the first item dragged over the window, when it is UTF-8.
std::optional<std::string> hovered_file_name(std::span<const std::string> hovered_paths);

}  // namespace korvane::model
