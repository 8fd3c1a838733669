// One UI frame holding the wire lab's packet table, as the program builds it: nine columns, the
// real fonts, striped 24-point rows, a solid scroll bar, auto-follow, scrolled to the end. The
// frame's CPU time has to stay a small part of a 16 ms frame at any row count, since only the
// rows in view are built; the counters report how many were.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "components/data_table/rows.hpp"
#include "components/data_table/widget.hpp"
#include "fonts/install.hpp"
#include "theme/theme.hpp"

namespace {

using namespace korvane::orvex;

DataTable packet_table() {
  return DataTable{.row_height = 24.0f,
                   .id = Id::from_name("rtsp-rtp-datatable"),
                   .columns = {{"#", ColumnWidth::fixed(68), true, ColumnAlign::Right},
                               {"Offset", ColumnWidth::fixed(96), true, ColumnAlign::Right},
                               {"Seq", ColumnWidth::fixed(74), true, ColumnAlign::Right},
                               {"RTP ts", ColumnWidth::fixed(102), true, ColumnAlign::Right},
                               {"PT", ColumnWidth::fixed(58), false, ColumnAlign::Left},
                               {"SSRC", ColumnWidth::fixed(104), false, ColumnAlign::Left},
                               {"Size", ColumnWidth::fixed(82), true, ColumnAlign::Right},
                               {"M", ColumnWidth::fixed(42), false, ColumnAlign::Center},
                               {"Continuity", ColumnWidth::flexible(1, 120), false, ColumnAlign::Left}},
                   .empty_title = "No packets",
                   .empty_description = "Run a probe",
                   .load_more_threshold = 120,
                   .height = 640.0f,
                   .striped = true,
                   .auto_follow = true,
                   .solid_scroll_bar = true};
}

void fill_row(TableRow& row, std::size_t i) {
  char text[32];
  std::snprintf(text, sizeof text, "%zu", i + 1);
  data_table::mono_cell(row, text);
  std::snprintf(text, sizeof text, "%.2f ms", double(i) * 1.37);
  data_table::mono_cell(row, text);
  std::snprintf(text, sizeof text, "%zu", (60000 + i) % 65536);
  data_table::mono_cell(row, text);
  std::snprintf(text, sizeof text, "%zu", 90000 + (i / 3) * 3600);
  data_table::mono_cell(row, text);
  data_table::text_cell(row, i % 3 == 2 ? "8" : "96");
  data_table::mono_cell(row, "0x12345678");
  std::snprintf(text, sizeof text, "%zu B", (i * 7919) % 1460);
  data_table::text_cell(row, text);
  data_table::text_cell(row, i % 3 == 0 ? "M" : "");
  if (i % 97 == 0) {
    data_table::badge_cell(row, "sequence gap", Tone::warning);
  } else {
    data_table::muted_cell(row, "in order");
  }
}

void BM_PacketTableFrame(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  Context ctx;
  if (auto fonts = fonts::install(ctx, fonts::FontAtlasOptions{}); !fonts.ok()) {
    state.SkipWithError(fonts.error_text().c_str());
    return;
  }
  theme::install(Theme::dark_theme(), ctx);
  const DataTable table = packet_table();
  InputFrame input;
  input.screen_size = {1440, 900};
  input.delta_time = 1.0f / 60.0f;
  std::size_t built = 0;
  auto frame = [&] {
    input.time += 1.0 / 60.0;
    built = 0;
    ctx.run_frame(input, [&](Ui& ui) {
      data_table::show(ui, table, rows, [&](TableRow& row, std::size_t i) {
        ++built;
        fill_row(row, i);
      });
    });
  };
  frame();  // the first frame measures the scroll area; the table follows its end from then on
  frame();
  for (auto _ : state) frame();
  state.counters["rows_built"] = static_cast<double>(built);
}
BENCHMARK(BM_PacketTableFrame)->Arg(1000)->Arg(25000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
