#pragma once
// The one way a session becomes a file: render the chosen kind, then write it atomically to
// exactly the path given. The extension of the path is the caller's business.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/result.hpp"
#include "domain/stream_session.hpp"

namespace korvane::backend::exports {

enum class ExportKind : std::uint8_t {
  JsonReport = 0,
  Markdown = 1,
  Html = 2,
  Pdf = 3,
  SessionArchive = 4,
  // The raw video elementary stream (.h264, .h265): the SDP's parameter sets, then every NAL
  // unit of the stream that arrived whole, behind a start code each. A NAL unit that reached
  // the capture damaged (a payload the capture cut short, a fragmented unit that lost a
  // fragment, its start or its end) is left out whole, so every NAL unit in the file is one
  // the stream carried, byte for byte.
  AnnexB = 5,
};

struct ExportOutcome {
  std::filesystem::path path;  // exactly as passed in
  std::uint64_t bytes_written = 0;
  ExportKind kind = ExportKind::JsonReport;
  // Set when the file is complete as stored but the session's bitstream was not: a raw
  // Annex-B export of a stream that hit the capture limit.
  std::optional<std::string> warning;

  bool operator==(const ExportOutcome&) const = default;
};

inline constexpr std::string_view kNoBitstreamError =
    "No H.264/H.265 video bitstream payloads were captured in this session.";

// The baseline is pinned baseline A; only the Markdown, HTML and PDF reports use it. The session
// and baseline are read only and nothing is kept.
Result<ExportOutcome> export_session(ExportKind kind, const std::filesystem::path& path,
                                     const domain::StreamSession& session,
                                     const std::optional<domain::StreamSession>& baseline);

}  // namespace korvane::backend::exports
