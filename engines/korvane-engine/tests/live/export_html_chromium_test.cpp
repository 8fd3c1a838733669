// The HTML report as a browser shows it: Debian's Chromium, headless, loads the page from a
// scratch folder and hands back the rendered DOM. A small probe script is appended to a
// test copy of the page (the report itself loads no scripts) to read the layout and the
// computed colours before and after the theme button is clicked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "backend/export/html_report.hpp"
#include "domain/samples/sample_sessions.hpp"
#include "testing/process.hpp"
#include "testing/temp_folder.hpp"

namespace korvane::backend::exports {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kChromium = "/usr/bin/chromium";

// Records what the page looks like into attributes of <body>, then clicks the button
// `clicks` times and records the colours again.
std::string probe_script(int clicks) {
  return R"(<script>
(function () {
  const body = document.body;
  const rect = (el) => el ? el.getBoundingClientRect() : {width: 0, height: 0};
  const svgs = document.querySelectorAll('svg');
  body.setAttribute('data-svg-count', String(svgs.length));
  body.setAttribute('data-telemetry-size', Math.round(rect(svgs[0]).width) + 'x' + Math.round(rect(svgs[0]).height));
  body.setAttribute('data-gop-size', Math.round(rect(svgs[1]).width) + 'x' + Math.round(rect(svgs[1]).height));
  body.setAttribute('data-gop-bars', String(document.querySelectorAll('svg rect').length));
  const ab = [...document.querySelectorAll('h2')].find((h) => h.textContent === 'A/B Comparison vs Baseline A');
  body.setAttribute('data-ab-height', String(Math.round(rect(ab && ab.parentElement).height)));
  body.setAttribute('data-ab-rows', String(ab ? ab.parentElement.querySelectorAll('tbody tr').length : 0));
  body.setAttribute('data-dark-bg', getComputedStyle(body).backgroundColor);
  body.setAttribute('data-dark-card', getComputedStyle(document.querySelector('.card')).backgroundColor);
  for (let i = 0; i < )" + std::to_string(clicks) + R"(; ++i) document.querySelector('button.btn').click();
  body.setAttribute('data-after-bg', getComputedStyle(body).backgroundColor);
  body.setAttribute('data-after-card', getComputedStyle(document.querySelector('.card')).backgroundColor);
  body.setAttribute('data-after-accent', getComputedStyle(document.documentElement).getPropertyValue('--accent').trim());
  body.setAttribute('data-script-elements', String(document.querySelectorAll('pre script, td script').length));
})();
</script>
)";
}

// Opens every <details> and records the page's scrolling width against the width the
// window shows (its inner width less a vertical scroll bar).
constexpr const char* kWidthProbe = R"(<script>
(function () {
  const body = document.body;
  const page = document.documentElement;
  body.setAttribute('data-closed-width', page.scrollWidth + '/' + page.clientWidth);
  document.querySelectorAll('details').forEach((d) => { d.open = true; });
  body.setAttribute('data-details', String(document.querySelectorAll('details[open]').length));
  body.setAttribute('data-open-width', page.scrollWidth + '/' + page.clientWidth);
  body.setAttribute('data-window-width', String(window.innerWidth));
})();
</script>
)";

class ChromiumHtmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kChromium)) GTEST_SKIP() << "chromium is not installed";
    ASSERT_TRUE(folder_.ok());
    dir_ = folder_.path();
  }

  // The DOM after load, from a fresh profile each time.
  std::string rendered_dom(const std::string& page, const std::string& name, const std::string& window = "1280,2000") {
    const fs::path file = dir_ / name;
    std::ofstream(file, std::ios::binary) << page;
    const fs::path profile = dir_ / (name + ".profile");
    const auto run = korvane::testing::run_process({kChromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                                           "--no-first-run", "--disable-background-networking",
                                           "--disable-component-update", "--disable-sync",
                                           "--user-data-dir=" + profile.string(), "--window-size=" + window,
                                           "--dump-dom", "file://" + file.string()},
                                          {.standard_error = korvane::testing::StandardError::discard});
    EXPECT_EQ(run.status, 0);
    return run.output;
  }

  static std::string with_probe(const std::string& page, int clicks) { return with_script(page, probe_script(clicks)); }
  static std::string with_script(const std::string& page, const std::string& script) {
    const std::size_t end = page.rfind("</body>");
    return page.substr(0, end) + script + page.substr(end);
  }

  static std::string attribute(const std::string& dom, const std::string& name) {
    std::smatch match;
    if (!std::regex_search(dom, match, std::regex(name + "=\"([^\"]*)\""))) return "<missing " + name + ">";
    return match[1];
  }

  korvane::testing::TempFolder folder_{"korvane-html-report"};
  fs::path dir_;
};

domain::StreamSession field_with_markup_in_its_transcript() {
  domain::StreamSession session = domain::samples::field_sample();
  session.messages.front().raw_redacted = "RTSP/1.0 200 OK\r\nX-Note: <script>document.title='owned'</script>&\"'\r\n\r\n";
  return session;
}

TEST_F(ChromiumHtmlTest, DarkAndLightThemesShowBothChartsAndTheComparisonCard) {
  const std::string page = render_html_report(field_with_markup_in_its_transcript(), domain::samples::baseline_sample());
  for (const int clicks : {0, 1, 2}) {
    SCOPED_TRACE(clicks);
    const std::string dom = rendered_dom(with_probe(page, clicks), "report-" + std::to_string(clicks) + ".html");
    EXPECT_EQ(attribute(dom, "data-svg-count"), "2");
    // The charts' own heights plus their 1 px border above and below.
    EXPECT_THAT(attribute(dom, "data-telemetry-size"), ::testing::MatchesRegex("[0-9]{3,4}x132"));
    EXPECT_THAT(attribute(dom, "data-gop-size"), ::testing::MatchesRegex("[0-9]{3,4}x142"));
    EXPECT_EQ(attribute(dom, "data-gop-bars"), std::to_string(domain::samples::field_sample().access_units.size() > 120
                                                                  ? 120
                                                                  : domain::samples::field_sample().access_units.size()));
    EXPECT_NE(attribute(dom, "data-ab-height"), "0");
    EXPECT_EQ(attribute(dom, "data-ab-rows"), "10");
    EXPECT_EQ(attribute(dom, "data-dark-bg"), "rgb(13, 16, 21)");
    EXPECT_EQ(attribute(dom, "data-dark-card"), "rgb(21, 26, 34)");
    const bool light = clicks % 2 == 1;
    EXPECT_EQ(attribute(dom, "data-after-bg"), light ? "rgb(244, 246, 250)" : "rgb(13, 16, 21)");
    EXPECT_EQ(attribute(dom, "data-after-card"), light ? "rgb(255, 255, 255)" : "rgb(21, 26, 34)");
    EXPECT_EQ(attribute(dom, "data-after-accent"), light ? "#0284c7" : "#38bdf8");
    // The transcript's markup is text, not an element.
    EXPECT_EQ(attribute(dom, "data-script-elements"), "0");
    EXPECT_THAT(dom, HasSubstr("X-Note: &lt;script&gt;document.title='owned'&lt;/script&gt;&amp;\"'"));
    EXPECT_THAT(dom, Not(HasSubstr("<title>owned")));
  }
}

// Long lines in the transcript and in the Markdown summary scroll inside their boxes: with
// every detail open the page stays as wide as the window.
TEST_F(ChromiumHtmlTest, OpeningEveryDetailKeepsThePageAtTheWindowsWidth) {
  domain::StreamSession session = field_with_markup_in_its_transcript();
  session.messages.front().raw_redacted += "X-Long: " + std::string(3000, 'w') + "\r\n";
  const std::string page = render_html_report(session, domain::samples::baseline_sample());
  ASSERT_THAT(page, HasSubstr("Structured Diagnostic Summary (Markdown)"));
  for (const std::string window : {"1280,2000", "900,2000"}) {
    SCOPED_TRACE(window);
    const std::string dom = rendered_dom(with_script(page, kWidthProbe), "width-" + window.substr(0, 4) + ".html", window);
    EXPECT_NE(attribute(dom, "data-details"), "0");
    EXPECT_EQ(attribute(dom, "data-window-width"), window.substr(0, window.find(',')));
    for (const char* state : {"data-closed-width", "data-open-width"}) {
      const std::string widths = attribute(dom, state);
      const auto slash = widths.find('/');
      ASSERT_NE(slash, std::string::npos) << state;
      EXPECT_EQ(widths.substr(0, slash), widths.substr(slash + 1)) << state;
    }
  }
}

// A long token in a figure card (the Transport header a camera answered with) wraps inside its
// card: at 1280 px no card's text runs past its edge or into the next card.
TEST_F(ChromiumHtmlTest, LongTokensWrapInsideTheirFigureCards) {
  constexpr const char* kCardProbe = R"(<script>
(function () {
  const cards = [...document.querySelectorAll('.kpi')];
  const faults = [];
  cards.forEach((card, i) => {
    const box = card.getBoundingClientRect();
    const value = card.querySelector('.val');
    const text = value.getBoundingClientRect();
    if (value.scrollWidth > value.clientWidth + 1) faults.push(i + ' scrolls ' + value.scrollWidth + '>' + value.clientWidth);
    if (text.right > box.right + 0.5) faults.push(i + ' runs out ' + text.right + '>' + box.right);
    const next = cards[i + 1];
    if (next && next.getBoundingClientRect().top === box.top && box.right > next.getBoundingClientRect().left)
      faults.push(i + ' overlaps ' + (i + 1));
  });
  document.body.setAttribute('data-cards', String(cards.length));
  document.body.setAttribute('data-card-faults', faults.join(';') || 'none');
  document.body.setAttribute('data-transport-height', String(Math.round(cards[1].getBoundingClientRect().height)));
  document.body.setAttribute('data-spec-height', String(Math.round(cards[0].getBoundingClientRect().height)));
})();
</script>
)";
  domain::StreamSession session = domain::samples::field_sample();
  session.transport_used = "RTP/AVP/TCP;unicast;interleaved=0-1;ssrc=1A2B3C4D;mode=\"PLAY\";destination=192.168.100.164";
  const std::string page = render_html_report(session, std::nullopt);
  for (const std::string window : {"1280,2000", "900,2000"}) {
    SCOPED_TRACE(window);
    const std::string dom = rendered_dom(with_script(page, kCardProbe), "cards-" + window.substr(0, 4) + ".html", window);
    EXPECT_EQ(attribute(dom, "data-cards"), "4");
    EXPECT_EQ(attribute(dom, "data-card-faults"), "none");
    // The wrapped header makes its card taller; the row's cards grow with it.
    EXPECT_GT(std::stoi(attribute(dom, "data-transport-height")), 70);
  }
}

TEST_F(ChromiumHtmlTest, ThePageAsExportedLoadsNoScriptAndKeepsItsTitle) {
  const std::string dom = rendered_dom(render_html_report(field_with_markup_in_its_transcript(), std::nullopt),
                                       "plain.html");
  EXPECT_THAT(dom, HasSubstr("<title>Korvane Report — "));
  EXPECT_THAT(dom, Not(HasSubstr("<script")));
  EXPECT_THAT(dom, HasSubstr("<svg viewBox=\"0 0 960 130\""));
  EXPECT_THAT(dom, HasSubstr("<svg viewBox=\"0 0 960 140\""));
  EXPECT_THAT(dom, Not(HasSubstr("A/B Comparison")));
}

}  // namespace
}  // namespace korvane::backend::exports
