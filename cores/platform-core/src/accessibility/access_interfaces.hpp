#pragma once
// The Qt accessible objects over the bridge's tree: the window (root) and one per node.
#include "toolkit/accessibility.hpp"

#include <QAccessibleInterface>
#include <QAccessibleWidget>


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

 private:
  AccessBridge& bridge_;
};

class AccessNodeInterface final : public QAccessibleInterface, public QAccessibleValueInterface {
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

 private:
  AccessBridge& bridge_;
  orvex::Id id_;
};

QAccessible::Role qt_role(const orvex::AccessNode& node);
QAccessible::State qt_state(const orvex::AccessNode& node);

}  // namespace korvane::platform
