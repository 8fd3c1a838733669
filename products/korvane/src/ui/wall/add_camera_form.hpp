#pragma once
// The dock's add-camera card: vendor preset, name, host or URL, credentials, main or sub
// stream, the redacted URL preview, and Add & Watch Live or Probe. It keeps the connection
// bar's URL in step with what is typed.
#include "toolkit/ui.hpp"
#include "ui/wall/add_form_model.hpp"

namespace korvane::ui::wall {

void show_add_camera_form(orvex::Ui& ui, const WallView& view, WallDraft& draft, ActionList& actions);
void show_credentials_row(orvex::Ui& ui, const WallView& view, WallDraft& draft, const FormWidths& widths);
void show_stream_choice(orvex::Ui& ui, const WallView& view, WallDraft& draft, const FormWidths& widths);
// Returns whether Add & Watch Live was clicked, and whether Probe was.
std::pair<bool, bool> show_add_form_buttons(orvex::Ui& ui, const WallView& view, const FormWidths& widths,
                                            bool have_url);

}  // namespace korvane::ui::wall
