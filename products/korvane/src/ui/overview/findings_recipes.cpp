/*
 * Builds two cards, one listing a session's findings in a scroll area and one showing a single
 * verification recipe with chips to switch between recipes. The card functions only supply the
 * frame, and the show_ functions they call fill the body. The recipe choice lives in the caller's
 * selected_recipe, which a chip click overwrites at once, while a click on the copy button goes
 * out through the action list.
 */
#include "ui/overview/findings_recipes.hpp"

#include <algorithm>

#include "components/badge/badge.hpp"
#include "components/button/button.hpp"
#include "components/label/label.hpp"
#include "toolkit/layers.hpp"
#include "ui/kit/card_heading.hpp"
#include "ui/kit/frame_box.hpp"
#include "ui/kit/wrapping_row.hpp"
#include "ui/kit/page_palette.hpp"

namespace korvane::ui::overview {

using kit::WrappingRow;
using kit::outlined_card;
using kit::use_solid_scroll_bars;
using kit::FrameBox;
using kit::frame_box;
using kit::page_palette;
namespace {

using orvex::CornerRadius;
using orvex::Direction;
using orvex::FontId;
using orvex::Rect;
using orvex::Stroke;
using orvex::StrokeKind;
using orvex::Tone;
using orvex::Ui;
using orvex::UiBuilder;
using orvex::Vec2;

}  // namespace

Tone finding_tone(domain::Severity severity) {
  switch (severity) {
    case domain::Severity::Error: return Tone::danger;
    case domain::Severity::Warning: return Tone::warning;
    case domain::Severity::Info: return Tone::neutral;
    case domain::Severity::Ok: return Tone::success;
  }
  // Reached when the value matches no enumerator above, which a cast integer can produce; the
  // switch has no default, so compilers can warn about an enumerator left out.
  return Tone::neutral;
}

std::span<const domain::DiagnosticFinding> shown_findings(std::span<const domain::DiagnosticFinding> findings) {
  // span::first has undefined behaviour when asked for more than the span holds, hence the min: 3
  // findings give 3, 8 give 5. The result views the caller's storage and must not outlive it.
  return findings.first(std::min(findings.size(), kShownFindings));
}

// A minimum of 280 gives 218; from 182 down the floor of 120 takes over.
float findings_scroll_height(float min_height) { return std::max(min_height - 62, 120.0f); }

std::optional<std::size_t> shown_recipe(std::size_t selected, std::size_t count) {
  // Must come before the clamp, as count - 1 would wrap round for 0. With 3 recipes, a stored
  // index of 7 shows the one at index 2 while the stored value stays 7.
  if (count == 0) return std::nullopt;
  return std::min(selected, count - 1);
}

action::CopyText copy_command_action(const backend::exports::VerificationRecipe& recipe) {
  return {std::string(recipe.tool) + " command", recipe.command};
}

void show_finding_header(Ui& ui, const domain::DiagnosticFinding& finding) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  // The row finishes its work in its destructor, which moves the parent's cursor, so nothing may
  // be drawn below it in ui until it goes out of scope.
  WrappingRow row(ui, "finding-header", ui.item_spacing());
  row.item([&](Ui& item) { orvex::badge::show(item, domain::display_name(finding.boundary), finding_tone(finding.severity)); });
  row.item([&](Ui& item) {
    Ui title = item.new_child(UiBuilder{}.with_direction(Direction::top_down));
    orvex::label::show(title, finding.title, FontId{12.5f, "orvex-emphasis"}, theme.text);
    // The title is drawn in a child region, so its rect is reported back to make the item's used
    // area include it.
    item.advance_cursor_after_rect(title.min_rect());
  });
}

void show_finding_row(Ui& ui, const domain::DiagnosticFinding& finding) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  frame_box(ui, FrameBox{.fill = theme.surface, .border = theme.border, .corner_radius = 7, .left = 10, .right = 10, .top = 8, .bottom = 8},
            [&](Ui& inner) {
    show_finding_header(inner, finding);
    orvex::label::show(inner, finding.detail, FontId::proportional(11.5f), theme.text_muted);
  });
  ui.add_space(6);
}

void show_findings_list(Ui& ui, const orvex::i18n::Catalog& catalog, std::span<const domain::DiagnosticFinding> findings) {
  if (findings.empty()) {
    const orvex::Theme theme = orvex::theme::for_ui(ui);
    orvex::label::show(ui, catalog.lookup("ov.no_anomalies"), FontId::proportional(12), theme.success);
    return;
  }
  for (const auto& finding : shown_findings(findings)) show_finding_row(ui, finding);
}

void show_findings(Ui& ui, const orvex::i18n::Catalog& catalog, const domain::StreamSession& session, float min_height) {
  orvex::SectionHeading heading;
  heading.title = catalog.lookup("ov.findings_title");
  heading.icon = 132;
  orvex::section_heading::show(ui, heading);
  ui.add_space(6);
  use_solid_scroll_bars(ui);
  orvex::ScrollAreaOptions options;
  options.id_salt = "rtsp-findings-scroll";
  options.max_height = findings_scroll_height(min_height);
  orvex::vertical_scroll_area(ui, options, [&](Ui& inner) { show_findings_list(inner, catalog, session.findings); });
}

void findings_card(Ui& ui, const orvex::i18n::Catalog& catalog, const domain::StreamSession& session, float min_height) {
  // min_height is used twice, for the card's frame and for the height limit of the scroll area
  // within it, so both have to come from the same value.
  orvex::card::show(outlined_card(min_height), ui, nullptr, [&](Ui& body) { show_findings(body, catalog, session, min_height); });
}

void show_recipe_tools(Ui& ui, std::span<const backend::exports::VerificationRecipe> recipes, std::size_t shown,
                       std::size_t& selected_recipe) {
  WrappingRow row(ui, "recipe-tools", {6, 4});
  for (std::size_t i = 0; i < recipes.size(); ++i) {
    row.item([&](Ui& item) {
      orvex::Button chip;
      chip.label = recipes[i].tool;
      chip.tone = orvex::ButtonVariant::Ghost;
      chip.size = orvex::SizeVariant::Default;
      chip.selected = i == shown;
      // Writes the index of a real recipe, replacing a stored one that was past the end.
      if (orvex::button::ui(item, chip).clicked()) selected_recipe = i;
    });
  }
}

void show_recipe_command(Ui& ui, const backend::exports::VerificationRecipe& recipe) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  const FrameBox box{.fill = page_palette(theme.dark).chart_background, .border = theme.border, .corner_radius = 7,
                     .left = 10, .right = 10, .top = 10, .bottom = 10};
  frame_box(ui, box, [&](Ui& inner) { orvex::label::show(inner, recipe.command, FontId::monospace(11.5f), theme.accent_strong); });
}

void copy_command_button(Ui& ui, const orvex::i18n::Catalog& catalog, const backend::exports::VerificationRecipe& recipe,
                         ActionList& actions) {
  const Rect available = ui.available_rect();
  Ui row = ui.new_child(UiBuilder{}.with_id_salt("copy-command").with_max_rect(available).with_direction(Direction::right_to_left));
  orvex::Button copy;
  copy.label = catalog.lookup("ov.copy_cmd");
  copy.tone = orvex::ButtonVariant::Secondary;
  copy.size = orvex::SizeVariant::Default;
  copy.leading_icon = 79;
  if (orvex::button::ui(row, copy).clicked()) actions.push_back(copy_command_action(recipe));
  // The button takes up only the right end of the line, so the rect is widened to the full
  // available width, with its bottom at the button's, before the parent's cursor is moved past it.
  ui.advance_cursor_after_rect(Rect{available.min, {available.max.x, row.min_rect().max.y}});
}

void show_recipes(Ui& ui, const orvex::i18n::Catalog& catalog, std::span<const backend::exports::VerificationRecipe> recipes,
                  std::size_t& selected_recipe, ActionList& actions) {
  const orvex::Theme theme = orvex::theme::for_ui(ui);
  orvex::SectionHeading heading;
  heading.title = catalog.lookup("ov.recipes_title");
  heading.icon = 154;
  orvex::section_heading::show(ui, heading);
  ui.add_space(6);
  const auto shown = shown_recipe(selected_recipe, recipes.size());
  // With no recipes the card keeps its heading and ends here, which also makes the index below
  // valid.
  if (!shown) return;
  // Bound once before the chips run, so title, description, command and copy action all belong to
  // the same recipe even in the pass where a chip is clicked; the new choice shows from the next
  // pass.
  const backend::exports::VerificationRecipe& recipe = recipes[*shown];
  show_recipe_tools(ui, recipes, *shown, selected_recipe);
  ui.add_space(8);
  orvex::label::show(ui, recipe.title, FontId{12.5f, "orvex-emphasis"}, theme.text);
  orvex::label::show(ui, recipe.description, FontId::proportional(11.5f), theme.text_muted);
  ui.add_space(6);
  show_recipe_command(ui, recipe);
  ui.add_space(6);
  copy_command_button(ui, catalog, recipe, actions);
}

void recipes_card(Ui& ui, const orvex::i18n::Catalog& catalog, std::span<const backend::exports::VerificationRecipe> recipes,
                  std::size_t& selected_recipe, ActionList& actions, float min_height) {
  orvex::card::show(outlined_card(min_height), ui, nullptr,
                    [&](Ui& body) { show_recipes(body, catalog, recipes, selected_recipe, actions); });
}

}  // namespace korvane::ui::overview
