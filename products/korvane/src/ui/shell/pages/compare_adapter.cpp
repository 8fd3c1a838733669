#include "ui/shell/pages/compare_adapter.hpp"

#include "ui/compare/compare_dialog.hpp"

namespace korvane::ui::shell::pages {

DialogBody compare_dialog() { return ui::compare::show_compare_dialog; }

}  // namespace korvane::ui::shell::pages
