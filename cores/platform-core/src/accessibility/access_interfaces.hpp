#pragma once
// The Qt accessible objects over the bridge's tree: the window (root) and one per node.
#include "toolkit/accessibility.hpp"

#include <QAccessibleInterface>
#include <QAccessibleWidget>

#include <optional>


namespace korvane::platform {

class AccessBridge;

class AccessWindowInterface final : public QAccessibleWidget {
 public:
  AccessWindowInterface(QWidget* widget, AccessBridge& bridge);

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;
  QRect rect() const override;

 private:
  AccessBridge& bridge_;
};

// A text field's value and a label's text are also read through the text interface, which is
// where AT-SPI clients look for the text of an editable or static text object.
class AccessNodeInterface final : public QAccessibleInterface,
                                  public QAccessibleValueInterface,
                                  public QAccessibleTextInterface {
 public:
  AccessNodeInterface(AccessBridge& bridge, orvex::Id id) : bridge_(bridge), id_(id) {}

  orvex::Id id() const { return id_; }

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int index) const override;
  int childCount() const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* focusChild() const override;
  QString text(QAccessible::Text kind) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  QVariant currentValue() const override;
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override;
  QVariant minimumValue() const override;
  QVariant minimumStepSize() const override { return {}; }

  // Read-only text without a caret or selection of its own.
  QString text(int start, int end) const override;
  int characterCount() const override;
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override;

 private:
  // The node's readable text in this frame, if it has one.
  std::optional<QString> text_now() const;

  AccessBridge& bridge_;
  orvex::Id id_;
};

QAccessible::Role qt_role(const orvex::AccessNode& node);
// A rectangle in the widget's own (logical) coordinates, on the screen in device pixels, as
// assistive clients measure the screen.
QRect device_screen_rect(const QWidget* widget, const QRectF& local);
QAccessible::State qt_state(const orvex::AccessNode& node);

}  // namespace korvane::platform
