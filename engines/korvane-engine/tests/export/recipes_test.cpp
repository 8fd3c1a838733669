#include "backend/export/recipes.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "domain/samples/sample_sessions.hpp"
#include "model/sanitized_url.hpp"
#include "shell_split.hpp"
#include "testing/process.hpp"

namespace korvane::backend::exports {
namespace {

using domain::ProbeSource;
using domain::StreamSession;
using korvane::testing::run_python;
using testing::split_as_bash_would;

constexpr std::string_view kFieldUrl = "rtsp://<USER>:<PASS>@ipcam.example.com:554/Streaming/Channels/101";

StreamSession live_session(std::string url, std::string transport_used, bool auth_used) {
  StreamSession session = StreamSession::empty();
  ProbeSource::LiveRtsp live;
  live.sanitized_url = std::move(url);
  session.source.value = live;
  session.transport_used = std::move(transport_used);
  session.auth_used = auth_used;
  return session;
}

TEST(VerificationRecipes, FieldSampleUsesPlaceholdersTcpAndTheFfmpegGo2rtcSource) {
  const auto recipes = verification_recipes(domain::samples::field_sample());
  const std::string url(kFieldUrl);
  const std::vector<VerificationRecipe> expected = {
      {"FFmpeg", "Verify clean decode & remux",
       "ffmpeg -loglevel warning -rtsp_transport tcp -fflags +genpts -i \"" + url + "\" -t 10 -c copy -f null -",
       "Forces TCP interleaved transport to bypass UDP drops/NAT and checks bitstream continuity."},
      {"FFprobe", "Inspect frame types & GOP cadence",
       "ffprobe -v error -rtsp_transport tcp -select_streams v:0 -show_entries frame=pict_type,pkt_pts_time,pkt_size "
       "-of csv=p=0 \"" + url + "\" | head -n 60",
       "Prints exact I/P/B frame intervals to verify camera GOP settings."},
      {"OpenCV", "Python AI pipeline capture (no hang)",
       "OPENCV_FFMPEG_CAPTURE_OPTIONS=\"rtsp_transport;tcp|timeout;5000000\" python3 -c \"import cv2; "
       "cap=cv2.VideoCapture('" + url + "', cv2.CAP_FFMPEG); print('opened:', cap.isOpened(), cap.read()[0])\"",
       "Pins OpenCV FFmpeg transport + 5s socket timeout (FFmpeg 5+ `timeout` option) so inference workers never "
       "deadlock."},
      {"GStreamer", "Low-latency RTSP depay pipeline",
       "gst-launch-1.0 rtspsrc location=\"" + url +
           "\" protocols=tcp latency=150 ! rtph264depay ! h264parse ! fakesink silent=false",
       "Tests depayloader and parser stability with explicit 150 ms jitter buffer."},
      {"go2rtc", "Frigate / Home Assistant stream config",
       "streams:\n  camera_main:\n    - ffmpeg:" + url + "#video=copy#raw=-rtsp_transport tcp",
       "Valid go2rtc/Frigate stream config matching the verified transport path."},
  };
  EXPECT_EQ(recipes, expected);
}

TEST(VerificationRecipes, BaselineTransportTextSaysTcp) {
  const auto recipes = verification_recipes(domain::samples::baseline_sample());
  EXPECT_THAT(recipes[0].command, ::testing::HasSubstr("-rtsp_transport tcp"));
  EXPECT_THAT(recipes[3].command, ::testing::HasSubstr("protocols=tcp"));
}

TEST(VerificationRecipes, TransportAndUrlRules) {
  struct Case {
    std::string name;
    StreamSession session;
    std::string url;
    bool tcp;
  };
  StreamSession capture = StreamSession::empty();
  ProbeSource::PacketCapture pcap;
  pcap.file_name = "cam.pcap";
  capture.source.value = pcap;
  capture.auth_used = true;
  StreamSession file = StreamSession::empty();
  file.source.value = ProbeSource::SessionFile{.file_name = "a.kvsession"};
  StreamSession dual_tcp = live_session("rtsp://10.0.0.2/s", "RTP/AVP (unicast)", false);
  dual_tcp.dual_transport.emplace();
  dual_tcp.dual_transport->tcp_ok = true;
  StreamSession dual_both = dual_tcp;
  dual_both.dual_transport->udp_ok = true;
  const std::vector<Case> cases = {
      {"empty", StreamSession::empty(), std::string(kPlaceholderUrl), false},
      {"capture with auth", capture, std::string(kPlaceholderUrl), false},
      {"session file", file, std::string(kPlaceholderUrl), false},
      {"live udp", live_session("rtsp://10.0.0.2/s", "RTP/AVP;unicast", false), "rtsp://10.0.0.2/s", false},
      {"live tcp any case", live_session("rtsp://10.0.0.2/s", "rtp/avp/tcp", true), "rtsp://<USER>:<PASS>@10.0.0.2/s",
       true},
      {"two bytes never match", live_session("rtsp://10.0.0.2/s", "tc", false), "rtsp://10.0.0.2/s", false},
      {"dual tcp only", dual_tcp, "rtsp://10.0.0.2/s", true},
      {"dual both ok", dual_both, "rtsp://10.0.0.2/s", false},
      {"upper-case scheme is normalised", live_session("RTSP://10.0.0.2/s", "", false), "rtsp://10.0.0.2/s", false},
      {"http target", live_session("http://10.0.0.2/s", "TCP", true), std::string(kPlaceholderUrl), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto recipes = verification_recipes(c.session);
    ASSERT_EQ(recipes.size(), 5u);
    EXPECT_THAT(recipes[0].command, ::testing::HasSubstr("-i \"" + c.url + "\""));
    EXPECT_THAT(recipes[0].command, ::testing::HasSubstr(c.tcp ? "-rtsp_transport tcp" : "-rtsp_transport udp"));
    EXPECT_THAT(recipes[3].command, ::testing::HasSubstr(c.tcp ? "protocols=tcp" : "protocols=udp"));
    EXPECT_EQ(recipes[4].command, "streams:\n  camera_main:\n    - " +
                                      (c.tcp ? "ffmpeg:" + c.url + "#video=copy#raw=-rtsp_transport tcp"
                                             : c.url + "#backchannel=0"));
    EXPECT_EQ(recipes[0].description,
              c.tcp ? "Forces TCP interleaved transport to bypass UDP drops/NAT and checks bitstream continuity."
                    : "Checks continuous stream reception and timestamp monotonicity over UDP.");
  }
}

TEST(VerificationRecipes, DepayloaderFollowsTheCodec) {
  const std::vector<std::pair<std::string, std::string_view>> cases = {
      {"HEVC", "rtph265depay ! h265parse"}, {"h265", "rtph265depay ! h265parse"},
      {"HeVc", "rtph265depay ! h265parse"}, {"H.265", "rtph264depay ! h264parse"},
      {"", "rtph264depay ! h264parse"},     {"H264", "rtph264depay ! h264parse"},
  };
  for (const auto& [codec, depay] : cases) {
    StreamSession session = StreamSession::empty();
    session.video_spec.codec = codec;
    EXPECT_THAT(verification_recipes(session)[3].command, ::testing::HasSubstr(" ! " + std::string(depay) + " ! "))
        << codec;
  }
}

TEST(VerificationRecipes, CredentialsInAStoredUrlNeverReachACommand) {
  const auto recipes = verification_recipes(live_session("rtsp://admin:Canary-Pa55@cam.local/live", "TCP", true));
  for (const auto& recipe : recipes) {
    EXPECT_EQ(recipe.command.find("Canary-Pa55"), std::string::npos) << recipe.command;
    EXPECT_EQ(recipe.command.find("admin"), std::string::npos) << recipe.command;
  }
  EXPECT_THAT(recipes[0].command, ::testing::HasSubstr("\"rtsp://<USER>:<PASS>@cam.local/live\""));
}

TEST(CommandSafeUrl, EncodesWhatAShellPythonOrYamlWouldRead) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"rtsp://cam:554/a/b?x=1&y=[2];z=(3)*+,@~_.-", "rtsp://cam:554/a/b?x=1&y=[2];z=(3)*+,@~_.-"},
      {"rtsp://cam/$(id)", "rtsp://cam/%24(id)"},
      {"rtsp://cam/`id`", "rtsp://cam/%60id%60"},
      {"rtsp://cam/\"'\\", "rtsp://cam/%22%27%5C"},
      {"rtsp://cam/a b\tc\nd", "rtsp://cam/a%20b%09c%0Ad"},
      {"rtsp://cam/!!#frag", "rtsp://cam/%21%21%23frag"},
      {"rtsp://cam/%41%zz%4", "rtsp://cam/%41%25zz%254"},
      {"rtsp://cam/<x>{y}|^", "rtsp://cam/%3Cx%3E%7By%7D%7C%5E"},
      {"rtsp://cam/caf\xC3\xA9", "rtsp://cam/caf%C3%A9"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(command_safe_url(in), out) << in;
}

// A camera (or a session file from someone else) can put shell syntax into its URL. Every
// command must still split into the tool's arguments with the URL as one argument, and run
// nothing else.
TEST(VerificationRecipes, HostileUrlStaysOneArgumentInEveryContext) {
  const std::string hostile = "rtsp://cam.example/live$(touch pwned1)`touch pwned2`\"; touch pwned3 #'x\\y!!";
  for (const bool tcp : {true, false}) {
    SCOPED_TRACE(tcp ? "tcp" : "udp");
    const auto recipes = verification_recipes(live_session(hostile, tcp ? "TCP" : "UDP", true));
    const std::string url =
        "rtsp://<USER>:<PASS>@" + command_safe_url(rtsp::model::sanitize_url(hostile)).substr(7);
    for (const char c : std::string_view("$`\"'\\ #!")) EXPECT_EQ(url.find(c), std::string::npos) << c;
    const std::string transport = tcp ? "tcp" : "udp";

    auto ffmpeg = split_as_bash_would(recipes[0].command);
    EXPECT_EQ(ffmpeg.status, 0);
    EXPECT_EQ(ffmpeg.arguments, (std::vector<std::string>{"-loglevel", "warning", "-rtsp_transport", transport, "-fflags",
                                                          "+genpts", "-i", url, "-t", "10", "-c", "copy", "-f", "null",
                                                          "-"}));
    EXPECT_TRUE(ffmpeg.files_left.empty());

    auto ffprobe = split_as_bash_would(recipes[1].command);
    EXPECT_EQ(ffprobe.arguments,
              (std::vector<std::string>{"-v", "error", "-rtsp_transport", transport, "-select_streams", "v:0",
                                        "-show_entries", "frame=pict_type,pkt_pts_time,pkt_size", "-of", "csv=p=0",
                                        url}));
    EXPECT_TRUE(ffprobe.files_left.empty());

    auto opencv = split_as_bash_would(recipes[2].command);
    ASSERT_EQ(opencv.arguments.size(), 3u);
    EXPECT_EQ(opencv.arguments[0], "OPENCV_FFMPEG_CAPTURE_OPTIONS=rtsp_transport;" + transport + "|timeout;5000000");
    EXPECT_EQ(opencv.arguments[1], "-c");
    EXPECT_TRUE(opencv.files_left.empty());
    // The Python program itself must parse, with the URL as its one string literal.
    const auto literal = run_python(
        "import ast, sys\n"
        "body = ast.parse(sys.argv[1]).body\n"
        "assert len(body) == 3\n"
        "literal = body[1].value.args[0]\n"
        "assert isinstance(literal, ast.Constant)\n"
        "sys.stdout.write(literal.value)\n",
        {opencv.arguments[2]});
    EXPECT_EQ(literal.status, 0);
    EXPECT_EQ(literal.output, url);

    auto gst = split_as_bash_would(recipes[3].command);
    EXPECT_EQ(gst.arguments, (std::vector<std::string>{"rtspsrc", "location=" + url, "protocols=" + transport,
                                                       "latency=150", "!", "rtph264depay", "!", "h264parse", "!",
                                                       "fakesink", "silent=false"}));
    EXPECT_TRUE(gst.files_left.empty());

    const auto yaml = run_python(
        "import sys, yaml\n"
        "sys.stdout.write(yaml.safe_load(sys.argv[1])['streams']['camera_main'][0])\n",
        {recipes[4].command});
    EXPECT_EQ(yaml.status, 0);
    EXPECT_EQ(yaml.output, tcp ? "ffmpeg:" + url + "#video=copy#raw=-rtsp_transport tcp" : url + "#backchannel=0");
  }
}

}  // namespace
}  // namespace korvane::backend::exports
