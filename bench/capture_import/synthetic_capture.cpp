#include "synthetic_capture.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

namespace korvane::bench {

namespace {

using Bytes = std::vector<std::uint8_t>;

class Writer {
 public:
  explicit Writer(const std::string& path) : file_(std::fopen(path.c_str(), "wb"), std::fclose) {
    const std::uint32_t header[] = {0xA1B2C3D4, 0x00040002, 0, 0, 262144, 1};
    std::fwrite(header, sizeof header, 1, file_.get());
    written_ = sizeof header;
  }

  void tcp(std::uint64_t time_us, bool from_server, const Bytes& payload) {
    std::uint8_t frame[54] = {};
    frame[12] = 0x08;
    std::uint8_t* ip = frame + 14;
    ip[0] = 0x45;
    const auto ip_length = static_cast<std::uint16_t>(40 + payload.size());
    ip[2] = static_cast<std::uint8_t>(ip_length >> 8);
    ip[3] = static_cast<std::uint8_t>(ip_length);
    ip[8] = 64;
    ip[9] = 6;
    ip[12] = 127; ip[15] = 1;
    ip[16] = 127; ip[19] = 1;
    std::uint8_t* tcp = ip + 20;
    const std::uint16_t src = from_server ? 554 : 50000;
    const std::uint16_t dst = from_server ? 50000 : 554;
    tcp[0] = static_cast<std::uint8_t>(src >> 8); tcp[1] = static_cast<std::uint8_t>(src);
    tcp[2] = static_cast<std::uint8_t>(dst >> 8); tcp[3] = static_cast<std::uint8_t>(dst);
    tcp[12] = 0x50;
    tcp[13] = 0x18;
    const std::uint32_t record[4] = {static_cast<std::uint32_t>(time_us / 1'000'000),
                                     static_cast<std::uint32_t>(time_us % 1'000'000),
                                     static_cast<std::uint32_t>(sizeof frame + payload.size()),
                                     static_cast<std::uint32_t>(sizeof frame + payload.size())};
    std::fwrite(record, sizeof record, 1, file_.get());
    std::fwrite(frame, sizeof frame, 1, file_.get());
    std::fwrite(payload.data(), 1, payload.size(), file_.get());
    written_ += sizeof record + sizeof frame + payload.size();
  }

  std::uint64_t written() const { return written_; }

 private:
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
  std::uint64_t written_ = 0;
};

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

Bytes interleaved_rtp(std::uint16_t seq, std::uint32_t ts, bool marker, const Bytes& payload) {
  Bytes p = {'$', 0, 0, 0, 0x80, static_cast<std::uint8_t>((marker ? 0x80 : 0) | 96),
             static_cast<std::uint8_t>(seq >> 8), static_cast<std::uint8_t>(seq),
             static_cast<std::uint8_t>(ts >> 24), static_cast<std::uint8_t>(ts >> 16),
             static_cast<std::uint8_t>(ts >> 8), static_cast<std::uint8_t>(ts), 0x12, 0x34, 0x56, 0x78};
  p.resize(16 + payload.size());
  std::copy(payload.begin(), payload.end(), p.begin() + 16);
  const auto length = static_cast<std::uint16_t>(p.size() - 4);
  p[2] = static_cast<std::uint8_t>(length >> 8);
  p[3] = static_cast<std::uint8_t>(length);
  return p;
}

}  // namespace

SyntheticCapture write_synthetic_capture(const std::string& path, std::uint64_t target_bytes,
                                         double megabits_per_second) {
  Writer w(path);
  std::uint64_t t = 1'700'000'000'000'000;
  const std::string sdp =
      "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=bench\r\nt=0 0\r\nm=video 0 RTP/AVP 96\r\n"
      "a=rtpmap:96 H264/90000\r\na=fmtp:96 packetization-mode=1;sprop-parameter-sets=Z0IAHpWoLQSZ,aM48gA==\r\n"
      "a=control:track1\r\n";
  w.tcp(t += 1000, false, text("DESCRIBE rtsp://127.0.0.1/bench RTSP/1.0\r\nCSeq: 1\r\n\r\n"));
  w.tcp(t += 1000, true, text("RTSP/1.0 200 OK\r\nCSeq: 1\r\nContent-Base: rtsp://127.0.0.1/bench/\r\n"
                              "Content-Type: application/sdp\r\nContent-Length: " + std::to_string(sdp.size()) +
                              "\r\n\r\n" + sdp));
  w.tcp(t += 1000, false, text("SETUP rtsp://127.0.0.1/bench/track1 RTSP/1.0\r\nCSeq: 2\r\n"
                               "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n\r\n"));
  w.tcp(t += 1000, true, text("RTSP/1.0 200 OK\r\nCSeq: 2\r\nTransport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n"
                              "Session: 1\r\n\r\n"));
  w.tcp(t += 1000, false, text("PLAY rtsp://127.0.0.1/bench/ RTSP/1.0\r\nCSeq: 3\r\nSession: 1\r\n\r\n"));
  w.tcp(t += 1000, true, text("RTSP/1.0 200 OK\r\nCSeq: 3\r\nSession: 1\r\n\r\n"));

  constexpr std::size_t kBody = 1400;
  const double bytes_per_frame = megabits_per_second * 1e6 / 8.0 / 30.0;
  const auto packets_per_frame = static_cast<std::uint32_t>(bytes_per_frame / kBody) + 1;
  const std::uint64_t start = t;
  SyntheticCapture result;
  std::uint16_t seq = 0;
  for (std::uint32_t frame = 0; w.written() < target_bytes; ++frame) {
    const std::uint64_t frame_time = start + static_cast<std::uint64_t>(frame) * 33'333;
    const std::uint32_t ts = frame * 3000;
    const std::uint8_t type = frame % 30 == 0 ? 5 : 1;
    for (std::uint32_t i = 0; i < packets_per_frame; ++i) {
      Bytes payload(2 + kBody, 0x5A);
      payload[0] = 0x7C;
      payload[1] = static_cast<std::uint8_t>((i == 0 ? 0x80 : 0) | (i + 1 == packets_per_frame ? 0x40 : 0) | type);
      w.tcp(frame_time + i * 10, true, interleaved_rtp(seq++, ts, i + 1 == packets_per_frame, payload));
      ++result.rtp_packets;
    }
    if (frame % 30 == 0) {
      Bytes sr = {'$', 1, 0, 28, 0x80, 200, 0, 6, 0x12, 0x34, 0x56, 0x78};
      sr.resize(32, 0);
      w.tcp(frame_time + 5, true, sr);
    }
    result.seconds = static_cast<double>(frame) / 30.0;
  }
  result.bytes = w.written();
  return result;
}

}  // namespace korvane::bench
