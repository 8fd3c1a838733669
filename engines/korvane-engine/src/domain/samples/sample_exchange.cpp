/*
 * Builds the RTSP transcript of the sample camera as finished records, with no network involved.
 * field_sample_exchange makes the SDP first, since its size and text go into the DESCRIBE answer,
 * then adds one request and five answers in order of time. The raw text of each record is composed
 * from the same headers that the record lists, so the two views agree.
 */
#include "domain/samples/sample_exchange.hpp"

#include <utility>

#include "domain/samples/sample_constants.hpp"

namespace korvane::domain::samples {
namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string stream_url() {
  return "rtsp://" + std::string(kCameraIp) + ":" + std::to_string(kRtspPort) + "/Streaming/Channels/101";
}

// The empty line after the headers is written even without a body, as RTSP needs it to end the
// header block. Content-Length is not added here; a caller with a body must list it.
std::string raw_message(std::string_view start_line, const std::vector<HeaderPair>& headers, std::string_view body) {
  std::string raw(start_line);
  raw += kCrLf;
  for (const auto& [name, value] : headers) raw += name + ": " + value + std::string(kCrLf);
  raw += kCrLf;
  raw += body;
  return raw;
}

// A camera answer; the fields a row does not name stay absent.
RtspExchangeRecord answer(std::string id, double offset_ms, std::string status, std::string method,
                          std::vector<HeaderPair> headers, std::string_view body = {}) {
  // The order matters: status and headers are used for the raw text before they are moved into the
  // record.
  RtspExchangeRecord r;
  r.id = std::move(id);
  r.offset_ms = offset_ms;
  r.direction = "server -> client";
  r.raw_redacted = raw_message("RTSP/1.0 " + status, headers, body);
  r.method_or_status = std::move(status);
  r.related_method = std::move(method);
  // The sequence number is taken from the first header, so each caller must pass a list that
  // starts with CSeq.
  r.cseq = headers.front().second;
  r.body_length = body.size();
  r.headers = std::move(headers);
  return r;
}

}  // namespace

// The literals must follow the sample constants: payload type 96 is kPayloadType, and
// profile-level-id 640028 is the second to fourth bytes of kSps, 0x64, 0x00 and 0x28.
std::string sample_sdp(std::string_view sps_b64, std::string_view pps_b64) {
  const std::string lines[] = {
      "v=0",
      "o=- 2251938844 2251938844 IN IP4 " + std::string(kCameraIp),
      "s=Media Presentation",
      "t=0 0",
      "a=control:*",
      "m=video 0 RTP/AVP 96",
      "a=rtpmap:96 H264/90000",
      "a=fmtp:96 packetization-mode=1; profile-level-id=640028; sprop-parameter-sets=" + std::string(sps_b64) + "," +
          std::string(pps_b64),
      "a=control:trackID=1",
      "m=audio 0 RTP/AVP 8",
      "a=rtpmap:8 PCMA/8000",
      "a=control:trackID=2",
  };
  std::string sdp;
  for (const auto& line : lines) sdp += line + std::string(kCrLf);
  return sdp;
}

std::vector<RtspExchangeRecord> field_sample_exchange(std::string_view sps_b64, std::string_view pps_b64) {
  const std::string request_line = "OPTIONS " + stream_url() + " RTSP/1.0";
  const std::string sdp = sample_sdp(sps_b64, pps_b64);
  const std::string session_with_timeout = std::string(kRtspSession) + ";timeout=60";
  // The ssrc is written in hexadecimal without a prefix and matches kSsrc, 0x12345678.
  const std::string interleaved = "RTP/AVP/TCP;unicast;interleaved=0-1;ssrc=12345678";

  std::vector<RtspExchangeRecord> records;
  records.reserve(6);

  RtspExchangeRecord options;
  options.id = "rtsp-1";
  options.offset_ms = 15.0;
  options.direction = "client -> server";
  options.method_or_status = request_line;
  options.related_method = "OPTIONS";
  options.cseq = "1";
  options.headers = {{"CSeq", "1"}, {"User-Agent", "Korvane/2.0"}};
  options.raw_redacted = raw_message(request_line, options.headers, {});
  records.push_back(std::move(options));

  records.push_back(answer("rtsp-2", 23.0, "200 OK", "OPTIONS",
                           {{"CSeq", "1"}, {"Public", "OPTIONS, DESCRIBE, PLAY, PAUSE, SETUP, TEARDOWN, GET_PARAMETER"}}));
  // Only the redacted placeholder of the nonce is kept; a sample never holds a real one.
  records.push_back(answer("rtsp-4", 34.0, "401 Unauthorized", "DESCRIBE",
                           {{"CSeq", "2"}, {"WWW-Authenticate", "Digest realm=\"IP Camera\", nonce=\"[REDACTED]\""}}));

  // The length is taken from the same string that is passed as the body, so header and body_length
  // cannot differ.
  auto describe = answer("rtsp-6", 52.0, "200 OK", "DESCRIBE",
                         {{"CSeq", "3"}, {"Content-Type", "application/sdp"}, {"Content-Length", std::to_string(sdp.size())}},
                         sdp);
  describe.content_type = "application/sdp";
  records.push_back(std::move(describe));

  auto setup = answer("rtsp-8", 64.0, "200 OK", "SETUP",
                      {{"CSeq", "4"}, {"Session", session_with_timeout}, {"Transport", interleaved}});
  setup.session = session_with_timeout;
  setup.transport = interleaved;
  records.push_back(std::move(setup));

  // seq and rtptime repeat kFirstSequence and kFirstRtpTimestamp as text, so they must change
  // together. The session here has no timeout, unlike in the SETUP answer.
  auto play = answer("rtsp-10", 79.0, "200 OK", "PLAY",
                     {{"CSeq", "5"}, {"Session", std::string(kRtspSession)}, {"RTP-Info", "url=trackID=1;seq=4101;rtptime=90000"}});
  play.session = std::string(kRtspSession);
  records.push_back(std::move(play));
  return records;
}

}  // namespace korvane::domain::samples
