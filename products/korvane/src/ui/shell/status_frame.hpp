#pragma once
// A plain main frame: the window's name, the status headline with the live-streams figures,
// the open and example buttons and the drop hint, in English. The program draws it until the
// full window frame with its menus, toolbar and pages takes its place.
#include <memory>

#include "i18n/catalog.hpp"
#include "ui/shell/main_frame.hpp"

namespace korvane::ui::shell {

std::unique_ptr<MainFrame> make_status_frame();

// The English texts the status headline uses.
orvex::i18n::Catalog status_frame_catalog();

}  // namespace korvane::ui::shell
