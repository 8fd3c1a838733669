#pragma once
// Carries the toolkit's per-frame accessibility tree to Qt's accessibility layer (and through
// it to AT-SPI). The window's own accessible object is the tree's root; each node becomes a
// QAccessibleInterface that reads the current frame's node by id, so a node keeps its AT-SPI
// object for as long as the widget is drawn. Changes between frames become Qt's accessibility
// events. UI thread only.
#include "accessibility/access_tree.hpp"

#include <QAccessible>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

class QWidget;

namespace korvane::platform {

class AccessBridge {
 public:
  // `widget` is the top-level window; `wanted` asks for a frame when an assistive client starts
  // listening, so that the tree gets built.
  AccessBridge(QWidget* widget, std::function<void()> wanted);
  ~AccessBridge();
  AccessBridge(const AccessBridge&) = delete;
  AccessBridge& operator=(const AccessBridge&) = delete;

  // Makes Qt ask the bridge of any widget that implements AccessibleWindow. Once per process.
  static void install_factory();

  // Whether anyone listens; the tree is worth building only then.
  static bool active() { return QAccessible::isActive(); }

  void update(AccessTree tree);

  // For the accessible objects.
  QWidget* widget() const { return widget_; }
  const AccessNode* node(std::uint64_t id) const;
  std::span<const std::uint64_t> children_of(std::uint64_t id) const;
  QAccessibleInterface* interface_for(std::uint64_t id);  // 0: the window
  std::uint64_t focused_node() const;

 private:
  void announce_changes(const AccessTree& before);
  void forget(std::uint64_t id);

  QWidget* widget_;
  std::unique_ptr<QAccessible::ActivationObserver> activation_;
  AccessTree tree_;
  std::unordered_map<std::uint64_t, std::size_t> index_;
  std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> children_;
  std::unordered_map<std::uint64_t, QAccessible::Id> registered_;
};

// Implemented by the window widget whose content the bridge describes.
class AccessibleWindow {
 public:
  virtual AccessBridge& access_bridge() = 0;

 protected:
  ~AccessibleWindow() = default;
};

}  // namespace korvane::platform
