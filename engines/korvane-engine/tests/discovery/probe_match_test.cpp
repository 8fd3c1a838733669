/*
 * Checks how the text of a discovery answer becomes a DiscoveredCamera, and the exact text of the
 * Probe that asks for it, without opening a socket. The tests go from the parts to the whole:
 * element_text cuts an element out of the answer, decode_scope_value makes a scope readable, and
 * parse_probe_match joins such values with the sender's address. That address, passed in beside
 * the text, decides the host and the RTSP URL whatever the answer claims. The last test pins the
 * message build_probe_message makes around an id.
 */
#include "backend/discovery/probe_match.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>


namespace korvane::backend::discovery {
namespace {

// Binary mode hands the parser the file's bytes unchanged, line ends included, as a datagram
// would.
std::string fixture(const std::string& name) {
  std::ifstream file(std::string(KORVANE_TEST_DIR) + "/tests/discovery/fixtures/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The lookup is a text search and not an XML parse, and these cases fix its limits. In the
// attribute case the search settles on the end tag and reads from there to the next "</", which
// gives "after <e/>". Blank text counts as absent, so a caller gets nullopt and not an empty
// string. Trimming covers Unicode blanks too: the last case has an em space before the word and a
// no-break space after it.
TEST(ElementText, FindsTheFirstElementByLocalNameWithAnyPrefix) {
  struct Case {
    std::string xml, name;
    std::optional<std::string> text;
  } cases[] = {
      {"<d:XAddrs> http://a/ </d:XAddrs>", "XAddrs", "http://a/"},
      {"<XAddrs>x</XAddrs>", "XAddrs", "x"},
      {"<a:XAddrs>first</a:XAddrs><b:XAddrs>second</b:XAddrs>", "XAddrs", "first"},
      {"<d:XAddrs>   </d:XAddrs>", "XAddrs", std::nullopt},
      {"<d:XAddrs>never closed", "XAddrs", std::nullopt},
      {"<d:Scopes>a b</d:Scopes>", "XAddrs", std::nullopt},
      // A start tag with attributes is not matched; its end tag is, and what follows it is read.
      {"<d:Scopes M=\"x\">in</d:Scopes> after <e/></x>", "Scopes", "after <e/>"},
      {"<d:Scopes>\xE2\x80\x83wide\xC2\xA0</d:Scopes>", "Scopes", "wide"},
  };
  for (const auto& c : cases) EXPECT_EQ(element_text(c.xml, c.name), c.text) << c.xml;
}

// Other escapes stay as they are, so "%41" does not become "A". "%2520" is also unchanged: "%25"
// is not decoded, so no new "%20" arises from it. Underscores turn into blanks before the trim,
// which is why "_padded_" loses both ends.
TEST(DecodeScopeValue, DecodesOnlyBlanksSlashesAndUnderscores) {
  const std::pair<std::string, std::string> cases[] = {
      {"Front_Door%20Cam", "Front Door Cam"}, {"Lobby%2FEast", "Lobby/East"}, {"a%2fb", "a/b"},
      {"%41", "%41"},                         {"_padded_", "padded"},         {"%2520", "%2520"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(decode_scope_value(in), out) << in;
}

TEST(ParseProbeMatch, ReadsTheFixtureAnswers) {
  struct Case {
    std::string file, sender;
    // The braces below fill the members in order: host, name, vendor and RTSP URL first, then two
    // optional ones, the last being the XAddrs entry. Adding or reordering members means changing
    // these rows.
    DiscoveredCamera camera;
  } cases[] = {
      {"hikvision.xml",
       "192.168.1.64",
       {"192.168.1.64", "HIKVISION DS-2CD2143G2-I", "Hikvision", "rtsp://192.168.1.64:554/Streaming/Channels/101",
        "DS-2CD2143G2-I", "http://192.168.1.64/onvif/device_service"}},
      // Only the sender is trusted: XAddrs pointing elsewhere changes neither host nor URL.
      {"hikvision.xml",
       "10.0.0.99",
       {"10.0.0.99", "HIKVISION DS-2CD2143G2-I", "Hikvision", "rtsp://10.0.0.99:554/Streaming/Channels/101",
        "DS-2CD2143G2-I", "http://192.168.1.64/onvif/device_service"}},
      {"hardware_only.xml",
       "192.168.1.64",
       {"192.168.1.64", "DS-2CD2143", "Hikvision", "rtsp://192.168.1.64:554/Streaming/Channels/101", "DS-2CD2143",
        "http://192.168.1.64:80/onvif/device_service"}},
      {"no_xaddrs.xml",
       "192.168.1.30",
       {"192.168.1.30", "Front Door Cam", "Acme", "rtsp://192.168.1.30:554/stream1", std::nullopt, std::nullopt}},
      {"scopes_with_attributes.xml",
       "192.168.1.20",
       {"192.168.1.20", "ONVIF Camera (192.168.1.20)", "ONVIF Camera", "rtsp://192.168.1.20:554/stream1",
        std::nullopt, "http://192.168.1.20/onvif/device_service"}},
  };
  for (const auto& c : cases) {
    const auto camera = parse_probe_match(fixture(c.file), c.sender);
    // An assertion and not an expectation, because the next line dereferences the camera.
    ASSERT_TRUE(camera) << c.file;
    EXPECT_EQ(*camera, c.camera) << c.file << " from " << c.sender;
  }
  EXPECT_FALSE(parse_probe_match(fixture("capitals_only.xml"), "192.168.1.5"));
}

TEST(ParseProbeMatch, GuessesTheVendorFromManufacturerNameAndHardware) {
  const auto scopes = [](const std::string& list) {
    return "<d:ProbeMatch><d:Scopes>" + list + "</d:Scopes></d:ProbeMatch>";
  };
  struct Case {
    std::string scopes, vendor, path, name;
  } cases[] = {
      {"onvif://www.onvif.org/mfr/Dahua", "Dahua / Amcrest", "/cam/realmonitor?channel=1&subtype=0",
       "Dahua / Amcrest (192.168.1.20)"},
      {"onvif://www.onvif.org/hardware/IPC-HDW2431T", "Dahua / Amcrest", "/cam/realmonitor?channel=1&subtype=0",
       "IPC-HDW2431T"},
      {"ONVIF://WWW.ONVIF.ORG/NAME/axis_q1615", "Axis", "/axis-media/media.amp", "axis q1615"},
      {"onvif://www.onvif.org/name/RLC-810A onvif://www.onvif.org/mfr/Reolink", "Reolink", "/h264Preview_01_main",
       "RLC-810A"},
      {"onvif://www.onvif.org/hardware/Tapo%20C210", "TP-Link Tapo", "/stream1", "Tapo C210"},
      {"onvif://www.onvif.org/mfr/Ubiquiti onvif://www.onvif.org/name/UniFi_G4", "UniFi Protect", "/s0", "UniFi G4"},
      {"onvif://www.onvif.org/mfr/Acme", "Acme", "/stream1", "Acme (192.168.1.20)"},
      {"onvif://www.onvif.org/type/video_encoder", "ONVIF Camera", "/stream1", "ONVIF Camera (192.168.1.20)"},
      // A later scope of a kind replaces the earlier one; a name that decodes to nothing is kept.
      {"onvif://www.onvif.org/name/Old onvif://www.onvif.org/name/New", "ONVIF Camera", "/stream1", "New"},
      {"onvif://www.onvif.org/name/_", "ONVIF Camera", "/stream1", ""},
      // The first table row wins when words of two rows occur.
      {"onvif://www.onvif.org/mfr/Axis onvif://www.onvif.org/hardware/DS-2CD", "Hikvision",
       "/Streaming/Channels/101", "DS-2CD"},
  };
  for (const auto& c : cases) {
    const auto camera = parse_probe_match(scopes(c.scopes), "192.168.1.20");
    ASSERT_TRUE(camera) << c.scopes;
    EXPECT_EQ(camera->vendor, c.vendor) << c.scopes;
    // The path follows from the vendor, while the host is the sender and the port is 554 in each
    // case.
    EXPECT_EQ(camera->rtsp_url, "rtsp://192.168.1.20:554" + c.path) << c.scopes;
    EXPECT_EQ(camera->name, c.name) << c.scopes;
  }
}

TEST(ParseProbeMatch, TakesTheFirstOfTwoXAddrsAndKeepsAnEntryThatIsNotAUrl) {
  // XAddrs is a list separated by blanks, of which only the first entry is kept.
  auto camera = parse_probe_match("<d:XAddrs>http://192.168.1.9/a http://192.168.1.10/b</d:XAddrs>", "192.168.1.9");
  ASSERT_TRUE(camera);
  EXPECT_EQ(camera->xaddr, "http://192.168.1.9/a");
  EXPECT_EQ(camera->host, "192.168.1.9");

  camera = parse_probe_match("<XAddrs>not a url</XAddrs>", "192.168.1.7");
  ASSERT_TRUE(camera);
  // The entry is cut at the first blank and not checked for being a URL, so "not a url" leaves
  // "not". The host is unaffected because it comes from the sender.
  EXPECT_EQ(camera->xaddr, "not");
  EXPECT_EQ(camera->host, "192.168.1.7");
  EXPECT_EQ(camera->name, "ONVIF Camera (192.168.1.7)");

  // One known word anywhere is enough to count as an answer, even without any element to read. The
  // case matters: the same kinds of word in other capitals are refused two lines below.
  EXPECT_TRUE(parse_probe_match("just a ProbeMatch word", "192.168.1.7"));
  EXPECT_FALSE(parse_probe_match("", "192.168.1.7"));
  EXPECT_FALSE(parse_probe_match("probematch xaddrs Onvif", "192.168.1.7"));
}

// The text is compared byte for byte, so a change of indentation or line end shows up here. The
// fourteen lines are joined by thirteen line feeds, with none after the last. Only the id varies.
TEST(ProbeMessage, IsTheFourteenLineOnvifProbe) {
  // The id goes in as given, with its "uuid:" prefix supplied by the caller: 5 characters and the
  // 36 of the UUID make 41.
  const auto text = build_probe_message("uuid:0a6dc791-2e4c-4a0c-8c9f-5a1f4b6c2d3e");
  EXPECT_EQ(text,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"\n"
            " xmlns:w=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\"\n"
            " xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\"\n"
            " xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\">\n"
            " <e:Header>\n"
            "  <w:MessageID>uuid:0a6dc791-2e4c-4a0c-8c9f-5a1f4b6c2d3e</w:MessageID>\n"
            "  <w:To>urn:schemas-xmlsoap-org:ws:2005:04:discovery</w:To>\n"
            "  <w:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe</w:Action>\n"
            " </e:Header>\n"
            " <e:Body>\n"
            "  <d:Probe><d:Types>dn:NetworkVideoTransmitter</d:Types></d:Probe>\n"
            " </e:Body>\n"
            "</e:Envelope>");
}

}  // namespace
}  // namespace korvane::backend::discovery
