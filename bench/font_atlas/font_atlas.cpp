// Building the UI's font atlas as the program does before its first frame: every family at
// every size, the CJK subset of the catalogs in the language in use (English, the default), and
// the one-byte-a-pixel texture the renderer uploads. The counters report the texture's size.
#include <benchmark/benchmark.h>

#include "fonts/font_atlas.hpp"

namespace {

using korvane::orvex::fonts::build_font_atlas;
using korvane::orvex::fonts::FontAtlasOptions;

void BM_BuildFontAtlas(benchmark::State& state) {
  FontAtlasOptions options;
  options.screen_scale = static_cast<float>(state.range(0)) / 100.0f;
  options.language = korvane::orvex::i18n::Language::English;
  korvane::orvex::fonts::AtlasSize size;
  std::size_t faces = 0;
  for (auto _ : state) {
    ImFontAtlas atlas;
    auto fonts = build_font_atlas(atlas, options);
    if (!fonts.ok()) {
      state.SkipWithError(fonts.error_text().c_str());
      break;
    }
    size = fonts->atlas_size();
    faces = fonts->faces().size();
  }
  state.counters["atlas_width"] = size.width;
  state.counters["atlas_height"] = size.height;
  state.counters["atlas_MiB"] = static_cast<double>(size.texture_bytes) / (1024.0 * 1024.0);
  state.counters["faces"] = static_cast<double>(faces);
}
// Screen scales 1, 1.5 and 2, in percent.
BENCHMARK(BM_BuildFontAtlas)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
