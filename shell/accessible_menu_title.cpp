// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/accessible_menu_title.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <utility>

namespace terravel {
namespace {

// What Qt's own menu bar item gives, but for the name.
class MenuTitle : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  MenuTitle(QMenuBar& bar, QAction& action, QString name)
      : bar_(&bar), action_(&action), name_(std::move(name)) {}

  // The interface may outlive the bar or the action. The guarded pointers turn null when either is
  // destroyed, and this then returns false, which `rect`, `state` and `doAction` test before
  // touching them.
  bool isValid() const override { return !bar_.isNull() && !action_.isNull(); }
  QObject* object() const override { return action_; }
  QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(bar_);
  }
  QAccessibleInterface* child(int index) const override {
    // The menu is the sole child, so any index but 0 gives null, as does an action without a menu;
    // this agrees with `childCount`.
    return index == 0 && Menu() ? QAccessible::queryAccessibleInterface(Menu()) : nullptr;
  }
  int childCount() const override { return Menu() ? 1 : 0; }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child->object() == Menu() ? 0 : -1;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? name_ : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    // `actionGeometry` is relative to the bar, while accessibility clients expect screen
    // coordinates. A title at (40, 0) in a bar whose corner is at (100, 200) on screen is reported
    // at (140, 200), its size unchanged.
    const QRect on_bar = bar_->actionGeometry(action_);
    return {bar_->mapToGlobal(on_bar.topLeft()), on_bar.size()};
  }
  QAccessible::Role role() const override { return QAccessible::MenuItem; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) return s;
    // A hidden bar hides its titles, even when the action itself is still marked visible.
    s.invisible = !bar_->isVisible() || !action_->isVisible();
    s.disabled = !action_->isEnabled();
    s.focused = bar_->activeAction() == action_;
    s.hasPopup = true;
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast is needed because the action interface is the second base: its address differs from
    // `this`, and the `void*` result carries no type to correct it.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }

  QStringList actionNames() const override { return {showMenuAction()}; }
  void doAction(const QString& action_name) override {
    // Making the action active on the bar also opens its menu. Other action names are ignored.
    if (isValid() && action_name == showMenuAction()) bar_->setActiveAction(action_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QMenu* Menu() const { return action_ ? action_->menu() : nullptr; }

  QPointer<QMenuBar> bar_;
  QPointer<QAction> action_;
  // A copy made at construction; `setText` does nothing, so it stays the same for the object's
  // life.
  QString name_;
};

}  // namespace

void NameMenuTitle(QMenuBar& bar, QAction& action, const QString& name) {
  // Registered for the action, it stands in the accessibility tree where Qt would put its own;
  // Qt deletes it with the action.
  QAccessible::registerAccessibleInterface(new MenuTitle(bar, action, name));
}

}  // namespace terravel
