/*
 * Draws the dialog's footer: a separator, then a filled strip around the caller's content. The
 * strip's measured height is stored in memory for the card, which needs it in a later frame before
 * the footer is drawn.
 */
#include "components/modal/footer.hpp"

#include <cmath>

namespace korvane::orvex::modal {
namespace {

constexpr Vec2 kStripMargin{18.0f, 12.0f};
constexpr CornerRadius kStripCorners{0.0f, 0.0f, 12.0f, 12.0f};

}  // namespace

// The added 1 covers the separator above the strip. Strips that come out below the default height
// are stored as the default.
float stored_footer_height(float strip_height) { return nan_max(strip_height + 1.0f, kDefaultFooterHeight); }

void footer(Ui& ui, const FooterInputs& in) {
  Context& ctx = ui.ctx();
  const Rect separator = ui.allocate_exact_size({in.dialog_width, 1.0f}, Sense::hover()).rect;
  ui.painter().line_segment({separator.left(), separator.center().y}, {separator.right(), separator.center().y},
                            Stroke{1.0f, in.line});

  // The strip's size is known only after its content is laid out, so a slot reserved now lets the
  // fill be painted behind that content later.
  const PaintSlot fill_slot = ui.painter().reserve_slot();
  const Vec2 origin = ui.cursor();
  const float row_height = std::max(ui.style().spacing.interact_size.y, 24.0f);
  Ui row = ui.new_child(UiBuilder{}
                            .with_id_salt("footer-row")
                            .with_max_rect(Rect::from_min_size(origin + kStripMargin, {in.content_width, row_height}))
                            .with_direction(Direction::top_down));
  row.set_item_spacing(in.saved_spacing);
  row.set_min_width(in.content_width);
  (*in.content)(row);
  const Rect used = row.min_rect();
  // Content wider than the given width stretches the strip, keeping the side margin.
  const Rect strip{origin, {std::max(used.right(), origin.x + kStripMargin.x + in.content_width) + kStripMargin.x,
                            used.bottom() + kStripMargin.y}};
  ui.painter().fill_slot(fill_slot, RectShape{strip, kStripCorners, in.fill, Stroke{}, StrokeKind::inside});
  ui.advance_cursor_after_rect(strip);

  const float measured = stored_footer_height(strip.height());
  // The half-unit tolerance keeps tiny differences from requesting repaints again and again; a
  // real change is stored and redrawn.
  if (std::abs(measured - in.footer_height) > 0.5f) {
    ctx.memory().insert(in.height_id, measured);
    ctx.request_repaint();
  }
}

}  // namespace korvane::orvex::modal
