/*
 * Builds a pcap byte by byte so that imports can be timed on files of a chosen size and packet
 * shape. write_synthetic_capture first writes an RTSP handshake, then whole video frames until the
 * byte count kept by Writer reaches the target. Each packet is assembled from the inside out: RTP
 * or RTCP bytes, an interleaved frame or a UDP header around them, then IPv4, Ethernet and the
 * pcap record header. Writer holds the file and the TCP sequence numbers, so the order of its
 * calls is the order of the records.
 */
#include "synthetic_capture.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

namespace korvane::bench {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The RTP ports are repeated as text in the Transport headers of write_handshake (50002-50003 and
// 6970-6971). Change both together, or the media will run on ports the session never announced.
constexpr std::uint16_t kRtspPort = 554;
constexpr std::uint16_t kClientPort = 50000;
constexpr std::uint16_t kServerRtpPort = 6970;
constexpr std::uint16_t kClientRtpPort = 50002;

// Network byte order, high byte first: 554 is 0x022A and is stored as 02 2A.
void put16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 8);
  at[1] = static_cast<std::uint8_t>(value);
}

class Writer {
 public:
  explicit Writer(const std::string& path) : file_(std::fopen(path.c_str(), "wb"), std::fclose) {
    // The pcap file header in the machine's own byte order, which readers tell from the magic
    // number. On a little-endian machine the second word gives version 2.4; the last two are the
    // snapshot length and link type 1, Ethernet.
    const std::uint32_t header[] = {0xA1B2C3D4, 0x00040002, 0, 0, 262144, 1};
    std::fwrite(header, sizeof header, 1, file_.get());
    written_ = sizeof header;
  }

  void tcp(std::uint64_t time_us, bool from_server, const Bytes& payload) {
    // 14 bytes of Ethernet, 20 of IPv4 and 20 of TCP. Fields not set below, such as the
    // acknowledgement number and checksums, stay zero.
    std::uint8_t frame[54] = {};
    ip_header(frame, 6, 20 + payload.size());
    std::uint8_t* tcp = frame + 34;
    put16(tcp, from_server ? kRtspPort : kClientPort);
    put16(tcp + 2, from_server ? kClientPort : kRtspPort);
    // Each direction counts its own payload bytes, so consecutive segments join without a gap and
    // a reader can reassemble the stream.
    const std::uint32_t sequence = from_server ? server_sequence_ : client_sequence_;
    tcp[4] = static_cast<std::uint8_t>(sequence >> 24);
    tcp[5] = static_cast<std::uint8_t>(sequence >> 16);
    tcp[6] = static_cast<std::uint8_t>(sequence >> 8);
    tcp[7] = static_cast<std::uint8_t>(sequence);
    (from_server ? server_sequence_ : client_sequence_) += static_cast<std::uint32_t>(payload.size());
    // A header of five 32-bit words without options, then the PSH and ACK flags.
    tcp[12] = 0x50;
    tcp[13] = 0x18;
    record(time_us, frame, sizeof frame, payload);
  }

  // RTP goes between the RTP ports, RTCP between the ports after them.
  void udp(std::uint64_t time_us, bool rtcp, const Bytes& payload) {
    std::uint8_t frame[42] = {};
    ip_header(frame, 17, 8 + payload.size());
    std::uint8_t* udp = frame + 34;
    put16(udp, static_cast<std::uint16_t>(kServerRtpPort + (rtcp ? 1 : 0)));
    put16(udp + 2, static_cast<std::uint16_t>(kClientRtpPort + (rtcp ? 1 : 0)));
    // The UDP length includes its own 8 header bytes. The checksum after it stays zero, which in
    // IPv4 means none was computed.
    put16(udp + 4, static_cast<std::uint16_t>(8 + payload.size()));
    record(time_us, frame, sizeof frame, payload);
  }

  std::uint64_t written() const { return written_; }

 private:
  static void ip_header(std::uint8_t* frame, std::uint8_t protocol, std::size_t ip_payload) {
    frame[12] = 0x08;
    std::uint8_t* ip = frame + 14;
    ip[0] = 0x45;
    put16(ip + 2, static_cast<std::uint16_t>(20 + ip_payload));
    ip[8] = 64;
    ip[9] = protocol;
    ip[12] = 127; ip[15] = 1;
    ip[16] = 127; ip[19] = 1;
  }

  void record(std::uint64_t time_us, const std::uint8_t* frame, std::size_t frame_size, const Bytes& payload) {
    // Captured and original length are equal because no packet is cut short.
    const auto length = static_cast<std::uint32_t>(frame_size + payload.size());
    const std::uint32_t header[4] = {static_cast<std::uint32_t>(time_us / 1'000'000),
                                     static_cast<std::uint32_t>(time_us % 1'000'000), length, length};
    std::fwrite(header, sizeof header, 1, file_.get());
    std::fwrite(frame, 1, frame_size, file_.get());
    std::fwrite(payload.data(), 1, payload.size(), file_.get());
    written_ += sizeof header + length;
  }

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
  std::uint64_t written_ = 0;
  std::uint32_t server_sequence_ = 1;
  std::uint32_t client_sequence_ = 1;
};

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

Bytes rtp(std::uint16_t seq, std::uint32_t ts, bool marker, const Bytes& payload) {
  // Version 2, payload type 96 as in the SDP's rtpmap line, with the marker in the top bit of the
  // second byte. The SSRC is the one sender_report uses, which ties the reports to this stream.
  Bytes p = {0x80, static_cast<std::uint8_t>((marker ? 0x80 : 0) | 96),
             static_cast<std::uint8_t>(seq >> 8), static_cast<std::uint8_t>(seq),
             static_cast<std::uint8_t>(ts >> 24), static_cast<std::uint8_t>(ts >> 16),
             static_cast<std::uint8_t>(ts >> 8), static_cast<std::uint8_t>(ts), 0x12, 0x34, 0x56, 0x78};
  p.insert(p.end(), payload.begin(), payload.end());
  return p;
}

// RTP or RTCP on an interleaved channel: '$', channel, 16-bit length, packet.
Bytes interleaved(std::uint8_t channel, const Bytes& packet) {
  // The length covers the packet without these four bytes: 1,414 bytes is 0x0586, stored as 05 86.
  Bytes framed = {'$', channel, 0, 0};
  put16(framed.data() + 2, static_cast<std::uint16_t>(packet.size()));
  framed.insert(framed.end(), packet.begin(), packet.end());
  return framed;
}

Bytes sender_report() {
  // The length field counts 32-bit words minus one: 28 bytes are 7 words, hence 6. The timestamps
  // and counters stay zero.
  Bytes sr = {0x80, 200, 0, 6, 0x12, 0x34, 0x56, 0x78};
  sr.resize(28, 0);
  return sr;
}

// Advances the caller's clock by 1 ms for each of the six messages, so the media that follows
// starts from the time of the PLAY answer.
void write_handshake(Writer& w, std::uint64_t& t, MediaTransport transport) {
  const std::string sdp =
      "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=bench\r\nt=0 0\r\nm=video 0 RTP/AVP 96\r\n"
      "a=rtpmap:96 H264/90000\r\na=fmtp:96 packetization-mode=1;sprop-parameter-sets=Z0IAHpWoLQSZ,aM48gA==\r\n"
      "a=control:track1\r\n";
  const std::string setup_transport = transport == MediaTransport::Udp
                                          ? "RTP/AVP;unicast;client_port=50002-50003"
                                          : "RTP/AVP/TCP;unicast;interleaved=0-1";
  const std::string answer_transport = transport == MediaTransport::Udp
                                           ? setup_transport + ";server_port=6970-6971"
                                           : setup_transport;
  w.tcp(t += 1000, false, text("DESCRIBE rtsp://127.0.0.1/bench RTSP/1.0\r\nCSeq: 1\r\n\r\n"));
  // Content-Length is taken from the SDP itself, so the SDP can be edited without making the
  // message boundary wrong.
  w.tcp(t += 1000, true, text("RTSP/1.0 200 OK\r\nCSeq: 1\r\nContent-Base: rtsp://127.0.0.1/bench/\r\n"
                              "Content-Type: application/sdp\r\nContent-Length: " + std::to_string(sdp.size()) +
                              "\r\n\r\n" + sdp));
  w.tcp(t += 1000, false, text("SETUP rtsp://127.0.0.1/bench/track1 RTSP/1.0\r\nCSeq: 2\r\nTransport: " +
                               setup_transport + "\r\n\r\n"));
  w.tcp(t += 1000, true, text("RTSP/1.0 200 OK\r\nCSeq: 2\r\nTransport: " + answer_transport +
                              "\r\nSession: 1\r\n\r\n"));
  w.tcp(t += 1000, false, text("PLAY rtsp://127.0.0.1/bench/ RTSP/1.0\r\nCSeq: 3\r\nSession: 1\r\n\r\n"));
  w.tcp(t += 1000, true, text("RTSP/1.0 200 OK\r\nCSeq: 3\r\nSession: 1\r\n\r\n"));
}

}  // namespace

SyntheticCapture write_synthetic_capture(const std::string& path, std::uint64_t target_bytes,
                                         const CaptureShape& shape) {
  Writer w(path);
  std::uint64_t t = 1'700'000'000'000'000;
  write_handshake(w, t, shape.transport);
  const auto send = [&](std::uint64_t time_us, std::uint8_t channel, const Bytes& packet) {
    if (shape.transport == MediaTransport::Udp) {
      w.udp(time_us, channel == 1, packet);
    } else {
      // Interleaved media is sent as server data, continuing the sequence numbers of the RTSP
      // answers.
      w.tcp(time_us, true, interleaved(channel, packet));
    }
  };

  const double bytes_per_frame = shape.megabits_per_second * 1e6 / 8.0 / 30.0;
  // Rounds down and adds one: 4 Mbit/s is about 16,667 bytes a frame, and with 130-byte fragments
  // 128.2 becomes 129 packets. Every fragment is full, so the real rate is slightly above the one
  // asked for.
  const auto packets_per_frame = static_cast<std::uint32_t>(bytes_per_frame / static_cast<double>(shape.fragment_bytes)) + 1;
  const std::uint64_t start = t;
  SyntheticCapture result;
  std::uint16_t seq = 0;
  Bytes payload(2 + shape.fragment_bytes, 0x5A);
  // The size is checked between frames only, so the last frame is always complete and the file can
  // end somewhat past the target. A target smaller than the handshake yields no media at all.
  for (std::uint32_t frame = 0; w.written() < target_bytes; ++frame) {
    const std::uint64_t frame_time = start + static_cast<std::uint64_t>(frame) * 33'333;
    // 90,000 clock ticks a second at 30 frames a second make 3,000 per frame.
    const std::uint32_t ts = frame * 3000;
    const std::uint8_t type = frame % 30 == 0 ? 5 : 1;
    for (std::uint32_t i = 0; i < packets_per_frame; ++i) {
      payload[0] = 0x7C;
      // The FU header: start bit on the first fragment, end bit on the last, and the NAL type. A
      // keyframe of several packets goes 0x85, 0x05, then 0x45 at the end.
      payload[1] = static_cast<std::uint8_t>((i == 0 ? 0x80 : 0) | (i + 1 == packets_per_frame ? 0x40 : 0) | type);
      // The sequence number wraps from 65,535 to 0, as RTP expects. Packets of a frame are 10 µs
      // apart.
      send(frame_time + i * 10, 0, rtp(seq++, ts, i + 1 == packets_per_frame, payload));
      ++result.rtp_packets;
    }
    if (frame % 30 == 0) send(frame_time + 5, 1, sender_report());
    result.seconds = static_cast<double>(frame) / 30.0;
  }
  result.bytes = w.written();
  return result;
}

}  // namespace korvane::bench
