/*
 * Maps the toolkit's pointer shapes and resize-edge bits to their Qt equivalents, keeping no
 * state.
 */
#include "runner/window_output.hpp"

namespace korvane::platform {

Qt::CursorShape qt_cursor(orvex::CursorIcon icon) {
  using orvex::CursorIcon;
  switch (icon) {
    case CursorIcon::standard: return Qt::ArrowCursor;
    case CursorIcon::pointing_hand: return Qt::PointingHandCursor;
    case CursorIcon::text: return Qt::IBeamCursor;
    case CursorIcon::move: return Qt::SizeAllCursor;
    case CursorIcon::grab: return Qt::OpenHandCursor;
    case CursorIcon::grabbing: return Qt::ClosedHandCursor;
    case CursorIcon::not_allowed: return Qt::ForbiddenCursor;
    case CursorIcon::resize_horizontal: return Qt::SizeHorCursor;
    case CursorIcon::resize_vertical: return Qt::SizeVerCursor;
    case CursorIcon::resize_nw_se: return Qt::SizeFDiagCursor;
    case CursorIcon::resize_ne_sw: return Qt::SizeBDiagCursor;
  }
  // Reached only by a value outside the listed shapes; with no default case, compilers can warn
  // when a new shape is left out.
  return Qt::ArrowCursor;
}

// Each bit is tested by itself, so left and top together give the top-left corner; zero gives no
// edges, and unknown bits are ignored.
Qt::Edges qt_edges(std::uint8_t resize_edges) {
  namespace edge = orvex::resize_edge;
  Qt::Edges edges;
  if (resize_edges & edge::left) edges |= Qt::LeftEdge;
  if (resize_edges & edge::right) edges |= Qt::RightEdge;
  if (resize_edges & edge::top) edges |= Qt::TopEdge;
  if (resize_edges & edge::bottom) edges |= Qt::BottomEdge;
  return edges;
}

}  // namespace korvane::platform
