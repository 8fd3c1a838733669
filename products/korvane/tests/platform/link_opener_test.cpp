#include "platform/link_opener.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "testing/temp_folder.hpp"

namespace korvane::platform {
namespace {

namespace fs = std::filesystem;

TEST(LinkOpener, OnlyWebAddressesAreHandedOver) {
  struct Case {
    std::string url;
    bool openable;
  };
  const Case cases[] = {
      {"https://tollvik.software/korvane", true},
      {"HTTP://example.test/a?b=c", true},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"--help", false},
      {"https://example.test/a b", false},
      {"https://example.test/\n--version", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_openable_web_address(c.url), c.openable) << c.url;
}

TEST(LinkOpener, PassesTheAddressAsOneArgument) {
  korvane::testing::TempFolder folder("korvane-link");
  ASSERT_TRUE(folder.ok());
  const fs::path log = folder.path() / "argv.txt";
  const fs::path helper = folder.path() / "fake-xdg-open";
  {
    std::ofstream script(helper);
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" << log.string() << ".part'\nmv '"
           << log.string() << ".part' '" << log.string() << "'\n";
  }
  fs::permissions(helper, fs::perms::owner_all);
  LinkOpener opener(helper.string());
  const std::string url = "https://example.test/p?q=1&r=$(touch${IFS}x);y`touch${IFS}x`";
  ASSERT_TRUE(opener.open(url).ok());
  EXPECT_FALSE(opener.open("file:///etc/passwd").ok());
  // Waits for the helper by its process, not by the clock.
  while (opener.running() > 0) opener.reap();
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "[" + url + "]\n");
  EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
}

}  // namespace
}  // namespace korvane::platform
