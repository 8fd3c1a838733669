#pragma once
// The loop the page benchmarks time: one headless frame a step at 1400 x 1000 and 60 frames a
// second, in the dark theme with the real font atlas.
#include <benchmark/benchmark.h>

#include <functional>

#include "fonts/install.hpp"
#include "theme/theme.hpp"
#include "toolkit/context.hpp"
#include "toolkit/ui.hpp"

namespace korvane::ui::overview::testing {

inline void time_page_frames(benchmark::State& state, const std::function<void(orvex::Ui&)>& page) {
  orvex::Context ctx;
  orvex::fonts::FontAtlasOptions options;
  auto fonts = orvex::fonts::install(ctx, options);
  if (!fonts.ok()) {
    state.SkipWithError(fonts.error_text().c_str());
    return;
  }
  orvex::theme::install(orvex::Theme::dark_theme(), ctx);
  orvex::InputFrame input;
  input.screen_size = {1400, 1000};
  input.delta_time = 1.0f / 60;
  double time = 1;
  for (auto _ : state) {
    input.time = time;
    time += 1.0 / 60;
    ctx.run_frame(input, page);
  }
}

}  // namespace korvane::ui::overview::testing
