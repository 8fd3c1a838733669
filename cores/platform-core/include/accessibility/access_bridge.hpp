#pragma once
// Carries the toolkit's per-frame accessibility tree to Qt's accessibility layer (and through
// it to AT-SPI). The tree's root is the window's own accessible object; every other node becomes
// a QAccessibleInterface that reads the current frame's node by id, so a widget keeps its AT-SPI
// object for as long as it is drawn. Changes between frames become Qt accessibility events.
// UI thread only.
#include "toolkit/accessibility.hpp"

#include <QAccessible>

#include <functional>
#include <memory>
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

  void update(orvex::AccessTree tree);

  // For the accessible objects.
  QWidget* widget() const { return widget_; }
  orvex::Id root() const { return tree_.root(); }
  const orvex::AccessNode* node(orvex::Id id) const;
  std::vector<orvex::Id> children_of(orvex::Id id) const;  // the root's for the window
  QAccessibleInterface* interface_for(orvex::Id id);       // the window for the root
  orvex::Id focused_node() const;

 private:
  void announce_changes(const orvex::AccessTree& before);
  void forget(orvex::Id id);

  QWidget* widget_;
  std::unique_ptr<QAccessible::ActivationObserver> activation_;
  orvex::AccessTree tree_;
  std::unordered_map<orvex::Id, QAccessible::Id> registered_;
};

// Implemented by the window widget whose content the bridge describes.
class AccessibleWindow {
 public:
  virtual AccessBridge& access_bridge() = 0;

 protected:
  ~AccessibleWindow() = default;
};

}  // namespace korvane::platform
