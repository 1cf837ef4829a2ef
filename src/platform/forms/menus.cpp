// Menus of a form's menu bar.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>

#include "platform/forms/forms.h"
#include "platform/forms/forms_internal.h"

namespace platform {

using internal::Q;
using internal::S;

// Qt deletes child menus together with their parent widget. QPointer turns null when that happens,
// so the destructor does not delete twice and the setters become no-ops.
struct Menu::Impl {
  QPointer<QMenu> menu;
};

struct MenuItem::Impl {
  QPointer<QAction> action;
};

namespace {
// The bar is created with the form's first menu, so a form without menus has none. Later calls
// return the same bar.
QMenuBar* MenuBarOf(Form& form) {
  Form::Impl& fi = FormAccess::ImplOf(form);
  if (fi.menuBar == nullptr) {
    fi.menuBar = new QMenuBar(form.window());
    // Keeps the bar inside the window, also on platforms that would move it to a shared system
    // menu bar.
    fi.menuBar->setNativeMenuBar(false);
    fi.layout->setMenuBar(fi.menuBar);
    // The client area keeps its size below the new bar.
    form.SetClientSize(form.ClientWidth(), form.ClientHeight());
  }
  return fi.menuBar;
}
}  // namespace

Menu::Menu(Form* form, const std::string& caption) : impl_(std::make_unique<Impl>()), form_(form) {
  impl_->menu = MenuBarOf(*form)->addMenu(Q(caption));
}

// A submenu belongs to its parent's form. The parent's Qt menu must still exist here, as it is
// used without a check.
Menu::Menu(Menu* parent, const std::string& caption) : impl_(std::make_unique<Impl>()), form_(parent->form_) {
  impl_->menu = parent->impl_->menu->addMenu(Q(caption));
}

Menu::~Menu() {
  form_->BeginTeardown();
  if (impl_->menu) delete impl_->menu.data();
}

std::string Menu::Caption() const { return impl_->menu ? S(impl_->menu->title()) : std::string(); }
void Menu::SetCaption(const std::string& caption) {
  if (impl_->menu) impl_->menu->setTitle(Q(caption));
}
// The entry that opens the menu is its menuAction, so enabling and hiding act on that. Calling
// setVisible on the QMenu itself would pop it up or close it.
void Menu::SetEnabled(bool enabled) {
  if (impl_->menu) impl_->menu->menuAction()->setEnabled(enabled);
}
void Menu::SetVisible(bool visible) {
  if (impl_->menu) impl_->menu->menuAction()->setVisible(visible);
}

MenuItem::MenuItem(Menu* parent, const std::string& caption)
    : impl_(std::make_unique<Impl>()), form_(parent->form_) {
  QAction* a = parent->impl_->menu->addAction(Q(caption));
  // A caption of exactly "-" makes a separator line instead of a command.
  if (caption == "-") a->setSeparator(true);
  impl_->action = a;
  // The action is also the context object, so the connection ends with it and the captured this is
  // not used after the item is destroyed. Click is read when the action fires, so it may be
  // assigned after construction.
  QObject::connect(a, &QAction::triggered, a, [this] {
    form_->Dispatch([this] {
      if (Click) Click();
    });
  });
}

MenuItem::~MenuItem() {
  form_->BeginTeardown();
  if (impl_->action) delete impl_->action.data();
}

std::string MenuItem::Caption() const { return impl_->action ? S(impl_->action->text()) : std::string(); }
void MenuItem::SetCaption(const std::string& caption) {
  if (impl_->action) impl_->action->setText(Q(caption));
}
void MenuItem::SetEnabled(bool enabled) {
  if (impl_->action) impl_->action->setEnabled(enabled);
}
bool MenuItem::Enabled() const { return impl_->action && impl_->action->isEnabled(); }
void MenuItem::SetVisible(bool visible) {
  if (impl_->action) impl_->action->setVisible(visible);
}
bool MenuItem::Visible() const { return impl_->action && impl_->action->isVisible(); }
void MenuItem::SetChecked(bool checked) {
  if (!impl_->action) return;
  // setChecked has no effect on an action that is not checkable, so this must come first. From
  // then on, each trigger also flips the mark before Click runs.
  impl_->action->setCheckable(true);
  impl_->action->setChecked(checked);
}
bool MenuItem::Checked() const { return impl_->action && impl_->action->isChecked(); }
// trigger() emits the same signal as a user's choice, so Click goes through the form's Dispatch
// here too.
void MenuItem::PerformClick() {
  if (impl_->action && impl_->action->isEnabled() && impl_->action->isVisible()) impl_->action->trigger();
}

}  // namespace platform
