/*
 * Builds the table that ties four workspace tabs to their text keys and drawing closures, together
 * with the comparison dialog. Each factory runs once per call; the closures it returns do the
 * drawing later.
 */
#include "ui/shell/pages/page_table.hpp"

#include "ui/shell/pages/compare_adapter.hpp"
#include "ui/shell/pages/gop_adapter.hpp"
#include "ui/shell/pages/overview_adapter.hpp"
#include "ui/shell/pages/wall_adapter.hpp"
#include "ui/shell/pages/wire_adapter.hpp"

namespace korvane::ui::shell::pages {

WorkspacePages product_pages() {
  // Filled by position: the inner braces hold the page rows, and the dialog follows them.
  return WorkspacePages{{
                            {WorkspaceTab::LiveWall, 202, "tab.wall", wall_page()},
                            {WorkspaceTab::Overview, 177, "tab.overview", overview_page()},
                            {WorkspaceTab::GopXray, 129, "tab.gop", gop_page()},
                            {WorkspaceTab::WireLab, 170, "tab.wire", wire_page()},
                        },
                        compare_dialog()};
}

}  // namespace korvane::ui::shell::pages
