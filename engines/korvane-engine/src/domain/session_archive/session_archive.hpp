#pragma once
// The .kvsession archive: one pretty JSON envelope holding a session and, beside it, the
// session's Annex-B bytes in Base64. Older "v1" archives, of which only a small manifest
// is understood, open as an empty session.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.hpp"
#include "common/result.hpp"
#include "domain/diagnosis/diagnosis.hpp"
#include "domain/stream_session.hpp"
#include "korvane_version.hpp"

namespace korvane::domain::session_archive {

inline constexpr std::uint32_t kFormatVersion = 2;
inline constexpr std::string_view kProduct = "korvane";
inline constexpr std::string_view kProductVersion = korvane::kVersion;
// Sessions hold at most 16 MiB of Annex-B (about 22 MiB as Base64) beside their records;
// anything far beyond that is not an archive this program wrote, and is refused unread.
inline constexpr std::uint64_t kMaxArchiveBytes = 512ull * 1024 * 1024;
// The metadata value of metadata_keys::kAnnexBDropped on an archive whose stored Annex-B could
// not be decoded.
inline constexpr std::string_view kAnnexBDroppedValue = "dropped: annexBB64 is not valid Base64";

// The diagnosis step: the findings that replace the stored ones of an opened session. The
// program's own diagnosis unless a caller (a test) puts another in its place.
using Diagnose = std::function<std::vector<DiagnosticFinding>(const StreamSession&)>;

// The archive text, ending with the closing brace. Writing into memory cannot fail.
std::string write_archive(const StreamSession& session, const common::Clock& clock = {});

// Reads a file: the session with its annex_b restored and its findings replaced by
// `diagnose`, or one of the archive's error texts.
Result<StreamSession> read_archive(const std::filesystem::path& path,
                                   const Diagnose& diagnose = diagnosis::findings_of, const common::Clock& clock = {});

// The bytes of an archive file, read into one allocation of the file's size (a file that
// grows while it is read takes more), or the archive's read error text.
Result<std::string> read_archive_file(const std::filesystem::path& path);

// The same on a text already in memory; `file_name` names a legacy session's source.
Result<StreamSession> read_archive_text(std::string_view text, std::string_view file_name,
                                        const Diagnose& diagnose = diagnosis::findings_of,
                                        const common::Clock& clock = {});

}  // namespace korvane::domain::session_archive
