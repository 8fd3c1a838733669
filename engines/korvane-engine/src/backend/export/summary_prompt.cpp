/*
 * Writes a session and its diagnosis as a text prompt that ends with a question to an assistant.
 * One pass appends the summary bullets, then the findings, handshake and tracks if there are any,
 * then the request. The markup argument decides how outside text is written: two local helpers
 * escape it for Markdown or leave it alone. The Markdown report uses this output as its opening
 * part.
 */
#include "backend/export/summary_prompt.hpp"

#include <algorithm>
#include <optional>

#include "backend/export/markdown_text.hpp"
#include "backend/export/redaction.hpp"
#include "common/decimal.hpp"
#include "domain/diagnosis/diagnosis.hpp"

namespace korvane::backend::exports {
namespace {

// Caps that keep the prompt short; entries past them are dropped without a note. The PDF report
// has larger limits of its own.
constexpr std::size_t kMaxFindings = 6;
constexpr std::size_t kMaxHandshakeSteps = 12;

std::string milliseconds_or_na(std::optional<double> ms) {
  return ms ? common::fixed(*ms, 0) + " ms" : "n/a";
}

// The length decides whether a GOP is shown at all: 2000 ms with 50 frames prints "2.00s (50f)",
// and a known length without a frame count prints "(0f)".
std::string gop_text(const domain::VideoStreamSpec& spec) {
  if (!spec.gop_ms) return "n/a";
  return common::fixed(*spec.gop_ms / 1000.0, 2) + "s (" + std::to_string(spec.gop_frames.value_or(0)) + "f)";
}

template <typename Number>
std::string number_or_dash(const std::optional<Number>& value) {
  // Zero is a real value here: payload type 0 prints as "0" and only a missing one as a dash.
  return value ? std::to_string(*value) : "-";
}

std::string text_or_dash(const std::optional<std::string>& value) { return value ? *value : "-"; }

void append_line(std::string& out, std::string_view line) {
  out += line;
  out += '\n';
}

}  // namespace

std::string ai_context_prompt(const domain::StreamSession& session, PromptMarkup markup) {
  // Texts that the camera or the capture wrote, outside code spans.
  const auto camera = [markup](std::string_view text) {
    // Plain markup returns the text unchanged, since backslashes and entities would only be noise
    // to a reader who does not render it.
    return markup == PromptMarkup::markdown ? markdown_inert_text(text) : std::string(text);
  };
  // The same in a code span, kept as written: no backtick of the text may end the span.
  const auto code = [markup](std::string_view text) {
    // A text holding one backtick gets two as delimiters in Markdown. Plain markup uses single
    // backticks whatever the text holds.
    return markup == PromptMarkup::markdown ? markdown_code_span(text) : "`" + std::string(text) + "`";
  };
  // The diagnosis is made afresh from the session passed in, so the verdict fits the figures
  // printed below it.
  const auto diagnosis = domain::diagnosis::diagnose(session);
  const auto& spec = session.video_spec;
  std::string out;
  // A starting size to save reallocations, not a limit on the prompt.
  out.reserve(2048);

  append_line(out, "# RTSP Stream Diagnostic Context (Korvane)");
  append_line(out, "");
  // The target and the track controls are sanitised here as well. Handshake texts are printed as
  // the session holds them; the Markdown report passes a session that was redacted beforehand.
  append_line(out, "- **Target**: " + code(redacted_display_target(session)) + " (credentials redacted)");
  append_line(out, "- **Transport**: " + code(session.transport_used));
  append_line(out, "- **Verdict**: `" + std::string(domain::display_name(diagnosis.boundary)) + "` — " +
                       camera(diagnosis.headline));
  append_line(out, "- **Root Cause**: " + diagnosis.root_cause);
  append_line(out, "- **Recommended Fix**: " + diagnosis.next_action);
  append_line(out, "- **Video Spec**: " + code(session.video_spec_summary()));
  append_line(out, "- **Startup**: TTFF(RTP) " + milliseconds_or_na(spec.time_to_first_rtp_ms) + " · First IDR " +
                       milliseconds_or_na(spec.time_to_first_idr_ms) + " · GOP " + gop_text(spec));
  append_line(out, "- **RTP Telemetry**: " + std::to_string(session.received_rtp_packets()) + " pkts · " +
                       std::to_string(session.total_lost_packets()) + " lost (" +
                       common::fixed(session.loss_ratio_pct(), 2) + "%) · peak jitter " +
                       common::fixed(session.peak_jitter_ms(), 1) + " ms · " +
                       common::fixed(session.total_bitrate_kbps(), 0) + " kbps · corrupted frames " +
                       std::to_string(spec.corrupted_frames) + "/" + std::to_string(spec.total_frames));
  // The bullet appears only if both transports were probed. It gives the packet count beside each
  // status, so a claimed success can be checked against the media that arrived.
  if (const auto& dual = session.dual_transport) {
    append_line(out, "- **TCP vs UDP Probe**: TCP=" + camera(dual->tcp_status) + " (" +
                         std::to_string(dual->tcp_rtp_packets) + " pkts) | UDP=" + camera(dual->udp_status) + " (" +
                         std::to_string(dual->udp_rtp_packets) + " pkts) | Winner: " + dual->winner + " — " +
                         dual->recommendation);
  }

  if (!diagnosis.findings.empty()) {
    append_line(out, "");
    append_line(out, "## Detected Findings");
    // Takes the leading findings in the order of the diagnosis, so with nine findings the last
    // three are left out.
    const std::size_t shown = std::min(diagnosis.findings.size(), kMaxFindings);
    for (std::size_t i = 0; i < shown; ++i) {
      const auto& f = diagnosis.findings[i];
      append_line(out, "- [" + std::string(domain::display_name(f.severity)) + "][" +
                           std::string(domain::display_name(f.boundary)) + "] **" + camera(f.title) + "** (" +
                           std::to_string(f.confidence) + "%): " + camera(f.detail) + " -> Fix: " + f.fix_action);
    }
  }

  if (!session.handshake.empty()) {
    append_line(out, "");
    append_line(out, "## RTSP Handshake Sequence");
    const std::size_t shown = std::min(session.handshake.size(), kMaxHandshakeSteps);
    for (std::size_t i = 0; i < shown; ++i) {
      const auto& step = session.handshake[i];
      // The round trip is optional per step: 12 ms adds " (12 ms)" to the end of the line, and a
      // missing one adds nothing.
      const std::string rtt = step.rtt_ms ? " (" + common::fixed(*step.rtt_ms, 0) + " ms)" : "";
      append_line(out, "- `+" + common::fixed(step.offset_ms, 0) + "ms` " + step.direction + " **" +
                           camera(step.stage_label) + "**: " + camera(step.summary) + rtt);
    }
  }

  if (!session.sdp_tracks.empty()) {
    append_line(out, "");
    append_line(out, "## SDP Tracks");
    for (const auto& track : session.sdp_tracks) {
      // The sanitiser runs only on a control that exists; a missing one stays empty, so that it
      // prints as a dash below.
      const std::optional<std::string> control =
          track.control ? std::optional<std::string>(redacted_url(*track.control)) : std::nullopt;
      append_line(out, "- " + code(track.id) + " " + camera(track.media) + " " + code(track.codec) +
                           " PT=" + number_or_dash(track.payload_type) + " clock=" + number_or_dash(track.clock_rate) +
                           " control=" + code(text_or_dash(control)) + " fmtp=" + code(text_or_dash(track.fmtp)));
    }
  }

  append_line(out, "");
  append_line(out, "## Ask");
  // The request comes last and says "above", so sections added later belong before it.
  append_line(out,
              "Based on the exact protocol, RTP, and GOP evidence above, explain the root cause and provide the "
              "exact camera/VMS/pipeline fix.");
  return out;
}

}  // namespace korvane::backend::exports
