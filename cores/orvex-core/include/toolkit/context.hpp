#pragma once
// The toolkit context: owns the ImGui context, the per-id memory, the input of the frame, the
// styles, fonts, focus, repaint requests and the accessibility tree, and runs frames in one or
// two passes. Only the UI thread (the thread that made the context) may touch it; every entry
// point checks that.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "toolkit/accessibility.hpp"
#include "toolkit/clipped_text.hpp"
#include "toolkit/focus_scope.hpp"
#include "toolkit/input_state.hpp"
#include "toolkit/memory.hpp"
#include "toolkit/repaint.hpp"
#include "toolkit/response.hpp"
#include "toolkit/style.hpp"
#include "toolkit/text.hpp"

struct ImGuiContext;
struct ImDrawData;

namespace korvane::orvex {

class Ui;

enum class CursorIcon : std::uint8_t {
  standard,
  pointing_hand,
  text,
  move,
  grab,
  grabbing,
  not_allowed,
  resize_horizontal,
  resize_vertical,
  resize_nw_se,
  resize_ne_sw,
};

// Window edges for a native resize, as bits.
namespace resize_edge {
inline constexpr std::uint8_t left = 1, right = 2, top = 4, bottom = 8;
}

struct WindowCommand {
  enum class Kind : std::uint8_t { minimize, set_maximized, start_move, start_resize, close, focus };
  Kind kind = Kind::focus;
  bool maximized = false;      // set_maximized
  std::uint8_t edges = 0;      // start_resize
};

struct FrameOutput {
  // ImGui's draw data of the kept pass; valid until the next frame.
  ImDrawData* draw_data = nullptr;
  // Seconds from now after which another frame is wanted; 0 means at once, none means idle.
  std::optional<double> repaint_after;
  CursorIcon cursor = CursorIcon::standard;
  std::vector<WindowCommand> commands;
  std::optional<std::string> copied_text;
  // While a text editor is active: the caret rectangle for the input method.
  bool text_input_active = false;
  std::optional<Rect> ime_caret;
  // The accessibility tree and events of the kept pass (empty while accessibility is off).
  AccessTree access_tree;
  std::vector<AccessEvent> access_events;
  int passes = 1;
  std::vector<std::string> discard_reasons;
  // Glyphs were added to the font atlas: its texture id stays, its pixels must be uploaded
  // again before this frame is drawn.
  bool fonts_changed = false;
  // Rows of text the kept pass drew cut by a clip rectangle instead of fitting or eliding them.
  std::vector<ClippedText> clipped_texts;
};

// Adds glyphs to the font atlas for characters that texts needed and it lacked.
class GlyphSupplier {
 public:
  virtual ~GlyphSupplier() = default;
  // Whether the atlas lacks some of `characters` that it can be given.
  virtual bool can_add(std::span<const char32_t> characters) const = 0;
  // Builds the atlas again with them and registers its new faces with the font book; called
  // between passes only. Returns whether the atlas changed.
  virtual bool add(std::span<const char32_t> characters) = 0;
};

// Paint and input order of floating areas; within an order, the most recently raised is on top.
enum class Order : std::uint8_t { background, middle, foreground, tooltip, debug };

struct LayerId {
  Order order = Order::background;
  Id id;
  friend bool operator==(const LayerId&, const LayerId&) = default;
};

// A widget that takes keyboard focus, as reported in a pass: its rectangle and, when it sits in
// a row laid out right to left, that row; and whether Tab stops at it.
struct FocusStop {
  Id id;
  Rect rect;
  Id mirrored_row;
  bool tab_stop = true;
};

// The Tab order of a pass's focus stops: drawing order, each stop once, with every row laid out
// right to left read left to right (the program has no right-to-left language).
std::vector<Id> reading_order(std::vector<FocusStop> stops);

struct ContextOptions {
  bool accessibility = false;
};

class Context {
 public:
  explicit Context(ContextOptions options = {});
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // Aborts with a message when called from another thread than the one that made the context.
  void check_ui_thread() const;

  // Runs one frame: one pass, or two when the first asks to be discarded.
  FrameOutput run_frame(const InputFrame& input, const std::function<void(Ui&)>& run_ui);

  // Passes. The index is 0 or 1 within the frame; the cumulative number counts every pass run.
  int pass_index() const { return pass_index_; }
  std::uint64_t cumulative_pass_nr() const { return cumulative_pass_; }
  std::uint64_t frame_nr() const { return frame_nr_; }
  // Asks to throw this pass away and run the frame again (at most two passes a frame).
  void request_discard(std::string reason);
  bool will_discard() const;

  Memory& memory();
  const Memory& memory() const;
  InputState& input();
  const InputState& input() const;
  FontBook& fonts() { return fonts_; }
  const FontBook& fonts() const { return fonts_; }
  // Characters missing from the atlas are then added between passes: a first pass that met
  // any is run again with them, others come with the next frame.
  void set_glyph_supplier(std::unique_ptr<GlyphSupplier> supplier) { glyph_supplier_ = std::move(supplier); }

  // Repaint requests from the UI thread; other threads use `repaint_handle()`.
  void request_repaint();
  void request_repaint_after(double seconds);
  void set_repaint_sink(std::shared_ptr<RepaintSink> sink);
  RepaintHandle repaint_handle() const { return RepaintHandle(sink_); }

  // Styles: one per mode; the preference (dark, light or the system's) picks the current one.
  SharedStyle style() const;
  SharedStyle style_of(bool dark) const { return dark ? dark_style_ : light_style_; }
  void set_style_of(bool dark, SharedStyle style);
  // Replaces the style of the mode now in effect.
  void set_style(SharedStyle style);
  ThemePreference theme_preference() const { return preference_; }
  void set_theme_preference(ThemePreference preference) { preference_ = preference; }
  void set_system_dark(std::optional<bool> dark) { system_dark_ = dark; }
  bool effective_dark() const;

  // Keyboard focus.
  Id focused_id() const { return focus_; }
  bool has_focus(Id id) const { return !id.is_none() && focus_ == id; }
  Id previous_frame_focus() const { return focus_last_frame_; }
  void request_focus(Id id);
  void surrender_focus(Id id);
  // Whether the focus was last put where it is from the keyboard (Tab, an arrow key, a key that
  // ran a command): widgets draw their focus ring only then, not after a click.
  bool focus_visible() const { return focus_visible_; }
  // An id for a widget that is the same wherever it is drawn (a button named by its command):
  // `wanted`, or, when another widget of this pass took it already, one derived from it.
  Id claim_id(Id wanted);
  // Focus stops reported so far in this pass; with `focus_first_stop_since` a caller moves the
  // focus to the first control, in reading order, that it drew after taking the count (none: the
  // focus stays). The move is made at the end of the pass, after a dialog that opened in it has
  // noted who opened it.
  std::size_t focus_stop_count() const { return focus_order_.size(); }
  void focus_first_stop_since(std::size_t count);
  // Whether a text editor is being edited or holds the focus: typed keys are its own then.
  bool editing_text() const;

  // Typed text waits here until a text editor takes it. ImGui reads typed characters only in the
  // frame they are queued, and only in an editor that was already editing: characters of a frame
  // in which the focused editor is just starting (after Tab, a focus request, a click beside its
  // text) would be dropped. The editor that edits takes the text right before it runs.
  std::string take_typed_text();
  // The focused editor starts editing in a later frame: the text waits for it. Text that no
  // editor takes or waits for is dropped at the frame's end, as typing on a button goes nowhere.
  void keep_typed_text() { typed_text_kept_ = true; }
  // Where the widget lies that Tab or Shift+Tab moved keyboard focus to, in the frame after the
  // key, so that the scroll area around it brings it into view.
  std::optional<Rect> keyboard_focus_arrival() const { return keyboard_focus_arrival_; }

  // Accessibility output.
  bool accessibility_active() const { return accessibility_; }
  void set_accessibility(bool active) { accessibility_ = active; }
  // The node for the id in this pass's tree; none while accessibility is off.
  AccessNode* access_node(Id id, Id parent = Id());
  // The node already reported for the id in this pass; none when there is none or output is off.
  AccessNode* find_access_node(Id id);
  // The nodes reported so far in this pass (empty while accessibility is off).
  const AccessTree& access_tree() const { return access_tree_; }
  void emit_access_event(AccessEvent event);

  // Where paint targets record text drawn cut by its clip in this pass.
  std::vector<ClippedText>* clipped_texts() { return &clipped_texts_; }

  // Output to the platform.
  void set_cursor(CursorIcon cursor) { cursor_ = cursor; }
  void send_window_command(WindowCommand command) { commands_.push_back(command); }
  void copy_text(std::string text) { copied_text_ = std::move(text); }
  // Reads the system clipboard for ImGui's text editor (Ctrl+V); set by the runner.
  void set_clipboard_reader(std::function<std::string()> reader) { clipboard_reader_ = std::move(reader); }

  // Layers: areas register themselves each pass with their ImGui window and rectangle.
  void register_layer(LayerId layer, std::string window_name, Rect rect);
  void move_to_top(LayerId layer);
  // The topmost layer of this pass that covers the point (the root counts as background).
  LayerId top_layer_at(Vec2 point) const;
  // Floating areas tell the context while they build their content, so that the focus knows
  // which widgets lie inside a dialog.
  void enter_area(Id area);
  void leave_area();
  // A dialog's layer, registered before its area is shown: while it is on top, the focus stays
  // among its widgets and goes back to its opener when the dialog is no longer shown.
  void register_modal(LayerId layer);
  // The last modal layer registered in this pass, else in the previous one.
  std::optional<LayerId> top_modal() const;
  // The last modal layer registered in the previous pass: a layer that is shown for the first
  // time is not on top yet.
  std::optional<LayerId> previous_top_modal() const;
  // Whether the layer registered itself as modal in the previous pass (it was shown then).
  bool was_modal_in_previous_pass(LayerId layer) const;
  std::optional<Rect> layer_rect(Id id) const;

  ImGuiContext* imgui() const { return imgui_; }
  Id root_id() const { return root_id_; }

  // Interaction bookkeeping for regions.
  // `mirrored_row` is the outermost right-to-left row the widget sits in, if any.
  Response interact(const Rect& rect, const Rect& clip, Id id, Sense sense, bool enabled, Id access_parent,
                    Id mirrored_row = Id());

 private:
  void begin_pass(const InputFrame& input, bool first_pass);
  void end_pass();
  void feed_imgui(bool first_pass);
  void hide_key_from_imgui(Key key);
  // Where Tab goes from a focused widget that this pass no longer drew: the index in `tab_order`
  // of the first stop after it (before it, backwards) in the last pass that drew it.
  std::optional<std::ptrdiff_t> step_from_vanished(const std::vector<Id>& tab_order, bool backwards) const;
  std::string read_clipboard();
  bool collect_missing_glyphs();
  bool supply_glyphs();

  std::thread::id ui_thread_;
  ImGuiContext* imgui_ = nullptr;
  Memory memory_;
  InputState input_;
  FontBook fonts_;
  std::unique_ptr<GlyphSupplier> glyph_supplier_;
  std::vector<char32_t> glyphs_wanted_;
  std::shared_ptr<RepaintSink> sink_;
  SharedStyle dark_style_;
  SharedStyle light_style_;
  ThemePreference preference_ = ThemePreference::system;
  std::optional<bool> system_dark_;

  int pass_index_ = 0;
  bool in_pass_ = false;
  std::uint64_t cumulative_pass_ = 0;
  std::uint64_t passes_run_ = 0;
  std::uint64_t frame_nr_ = 0;
  std::vector<std::string> discard_reasons_;
  bool discard_requested_ = false;
  std::optional<double> repaint_after_;

  Id root_id_;
  Id focus_;
  Id focus_last_frame_;
  Id focus_at_pass_start_;
  bool focus_visible_ = false;
  // The last press of the frames so far came from the keyboard, not from the pointer (before any
  // press: the focus a dialog gives its first control is shown).
  bool keyboard_modality_ = true;
  std::vector<FocusStop> focus_order_;
  // The stops of the last pass that drew the focused widget: when that widget is gone, Tab goes
  // on from where it was instead of starting again at the top.
  std::vector<FocusStop> focus_anchor_stops_;
  Id focus_anchor_;
  std::unordered_set<Id> claimed_ids_;
  // Stops [first, second) of this pass, the first of which gets the focus at its end.
  std::optional<std::pair<std::size_t, std::size_t>> focus_first_of_;
  FocusScope focus_scope_;
  std::optional<Rect> keyboard_focus_arrival_;
  bool focus_moved_by_key_ = false;
  bool focus_arrives_by_key_ = false;
  bool press_claimed_ = false;
  Id active_id_;        // the widget the primary press went down on
  Id hover_claimed_;    // the first widget that took the pointer this pass

  bool accessibility_ = false;
  AccessTree access_tree_;
  std::vector<AccessEvent> access_events_;
  std::vector<ClippedText> clipped_texts_;

  CursorIcon cursor_ = CursorIcon::standard;
  std::vector<WindowCommand> commands_;
  std::optional<std::string> copied_text_;
  std::function<std::string()> clipboard_reader_;
  std::string clipboard_buffer_;
  std::array<bool, key_count> hidden_keys_{};
  std::string typed_text_;  // may hold a password's characters: wiped, never logged
  bool typed_text_kept_ = false;
  std::array<bool, pointer_button_count> imgui_release_pending_{};
  std::optional<Rect> ime_caret_;

  struct LayerEntry {
    LayerId layer;
    std::string window_name;
    Rect rect;
  };
  std::vector<LayerId> layer_stack_;  // persistent raise order
  std::vector<LayerEntry> layers_;    // this pass
  std::vector<LayerId> modals_;
  std::vector<LayerId> previous_modals_;
  void stack_layers();
};

}  // namespace korvane::orvex
